#!/usr/bin/env python3
"""End-to-end tests of the projects as a user meets them: the real program on a
private Xvfb display, driven by xdotool, its window read with xwd.

    project_e2e.py --program build/app/tessaly --content content CASE

Exit code 0 passes, 1 fails, 77 skips (no Xvfb, xdotool or xwd on this machine).
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_e2e import (CLEAR, SKIP, Display, Failure, Program, cell_pixel, check, find_pixel,  # noqa: E402
                        near, outside_map, retry)

YELLOW = (255, 255, 0)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)


def click(program, x, y, button="1"):
    program.display.xdotool("mousemove", "--window", program.window, str(x), str(y), "click", button)


def count_pixels(image, predicate, step=2):
    return sum(1 for y in range(0, image.height, step) for x in range(0, image.width, step)
               if predicate(image.pixel(x, y)))


def free_cell_far_from(image, row0, col0):
    """A floor cell, with floor around it, as far from (row0, col0) as the picture shows one."""
    best = None
    for row in range(2, 38):
        for col in range(2, 38):
            centre = cell_pixel(row, col)
            if all(near(image.pixel(centre[0] + dx, centre[1] + dy), WHITE, 2)
                   for dx in (-4, 0, 4) for dy in (-4, 0, 4)):
                distance = abs(row - row0) + abs(col - col0)
                if not best or distance > best[0]:
                    best = (distance, row, col)
    check(best, "no floor cell found on the map")
    return best[1], best[2]


def switch_and_back(program, key, name, back_key, own_name):
    """A switch key either installs its project or names the project that is
    not part of the build; the back key then returns to the first project."""
    mark = program.line_count()
    program.key(key, window=True)
    at = program.wait_for(r"^(Initializing %s\.\.\.|%s is not part of this build yet)$" % (name, name), after=mark)
    if program.lines[at].startswith("Initializing"):
        program.wait_for(r"^Shutting Down %s\.\.\.$" % own_name, after=mark)
        mark = program.line_count()
        program.key(back_key, window=True)
        program.wait_for(r"^Initializing %s\.\.\.$" % own_name, after=mark)
        program.wait_for(r"^Changed to Map \d+$", after=mark)
        return True
    return False


def case_two(args, display):
    """Project Two: the map, the interface, a click that paints the search and
    walks the agent there, the switch keys and Escape."""
    program = Program(args, display, project="two").start()
    try:
        image = retry(lambda: (lambda i: i if i.pixel(5, 5) == CLEAR else None)(program.grab()),
                      "no frame was ever shown")
        check((image.width, image.height) == (1024, 768), "window is %dx%d" % (image.width, image.height))
        for point in outside_map():
            check(image.pixel(*point) == CLEAR, "outside the map should be the clear colour at %s" % (point,))
        check(count_pixels(image, lambda c: near(c, YELLOW, 30)) == 0, "search colours before any search")

        row, col = free_cell_far_from(image, 0, 0)
        goal = cell_pixel(row, col)
        mark = program.line_count()
        click(program, *goal)
        program.wait_for(r"^Input: mouse 0 pressed at \(%d, %d\)$" % goal, after=mark)

        # The search is painted as it runs (one step per update in single-step
        # mode), then the path ends in an arrow whose head is the goal's centre.
        retry(lambda: count_pixels(program.grab(), lambda c: near(c, YELLOW, 30)) > 20,
              "the search was not painted after the click")
        retry(lambda: find_pixel(program.grab(), goal, 2, lambda c: c[0] > 150 and c[1] < 80 and c[2] < 80),
              "no path arrow reached the goal [%d, %d]" % (row, col), timeout=120)

        switched = switch_and_back(program, "F1", "Project One", "F2", "Project Two")
        program.quit()
        print("two: search painted and path drawn to [%d, %d]; F1 %s" %
              (row, col, "switched and F2 came back" if switched else "named a missing project"))
    finally:
        program.close()


CASES = {
    "two": case_two,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if not shutil.which(tool)]
    if missing:
        print("SKIP: %s not installed (scripts/install-deps.sh installs it)" % ", ".join(missing))
        return SKIP

    display = Display()
    started = time.monotonic()
    try:
        CASES[args.case](args, display)
    except Failure as failure:
        print("FAIL (%s): %s" % (args.case, failure))
        return 1
    finally:
        display.close()
    print("%s: %.1f s" % (args.case, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
