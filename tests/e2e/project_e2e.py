#!/usr/bin/env python3
"""End-to-end tests of the projects as a user meets them: the real program on a
private Xvfb display, driven by xdotool, its window read with xwd.

    project_e2e.py --program build/app/tessaly --content content CASE

Exit code 0 passes, 1 fails, 77 skips (no Xvfb, xdotool or xwd on this machine).
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from jack_server import JackServer  # noqa: E402
from window_e2e import (CLEAR, RUN_ALL_TESTS, Program, cell_pixel, check, click_at, find_pixel,  # noqa: E402
                        first_frame, hover, is_red, latest_update, map_walls, near, next_trace, outside_map, run_case,
                        settle)

YELLOW = (255, 255, 0)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)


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
        settle(program)
        return True
    return False


def case_two(args, display):
    """Project Two: the map, the interface, a click that paints the search and
    walks the agent there, the switch keys and Escape."""
    program = Program(args, display, project="two").start()
    try:
        image = first_frame(program)
        check((image.width, image.height) == (1024, 768), "window is %dx%d" % (image.width, image.height))
        for point in outside_map():
            check(image.pixel(*point) == CLEAR, "outside the map should be the clear colour at %s" % (point,))
        check(count_pixels(image, lambda c: near(c, YELLOW, 30)) == 0, "search colours before any search")

        row, col = free_cell_far_from(image, 0, 0)
        goal = cell_pixel(row, col)
        mark = program.line_count()
        click_at(program, *goal)
        program.wait_for(r"^Input: mouse 0 pressed at \(%d, %d\)$" % goal, after=mark)

        # The search is painted as it runs (one step per update in single-step
        # mode), then the path ends in an arrow whose head is the goal's centre.
        program.until(lambda: count_pixels(program.grab(), lambda c: near(c, YELLOW, 30)) > 20,
                      "the search was not painted after the click")
        program.until(lambda: find_pixel(program.grab(), goal, 2, lambda c: c[0] > 150 and c[1] < 80 and c[2] < 80),
                      "no path arrow reached the goal [%d, %d]" % (row, col), simulated=120)

        switched = switch_and_back(program, "F1", "Project One", "F2", "Project Two")
        program.quit()
        print("two: search painted and path drawn to [%d, %d]; F1 %s" %
              (row, col, "switched and F2 came back" if switched else "named a missing project"))
    finally:
        program.close()


# Project Two's buttons, anchored to the top-right corner: 128 x 32, 10 apart.
NEXT_MAP = (1024 - 90, 32)
METHOD_BUTTON = (1024 - 90, 32 + 42)
# The table build's progress bar, anchored to the bottom-left corner.
PROGRESS_BAR = (12, 753, 208, 759)


def bar_pixels(image):
    left, top, right, bottom = PROGRESS_BAR
    return sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1) if image.pixel(x, y) != CLEAR)


def traces_in(lines):
    """(update, simulated seconds) of the trace lines among `lines`."""
    found = []
    for line in lines:
        match = re.match(r"^Trace: update (\d+), simulated ([0-9.]+) s, window", line)
        if match:
            found.append((int(match.group(1)), float(match.group(2))))
    return found


def filled_pixels(image):
    left, top, right, bottom = PROGRESS_BAR
    return sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1)
               if image.pixel(x, y)[1] > image.pixel(x, y)[0] + 60)


def red_in_map(image):
    return sum(1 for y in range(80, 700, 2) for x in range(190, 830, 2) if is_red(image.pixel(x, y)))


def case_table_build(args, display):
    """Project Two on map 2 with Floyd-Warshall: the first click builds the
    table on a worker thread while the window keeps updating and shows a
    progress bar; the agent sets off once the table is ready."""
    program = Program(args, display, project="two").start()
    try:
        first_frame(program)
        settle(program)
        mark = program.line_count()
        press_button(program, NEXT_MAP)
        program.wait_for(r"^Changed to Map 2$", after=mark)
        mark = program.line_count()
        press_button(program, METHOD_BUTTON)
        program.wait_for(r"^Input: mouse 0 released", after=mark)
        check(bar_pixels(program.grab()) == 0, "a progress bar is drawn while no table is built")

        row, col = 36, 36
        goal = cell_pixel(row, col)
        hover(program, *goal)  # the interface has seen the cursor leave the buttons
        mark = program.line_count()
        click_at(program, *goal)
        clicked = program.wait_for(r"^Input: mouse 0 pressed at \(%d, %d\)$" % goal, after=mark)

        def bar_while_building():
            image = program.grab()
            with program.changed:
                done = any(line.startswith("Built the ") for line in program.lines[clicked:])
            if bar_pixels(image) > 100 and not done:
                return image
            check(not done, "the table was ready before a frame showed the progress bar")
            return None
        image = program.until(bar_while_building, "no progress bar while the table was built")
        # For the picture, a frame with part of the bar filled, if one comes before the end.
        while filled_pixels(image) == 0:
            later = program.grab()
            with program.changed:
                if any(line.startswith("Built the ") for line in program.lines[clicked:]):
                    break
            image = later if bar_pixels(later) > 100 else image
        keep = os.environ.get("TESSALY_E2E_KEEP")
        if keep:
            from png_writer import write_png
            os.makedirs(keep, exist_ok=True)
            write_png(os.path.join(keep, "progress_bar.png"), image)

        # The window keeps running meanwhile, so the build's length shows in simulated time;
        # under the sanitizers it takes minutes.
        at = program.wait_for(r"^Built the Floyd-Warshall table in \d+ ms$", after=clicked, simulated=900)
        build_seconds = int(re.search(r"in (\d+) ms", program.lines[at]).group(1)) / 1000.0
        next_trace(program, latest_update(program) + 1)
        with program.changed:
            before = traces_in(program.lines[:clicked])
            after = traces_in(program.lines[at:])
        # Every update adds the time since the last one, at most 0.1 s: a
        # window frozen by the build would have gained about 0.1 s meanwhile,
        # one that keeps updating the whole build, less only what its slowest
        # frames lost on a busy machine.
        gained = after[0][1] - before[-1][1]
        updates = after[0][0] - before[-1][0]
        check(gained >= build_seconds / 2 and updates >= 4 * build_seconds,
              "the build took %.2f s but the window advanced only %.2f s in %d updates" % (build_seconds, gained, updates))

        program.until(lambda: find_pixel(program.grab(), goal, 2, lambda c: c[0] > 150 and c[1] < 80 and c[2] < 80),
                      "no path arrow reached the goal [%d, %d] after the build" % (row, col))
        program.until(lambda: red_in_map(program.grab()) == 0, "the agent did not arrive at [%d, %d]" % (row, col))
        program.quit()
        print("table_build: built in %.2f s while %d updates ran (%.2f simulated s); the agent arrived" %
              (build_seconds, updates, gained))
    finally:
        program.close()


# "Run Speed Test", in the left column under the test buttons.
RUN_SPEED_TEST = (90, 312)


def speed_reports(program):
    output = os.path.join(program.folder, "Output")
    return sorted(name for name in os.listdir(output) if name.startswith("SpeedTest_")) if os.path.isdir(output) else []


def case_speed_test(args, display):
    """Project Two: "Run Speed Test" times its 5,000 passes over many updates,
    so the window keeps drawing and answering, with the progress bar showing
    the method and the share done; the tables are built in the background
    first; the five reports appear at the end."""
    program = Program(args, display, project="two").start()
    try:
        first_frame(program)
        settle(program)
        check(speed_reports(program) == [], "speed reports before the test")
        before = latest_update(program)
        mark = program.line_count()
        press_button(program, RUN_SPEED_TEST)

        def bar_while_testing():
            image = program.grab()
            return image if bar_pixels(image) > 100 and len(speed_reports(program)) < 5 else None
        image = program.until(bar_while_testing, "no progress bar while the speed test ran")
        keep = os.environ.get("TESSALY_E2E_KEEP")
        if keep:
            from png_writer import write_png
            os.makedirs(keep, exist_ok=True)
            write_png(os.path.join(keep, "speed_test.png"), image)

        # Under the sanitizers the passes take minutes.
        program.until(lambda: len(speed_reports(program)) == 5, "the speed test did not write its five reports",
                      simulated=900)
        next_trace(program, latest_update(program) + 1)
        updates = latest_update(program) - before
        # Run within one update, the test would let the window update a handful of times.
        check(updates >= 20, "only %d updates ran during the speed test" % updates)
        with program.changed:
            built = [line for line in program.lines[mark:] if line.startswith("Built the ")]
        check(any("Floyd-Warshall" in line for line in built), "no Floyd-Warshall table was built: %s" % built)
        reports = speed_reports(program)
        for name in reports:
            with open(os.path.join(program.folder, "Output", name)) as report:
                lines = report.read().splitlines()
            check(len(lines) == 1004 and lines[0].startswith("Fastest: "), "%s is not a full report" % name)
        program.quit()
        print("speed_test: %d reports while %d updates ran; %s" % (len(reports), updates, "; ".join(built)))
    finally:
        program.close()


def long_speed_file(content, repeats):
    """The shipped Speed.txt with its pairs repeated: every pass searches them all."""
    with open(os.path.join(content, "Tests", "Speed.txt")) as f:
        return json.dumps(json.load(f) * repeats)


def case_speed_test_input(args, display):
    """Project Two during "Run Speed Test" over a Speed.txt a hundred times the
    shipped one: each update runs one pass, far longer than the few
    milliseconds it should take, yet every click and key acts in the update it
    arrives in, on what lay under the cursor when it was made. Next Map stops
    the test ("Speed test stopped: the map changed", no report), Escape quits
    during a second run, and closing the window quits during a third."""
    files = {"Tests/Speed.txt": long_speed_file(args.content, 100)}
    program = Program(args, display, project="two", files=files).start()
    try:
        first_frame(program)
        settle(program)
        mark = program.line_count()
        press_button(program, RUN_SPEED_TEST)
        program.until(lambda: bar_pixels(program.grab()) > 100, "no progress bar while the speed test ran")
        # With the cursor resting on "Run All Tests", a left and a right press made on the map within
        # one slow update go to the map, where they were made (the agent waits for the test).
        hover(program, *RUN_ALL_TESTS)
        mark = program.line_count()
        display.xdotool("mousemove", "--window", program.window, *map(str, cell_pixel(20, 20)),
                        "mousedown", "1", "mousedown", "3", "mouseup", "1", "mouseup", "3")
        program.wait_for(r"^Input: mouse 1 released$", after=mark)
        with program.changed:
            presses = [line for line in program.lines[mark:] if " pressed at " in line or "Attemped" in line]
        check(len(presses) == 2 and not any(line.endswith("over the interface") for line in presses),
              "presses made on the map went elsewhere: %s" % presses)
        press_button(program, NEXT_MAP)
        changed = program.wait_for(r"^Changed to Map 2$", after=mark)
        stopped = program.wait_for(r"^Speed test stopped: the map changed$", after=mark)
        check(stopped == changed + 1, "the test went on after the map changed:\n%s" %
              "\n".join(program.lines[changed:stopped + 1]))
        check(speed_reports(program) == [], "reports of a stopped test: %s" % speed_reports(program))

        press_button(program, RUN_SPEED_TEST)
        program.until(lambda: bar_pixels(program.grab()) > 100, "no progress bar in the second run")
        program.quit()
        check(speed_reports(program) == [], "reports of a test cut short: %s" % speed_reports(program))
    finally:
        program.close()

    program = Program(args, display, project="two", files=files).start()
    try:
        first_frame(program)
        settle(program)
        press_button(program, RUN_SPEED_TEST)
        program.until(lambda: bar_pixels(program.grab()) > 100, "no progress bar in the third run")
        program.close_window()
        check(speed_reports(program) == [], "reports of a test cut short: %s" % speed_reports(program))
    finally:
        program.close()
    print("speed_test_input: Next Map stopped the test, Escape and closing the window quit during it")


def in_map(x, y):
    """Inside the map's picture, clear of the interface columns."""
    return 190 <= x <= 830 and 80 <= y <= 700


def count_in_map(image, predicate, step=2):
    return sum(1 for y in range(80, 700, step) for x in range(190, 830, step) if predicate(image.pixel(x, y)))


def is_layer_colour(c):
    """Neither floor, wall, clear nor grey: a coloured layer or agent."""
    return max(c) - min(c) > 40 and not near(c, CLEAR, 20)


def screen_with_jack(args, display, project):
    jack = JackServer()
    try:
        program = Program(args, display, project=project, env_changes={"JACK_DEFAULT_SERVER": jack.name})
    except Exception:
        jack.close()
        raise
    return jack, program


def case_one(args, display):
    """Project One: flames appear and grow orange to red, plants are green, the
    two blue water agents leave their start cells; F2 goes to Project Two."""
    program = Program(args, display, project="one").start()
    try:
        first_frame(program)
        first = program.until(lambda: (lambda i: i if count_in_map(
            i, lambda c: c[1] > 150 and c[0] < 120 and c[2] < 120) > 20 else None)(program.grab()),
            "no green plants on map 0")
        blues_before = [(x, y) for y in range(80, 700, 2) for x in range(190, 830, 2)
                        if (lambda c: c[2] > 150 and c[0] < 80 and c[1] < 80)(first.pixel(x, y))]
        check(blues_before, "no blue water agent")
        flames = program.until(lambda: (lambda i: i if count_in_map(
            i, lambda c: c[0] > 180 and c[1] < 150 and c[2] < 60) > 20 else None)(program.grab()),
            "no orange or red flames")
        blues_after = [(x, y) for y in range(80, 700, 2) for x in range(190, 830, 2)
                       if (lambda c: c[2] > 150 and c[0] < 80 and c[1] < 80)(flames.pixel(x, y))]
        check(set(blues_after) != set(blues_before), "the water agents did not move")
        switched = switch_and_back(program, "F2", "Project Two", "F1", "Project One")
        check(switched, "F2 did not reach Project Two")
        program.close_window()  # Project One binds no Escape
        print("one: plants, flames and moving water agents; F2 and back")
    finally:
        program.close()


TREES = os.path.join("Source", "Student", "Project_1", "Trees")
# The flame tree with a sequencer that has no child before its idle leaf: each
# flame that runs it says so once, then idles as before.
MARKED_FLAME_TREE = ("TREENAME(Flame)\nTREENODE(D_FlameSetup, 0)\n    TREENODE(C_Selector, 1)\n"
                     "        TREENODE(C_Sequencer, 2)\n        TREENODE(L_Idle, 2)\n")
MARKED_FLAME = r"^Behavior node C_Sequencer of FlameAgent_(\d+) has no child to run; it fails$"


def case_tree_save(args, display):
    """Project One, the inspector hidden: Flame.txt saved as several editors
    save (a swap file beside it while it is edited, the old file renamed to
    Flame.txt~, the new one written) is read again, the flames run the new
    tree, and neither the backup nor the swap file is ever read."""
    program = Program(args, display, project="one").start()
    try:
        first_frame(program)
        trees = os.path.join(program.folder, TREES)
        flame = os.path.join(trees, "Flame.txt")
        swap = os.path.join(trees, ".Flame.txt.swp")
        program.wait_for(r"^Creating agent FlameAgent\d+$")
        with open(swap, "wb") as swap_file:
            swap_file.write(b"b0VIM 9.0\x00\x01 TREENAME(Idle)\n")
        mark = program.line_count()
        os.rename(flame, flame + "~")
        with open(flame, "w") as new_file:
            new_file.write(MARKED_FLAME_TREE)
        reread = program.wait_for(r"^Tree files: re-read Flame\.txt, (\d+) running trees rebuilt$", after=mark)
        program.wait_for(MARKED_FLAME, after=reread)
        os.remove(swap)

        # Simulated time never runs ahead of the clock: three simulated seconds
        # hold three more looks at the folder, each with the backup in it.
        with program.changed:
            begin = program.simulated
        program.until(lambda: program.simulated >= begin + 3.0, "simulated time did not pass")
        first_new = program.line_count()
        seen = set(int(re.match(MARKED_FLAME, line).group(1)) for line in program.lines[reread:first_new]
                   if re.match(MARKED_FLAME, line))
        later = program.wait_for(MARKED_FLAME, after=first_new)
        newest = int(re.match(MARKED_FLAME, program.lines[later]).group(1))
        check(newest not in seen, "no flame spawned after the looks runs the new tree")

        log = program.lines[mark:]
        rereads = [line for line in log if "re-read" in line]
        check(all(re.match(r"^Tree files: re-read Flame\.txt, ", line) for line in rereads),
              "not only Flame.txt was read again: %s" % rereads)
        check(not [line for line in log if "Flame.txt~" in line or ".swp" in line],
              "the backup or the swap file was read:\n%s" % "\n".join(log))
        check(not [line for line in log if line.startswith("Inspector: ")], "the hidden inspector read out")
        program.close_window()  # Project One binds no Escape
        print("tree_save: %s; flames %s and %d ran the new tree; no backup or swap file read"
              % (program.lines[reread], sorted(seen), newest))
    finally:
        program.close()


DECAY_KNOB = (90, 196)
THREE_BUTTONS = {"Openness": (934, 74), "Visibility": (934, 116), "Propagation": (934, 242),
                 "Hide and Seek": (934, 368)}


def press_button(program, point):
    hover(program, *point)
    mark = program.line_count()
    click_at(program, *point)
    line = program.lines[program.wait_for(r"^Input: mouse 0 pressed", after=mark)]
    check(line.endswith("over the interface"), "the click at %s did not reach the interface: %s" % (point, line))
    settle(program)


def case_three(args, display):
    """Project Three: Openness and Visibility colour the map; a slider moves and
    its value changes; a click with Propagation on seeds influence that spreads;
    Hide and Seek moves the enemy."""
    program = Program(args, display, project="three").start()
    try:
        first = first_frame(program)
        plain = count_in_map(first, is_layer_colour)
        for name in ("Openness", "Visibility"):
            press_button(program, THREE_BUTTONS[name])
            coloured = program.until(lambda: (lambda n: n if n > plain + 5000 else None)(
                count_in_map(program.grab(), is_layer_colour)), "%s shows no colour layer" % name)
            press_button(program, THREE_BUTTONS[name])
            program.until(lambda: count_in_map(program.grab(), is_layer_colour) < coloured / 2,
                          "%s did not switch off" % name)

        # Dragging the Decay knob moves it and changes the value beside the label.
        decay_text = lambda i: [i.pixel(x, y) for y in range(158, 176) for x in range(100, 160)]  # noqa: E731
        before = decay_text(program.grab())
        display.xdotool("mousemove", "--window", program.window, *map(str, DECAY_KNOB))
        settle(program)
        display.xdotool("mousedown", "1")
        settle(program)
        display.xdotool("mousemove", "--window", program.window, str(DECAY_KNOB[0] + 45), str(DECAY_KNOB[1]))
        settle(program)
        display.xdotool("mouseup", "1")
        settle(program)
        after = program.grab()
        check(decay_text(after) != before, "the Decay value did not change when its knob was dragged")
        knob_area = lambda i: [i.pixel(x, y) for y in range(DECAY_KNOB[1] - 8, DECAY_KNOB[1] + 9)  # noqa: E731
                               for x in range(DECAY_KNOB[0] - 8, DECAY_KNOB[0] + 9)]
        check(knob_area(after) != knob_area(first), "the Decay knob did not move")

        press_button(program, THREE_BUTTONS["Propagation"])
        walls = json.load(open(os.path.join(program.folder, "Maps", "00_rooms.json")))
        row, col = next((r, c) for r in range(15, 30) for c in range(15, 30)
                        if not any(walls[r + dr][c + dc] for dr in (-2, -1, 0, 1, 2) for dc in (-2, -1, 0, 1, 2)))
        program.display.xdotool("mousemove", "--window", program.window, *map(str, cell_pixel(row, col)))
        settle(program)
        click_at(program, *cell_pixel(row, col))
        early = program.until(
            lambda: (lambda n: n if n > plain + 20 else None)(count_in_map(program.grab(), is_layer_colour)),
            "the click seeded no influence at [%d, %d]" % (row, col))
        program.until(lambda: count_in_map(program.grab(), is_layer_colour) > early * 2,
                      "the influence did not spread")
        press_button(program, THREE_BUTTONS["Propagation"])

        # The player walks off; the enemy, red, follows or searches: its pixels move.
        press_button(program, THREE_BUTTONS["Hide and Seek"])
        program.display.xdotool("mousemove", "--window", program.window, *map(str, cell_pixel(row, col)))
        settle(program)
        click_at(program, *cell_pixel(row, col))
        red = lambda i: {(x, y) for y in range(60, 740, 2) for x in range(160, 860, 2)  # noqa: E731
                         if (lambda c: c[0] > 150 and c[1] < 60 and c[2] < 60)(i.pixel(x, y))}
        start = red(program.grab())
        check(start, "no red enemy on the map")
        program.until(lambda: (lambda now: now and len(now ^ start) > 20)(red(program.grab())),
                      "the enemy did not move")
        program.close_window()  # Project Three binds no Escape
        print("three: openness, visibility, propagation from [%d, %d], hide and seek" % (row, col))
    finally:
        program.close()


PURPLE_TILE = lambda c: c[0] > 100 and c[2] > 150 and c[1] < 60  # noqa: E731
SHOW_GUIDE = (512, 740)
RESET_PUZZLE = (100, 710)


def final_creation_messages():
    expected = [[0xF1, 0x3C]]
    for channel in range(16):
        expected += [[0xC0 + channel, 5], [0xB0 + channel, 7, 64]]
    volume = lambda ch, v: [0xB0 + ch, 7, v]  # noqa: E731
    pan = lambda ch, v: [0xB0 + ch, 10, v]  # noqa: E731
    program = lambda ch, v: [0xC0 + ch, v]  # noqa: E731
    expected += [volume(9, 100), pan(9, 64), program(0, 81), volume(0, 75), pan(0, 30), program(1, 32),
                 volume(1, 85), pan(1, 127), program(2, 0), program(3, 0), volume(2, 120), volume(3, 127),
                 pan(2, 0), pan(3, 0)]
    return expected


def case_final(args, display):
    """The Final Project: the interface, the guide, the MIDI set-up and notes,
    Space hands the agent to the planner which reaches the exit and shows the
    hidden tiles, "Reset Puzzle" restores the puzzle."""
    jack, program = screen_with_jack(args, display, "final")
    try:
        program.start()
        image = first_frame(program)
        check(count_in_map(image, PURPLE_TILE) < 2000, "the celebration tiles show at the start")
        guide_area = lambda i: sum(1 for y in range(130, 330, 2) for x in range(30, 170, 2)  # noqa: E731
                                   if sum(i.pixel(x, y)) < 200)
        hidden = guide_area(image)

        press_button(program, SHOW_GUIDE)
        program.until(lambda: guide_area(program.grab()) > hidden + 200, "SHOW GUIDE showed no guide text")
        press_button(program, SHOW_GUIDE)
        program.until(lambda: guide_area(program.grab()) <= hidden + 20, "HIDE GUIDE did not hide the guide text")

        expected = final_creation_messages()
        program.until(lambda: jack.messages()[:len(expected)] == expected,
                      "the MIDI set-up did not arrive in order: %s" % jack.messages()[:len(expected) + 2])

        mark = program.line_count()
        program.key("space", window=True)
        program.wait_for(r"^Attempting to execute next task of the plan\.$", after=mark)
        program.until(lambda: count_in_map(program.grab(), PURPLE_TILE) > 2000,
                      "the agent did not reach the exit under the planner", simulated=240)
        program.wait_for(r"^New pattern generated: \d$", after=0)
        notes = [m for m in jack.messages() if (m[0] & 0xF0) == 0x90]
        check(notes, "no note messages reached the MIDI port")

        mark = program.line_count()
        press_button(program, RESET_PUZZLE)
        down = program.wait_for(r"^Shutting Down Final Project\.\.\.$", after=mark)
        program.wait_for(r"^Initializing Final Project\.\.\.$", after=down)
        program.until(lambda: count_in_map(program.grab(), PURPLE_TILE) < 2000,
                      "the reset left the celebration tiles shown")
        program.quit()
        print("final: guide, %d MIDI messages (%d notes), the planner reached the exit, reset" %
              (len(jack.messages()), len(notes)))
    finally:
        program.close()
        jack.close()


def case_switching(args, display):
    """F1 to F3 switch among the first three projects, F4 leads to the Final
    Project, which binds no switch key."""
    jack, program = screen_with_jack(args, display, "one")
    try:
        program.start()
        first_frame(program)
        for key, name in (("F2", "Project Two"), ("F3", "Project Three"), ("F1", "Project One"),
                          ("F4", "Final Project")):
            mark = program.line_count()
            program.key(key, window=True)
            program.wait_for(r"^Initializing %s\.\.\.$" % name, after=mark)
            settle(program)
        mark = program.line_count()
        program.key("F1", "F2", "F3", window=True)
        program.wait_for(r"^Input: key 3 released$", after=mark)
        settle(program)
        check(not any(line.startswith("Shutting Down") for line in program.lines[mark:]),
              "a switch key left the Final Project")
        program.quit()
        print("switching: F2, F3, F1, F4 switched; F1 to F3 do nothing in the Final Project")
    finally:
        program.close()
        jack.close()


def is_black(c):
    return c[0] < 40 and c[1] < 40 and c[2] < 40


def case_editor(args, display):
    """Project Two's editor: E, a wall drawn with one drag across the open
    field, Ctrl+S writes it as the next numbered map, and "Next Map" comes
    round to it."""
    program = Program(args, display, project="two").start()
    try:
        first_frame(program)
        mark = program.line_count()
        click_at(program, *NEXT_MAP)
        program.wait_for(r"^Changed to Map 2$", after=mark)  # the open field
        column = 20
        line = [(row, column) for row in range(3, 38)]

        mark = program.line_count()
        program.key("e", window=True)
        program.wait_for(r"^Editing$", after=mark)
        top, bottom = cell_pixel(*line[0]), cell_pixel(*line[-1])
        # One jump of the cursor between the press and the release: the stroke joins the two cells.
        program.display.xdotool("mousemove", "--sync", "--window", program.window, str(top[0]), str(top[1]))
        program.display.xdotool("mousedown", "1")
        settle(program)
        program.display.xdotool("mousemove", "--sync", "--window", program.window, str(bottom[0]), str(bottom[1]))
        program.display.xdotool("mouseup", "1")
        program.until(lambda: all(is_black(program.grab().pixel(*cell_pixel(r, c))) for r, c in line),
                      "the drag did not draw a wall along column %d" % column)

        mark = program.line_count()
        program.key("ctrl+s", window=True)
        at = program.wait_for(r"^Saved the map as .*07_edited\.json, Map 7$", after=mark)
        walls = map_walls(program.folder, "07_edited.json")
        check(all(walls[r][c] for r, c in line) and sum(map(sum, walls)) == len(line),
              "the saved map is not the drawn one: %s" % program.lines[at])

        mark = program.line_count()
        program.key("e", window=True)
        program.wait_for(r"^Stopped editing$", after=mark)
        for number in range(3, 8):
            mark = program.line_count()
            click_at(program, *NEXT_MAP)
            program.wait_for(r"^Changed to Map %d$" % number, after=mark)
        settle(program)
        program.until(lambda: all(is_black(program.grab().pixel(*cell_pixel(r, c))) for r, c in line),
                      "map 7 does not show the saved wall")
        program.quit()
        print("editor: a wall of %d cells drawn, saved as 07_edited.json and shown again as map 7" % len(line))
    finally:
        program.close()


CASES = {
    "one": case_one,
    "tree_save": case_tree_save,
    "two": case_two,
    "editor": case_editor,
    "table_build": case_table_build,
    "speed_test": case_speed_test,
    "speed_test_input": case_speed_test_input,
    "three": case_three,
    "final": case_final,
    "switching": case_switching,
}


def main():
    return run_case(__doc__, CASES, lambda case: ["jackd", "jack_midi_dump", "jack_lsp"]
                    if case in ("final", "switching") else [])


if __name__ == "__main__":
    sys.exit(main())
