#!/usr/bin/env python3
"""Plots the time of every search against its path length, one panel per map
(two panels to a row).

Reads the CSV files written by `tessaly_path_tests --movingai MAP --csv FILE`
(method, scenario, bucket, optimal, length, microseconds, nodes) and draws each
method's searches as points: x the scenario's optimal length, y the search time
in microseconds on a logarithmic scale. Needs Debian's python3-matplotlib.

    python3 tools/path_tests/plot_search_times.py OUTPUT.png TITLE=FILE.csv [TITLE=FILE.csv ...]
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

COLOURS = ["tab:blue", "tab:orange", "tab:green", "tab:red", "tab:purple", "tab:brown"]


def read_searches(path):
    """Per method, in the file's order: lists of (optimal length, microseconds)."""
    methods = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            methods.setdefault(row["method"], []).append((float(row["optimal"]), float(row["microseconds"])))
    return methods


def main():
    if len(sys.argv) < 3 or any("=" not in a for a in sys.argv[2:]):
        sys.exit(__doc__)
    output = sys.argv[1]
    panels = [a.split("=", 1) for a in sys.argv[2:]]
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
