#!/usr/bin/env python3
"""End-to-end tests of the window and the renderer: the real program in
Project Two (started with --trace, so input and updates show in its log), a
private Xvfb display with Mesa's software OpenGL, xdotool for keys, clicks,
resizing and minimising, and xwd to read the window.

    window_e2e.py --program build/app/tessaly --content content CASE

CASE is one of: picture, input, resize, resize_memory, minimise, startup_failures.
Exit code 0 passes, 1 fails, 77 skips (no Xvfb on this machine).
"""
import argparse
import glob
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import processes  # noqa: E402
from png_reader import read_png  # noqa: E402
from xwd_reader import read_xwd  # noqa: E402

SKIP = 77
LEAK_EXIT = 23  # a sanitizer build's exit code when it found leaks at exit
# Waits are measured in the program's simulated time, read from its trace: a
# loaded machine slows the program down, and its simulated time with it, so a
# slow run takes longer instead of failing.
SIMULATED = 60.0  # simulated seconds for anything the program should do soon
# Only a hang guard: a wait gives up when nothing has shown progress (a new log
# line, a tool answering) for this many seconds of wall clock.
HANG_GUARD = 900.0
CLEAR = (100, 149, 237)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- Display -----------------------------------------------------------------

class Display:
    """A private Xvfb server; the display number comes back on a pipe once it is ready."""

    def __init__(self, width=1280, height=1024):
        read_end, write_end = os.pipe()
        self.server = processes.popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + HANG_GUARD
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.close()
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.window_manager = None

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.pop("WAYLAND_DISPLAY", None)
        env["SDL_VIDEODRIVER"] = "x11"
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        # Sanitizer builds: what the graphics, font and windowing libraries keep until exit is theirs.
        env.setdefault("LSAN_OPTIONS", "exitcode=%d:suppressions=%s:print_suppressions=0" % (LEAK_EXIT, os.path.join(
            os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lsan_suppressions.txt")))
        return env

    def xdotool(self, *args, timeout=HANG_GUARD):
        result = processes.run(["xdotool", *args], env=self.env(), capture_output=True, text=True, timeout=timeout)
        return result.returncode, result.stdout.strip()

    def start_window_manager(self):
        self.window_manager = processes.popen(["openbox", "--sm-disable"], env=self.env(),
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Ready once it answers for the desktop (a window manager's property).
        retry(lambda: self.xdotool("get_desktop")[0] == 0, "openbox did not start")

    def close(self):
        processes.stop(self.window_manager, self.server)


def leaks_of_our_own(lines):
    """The leak reports of a sanitizer build that reach code of this project.

    llvmpipe runs shaders it compiled itself: a leak whose stack ends in that
    code has no frame the suppressions can name, only an address in anonymous
    memory. Such stacks have no frame in our sources and are the driver's."""
    reports, current = [], None
    for line in lines:
        if re.match(r"^(Direct|Indirect) leak of", line):
            current = [line]
            reports.append(current)
        elif current is not None and re.match(r"^\s+#\d+ ", line):
            current.append(line)
        elif current is not None and not line.strip():
            current = None
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    return [r for r in reports if any(root + "/src/" in f or root + "/app/" in f for f in r[1:])]


def check_exit(program, code, what):
    """Exit code 0, or a sanitizer's leak exit for leaks that are not ours."""
    if code == LEAK_EXIT:
        own = leaks_of_our_own(program.lines)
        check(not own, "%s: leaks in our code:\n%s" % (what, "\n\n".join("\n".join(r) for r in own)))
        return
    check(code == 0, "%s: exit code %d, not 0; end of log:\n%s" % (what, code, "\n".join(program.lines[-40:])))


def retry(attempt, message, timeout=HANG_GUARD, pause=0.05):
    """For what has no simulated time (tools, servers): tries until `timeout`
    seconds of wall clock have passed. Waits on the program use Program.until."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = attempt()
        if result:
            return result
        time.sleep(pause)
    raise Failure(message)


# --- The program ---------------------------------------------------------------

# Away from normal speed the line ends in ", speed S" and, while paused, ", paused".
TRACE = re.compile(r"^Trace: update (\d+), simulated ([0-9.]+) s, window (\d+) x (\d+)"
                   r"(?:, speed ([0-9.]+))?(, paused)?$")


class Program:
    """The program in a scratch working folder, with its log collected line by line."""

    def __init__(self, args, display, project, drop_assets=(), env_changes=None, links=(), files=None):
        self.display = display
        self.folder = os.path.join(tempfile.mkdtemp(prefix="tessaly-e2e-"), "content")
        shutil.copytree(args.content, self.folder, ignore=shutil.ignore_patterns("Output"))
        for name in drop_assets:
            os.remove(os.path.join(self.folder, "Assets", name))
        for name, text in (files or {}).items():  # working folder files replaced before the start
            with open(os.path.join(self.folder, name), "w") as f:
                f.write(text)
        os.mkdir(os.path.join(self.folder, "Output"))
        for name, target in links:  # damaged working folders: NAME becomes a symbolic link to TARGET
            shutil.rmtree(os.path.join(self.folder, name))
            os.symlink(target, os.path.join(self.folder, name))
        env = display.env()
        command = [os.path.abspath(args.program), "--project", project, "--trace"]
        self.project = project
        env.update(env_changes or {})
        self.lines = []
        self.arrivals = []  # the wall clock at which each line of `lines` was read
        self.simulated = None  # simulated seconds of the newest trace line
        self.last_line_at = time.monotonic()
        self.last_trace_at = None  # when the newest trace line arrived
        self.last_advance_at = time.monotonic()  # when simulated time last moved on
        self.changed = threading.Condition()
        self.process = processes.popen(command, cwd=self.folder, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None

    def _read(self):
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            trace = TRACE.match(line)
            with self.changed:
                self.lines.append(line)
                self.last_line_at = time.monotonic()
                self.arrivals.append(self.last_line_at)
                if trace:
                    simulated = float(trace.group(2))
                    if simulated != self.simulated:
                        self.last_advance_at = self.last_line_at
                    self.simulated = simulated
                    self.last_trace_at = self.last_line_at
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def ended(self):
        """The program has exited and all of its log has been read."""
        return self.process.poll() is not None and not self.reader.is_alive()

    def until(self, attempt, message, simulated=SIMULATED, pause=0.05, log_lines=60):
        """Tries `attempt` until it gives a true value, which is returned. Fails
        when the program's simulated time has advanced by `simulated` seconds
        without success, when the program ends, or (hang guard) when it has
        logged nothing, or its simulated time stood still, for HANG_GUARD
        seconds. The failure shows the last
        `log_lines` lines of the log (None: all of it)."""
        with self.changed:
            begin = self.simulated
        while True:
            result = attempt()
            if result:
                return result
            with self.changed:
                reason = None
                if self.ended():
                    reason = "the program ended with exit code %s" % self.process.returncode
                elif begin is None:
                    begin = self.simulated
                elif self.simulated - begin > simulated:
                    reason = "within %.0f simulated seconds" % simulated
                if not reason and time.monotonic() - self.last_line_at > HANG_GUARD:
                    reason = "the program logged nothing for %.0f s" % HANG_GUARD
                if not reason and time.monotonic() - self.last_advance_at > HANG_GUARD:
                    reason = "simulated time stood still for %.0f s (paused?)" % HANG_GUARD
                if reason:
                    shown = self.lines[-log_lines:] if log_lines else self.lines
                    raise Failure("%s (%s); log:\n%s" % (message, reason, "\n".join(shown)))
                self.changed.wait(pause)

    def wait_for(self, pattern, after=0, simulated=SIMULATED):
        """Index of the first log line at or after `after` matching the regular expression."""
        expression = re.compile(pattern)
        searched = [after]

        def attempt():
            with self.changed:
                for i in range(searched[0], len(self.lines)):
                    if expression.search(self.lines[i]):
                        return i + 1  # true even for line 0
                searched[0] = max(after, len(self.lines))
            return None
        return self.until(attempt, "no log line matching %r" % pattern, simulated=simulated, pause=0.5,
                          log_lines=None) - 1

    def log(self):
        with self.changed:
            return "\n".join(self.lines)

    def line_count(self):
        with self.changed:
            return len(self.lines)

    def start(self):
        self.wait_for(r"^Initializing (Project One|Project Two|Project Three|Final Project)\.\.\.$")
        code, out = self.display.xdotool("search", "--sync", "--name", "^Tessaly$")
        check(code == 0 and out, "the window titled Tessaly was not found")
        self.window = out.split()[0]
        return self

    def key(self, *keys, window=False):
        extra = ["--window", self.window] if window else []
        code, _ = self.display.xdotool("key", "--delay", "30", *extra, *keys)
        check(code == 0, "xdotool could not send %s" % " ".join(keys))

    def grab(self):
        """The window's pixels as the display shows them, through xwd."""
        result = processes.run(["xwd", "-id", self.window, "-silent"], env=self.display.env(), capture_output=True,
                               timeout=HANG_GUARD)
        check(result.returncode == 0, "xwd could not read the window: %s" % result.stderr.decode(errors="replace"))
        image = read_xwd(result.stdout)
        keep = os.environ.get("TESSALY_E2E_KEEP")  # a folder to keep what the tests saw, for looking at it
        if keep:
            from png_writer import write_png
            os.makedirs(keep, exist_ok=True)
            write_png(os.path.join(keep, "%s_%d.png" % (self.project, time.monotonic_ns())), image)
        return image

    def exit_code(self, what):
        """Waits for the program to end by itself (only the hang guard limits
        the wait: shutting down under sanitizers on a loaded machine is slow)."""
        try:
            code = self.process.wait(timeout=HANG_GUARD)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end %s" % what)
        self.reader.join(timeout=HANG_GUARD)
        return code

    def quit(self):
        """Ends the program with Escape; fails unless it exits with 0."""
        if self.process.poll() is None:
            self.key("Escape")
        check_exit(self, self.exit_code("after Escape"), "after Escape")
        check("Stopping engine" in self.lines, "Escape did not stop the engine")

    def close_window(self):
        """Ends the program as closing its window does (a quit message); fails unless it exits with 0."""
        self.process.terminate()
        check_exit(self, self.exit_code("when its window was closed"), "after closing the window")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(os.path.dirname(self.folder), ignore_errors=True)


# --- Where things appear on screen -----------------------------------------------

# The camera agent's start pose and the frame's projection.
CAMERA_POSITION = (40.0, 145.0, 50.0)
CAMERA_PITCH, CAMERA_YAW, CAMERA_ROLL = 1.5009800, math.pi / 2, 0.0
FIELD_OF_VIEW = math.pi / 4
MAP_SIDE = 40  # the built-in map
CELL = 100.0 / MAP_SIDE


def sub(a, b): return [a[i] - b[i] for i in range(3)]
def dot(a, b): return sum(a[i] * b[i] for i in range(3))
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def normalise(a):
    length = math.sqrt(dot(a, a))
    return [c / length for c in a]


def rotate(v, pitch, yaw, roll):
    """v turned about z by roll, then about x by pitch, then about y by yaw."""
    x, y, z = v
    x, y = x * math.cos(roll) - y * math.sin(roll), x * math.sin(roll) + y * math.cos(roll)
    y, z = y * math.cos(pitch) - z * math.sin(pitch), y * math.sin(pitch) + z * math.cos(pitch)
    x, z = x * math.cos(yaw) + z * math.sin(yaw), -x * math.sin(yaw) + z * math.cos(yaw)
    return [x, y, z]


def to_screen(point, width, height):
    """Client pixel of a world point: right-handed look-at from the camera along
    its forward vector with up +y, then the perspective projection."""
    f = normalise(rotate([0.0, 0.0, 1.0], CAMERA_PITCH, CAMERA_YAW, CAMERA_ROLL))
    s = normalise(cross(f, [0.0, 1.0, 0.0]))
    u = cross(s, f)
    rel = sub(point, CAMERA_POSITION)
    view = [dot(s, rel), dot(u, rel), -dot(f, rel)]
    tan_half = math.tan(FIELD_OF_VIEW / 2)
    x_ndc = view[0] / (width / height * tan_half) / -view[2]
    y_ndc = view[1] / tan_half / -view[2]
    return int((x_ndc + 1) / 2 * width), int((1 - y_ndc) / 2 * height)


def cell_pixel(row, col, width=1024, height=768, y=0.0):
    """Rows run along x, columns along z; a cell's centre is half a cell in."""
    return to_screen([(row + 0.5) * CELL, y, (col + 0.5) * CELL], width, height)


def outside_map(width=1024, height=768):
    """Points a few cells beyond the left, right and bottom edges of the map."""
    return [cell_pixel(20, -6, width, height), cell_pixel(20, MAP_SIDE + 5, width, height),
            cell_pixel(-3, 20, width, height)]


def reset_button_rect(width, height):
    """The 128 x 32 button anchored to the top-right corner with offset (-90, 32)."""
    cx, cy = width - 90, 32
    return cx - 64, cy - 16, cx + 64, cy + 16


def parse_cell(text):
    row, col = re.fullmatch(r"\[(-?\d+), (-?\d+)\]", text).groups()
    return int(row), int(col)


def find_pixel(image, centre, radius, predicate):
    cx, cy = centre
    for y in range(max(0, cy - radius), min(image.height, cy + radius + 1)):
        for x in range(max(0, cx - radius), min(image.width, cx + radius + 1)):
            if predicate(image.pixel(x, y)):
                return x, y
    return None


def near(colour, expected, tolerance=8):
    return all(abs(colour[i] - expected[i]) <= tolerance for i in range(3))


def describe(image, point):
    return "%s at %s" % (image.pixel(*point), point)


def is_red(c):
    return c[0] > 200 and c[1] < 60 and c[2] < 60


def check_button(image, width, height):
    """Dark text on the button's face, inside the rectangle the anchor gives."""
    left, top, right, bottom = reset_button_rect(width, height)
    dark = face = 0
    for y in range(top + 3, bottom - 3):
        for x in range(left + 6, right - 6):
            r, g, b = image.pixel(x, y)
            dark += (r + g + b) < 200
            face += (r + g + b) >= 200 and abs(b - CLEAR[2]) > 20
    check(dark > 40, "too few text pixels in the button at %s (%d)" % ((left, top, right, bottom), dark))
    check(face > 1500, "the button face is missing at %s (%d face pixels)" % ((left, top, right, bottom), face))


# --- Cases -------------------------------------------------------------------------

def map_walls(folder, name="01_pathfinding.json"):
    """The wall flags of a shipped map file: row 0 first, true for a wall."""
    with open(os.path.join(folder, "Maps", name)) as f:
        return json.load(f)


def click_at(program, x, y, button="1"):
    program.display.xdotool("mousemove", "--window", program.window, str(x), str(y), "click", button)


def first_frame(program):
    return program.until(lambda: (lambda i: i if i.pixel(5, 5) == CLEAR else None)(program.grab()),
                         "no frame was ever shown")


def trace_lines(program, after):
    """(update, simulated seconds, width, height, wall clock) of every trace line from `after` on."""
    found = []
    for line in program.lines[after:]:
        match = re.match(r"^Trace: update (\d+), simulated ([0-9.]+) s, window (\d+) x (\d+)$", line)
        if match:
            found.append((int(match.group(1)), float(match.group(2)), int(match.group(3)), int(match.group(4))))
    return found


def latest_update(program):
    """The update count of the newest trace line so far (0 before the first)."""
    lines = trace_lines(program, 0)
    return lines[-1][0] if lines else 0


def settle(program):
    """Waits until at least two more updates have run, so the interface has seen the cursor."""
    next_trace(program, latest_update(program) + 2)


def hover(program, x, y):
    """Puts the pointer at (x, y) and waits until the program has seen it there:
    the X server has moved it (on a busy machine it may lag behind xdotool) and
    two more updates have run."""
    program.display.xdotool("mousemove", "--sync", "--window", program.window, str(x), str(y))
    settle(program)


def next_trace(program, after_update=0):
    """Waits for a trace line past the given update; returns it with the wall clock."""
    def attempt():
        lines = [t for t in trace_lines(program, 0) if t[0] > after_update]
        return lines[0] if lines else None
    found = program.until(attempt, "no trace line after update %d" % after_update)
    return found + (time.monotonic(),)


# The path tester's buttons, anchored to the top-left corner.
RUN_ALL_TESTS = (90, 228)


def case_picture(args, display):
    """Project Two on map 1: walls and floor where the map file puts them, the
    agent on its start cell, the interface, and the path tester's screenshots
    and results in Output (and the log line when Output has gone)."""
    program = Program(args, display, project="two").start()
    try:
        image = first_frame(program)
        check((image.width, image.height) == (1024, 768), "window is %dx%d" % (image.width, image.height))
        for point in outside_map():
            check(image.pixel(*point) == CLEAR, "outside the map should be the clear colour: " + describe(image, point))

        walls = map_walls(program.folder)
        checked = 0
        for row in range(1, MAP_SIDE - 1, 3):
            for col in range(1, MAP_SIDE - 1, 3):
                around = [walls[r][c] for r in (row - 1, row, row + 1) for c in (col - 1, col, col + 1)]
                if all(around) or not any(around):  # a whole block, so the perspective cannot blur the check
                    point = cell_pixel(row, col)
                    expected = (0, 0, 0) if walls[row][col] else (255, 255, 255)
                    check(near(image.pixel(*point), expected), "cell [%d, %d] should be %s: %s" % (
                        row, col, "wall" if walls[row][col] else "floor", describe(image, point)))
                    checked += 1
        check(checked > 20, "only %d cells could be checked" % checked)

        # The agent stands on cell [0, 0]: mannequin pixels that are neither floor, wall nor clear.
        agent = cell_pixel(0, 0, y=3.0)
        check(find_pixel(image, agent, 14, lambda c: not near(c, CLEAR, 30) and not near(c, (255, 255, 255), 30)
                         and not near(c, (0, 0, 0), 30)), "no agent near %s" % (agent,))
        check_button(image, 1024, 768)

        # "Run All Tests": the visual cases are photographed into Output with
        # their kind's prefix, and the results file is written there.
        output = os.path.join(program.folder, "Output")
        mark = program.line_count()
        program.display.xdotool("mousemove", "--window", program.window, *map(str, RUN_ALL_TESTS))
        settle(program)  # the interface has seen the cursor
        click_at(program, *RUN_ALL_TESTS)
        check(re.search(r"over the interface$", program.lines[program.wait_for(r"^Input: mouse 0 pressed", after=mark)]),
              "the click on Run All Tests did not go to the interface")
        shots = program.until(lambda: [n for n in os.listdir(output) if n.endswith(".png")] if any(
            n.endswith(".json") for n in os.listdir(output)) else None, "no results file after Run All Tests",
            simulated=240)
        check(shots, "no screenshot of a visual case")
        for name in shots:
            check(re.match(r"^(Diagonal|Smooth|Rubber|Smooth_Rubber)_\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d_\d+\.png$", name),
                  "unexpected screenshot name " + name)
        shot = read_png(os.path.join(output, shots[0]))
        check((shot.width, shot.height) == (1024, 768), "screenshot is %dx%d" % (shot.width, shot.height))

        # Without the output folder the failures are logged with their paths.
        shutil.rmtree(output)
        mark = program.line_count()
        click_at(program, *RUN_ALL_TESTS)
        program.wait_for(r"^Failed to generate screenshot .*Output/(Diagonal|Smooth|Rubber|Smooth_Rubber)_\d{4}-\d\d-\d\d-"
                         r"\d\d-\d\d-\d\d_\d+\.png$", after=mark, simulated=240)
        program.quit()
        print("picture: %d cells, the agent, the interface and %d screenshots checked" % (checked, len(shots)))
    finally:
        program.close()


KEYS = [  # xdotool key name, key index
    ("F12", 12), ("grave", 13), ("1", 14), ("9", 22), ("0", 23), ("minus", 24),
    ("equal", 25), ("BackSpace", 26), ("Tab", 27), ("q", 28), ("p", 37), ("bracketleft", 38), ("bracketright", 39),
    ("backslash", 40), ("a", 42), ("l", 50), ("semicolon", 51), ("apostrophe", 52), ("Return", 53),
    ("Shift_L", 54), ("Shift_R", 54), ("z", 55), ("m", 61), ("comma", 62), ("period", 63), ("slash", 64),
    ("Control_L", 65), ("Control_R", 65), ("Alt_L", 66), ("space", 67), ("Left", 68), ("Right", 69), ("Up", 70),
    ("Down", 71), ("Insert", 72), ("Home", 73), ("Prior", 74), ("Delete", 75), ("End", 76), ("Next", 77),
    ("KP_Enter", 53),
]


def case_input(args, display):
    """Every key reaches the input system with its index; Alt with a letter
    gives both; both mouse buttons arrive with the cursor position; a click on
    a button goes to the interface and does the button's work."""
    program = Program(args, display, project="two").start()
    try:
        first_frame(program)
        for name, index in KEYS:
            mark = program.line_count()
            program.key(name, window=True)
            pressed = program.wait_for(r"^Input: key %d pressed$" % index, after=mark)
            released = program.wait_for(r"^Input: key %d released$" % index, after=pressed)
            if name == "p":  # P paused the world, and keys other than the time keys wait for it: resume
                program.key(name, window=True)
                program.wait_for(r"^Input: key %d released$" % index, after=released + 1)

        mark = program.line_count()
        program.key("alt+x", window=True)
        alt = program.wait_for(r"^Input: key 66 pressed$", after=mark)
        letter = program.wait_for(r"^Input: key 56 pressed$", after=alt)
        program.wait_for(r"^Input: key 56 released$", after=letter)
        program.wait_for(r"^Input: key 66 released$", after=mark)

        for button, index in (("1", 0), ("3", 1)):
            x, y = cell_pixel(20, 20)
            mark = program.line_count()
            click_at(program, x, y, button)
            program.wait_for(r"^Input: mouse %d pressed at \(%d, %d\)$" % (index, x, y), after=mark)
            program.wait_for(r"^Input: mouse %d released$" % index, after=mark)

        # "Next Map" (top right) goes to the interface and changes the map.
        left, top, right, bottom = reset_button_rect(1024, 768)
        centre = ((left + right) // 2, (top + bottom) // 2)
        display.xdotool("mousemove", "--window", program.window, *map(str, centre))
        settle(program)
        mark = program.line_count()
        click_at(program, *centre)
        line = program.lines[program.wait_for(r"^Input: mouse 0 pressed", after=mark)]
        check(line.endswith("over the interface"), "the click on Next Map was logged as: " + line)
        program.wait_for(r"^Changed to Map 2$", after=mark)

        program.quit()
        print("input: %d keys, Alt+X, both buttons and a button click arrived" % len(KEYS))
    finally:
        program.close()


def case_resize(args, display):
    program = Program(args, display, project="two").start()
    try:
        first_frame(program)
        mark = program.line_count()
        code, _ = display.xdotool("windowsize", program.window, "800", "600")
        check(code == 0, "xdotool windowsize failed")
        resized = program.wait_for(r"^Resizing window\.\.\.$", after=mark)
        program.wait_for(r"^Creating rendering resources\.\.\.$", after=resized)
        program.wait_for(r"^Trace: update \d+, simulated [0-9.]+ s, window 800 x 600$", after=resized)
        # That update's frame may not be on the screen yet (the old frame, cut to the new size,
        # shows until it is); the next trace line comes after frames drawn at the new size.
        settle(program)

        image = program.until(
            lambda: (lambda i: i if (i.width, i.height) == (800, 600) and i.pixel(5, 5) == CLEAR else None)(
                program.grab()), "no 800 x 600 frame after the resize")
        check_button(image, 800, 600)
        walls = map_walls(program.folder)
        row, col = next((r, c) for r in range(1, 39) for c in range(1, 39)
                        if all(walls[r][c + dc] for dc in (-1, 0, 1)))
        check(near(image.pixel(*cell_pixel(row, col, 800, 600)), (0, 0, 0)), "the wall moved with the new projection")
        for point in outside_map(800, 600):
            check(image.pixel(*point) == CLEAR, "clear colour expected outside the map: " + describe(image, point))

        # The same size again changes nothing.
        mark = program.line_count()
        display.xdotool("windowsize", program.window, "800", "600")
        settle(program)
        check(not any(l == "Resizing window..." for l in program.lines[mark:]), "resizing to the same size logged a resize")

        # A quit from outside (the session ending, a window manager's close) ends the program normally.
        program.process.terminate()
        check_exit(program, program.exit_code("after SIGTERM"), "after SIGTERM")
        check("Shutting Down Project Two..." in program.lines and "    Shutting Down Terrain System..." in
              program.lines[program.lines.index("Shutting Down Project Two..."):], "the project was not shut down on SIGTERM")
        print("resize: re-anchored at 800 x 600")
    finally:
        program.close()


def heap_resident_kb(pid):
    """Resident kB of the process's heap segment (brk), where glibc's allocator keeps what it does not map apart."""
    with open("/proc/%d/smaps" % pid) as smaps:
        blocks = re.split(r"\n(?=[0-9a-f]+-[0-9a-f]+ )", smaps.read())
    return sum(int(re.search(r"^Rss:\s+(\d+)", b, re.M).group(1)) for b in blocks if b.split("\n", 1)[0].endswith("[heap]"))


def case_resize_memory(args, display):
    """Resizing back and forth between large and small windows leaves the heap
    where it was: the driver's buffers for each size are given back when the
    size changes again (it grew by about 5 MB with every large size before).
    Builds with AddressSanitizer have an allocator of their own and skip."""
    linked = processes.run(["ldd", os.path.abspath(args.program)], capture_output=True, timeout=HANG_GUARD)
    if b"libasan" in linked.stdout:
        print("SKIP: a build with AddressSanitizer does not use glibc's heap")
        return SKIP
    program = Program(args, display, project="two").start()
    try:
        first_frame(program)
        heaps = []
        for cycle in range(3):
            for width, height in ((1280, 1024), (320, 200), (1200, 1000), (640, 480)):
                mark = program.line_count()
                code, _ = display.xdotool("windowsize", program.window, str(width), str(height))
                check(code == 0, "xdotool windowsize failed")
                program.wait_for(r"^Trace: update \d+, simulated [0-9.]+ s, window %d x %d$" % (width, height), after=mark)
                settle(program)
            heaps.append(heap_resident_kb(program.process.pid))
        check(heaps[-1] - heaps[0] < 4 * 1024, "the heap grew with every round of resizes: %s kB" % heaps)
        program.close_window()
        print("resize_memory: heap after each round of resizes %s kB" % heaps)
    finally:
        program.close()


def case_minimise(args, display):
    display.start_window_manager()
    program = Program(args, display, project="two").start()
    try:
        first_frame(program)
        count_1, simulated_1, _, _, wall_1 = next_trace(program, latest_update(program))
        code, _ = display.xdotool("windowminimize", "--sync", program.window)
        check(code == 0, "xdotool windowminimize failed")
        time.sleep(1.5)  # the span the simulation must not count
        code, _ = display.xdotool("windowmap", "--sync", program.window)
        check(code == 0, "xdotool windowmap failed")
        display.xdotool("windowactivate", "--sync", program.window)

        count_2, simulated_2, _, _, wall_2 = next_trace(program, count_1 + 5)
        check(simulated_2 > simulated_1, "simulated time did not advance")
        check(simulated_2 - simulated_1 < (wall_2 - wall_1) - 1.0,
              "time spent minimised was counted: %.2f s simulated in %.2f s" % (simulated_2 - simulated_1, wall_2 - wall_1))
        count_3, simulated_3, _, _, _ = next_trace(program, count_2)
        check(simulated_3 > simulated_2, "simulated time stopped after restoring")
        first_frame(program)

        # The window manager keeps the window at least 320 x 200.
        mark = program.line_count()
        display.xdotool("windowsize", program.window, "100", "80")
        program.wait_for(r"^Resizing window\.\.\.$", after=mark)
        line = program.lines[program.wait_for(r"^Trace: .* window \d+ x \d+$", after=mark)]
        width, height = map(int, re.search(r"window (\d+) x (\d+)$", line).groups())
        check(width >= 320 and height >= 200, "the window became %d x %d" % (width, height))
        program.quit()
        print("minimise: %d -> %d -> %d updates; %.2f s simulated over %.2f s with 1.5 s minimised" %
              (count_1, count_2, count_3, simulated_2 - simulated_1, wall_2 - wall_1))
    finally:
        program.close()


def case_startup_failures(args, display):
    cases = [
        ("GridCellVertexShader.glsl", r"^Unable to read grid cell vertex shader file: read_shader: open$", "Initializing Mesh Renderer..."),
        ("GridCellPixelShader.glsl", r"^Unable to read grid cell pixel shader file: read_shader: open$", "Initializing Mesh Renderer..."),
        ("slider_knob.dds", r"^Failed to load ui texture .*/Assets/slider_knob\.dds: ", None),
        ("mannequin_rig.obj", r"^Unable to load Agent model: ", "Loading Agent model..."),
    ]
    for missing, message, before in cases:
        program = Program(args, display, drop_assets=(missing,), project="two")
        try:
            code = program.exit_code("after the failed start-up")
            log = program.log()
            check(code == 254, "without %s the exit code is %d, not -2 (254); log:\n%s" % (missing, code, log))
            at = program.wait_for(message)
            if before:
                check(program.lines[at - 1] == before, "%r should come right before the failure" % before)
            check("Initializing Project Two..." not in log and "Loading Agent model..." not in program.lines[at + 1:],
                  "start-up went on after the failure")
        finally:
            program.close()

    # File-system errors of the working folder search: one line naming the path and the reason.
    damaged = [
        (("Maps", "Maps"), r"^Working folder .*/content/Maps cannot be examined: Too many levels of symbolic links$"),
        (("Output", "/nonexistent/tessaly_output"),
         r"^Output folder .*/content/Output cannot be created: it is a symbolic link to /nonexistent/tessaly_output, "
         r"which does not exist$"),
    ]
    for link, message in damaged:
        program = Program(args, display, project="two", links=(link,))
        try:
            code = program.exit_code("after the failed start-up")
            check(code == 254, "with %s linked to %s the exit code is %d, not -2 (254); log:\n%s"
                  % (link[0], link[1], code, program.log()))
            at = program.wait_for(message)
            check(program.lines[at - 1] == "Initializing Serialization System..." and at + 1 == len(program.lines),
                  "the failure should be the one line after the search began; log:\n%s" % program.log())
        finally:
            program.close()

    # No display at all: the window layer cannot start.
    program = Program(args, display, env_changes={"DISPLAY": ":none"}, project="two")
    try:
        code = program.exit_code("without a display")
        check(code == 254, "without a display the exit code is %d, not -2 (254)" % code)
        at = program.wait_for(r"^Failed to register window class$")
        check(program.lines[at - 1] == "Registering window class...", "the failure should follow the first window step")
    finally:
        program.close()
    print("startup_failures: no display, %d missing assets and %d damaged working folders end start-up with -2"
          % (len(cases), len(damaged)))


CASES = {
    "picture": case_picture,
    "input": case_input,
    "resize": case_resize,
    "resize_memory": case_resize_memory,
    "minimise": case_minimise,
    "startup_failures": case_startup_failures,
}


def run_case(description, cases, extra_tools=lambda case: []):
    """Parses the command line, skips where a tool is missing, runs one case on
    a private display; the exit code of the test."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()

    tools = ["Xvfb", "xdotool", "xwd"] + extra_tools(args.case)
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print("SKIP: %s not installed (scripts/install-deps.sh installs it)" % ", ".join(missing))
        return SKIP

    # Nothing a case starts outlives it (see processes.py); JACK clients never
    # start a server of their own, which would escape that.
    private = processes.enter_private_dev_shm()
    os.environ["JACK_NO_START_SERVER"] = "1"
    started = time.monotonic()
    display = Display()
    try:
        if cases[args.case](args, display) == SKIP:
            return SKIP  # the case said why
    except Failure as failure:
        print("FAIL (%s): %s" % (args.case, failure))
        return 1
    finally:
        display.close()
    print("%s: %.1f s%s" % (args.case, time.monotonic() - started, "" if private else " (on the machine's /dev/shm)"))
    return 0


def main():
    return run_case(__doc__, CASES, lambda case: ["openbox"] if case == "minimise" else [])


if __name__ == "__main__":
    sys.exit(main())
