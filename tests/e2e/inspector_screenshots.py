#!/usr/bin/env python3
"""Pictures of the inspector's windows beside a project's controls: starts the
project on a private Xvfb display, shows the inspector (I) and the key
reference (K), selects a cell or agent, and saves the window at 1024 x 768
and 1200 x 700 as <output>/inspector_<project>_<width>x<height>.png.

    inspector_screenshots.py --program build/dev/app/tessaly --content content --output docs [PROJECT...]
"""
import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import processes  # noqa: E402
from jack_server import JackServer  # noqa: E402
from png_writer import write_png  # noqa: E402
from window_e2e import Display, Failure, Program, cell_pixel, check, click_at, first_frame, hover, next_trace, settle  # noqa: E402

SIZES = ((1024, 768), (1200, 700))
# What a click selects in each project, in a 1024 x 768 window.
CLICKS = {"one": cell_pixel(16, 5), "two": cell_pixel(3, 3), "three": cell_pixel(20, 8), "final": cell_pixel(30, 5)}


def show(program, key):
    mark = program.line_count()
    program.key(key, window=True)
    program.wait_for(r"^Input: key \d+ released$", after=mark)


def shoot(args, display, project):
    jack = JackServer(record=False) if project == "final" and shutil.which("jackd") else None
    try:
        env = {"JACK_DEFAULT_SERVER": jack.name} if jack else None
        program = Program(args, display, project=project, env_changes=env).start()
        try:
            first_frame(program)
            if project == "two":
                hover(program, *cell_pixel(38, 38))
                click_at(program, *cell_pixel(38, 38))  # a search to read out
                settle(program)
            show(program, "i")
            show(program, "k")
            mark = program.line_count()
            hover(program, *CLICKS[project])
            click_at(program, *CLICKS[project])
            program.wait_for(r"^Inspector: ", after=mark)
            display.xdotool("windowmove", program.window, "0", "0")  # all of it on the screen
            for width, height in SIZES:
                mark = program.line_count()
                code, _ = display.xdotool("windowsize", program.window, str(width), str(height))
                check(code == 0, "xdotool windowsize failed")
                if (width, height) != (1024, 768):
                    line = program.wait_for(r"^Trace: update (\d+), .* window %d x %d" % (width, height), after=mark)
                    next_trace(program, int(program.lines[line].split()[2].rstrip(",")) + 2)
                settle(program)
                image = program.until(lambda: (lambda i: i if (i.width, i.height) == (width, height) else None)(
                    program.grab()), "no %d x %d frame" % (width, height))
                path = os.path.join(args.output, "inspector_%s_%dx%d.png" % (project, width, height))
                write_png(path, image)
                print(path)
            program.close_window()
        finally:
            program.close()
    finally:
        if jack:
            jack.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("projects", nargs="*", default=["two"])
    args = parser.parse_args()
    processes.enter_private_dev_shm()
    os.environ["JACK_NO_START_SERVER"] = "1"
    os.makedirs(args.output, exist_ok=True)
    display = Display()
    try:
        for project in args.projects:
            shoot(args, display, project)
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
