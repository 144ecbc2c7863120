#!/usr/bin/env python3
"""End-to-end tests of the window and the renderer: the real program, the
development scene, a private Xvfb display with Mesa's software OpenGL, and
xdotool for keys, clicks, resizing and minimising.

    window_e2e.py --program build/app/tessaly --content content CASE

CASE is one of: picture, input, resize, minimise, startup_failures.
Exit code 0 passes, 1 fails, 77 skips (no Xvfb on this machine).
"""
import argparse
import glob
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
from png_reader import read_png  # noqa: E402

SKIP = 77
WAIT = 60.0  # seconds for anything the program should do soon (software GL under sanitizers is slow)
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
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT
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
        env.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "lsan_suppressions.txt"))
        return env

    def xdotool(self, *args, timeout=WAIT):
        result = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True, timeout=timeout)
        return result.returncode, result.stdout.strip()

    def start_window_manager(self):
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Ready once it answers for the desktop (a window manager's property).
        retry(lambda: self.xdotool("get_desktop")[0] == 0, "openbox did not start")

    def close(self):
        for process in (self.window_manager, self.server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()


def retry(attempt, message, timeout=WAIT, pause=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = attempt()
        if result:
            return result
        time.sleep(pause)
    raise Failure(message)


# --- The program ---------------------------------------------------------------

class Program:
    """The program in a scratch working folder, with its log collected line by line."""

    def __init__(self, args, display, scene="1", drop_assets=(), env_changes=None, links=()):
        self.display = display
        self.folder = os.path.join(tempfile.mkdtemp(prefix="tessaly-e2e-"), "content")
        shutil.copytree(args.content, self.folder, ignore=shutil.ignore_patterns("Output"))
        for name in drop_assets:
            os.remove(os.path.join(self.folder, "Assets", name))
        os.mkdir(os.path.join(self.folder, "Output"))
        for name, target in links:  # damaged working folders: NAME becomes a symbolic link to TARGET
            shutil.rmtree(os.path.join(self.folder, name))
            os.symlink(target, os.path.join(self.folder, name))
        env = display.env()
        env["TESSALY_DEV_SCENE"] = scene
        env.update(env_changes or {})
        self.process = subprocess.Popen([os.path.abspath(args.program)], cwd=self.folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None

    def _read(self):
        for raw in self.process.stdout:
            with self.changed:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for(self, pattern, after=0, timeout=WAIT):
        """Index of the first log line at or after `after` matching the regular expression."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for i in range(after, len(self.lines)):
                    if expression.search(self.lines[i]):
                        return i
                remaining = deadline - time.monotonic()
                if remaining <= 0 or (self.process.poll() is not None and not self.reader.is_alive()):
                    raise Failure("no log line matching %r; log:\n%s" % (pattern, self.log()))
                self.changed.wait(min(remaining, 0.5))

    def log(self):
        with self.changed:
            return "\n".join(self.lines)

    def line_count(self):
        with self.changed:
            return len(self.lines)

    def start(self):
        self.wait_for(r"^Dev scene: ready$")
        code, out = self.display.xdotool("search", "--sync", "--name", "^Tessaly$")
        check(code == 0 and out, "the window titled Tessaly was not found")
        self.window = out.split()[0]
        return self

    def key(self, *keys, window=False):
        extra = ["--window", self.window] if window else []
        code, _ = self.display.xdotool("key", "--delay", "30", *extra, *keys)
        check(code == 0, "xdotool could not send %s" % " ".join(keys))

    def screenshot(self, window=False):
        before = set(glob.glob(os.path.join(self.folder, "Output", "*.png")))
        mark = self.line_count()
        self.key("F12", window=window)
        self.wait_for(r"^Dev scene: screenshot saved$", after=mark)
        new = sorted(set(glob.glob(os.path.join(self.folder, "Output", "*.png"))) - before)
        check(len(new) == 1, "expected one new screenshot, found %d" % len(new))
        check(re.search(r"/DevScene_\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d_\d+\.png$", new[0]),
              "unexpected screenshot name " + new[0])
        keep = os.environ.get("TESSALY_E2E_KEEP")  # a folder to keep the screenshots in, for looking at them
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(new[0], keep)
        return read_png(new[0]), new[0]

    def updates(self):
        """Asks the scene for its update count and simulated time (key U)."""
        mark = self.line_count()
        self.key("u", window=True)
        line = self.lines[self.wait_for(r"^Dev scene: updates \d+, simulated", after=mark)]
        match = re.search(r"updates (\d+), simulated ([0-9.]+) s", line)
        return int(match.group(1)), float(match.group(2)), time.monotonic()

    def quit(self):
        """Ends the program with Escape; fails unless it exits with 0."""
        if self.process.poll() is None:
            self.key("Escape")
        try:
            code = self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end after Escape")
        self.reader.join(timeout=10)
        tail = "\n".join(self.lines[-40:])
        check(code == 0, "exit code after Escape is %d, not 0; end of log:\n%s" % (code, tail))
        check("Stopping engine" in self.lines, "Escape did not stop the engine")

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

def case_picture(args, display):
    program = Program(args, display).start()
    try:
        mark = program.line_count()
        image, path = program.screenshot()
        check((image.width, image.height) == (1024, 768), "screenshot is %dx%d" % (image.width, image.height))

        for point in outside_map():
            check(image.pixel(*point) == CLEAR, "outside the map should be the clear colour: " + describe(image, point))

        cells = [
            ((38, 12), (0, 0, 0), "wall"),
            ((10, 2), (0, 0, 0), "wall"),
            ((27, 8), (255, 165, 0), "closed orange door"),
            ((35, 17), (0, 0, 255), "closed blue door"),
            ((36, 14), (218, 165, 32), "released yellow plate"),
            ((30, 20), (255, 255, 255), "floor"),
        ]
        for (row, col), colour, what in cells:
            point = cell_pixel(row, col)
            check(near(image.pixel(*point), colour), "%s at cell [%d, %d]: %s" % (what, row, col, describe(image, point)))

        # The green agent standing at cell [33, 20], seen from above: its lit
        # colour around the top of the mannequin (7.5 units tall on this map).
        agent = cell_pixel(33, 20, y=6.5)
        hit = find_pixel(image, agent, 6, lambda c: c[1] > 150 and c[0] < 100 and c[2] < 120)
        check(hit, "no green agent pixel near %s" % (agent,))

        # The walker's path ends in an arrow whose head is the goal cell's centre.
        walks = [line for line in program.lines[:mark] if line.startswith("Dev scene: walker from")]
        check(walks, "the walker did not set off")
        goal = parse_cell(re.search(r" to (\[[-\d, ]+\]),", walks[-1]).group(1))
        head = cell_pixel(*goal)
        check(find_pixel(image, head, 2, is_red), "no red arrow pixel at the walker's goal %s, %s" % (goal, head))

        check_button(image, 1024, 768)

        # Two screenshots in one second get the repeat counters 0 and 1; without
        # the output folder the failure is logged with the path.
        _, first = program.screenshot()
        _, second = program.screenshot()
        stamp = re.compile(r"(DevScene_[\d-]+)_(\d+)\.png$")
        (base_1, count_1), (base_2, count_2) = stamp.search(first).groups(), stamp.search(second).groups()
        check(first != second, "two screenshots share the name " + first)
        if base_1 == base_2:
            check(int(count_2) == int(count_1) + 1, "repeat counters %s then %s" % (count_1, count_2))
        shutil.rmtree(os.path.join(program.folder, "Output"))
        mark = program.line_count()
        program.key("F12")
        program.wait_for(r"^Failed to generate screenshot .*Output/DevScene_\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d_\d+\.png$", after=mark)

        program.quit()
        print("picture: screenshot %s checked" % os.path.basename(path))
    finally:
        program.close()


KEYS = [  # xdotool key name, key index
    ("Escape", None), ("F1", 1), ("F12", 12), ("grave", 13), ("1", 14), ("9", 22), ("0", 23), ("minus", 24),
    ("equal", 25), ("BackSpace", 26), ("Tab", 27), ("q", 28), ("p", 37), ("bracketleft", 38), ("bracketright", 39),
    ("backslash", 40), ("a", 42), ("l", 50), ("semicolon", 51), ("apostrophe", 52), ("Return", 53),
    ("Shift_L", 54), ("Shift_R", 54), ("z", 55), ("m", 61), ("comma", 62), ("period", 63), ("slash", 64),
    ("Control_L", 65), ("Control_R", 65), ("Alt_L", 66), ("space", 67), ("Left", 68), ("Right", 69), ("Up", 70),
    ("Down", 71), ("Insert", 72), ("Home", 73), ("Prior", 74), ("Delete", 75), ("End", 76), ("Next", 77),
    ("KP_Enter", 53),
]


def case_input(args, display):
    program = Program(args, display).start()
    try:
        for name, index in KEYS:
            if index is None or name == "F12":
                continue
            mark = program.line_count()
            program.key(name)
            pressed = program.wait_for(r"^Dev scene: key %d pressed$" % index, after=mark)
            program.wait_for(r"^Dev scene: key %d released$" % index, after=pressed)

        # Alt with a letter: both keys reach the bindings, Alt first.
        mark = program.line_count()
        program.key("alt+x")
        alt = program.wait_for(r"^Dev scene: key 66 pressed$", after=mark)
        letter = program.wait_for(r"^Dev scene: key 56 pressed$", after=alt)
        program.wait_for(r"^Dev scene: key 56 released$", after=letter)
        program.wait_for(r"^Dev scene: key 66 released$", after=mark)

        # Clicks on map cells reach the left-button binding and land on those cells.
        for (row, col), tile in [((30, 20), "NO TILE"), ((27, 8), "ORANGE DOOR"), ((38, 12), "WALL")]:
            x, y = cell_pixel(row, col)
            mark = program.line_count()
            display.xdotool("mousemove", "--window", program.window, str(x), str(y), "click", "1")
            line = program.lines[program.wait_for(r"^Dev scene: mouse 0 pressed at", after=mark)]
            check(line.endswith("over cell [%d, %d] (%s)" % (row, col, tile)),
                  "click on cell [%d, %d] was logged as: %s" % (row, col, line))
            program.wait_for(r"^Dev scene: mouse 0 released$", after=mark)

        # The right button reaches its binding too.
        mark = program.line_count()
        display.xdotool("click", "3")
        program.wait_for(r"^Dev scene: mouse 1 pressed at", after=mark)

        # A click on the button goes to the interface, not to the bindings, and
        # re-creates the scene with one set of bindings.
        left, top, right, bottom = reset_button_rect(1024, 768)
        display.xdotool("mousemove", "--window", program.window, str((left + right) // 2), str((top + bottom) // 2))
        # The interface tracks the hover at the start of an update, from the cursor
        # the previous update polled: two updates later it has seen the move.
        program.updates()
        program.updates()
        mark = program.line_count()
        display.xdotool("click", "1")
        clicked = program.wait_for(r"^Dev scene: Reset Scene clicked$", after=mark)
        check(not any(l.startswith("Dev scene: mouse 0 pressed") for l in program.lines[mark:clicked]),
              "the click on the button reached the bindings")
        down = program.wait_for(r"^Shutting Down Development Scene\.\.\.$", after=clicked)
        up = program.wait_for(r"^Initializing Development Scene\.\.\.$", after=down)
        program.wait_for(r"^Dev scene: ready$", after=up)
        mark = program.line_count()
        program.key("a")
        program.wait_for(r"^Dev scene: key 42 released$", after=mark)
        presses = [l for l in program.lines[mark:] if l == "Dev scene: key 42 pressed"]
        check(len(presses) == 1, "one press of A was logged %d times after the reset" % len(presses))

        program.quit()
        print("input: %d keys, Alt+X, five clicks and a reset arrived" % len(KEYS))
    finally:
        program.close()


def case_resize(args, display):
    program = Program(args, display).start()
    try:
        mark = program.line_count()
        code, _ = display.xdotool("windowsize", program.window, "800", "600")
        check(code == 0, "xdotool windowsize failed")
        resized = program.wait_for(r"^Resizing window\.\.\.$", after=mark)
        program.wait_for(r"^Creating rendering resources\.\.\.$", after=resized)
        mark = program.line_count()
        program.key("i", window=True)
        line = program.lines[program.wait_for(r"^Dev scene: window \d+ x \d+, button at", after=mark)]
        expected = "Dev scene: window 800 x 600, button at %d, %d to %d, %d" % reset_button_rect(800, 600)
        check(line == expected, "the interface after the resize: %r, expected %r" % (line, expected))

        image, _ = program.screenshot()
        check((image.width, image.height) == (800, 600), "screenshot after resize is %dx%d" % (image.width, image.height))
        check_button(image, 800, 600)
        check(near(image.pixel(*cell_pixel(38, 12, 800, 600)), (0, 0, 0)), "the wall moved with the new projection")
        for point in outside_map(800, 600):
            check(image.pixel(*point) == CLEAR, "clear colour expected outside the map: " + describe(image, point))

        # The same size again changes nothing.
        mark = program.line_count()
        display.xdotool("windowsize", program.window, "800", "600")
        program.updates()
        check(not any(l == "Resizing window..." for l in program.lines[mark:]), "resizing to the same size logged a resize")

        # A quit from outside (the session ending, a window manager's close) ends the program normally.
        program.process.terminate()
        check(program.process.wait(timeout=WAIT) == 0, "exit code after SIGTERM should be 0")
        program.reader.join(timeout=10)
        check("Shutting Down Development Scene..." in program.lines and
              program.lines[-1] == "    Shutting Down Terrain System...", "the scene was not shut down on SIGTERM")
        print("resize: re-anchored at 800 x 600")
    finally:
        program.close()


def case_minimise(args, display):
    display.start_window_manager()
    program = Program(args, display).start()
    try:
        count_1, simulated_1, wall_1 = program.updates()
        code, _ = display.xdotool("windowminimize", "--sync", program.window)
        check(code == 0, "xdotool windowminimize failed")
        time.sleep(1.5)  # the span the simulation must not count
        code, _ = display.xdotool("windowmap", "--sync", program.window)
        check(code == 0, "xdotool windowmap failed")
        display.xdotool("windowactivate", "--sync", program.window)

        count_2, simulated_2, wall_2 = retry(lambda: (lambda r: r if r[0] > count_1 + 5 else None)(program.updates()),
                                             "the simulation did not continue after restoring")
        check(simulated_2 > simulated_1, "simulated time did not advance")
        check(simulated_2 - simulated_1 < (wall_2 - wall_1) - 1.0,
              "time spent minimised was counted: %.2f s simulated in %.2f s" % (simulated_2 - simulated_1, wall_2 - wall_1))
        count_3, simulated_3, _ = retry(lambda: (lambda r: r if r[0] > count_2 else None)(program.updates()),
                                        "updates stopped after restoring")
        check(simulated_3 > simulated_2, "simulated time stopped after restoring")

        image, _ = program.screenshot(window=True)
        check(near(image.pixel(*cell_pixel(27, 8)), (255, 165, 0)), "frames are drawn again after restoring")

        # The window manager keeps the window at least 320 x 200.
        mark = program.line_count()
        display.xdotool("windowsize", program.window, "100", "80")
        program.wait_for(r"^Resizing window\.\.\.$", after=mark)
        mark = program.line_count()
        program.key("i", window=True)
        line = program.lines[program.wait_for(r"^Dev scene: window \d+ x \d+,", after=mark)]
        width, height = map(int, re.search(r"window (\d+) x (\d+)", line).groups())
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
        program = Program(args, display, drop_assets=(missing,))
        try:
            code = program.process.wait(timeout=WAIT)
            program.reader.join(timeout=10)
            log = program.log()
            check(code == 254, "without %s the exit code is %d, not -2 (254); log:\n%s" % (missing, code, log))
            at = program.wait_for(message, timeout=1)
            if before:
                check(program.lines[at - 1] == before, "%r should come right before the failure" % before)
            check("Dev scene: ready" not in log and "Loading Agent model..." not in program.lines[at + 1:],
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
        program = Program(args, display, links=(link,))
        try:
            code = program.process.wait(timeout=WAIT)
            program.reader.join(timeout=10)
            check(code == 254, "with %s linked to %s the exit code is %d, not -2 (254); log:\n%s"
                  % (link[0], link[1], code, program.log()))
            at = program.wait_for(message, timeout=1)
            check(program.lines[at - 1] == "Initializing Serialization System..." and at + 1 == len(program.lines),
                  "the failure should be the one line after the search began; log:\n%s" % program.log())
        finally:
            program.close()

    # No display at all: the window layer cannot start.
    program = Program(args, display, env_changes={"DISPLAY": ":none"})
    try:
        code = program.process.wait(timeout=WAIT)
        program.reader.join(timeout=10)
        check(code == 254, "without a display the exit code is %d, not -2 (254)" % code)
        at = program.wait_for(r"^Failed to register window class$", timeout=1)
        check(program.lines[at - 1] == "Registering window class...", "the failure should follow the first window step")
    finally:
        program.close()
    print("startup_failures: no display, %d missing assets and %d damaged working folders end start-up with -2"
          % (len(cases), len(damaged)))


CASES = {
    "picture": case_picture,
    "input": case_input,
    "resize": case_resize,
    "minimise": case_minimise,
    "startup_failures": case_startup_failures,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if args.case == "minimise" and not shutil.which("openbox"):
        missing.append("openbox")
    if missing:
        print("SKIP: %s not installed (scripts/install-deps.sh installs it)" % ", ".join(missing))
        return SKIP

    display = Display()
    try:
        CASES[args.case](args, display)
    except Failure as failure:
        print("FAIL (%s): %s" % (args.case, failure))
        return 1
    finally:
        display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
