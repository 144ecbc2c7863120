#!/usr/bin/env python3
"""End-to-end tests of start-up on an unusable machine or working folder, and
of the window destroyed from outside: each ends with one clear message, or
like a normal close.

    startup_e2e.py --program build/app/tessaly --content content CASE

CASE is one of: no_display, missing_folder, empty_shader, window_destroyed.
Exit code 0 passes, 1 fails, 77 skips (no Xvfb, xdotool or xwd on this machine).
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_e2e import HANG_GUARD, Program, check, check_exit, run_case  # noqa: E402

START_FAILURE = 254  # -2


def run_to_exit(args, env, prepare=lambda folder: None):
    """The program started in Project Two in a scratch copy of the content
    folder, changed by `prepare`; its exit code and log lines once it ended."""
    scratch = tempfile.mkdtemp(prefix="tessaly-e2e-")
    try:
        folder = os.path.join(scratch, "content")
        shutil.copytree(args.content, folder, ignore=shutil.ignore_patterns("Output"))
        prepare(folder)
        try:
            result = subprocess.run([os.path.abspath(args.program), "--project", "two"], cwd=folder, env=env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=HANG_GUARD)
        except subprocess.TimeoutExpired:  # run() has killed it
            check(False, "the program was still running after %d s" % HANG_GUARD)
        return result.returncode, result.stdout.decode("utf-8", "replace").splitlines(), folder
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def expect_failure_lines(code, lines, expected, what):
    """Exit code -2 and the expected lines in a row, ending the log."""
    log = "\n".join(lines)
    check(code == START_FAILURE, "%s: exit code %d, not -2 (254); log:\n%s" % (what, code, log))
    check(lines[-len(expected):] == expected, "%s: the log should end with %s; log:\n%s" % (what, expected, log))


def case_no_display(args, display):
    """No reachable X display and no driver chosen by the user: start-up ends
    at the window with a line naming the display problem, instead of running
    unseen on a fallback driver."""
    base = {k: v for k, v in display.env().items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER")}
    cases = [
        (dict(base), "No display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set"),
        (dict(base, DISPLAY=":none"), "No display for the window: no X server answers at DISPLAY=:none"),
        (dict(base, SDL_VIDEODRIVER=""), "No display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set"),
    ]
    for env, message in cases:
        code, lines, _ = run_to_exit(args, env)
        expect_failure_lines(code, lines, ["Registering window class...", "Failed to register window class",
                                           "    " + message], message)
    print("no_display: %d environments end start-up with the display named" % len(cases))


def case_missing_folder(args, display):
    """A working folder missing: one line names the folder searched and what it lacks."""
    for missing in ("Assets", os.path.join("Source", "Student", "Project_1", "Trees")):
        code, lines, folder = run_to_exit(args, display.env(),
                                          lambda folder: shutil.rmtree(os.path.join(folder, missing)))
        expect_failure_lines(code, lines, [
            "Initializing Serialization System...",
            "Working folders not found: %s lacks %s (Maps, Tests, Assets and Source/Student/Project_1/Trees must "
            "all be in one folder)" % (folder, missing)], missing)
    print("missing_folder: Assets and the tree folder named")


def case_empty_shader(args, display):
    """An empty shader file is named as such, not passed to the compiler, which would give no reason."""
    def empty(folder):
        open(os.path.join(folder, "Assets", "GridCellPixelShader.glsl"), "w").close()
    code, lines, _ = run_to_exit(args, display.env(), empty)
    expect_failure_lines(code, lines, ["Initializing Mesh Renderer...",
                                       "Unable to read grid cell pixel shader file: read_shader: the file is empty"],
                         "empty shader")
    print("empty_shader: named")


def case_window_destroyed(args, display):
    """The window destroyed by another client (xdotool windowclose) ends the
    program as closing it does: the normal shutdown and exit code 0."""
    program = Program(args, display, project="two").start()
    try:
        program.wait_for(r"^Trace: update \d+")  # frames are being presented into the window
        code, _ = display.xdotool("windowclose", program.window)
        check(code == 0, "xdotool windowclose failed")
        try:
            code = program.process.wait(timeout=HANG_GUARD)
        except subprocess.TimeoutExpired:
            check(False, "the program did not end after its window was destroyed")
        program.reader.join(timeout=10)
        check_exit(program, code, "after the window was destroyed")
        check("Shutting Down Project Two..." in program.lines, "the project was not shut down:\n" + program.log())
        check(not any("X Error" in line for line in program.lines), "an X error was reported:\n" + program.log())
        print("window_destroyed: normal shutdown")
    finally:
        program.close()


CASES = {
    "no_display": case_no_display,
    "missing_folder": case_missing_folder,
    "empty_shader": case_empty_shader,
    "window_destroyed": case_window_destroyed,
}


if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES))
