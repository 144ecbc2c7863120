#!/usr/bin/env python3
"""End-to-end tests of the time and view controls in every project: P pauses
and resumes, "." runs one update while paused, "[" and "]" halve and double the
speed between a quarter and four times, the mouse wheel zooms, the middle
button pans and Home puts the view back; in Project Two a click on a floor cell
of the zoomed and panned picture still sends the agent to that cell.

    controls_e2e.py --program build/app/tessaly --content content CASE

CASE is one of: one, two, three, final. Exit code 0 passes, 1 fails, 77 skips.

The program's own trace is the clock: every wait counts trace lines, which
come every half simulated second while running and every half second of the
frame timer while paused (when simulated time stands still).
"""
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from jack_server import JackServer  # noqa: E402
from window_e2e import (TRACE, Program, cell_pixel, check, click_at, find_pixel, first_frame,  # noqa: E402
                        map_walls, run_case)

# A wait fails after this many trace lines without what it waits for (30 s
# simulated while running, 30 s of frame time while paused).
LINES = 60

Trace = collections.namedtuple("Trace", "index update simulated width height speed paused at")


def traces(program, after):
    found = []
    with program.changed:
        lines, arrivals = list(program.lines), list(program.arrivals)
    for i in range(after, len(lines)):
        m = TRACE.match(lines[i])
        if m:
            found.append(Trace(i, int(m.group(1)), float(m.group(2)), int(m.group(3)), int(m.group(4)),
                               float(m.group(5)) if m.group(5) else 1.0, bool(m.group(6)), arrivals[i]))
    return found


def wait_traces(program, after, count, predicate=lambda t: True, what="trace lines", lines=LINES):
    """The first `count` trace lines from line index `after` on that satisfy
    `predicate`; fails when `lines` trace lines have come without them."""
    def attempt():
        seen = traces(program, after)
        matching = [t for t in seen if predicate(t)]
        if len(matching) >= count:
            return matching[:count]
        check(len(seen) < lines + count, "%s did not come within %d trace lines; last lines:\n%s" %
              (what, lines, "\n".join(program.lines[-20:])))
        return None
    return program.until(attempt, what, simulated=1e9, log_lines=30)


def press(program, key):
    mark = program.line_count()
    program.key(key, window=True)
    return mark


def at_speed(speed):
    return lambda t: not t.paused and t.speed == speed


def measure(program, speed, after):
    """Simulated seconds per update over a span of trace lines at `speed`, and
    the median of simulated seconds per second of wall clock between them (a
    stall of the loaded machine, longer than the 0.1 s an update may last,
    costs more simulated time the faster the speed: the median passes over it).
    The first line at the speed may straddle the change."""
    count = 5 if speed < 1 else int(6 * speed)
    span = wait_traces(program, after, count + 2, at_speed(speed), "trace lines at speed %g" % speed)[1:]
    first, last = span[0], span[-1]
    check(last.update > first.update, "no updates at speed %g" % speed)
    rates = sorted((b.simulated - a.simulated) / max(b.at - a.at, 1e-6) for a, b in zip(span, span[1:]))
    return (last.simulated - first.simulated) / (last.update - first.update), rates[len(rates) // 2]


def check_pause_and_step(program):
    """P stops the updates and simulated time while the trace goes on; "."
    runs exactly one update; P again resumes."""
    mark = press(program, "p")
    paused = wait_traces(program, mark, 4, lambda t: t.paused, "paused trace lines")
    update, simulated = paused[0].update, paused[0].simulated
    check(all((t.update, t.simulated) == (update, simulated) for t in paused),
          "updates went on while paused: %s" % [(t.update, t.simulated) for t in paused])

    mark = press(program, "period")
    stepped = wait_traces(program, mark, 4, lambda t: t.paused and t.update != update, "the update of \".\"")
    check(all(t.update == update + 1 for t in stepped), "\".\" ran %s updates, not one" %
          sorted({t.update - update for t in stepped}))
    step = stepped[0].simulated - simulated
    check(0 < step <= 0.1001 and all(t.simulated == stepped[0].simulated for t in stepped),
          "\".\" advanced simulated time by %s" % [t.simulated - simulated for t in stepped])
    return update + 1


def resume(program, update):
    mark = press(program, "p")
    running = wait_traces(program, mark, 2, lambda t: not t.paused and t.update > update, "running trace lines")
    check(running[1].simulated > running[0].simulated, "simulated time stood still after resuming")


def check_speeds(program):
    """Each "[" halves and each "]" doubles the speed between 0.25 and 4: below
    normal speed every update is that much shorter, above it every frame runs
    that many updates; either way simulated time runs that much faster than
    the clock (the median rate between trace lines)."""
    update_length, per_second = measure(program, 1.0, program.line_count())
    results = [(1.0, update_length, per_second)]
    for key, speed in (("bracketleft", 0.5), ("bracketleft", 0.25), ("bracketleft", 0.25),
                       ("bracketright", 0.5), ("bracketright", 1.0), ("bracketright", 2.0),
                       ("bracketright", 4.0), ("bracketright", 4.0), ("bracketleft", 2.0), ("bracketleft", 1.0)):
        mark = press(program, key)
        if results[-1][0] == speed:  # at a limit: the key press arrives and the speed stays
            mark = program.wait_for(r"^Input: key %d pressed$" % (38 if key == "bracketleft" else 39), after=mark)
        update_length, rate = measure(program, speed, mark)
        # An update is the frame's length (at most 0.1 s) divided below normal speed. The frames'
        # length follows the machine's load, so only simulated time against the clock can show the
        # speed; the lengths are printed.
        check(update_length <= 0.1 * min(speed, 1.0) + 1e-4,
              "at speed %g an update is %.4f s long" % (speed, update_length))
        check(0.6 * speed * per_second < rate < 1.6 * speed * per_second,
              "at speed %g simulated time ran %.2f s per second, at speed 1 %.2f" % (speed, rate, per_second))
        results.append((speed, update_length, rate))
    return results


# --- The view ----------------------------------------------------------------------

MAP_AREA = (190, 80, 830, 700)  # inside the map's picture at 1024 x 768, clear of the interface
CENTRE = (512, 400)
NOTCHES = 2
PAN = (60, -40)


def map_pixels(image):
    left, top, right, bottom = MAP_AREA
    return [image.pixel(x, y) for y in range(top, bottom, 3) for x in range(left, right, 3)]


def move(program, x, y):
    program.display.xdotool("mousemove", "--window", program.window, str(x), str(y))


def zoom_and_pan(program):
    """Two wheel notches closer about CENTRE, then a middle-button drag by PAN."""
    move(program, *CENTRE)
    for _ in range(NOTCHES):
        program.display.xdotool("click", "4")
    program.display.xdotool("mousedown", "2")
    for i in range(1, 5):
        move(program, CENTRE[0] + PAN[0] * i // 4, CENTRE[1] + PAN[1] * i // 4)
    program.display.xdotool("mouseup", "2")
    move(program, *CENTRE)


def adjusted(point):
    """Where a pixel of the unadjusted picture shows after zoom_and_pan."""
    zoom = 1.25 ** NOTCHES
    return (round(CENTRE[0] + (point[0] - CENTRE[0]) * zoom + PAN[0]),
            round(CENTRE[1] + (point[1] - CENTRE[1]) * zoom + PAN[1]))


def frames_later(program, paused=True):
    """Two trace lines on, so frames drawn after what was just sent are showing."""
    mark = program.line_count()
    wait_traces(program, mark, 2, lambda t: t.paused == paused, "two more trace lines")


def check_view(program):
    """While paused (nothing moves): zoom and pan change the picture, Home gives back the same one."""
    move(program, *CENTRE)
    frames_later(program)
    before = map_pixels(program.grab())
    zoom_and_pan(program)
    frames_later(program)
    changed = sum(a != b for a, b in zip(before, map_pixels(program.grab())))
    check(changed > len(before) // 20, "zoom and pan changed only %d of %d map pixels" % (changed, len(before)))
    press(program, "Home")
    frames_later(program)
    after = map_pixels(program.grab())
    differ = sum(a != b for a, b in zip(before, after))
    check(differ == 0, "after Home %d of %d map pixels differ from the picture before the zoom" %
          (differ, len(before)))


def check_click_through_view(program):
    """Project Two: in the zoomed and panned picture a click on a floor cell
    sends the agent there: the path's arrow ends at the cell in the adjusted
    picture and, after Home, the plain picture shows the search's goal there."""
    walls = map_walls(program.folder)
    floor = [(r, c) for r in range(2, 38) for c in range(2, 38)
             if not any(walls[r + dr][c + dc] for dr in range(-2, 3) for dc in range(-2, 3))]
    row, col = min(floor, key=lambda cell: sum((adjusted(cell_pixel(*cell))[i] - CENTRE[i]) ** 2 for i in (0, 1)))
    plain = cell_pixel(row, col)
    zoomed = adjusted(plain)
    zoom_and_pan(program)
    frames_later(program, paused=False)
    mark = program.line_count()
    click_at(program, *zoomed)
    program.wait_for(r"^Input: mouse 0 pressed at \(%d, %d\)$" % zoomed, after=mark)
    arrow = lambda c: c[0] > 150 and c[1] < 80 and c[2] < 80  # noqa: E731
    program.until(lambda: find_pixel(program.grab(), zoomed, 4, arrow),
                  "no path arrow reached the clicked cell [%d, %d] at %s" % (row, col, zoomed), simulated=120)
    # The search leaves the goal cell painted blue (the open list's colour), after the walk too.
    press(program, "Home")
    frames_later(program, paused=False)
    blue = lambda c: c[2] > 200 and c[0] < 60 and c[1] < 60  # noqa: E731
    program.until(lambda: find_pixel(program.grab(), plain, 6, blue),
                  "after Home cell [%d, %d] at %s is not painted as the search's goal" % (row, col, plain))
    return row, col


def run(args, display, project):
    jack = JackServer(record=False) if project == "final" else None
    try:
        env = {"JACK_DEFAULT_SERVER": jack.name} if jack else None
        program = Program(args, display, project=project, env_changes=env).start()
        try:
            first_frame(program)
            wait_traces(program, 0, 2, at_speed(1.0), "the first trace lines")
            update = check_pause_and_step(program)
            check_view(program)
            resume(program, update)
            speeds = check_speeds(program)
            cell = check_click_through_view(program) if project == "two" else None
            program.close_window()
            print("%s: pause held at update %d, \".\" ran one update, view reset by Home; speeds %s%s" % (
                project, update - 1, ", ".join("%g: %.4f s/update %.2f s/s" % s for s in speeds),
                "; click through the view reached [%d, %d]" % cell if cell else ""))
        finally:
            program.close()
    finally:
        if jack:
            jack.close()


CASES = {name: (lambda name: lambda args, display: run(args, display, name))(name)
         for name in ("one", "two", "three", "final")}


def main():
    return run_case(__doc__, CASES, lambda case: ["jackd", "jack_midi_dump", "jack_lsp"] if case == "final" else [])


if __name__ == "__main__":
    sys.exit(main())
