#!/usr/bin/env python3
"""A soak test: the real program on a private Xvfb display and a private JACK
server (dummy driver), driven at random for a number of minutes: clicks and
drags on the map and on the interface, F1 to F4, Space, and window resizes,
across the four projects.

    soak.py --program build/test/app/tessaly --content content --minutes 10

The Final Project binds no switch key, so the run is cut into rounds, each a
fresh start of the program with the next project (--project one, two, three,
final, one, ...); late in a round F1 to F3 switch now and then, F4 only at
its end (there is no way back). The method
button and "Run Speed Test" of Project Two are never clicked: the tables of
Floyd-Warshall and Goal Bounding (megabytes, built in the background) arrive
as a step in resident memory that the growth check cannot tell from a leak,
and the speed test keeps the agent busy for minutes under the sanitizers.

Fails (exit 1) on
- a crash or an exit code other than 0 (a sanitizer build's leak exit counts
  only for leaks in our code, as in the end-to-end tests);
- a sanitizer report in the log;
- an update trace that stops for more than 10 s while the program runs;
- resident memory that keeps growing: per round and project, after a warm-up,
  each quarter of the samples higher than the one before and the last above
  the first by more than the allowed growth.
Exit code 77 skips (no Xvfb, xdotool or JACK on this machine).
"""
import argparse
import math
import os
import random
import re
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import processes  # noqa: E402
from jack_server import JackServer  # noqa: E402
from window_e2e import SKIP, Display, Failure, Program, check, check_exit  # noqa: E402

PROJECTS = ["one", "two", "three", "final"]
PROJECT_NAMES = {"Project One": "one", "Project Two": "two", "Project Three": "three", "Final Project": "final"}
STALL = 10.0  # seconds without a trace line that count as a frozen program
WARM_UP = 20.0  # seconds after a project starts before its memory counts
GROWTH = 16 * 1024  # kB the memory of one project may grow over a round after warm-up (noise: about 8 MB)
LONGEST_ROUND = 300.0
SCREEN = (1280, 1024)
# Leak reports at exit are judged by check_exit: the software renderer's own are not ours.
SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")


def asan_options():
    """AddressSanitizer keeps freed memory in a quarantine of 256 MB by default,
    which fills over minutes and looks like growth; 32 MB fill within the warm-up."""
    options = os.environ.get("ASAN_OPTIONS", "")
    return options if "quarantine_size_mb" in options else ":".join(filter(None, [options, "quarantine_size_mb=32"]))


def forbidden(project, width, height, point):
    """Project Two's method button and its "Run Speed Test" (see above).
    Below 1024 x 768 the interface is laid out at that size and shrunk to the window."""
    if project != "two":
        return False
    scale = min(1.0, width / 1024, height / 768)
    x, y = point[0] / scale, point[1] / scale
    width = width / scale
    method = (width - 162, 50, width - 18, 98)  # the button under "Next Map", 8 pixels to spare
    speed_test = (18, 288, 162, 336)
    return any(left <= x <= right and top <= y <= bottom for left, top, right, bottom in (method, speed_test))


class Round:
    """One start of the program, driven at random until `seconds` have passed."""

    def __init__(self, args, display, jack, project, seconds, rng):
        self.display, self.rng, self.seconds = display, rng, seconds
        self.program = Program(args, display, project=project,
                               env_changes={"JACK_DEFAULT_SERVER": jack.name, "ASAN_OPTIONS": asan_options()})
        self.project = project  # the project the log last named
        self.project_since = time.monotonic()
        self.size = (1024, 768)
        self.read_up_to = 0
        self.memory = {}  # project -> [(seconds since the round began, resident kB)]
        self.actions = 0
        self.visited = [project]
        self.sampled_at = 0.0

    # --- watching ---------------------------------------------------------------

    def follow_log(self):
        """Notes project switches and fails on a sanitizer report."""
        lines = self.program.lines
        while self.read_up_to < len(lines):
            line = lines[self.read_up_to]
            self.read_up_to += 1
            check(not SANITIZER.search(line), "a sanitizer report:\n%s" % "\n".join(lines[self.read_up_to - 1:]))
            started = re.match(r"^Initializing (.*)\.\.\.$", line)
            if started and started.group(1) in PROJECT_NAMES:
                self.project = PROJECT_NAMES[started.group(1)]
                self.project_since = time.monotonic()
                if self.visited[-1] != self.project:
                    self.visited.append(self.project)

    def watch(self):
        """Fails when the program has ended or its trace has stopped; samples its memory."""
        self.follow_log()
        program = self.program
        if program.process.poll() is not None:
            program.reader.join(timeout=60)
            self.follow_log()
            raise Failure("the program ended by itself with exit code %d; end of log:\n%s"
                          % (program.process.returncode, "\n".join(program.lines[-60:])))
        if program.last_trace_at is not None and time.monotonic() - program.last_trace_at > STALL:
            raise Failure("no trace line for %.0f s in %s (the program froze); end of log:\n%s"
                          % (time.monotonic() - program.last_trace_at, self.project, "\n".join(program.lines[-30:])))
        now = time.monotonic()
        if now - self.project_since >= WARM_UP and now - self.sampled_at >= 1.0:
            self.sampled_at = now
            try:
                with open("/proc/%d/status" % program.process.pid) as status:
                    rss = int(re.search(r"^VmRSS:\s+(\d+) kB", status.read(), re.M).group(1))
            except (OSError, AttributeError):
                return
            self.memory.setdefault(self.project, []).append((now - self.began, rss))

    def pause(self, seconds):
        end = time.monotonic() + seconds
        while True:
            self.watch()
            left = end - time.monotonic()
            if left <= 0:
                return
            time.sleep(min(left, 0.25))

    def wait_for_update(self):
        """Lets the program catch up: until its next trace line (the stall check still applies)."""
        with self.program.changed:
            seen = self.program.last_trace_at
        while True:
            self.watch()
            with self.program.changed:
                if self.program.last_trace_at != seen and self.program.last_trace_at is not None:
                    return
                self.program.changed.wait(0.25)

    # --- driving --------------------------------------------------------------------

    def point(self, area):
        width, height = self.size
        for _ in range(100):
            if area == "map":
                p = (self.rng.randint(int(width * 0.18), int(width * 0.82)),
                     self.rng.randint(int(height * 0.09), int(height * 0.93)))
            elif area == "interface":  # the columns at both sides and the strip at the bottom
                side = self.rng.choice(["left", "right", "bottom"])
                if side == "bottom":
                    p = (self.rng.randint(20, width - 20), self.rng.randint(height - 80, height - 4))
                else:
                    x = self.rng.randint(20, 160)
                    p = (x if side == "left" else width - x, self.rng.randint(12, min(height - 4, 440)))
            else:
                p = (self.rng.randint(0, width - 1), self.rng.randint(0, height - 1))
            if not forbidden(self.project, width, height, p):
                return p
        return (width // 2, height // 2)

    def xdotool(self, *args):
        code, out = self.display.xdotool(*args)
        check(code == 0 or self.program.process.poll() is not None, "xdotool %s failed: %s" % (" ".join(args), out))

    def move(self, p):
        self.xdotool("mousemove", "--window", self.program.window, str(p[0]), str(p[1]))

    def click(self):
        p = self.point(self.rng.choice(["map", "map", "interface", "anywhere"]))
        self.move(p)
        self.xdotool("click", self.rng.choice(["1", "1", "1", "3"]))

    def drag(self):
        start = self.point(self.rng.choice(["map", "interface"]))
        self.move(start)
        self.xdotool("mousedown", "1")
        for _ in range(self.rng.randint(1, 5)):
            end = self.point("anywhere") if self.rng.random() < 0.3 else (
                start[0] + self.rng.randint(-120, 120), start[1] + self.rng.randint(-40, 40))
            end = (min(max(end[0], 0), self.size[0] - 1), min(max(end[1], 0), self.size[1] - 1))
            if forbidden(self.project, *self.size, end):
                break
            self.move(end)
            self.pause(self.rng.uniform(0.0, 0.2))
        self.xdotool("mouseup", "1")

    def key(self):
        # No switch in the first 60 % of a round, so the project it started in runs long enough
        # for its memory to be judged; F4 only in the last 20 %, as the Final Project has no way back.
        # Also the inspector, its key reference, the map editor with undo and redo, pause and single
        # step; never Ctrl+S, which would write a map into the content folder.
        keys = ["space"] * 3 + ["i", "k", "e", "p", "period", "ctrl+z", "ctrl+y"]
        elapsed = (time.monotonic() - self.began) / self.seconds
        if elapsed > 0.6 and self.rng.random() < 0.1:
            keys = ["F1", "F2", "F3"] + (["F4"] if elapsed > 0.8 else [])
        self.xdotool("key", "--window", self.program.window, self.rng.choice(keys))

    def resize(self):
        width = self.rng.randint(320, SCREEN[0])
        height = self.rng.randint(200, SCREEN[1])
        mark = self.program.line_count()
        self.xdotool("windowsize", self.program.window, str(width), str(height))
        self.size = (width, height)
        # Until the program draws at the new size: where the buttons are follows from it.
        resized = re.compile(r"^Trace: .*, window %d x %d(,|$)" % (width, height))  # ", paused" may follow
        while not any(resized.match(line) for line in self.program.lines[mark:]):
            self.wait_for_update()

    def run(self):
        program = self.program
        self.began = time.monotonic()
        program.start()
        actions = [(self.click, 40), (self.drag, 15), (self.key, 12), (self.resize, 3)]
        while time.monotonic() - self.began < self.seconds:
            self.watch()
            self.rng.choices([a for a, _ in actions], weights=[w for _, w in actions])[0]()
            self.actions += 1
            if self.actions % 8 == 0:
                self.wait_for_update()
            self.pause(self.rng.uniform(0.02, 0.3))
        self.watch()
        program.process.send_signal(signal.SIGTERM)  # as closing the window does
        check_exit(program, program.exit_code("when its window was closed"), "at the end of the round")
        self.follow_log()

    def memory_verdict(self):
        """Per project: (first and last quarter medians in kB, growing)."""
        verdicts = {}
        for project, samples in self.memory.items():
            if len(samples) < 40 or samples[-1][0] - samples[0][0] < 60:
                continue  # too short a stretch to tell growth from settling
            rss = [kb for _, kb in samples]
            quarter = len(rss) // 4
            medians = [sorted(part)[len(part) // 2] for part in
                       (rss[:quarter], rss[quarter:2 * quarter], rss[2 * quarter:3 * quarter], rss[3 * quarter:])]
            growing = all(b > a for a, b in zip(medians, medians[1:])) and medians[3] - medians[0] > GROWTH
            verdicts[project] = (medians[0], medians[3], growing)
        return verdicts


def soak(args):
    rng = random.Random(args.seed)
    total = args.minutes * 60.0
    rounds = max(len(args.projects), math.ceil(total / LONGEST_ROUND))
    seconds = total / rounds
    print("soak: %.1f minutes, %d rounds of %.0f s, seed %d" % (args.minutes, rounds, seconds, args.seed), flush=True)
    display = Display(*SCREEN)
    jack = None
    try:
        jack = JackServer(record=False)
        for number in range(rounds):
            project = args.projects[number % len(args.projects)]
            run = Round(args, display, jack, project, seconds, rng)
            try:
                run.run()
            finally:
                run.program.close()
            verdicts = run.memory_verdict()
            memory = ", ".join("%s %.0f -> %.0f MB" % (p, first / 1024, last / 1024)
                               for p, (first, last, _) in sorted(verdicts.items()))
            print("round %d (--project %s): %d actions, %s; resident memory after warm-up: %s" % (
                number + 1, project, run.actions, " -> ".join(run.visited), memory or "too short to judge"),
                flush=True)
            if args.samples:
                with open(args.samples, "a") as samples:
                    for p, series in sorted(run.memory.items()):
                        samples.writelines("%d %s %.1f %d\n" % (number + 1, p, t, kb) for t, kb in series)
            growing = [p for p, (_, _, grows) in verdicts.items() if grows]
            check(not growing, "resident memory kept growing in %s" % ", ".join(growing))
    finally:
        if jack:
            jack.close()
        display.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--minutes", type=float, required=True)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--projects", nargs="+", choices=PROJECTS, default=PROJECTS,
                        help="the projects the rounds start in, in turn (default: all four)")
    parser.add_argument("--samples", help="append the memory samples to this file (round, project, s, kB)")
    args = parser.parse_args()

    missing = [t for t in ("Xvfb", "xdotool", "jackd", "jack_midi_dump", "jack_lsp") if not shutil.which(t)]
    if missing:
        print("SKIP: %s not installed (scripts/install-deps.sh installs it)" % ", ".join(missing))
        return SKIP
    processes.enter_private_dev_shm()
    os.environ["JACK_NO_START_SERVER"] = "1"
    started = time.monotonic()
    try:
        soak(args)
    except Failure as failure:
        print("FAIL (soak, seed %d, after %.0f s): %s" % (args.seed, time.monotonic() - started, failure))
        return 1
    print("soak passed: %.0f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
