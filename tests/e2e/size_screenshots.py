#!/usr/bin/env python3
"""Pictures of every project at the small window sizes, for looking at the
layout: starts each project on a private Xvfb display, resizes its window
with xdotool, waits on the trace for frames at the new size and saves the
window as <output>/<project>_<width>x<height>.png.

    size_screenshots.py --program build/dev/app/tessaly --content content --output docs/sizes
"""
import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import processes  # noqa: E402
from jack_server import JackServer  # noqa: E402
from png_writer import write_png  # noqa: E402
from window_e2e import Display, Failure, Program, check, first_frame, next_trace  # noqa: E402

PROJECTS = ("one", "two", "three", "final")
SIZES = ((640, 480), (800, 600), (1200, 700))


def shoot(args, display, project, sizes):
    jack = JackServer(record=False) if project == "final" and shutil.which("jackd") else None
    try:
        env = {"JACK_DEFAULT_SERVER": jack.name} if jack else None
        program = Program(args, display, project=project, env_changes=env).start()
        try:
            first_frame(program)
            for width, height in sizes:
                mark = program.line_count()
                code, _ = display.xdotool("windowsize", program.window, str(width), str(height))
                check(code == 0, "xdotool windowsize failed")
                line = program.wait_for(r"^Trace: update (\d+), .* window %d x %d" % (width, height), after=mark)
                update = int(program.lines[line].split()[2].rstrip(","))
                next_trace(program, update + 2)  # frames drawn at the new size are showing
                shown = []

                def grab():
                    image = program.grab()
                    shown[:] = [(image.width, image.height)]
                    return image if (image.width, image.height) == (width, height) else None
                image = program.until(grab, "no %d x %d frame (the window shows %s)" % (width, height, shown))
                path = os.path.join(args.output, "%s_%dx%d.png" % (project, width, height))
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
    parser.add_argument("--project", choices=PROJECTS, action="append")
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    processes.enter_private_dev_shm()
    os.environ["JACK_NO_START_SERVER"] = "1"
    display = Display(1600, 1200)  # room for the largest window beside its position
    try:
        for project in args.project or PROJECTS:
            shoot(args, display, project, SIZES)
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
