#!/usr/bin/env python3
"""Plots the time of every search against its path length, one panel per map
(two panels to a row).

Reads the CSV files written by `tessaly_path_tests --movingai MAP --csv FILE`
(method, scenario, bucket, optimal, length, microseconds, nodes) and draws each
method's searches as points: x the scenario's optimal length, y the search time
in microseconds on a logarithmic scale.

    python3 tools/path_tests/plot_search_times.py OUTPUT.png TITLE=FILE.csv [TITLE=FILE.csv ...]

It needs matplotlib (Debian's python3-matplotlib, which installs it for
/usr/bin/python3). When the python3 that runs the script lacks it, the script
runs again with /usr/bin/python3 or another python3 on the PATH that has it,
and says which; when none has it, it names the interpreters it tried.
"""
import csv
import os
import subprocess
import sys

COLOURS = ["tab:blue", "tab:orange", "tab:green", "tab:red", "tab:purple", "tab:brown"]
# Set for the second run, so that a failing import there is reported, not retried.
RERUN_MARK = "TESSALY_PLOT_RERUN"


def read_searches(path):
    """Per method, in the file's order: lists of (optimal length, microseconds)."""
    methods = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            methods.setdefault(row["method"], []).append((float(row["optimal"]), float(row["microseconds"])))
    return methods


def other_interpreters():
    """Debian's python3, then every other python3 on the PATH, each once."""
    seen = {os.path.realpath(sys.executable)}
    paths = ["/usr/bin/python3"]
    paths += [os.path.join(folder, "python3") for folder in os.environ.get("PATH", "").split(os.pathsep) if folder]
    for path in paths:
        real = os.path.realpath(path)
        if real not in seen and os.path.isfile(real) and os.access(real, os.X_OK):
            seen.add(real)
            yield path


def has_matplotlib(interpreter):
    command = [interpreter, "-c", "import matplotlib"]
    return subprocess.call(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) == 0


def import_pyplot():
    """matplotlib's pyplot, drawing to files; runs the script again with an
    interpreter that has it when this one does not."""
    try:
        import matplotlib
    except ImportError:
        if os.environ.get(RERUN_MARK):
            sys.exit("plot_search_times.py: %s cannot import matplotlib" % sys.executable)
        tried = [sys.executable]
        for interpreter in other_interpreters():
            if has_matplotlib(interpreter):
                print("plot_search_times.py: %s has no matplotlib; drawing with %s" % (sys.executable, interpreter),
                      file=sys.stderr)
                sys.stderr.flush()
                os.environ[RERUN_MARK] = "1"
                os.execv(interpreter, [interpreter, os.path.abspath(__file__)] + sys.argv[1:])
            tried.append(interpreter)
        sys.exit("plot_search_times.py: no python3 has matplotlib (tried %s); install Debian's python3-matplotlib"
                 % ", ".join(tried))
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


def main():
    arguments = sys.argv[1:]
    if any(a in ("-h", "--help") for a in arguments):
        print(__doc__)
        return
    if len(arguments) < 2 or any("=" not in a for a in arguments[1:]):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    plt = import_pyplot()
    output = arguments[0]
    panels = [a.split("=", 1) for a in arguments[1:]]
    columns = min(2, len(panels))
    rows = (len(panels) + columns - 1) // columns
    figure, axes = plt.subplots(rows, columns, figsize=(6 * columns, 4.8 * rows), squeeze=False)
    for axis in axes.flat[len(panels):]:
        axis.set_visible(False)
    colour_of = {}
    for axis, (title, path) in zip(axes.flat, panels):
        for method, points in read_searches(path).items():
            # A method the runner replaced ("Floyd-Warshall (refused: A* ran)") keeps its colour.
            base = method.split(" (")[0]
            colour = colour_of.setdefault(base, COLOURS[len(colour_of) % len(COLOURS)])
            lengths, times = zip(*points)
            axis.scatter(lengths, times, s=6, alpha=0.6, color=colour, label=method, linewidths=0)
        axis.set_yscale("log")
        axis.set_title(title)
        axis.set_xlabel("optimal path length (cells)")
        axis.set_ylabel("time per search (µs)")
        axis.grid(True, which="major", alpha=0.3)
        axis.legend(markerscale=3, fontsize="small")
    figure.tight_layout()
    figure.savefig(output, dpi=110)
    print(output)


if __name__ == "__main__":
    main()
