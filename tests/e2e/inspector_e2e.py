#!/usr/bin/env python3
"""End-to-end tests of the inspector panel: the real program on a private Xvfb
display; I shows the panel on the right, a click with it open selects what it
reads out.

    inspector_e2e.py --program build/app/tessaly --content content CASE

Exit code 0 passes, 1 fails, 77 skips. With TESSALY_INSPECTOR_SHOTS set to a
folder, the last picture of each case is saved there as inspector_CASE.png.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from jack_server import JackServer  # noqa: E402
from window_e2e import Program, cell_pixel, check, click_at, first_frame, run_case, settle  # noqa: E402

# The panel takes about two fifths of the 1024-pixel-wide window, at the right.
PANEL = (620, 0, 1024, 768)


def panel_pixels(image):
    left, top, right, bottom = PANEL
    return [image.pixel(x, y) for y in range(top, bottom, 4) for x in range(left, right, 4)]


def changed_share(before, after):
    a, b = panel_pixels(before), panel_pixels(after)
    return sum(1 for p, q in zip(a, b) if p != q) / len(a)


def press_i(program):
    mark = program.line_count()
    program.key("i", window=True)
    program.wait_for(r"^Input: key 35 released$", after=mark)
    settle(program)
    return program.grab()


def click_cell(program, row, col):
    mark = program.line_count()
    point = cell_pixel(row, col)
    program.display.xdotool("mousemove", "--window", program.window, *map(str, point))
    settle(program)
    click_at(program, *point)
    program.wait_for(r"^Input: mouse 0 released$", after=mark)
    settle(program)
    return program.grab()


def save(name, image):
    folder = os.environ.get("TESSALY_INSPECTOR_SHOTS")
    if folder:
        from png_writer import write_png
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "inspector_%s.png" % name), image)


def run(args, display, project, row, col, before_click=None, jack=None):
    env = {"JACK_DEFAULT_SERVER": jack.name} if jack else None
    program = Program(args, display, project=project, env_changes=env).start()
    try:
        hidden = first_frame(program)
        settle(program)
        hidden = program.grab()
        shown = press_i(program)
        check(changed_share(hidden, shown) > 0.5, "I showed no panel on the right")
        if before_click:
            before_click(program)
        clicked = click_cell(program, row, col)
        check(changed_share(shown, clicked) > 0.002, "the click changed nothing in the panel")
        save(project, clicked)
        closed = press_i(program)
        check(changed_share(clicked, closed) > 0.5, "a second I did not hide the panel")
        program.close_window()
        print("%s: the panel showed, a click at [%d, %d] changed it, I hid it" % (project, row, col))
    finally:
        program.close()


def case_one(args, display):
    run(args, display, "one", 16, 5)


def case_two(args, display):
    # A search first (the click with the panel closed), then the read-out of a cell on its way.
    def search(program):
        press_i(program)
        click_cell(program, 38, 38)
        press_i(program)
    run(args, display, "two", 3, 3, before_click=search)


def case_three(args, display):
    def openness(program):
        press_i(program)
        program.display.xdotool("mousemove", "--window", program.window, "934", "74")
        settle(program)
        click_at(program, 934, 74)  # "Openness", with the panel hidden
        settle(program)
        press_i(program)
    run(args, display, "three", 20, 20, before_click=openness)


def case_final(args, display):
    jack = JackServer()
    try:
        def planner(program):
            mark = program.line_count()
            program.key("space", window=True)
            program.wait_for(r"^Attempting to execute next task of the plan\.$", after=mark)
            settle(program)
        run(args, display, "final", 30, 20, before_click=planner, jack=jack)
    finally:
        jack.close()


CASES = {"one": case_one, "two": case_two, "three": case_three, "final": case_final}


def main():
    return run_case(__doc__, CASES, lambda case: ["jackd", "jack_midi_dump", "jack_lsp"] if case == "final" else [])


if __name__ == "__main__":
    sys.exit(main())
