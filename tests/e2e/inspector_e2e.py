#!/usr/bin/env python3
"""End-to-end tests of the inspector panel: the real program on a private Xvfb
display; I shows the panel on the right, a click with it open selects what it
reads out. Under --trace the program logs each selection's read-out
("Inspector: title | heading: row; row | ..."), which the cases check against
the program's own state: the tree files it read, the search it painted, the
layer it drew, the plan it narrated.

    inspector_e2e.py --program build/app/tessaly --content content CASE

Exit code 0 passes, 1 fails, 77 skips. With TESSALY_INSPECTOR_SHOTS set to a
folder, the last picture of each case is saved there as inspector_CASE.png.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from jack_server import JackServer  # noqa: E402
from window_e2e import Program, cell_pixel, check, click_at, first_frame, hover, run_case, settle  # noqa: E402

# The inspector's window is about 420 pixels wide and as tall as the 1024 x 768
# window: it changes a fifth of the picture at least. The cells the cases click
# lie in the map's left part, clear of it.
SHOWN_SHARE = 0.2
TREES = os.path.join("Source", "Student", "Project_1", "Trees")


def panel_pixels(image):
    return [image.pixel(x, y) for y in range(0, 768, 4) for x in range(0, 1024, 4)]


def changed_share(before, after):
    a, b = panel_pixels(before), panel_pixels(after)
    return sum(1 for p, q in zip(a, b) if p != q) / len(a)


def press_i(program):
    mark = program.line_count()
    program.key("i", window=True)
    program.wait_for(r"^Input: key 35 released$", after=mark)
    settle(program)
    return program.grab()


def parse_readout(line):
    """("title", {heading: [(marked, text), ...]}) of an "Inspector: " line."""
    parts = line[len("Inspector: "):].split(" | ")
    sections = {}
    for part in parts[1:]:
        heading, _, rows = part.partition(":")
        sections[heading] = [(row.startswith("*"), row.lstrip("*")) for row in rows.strip().split("; ") if row]
    return parts[0], sections


def wait_readout(program, mark):
    index = program.wait_for(r"^Inspector: ", after=mark)
    return parse_readout(program.lines[index])


def click_cell(program, row, col, hidden=False):
    """Clicks the cell; with the panel open, returns the read-out the click logged."""
    mark = program.line_count()
    point = cell_pixel(row, col)
    hover(program, *point)
    click_at(program, *point)
    program.wait_for(r"^Input: mouse 0 released$", after=mark)
    return None if hidden else wait_readout(program, mark)


def save(name, image):
    folder = os.environ.get("TESSALY_INSPECTOR_SHOTS")
    if folder:
        from png_writer import write_png
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "inspector_%s.png" % name), image)


def run(args, display, project, body, jack=None):
    """Starts the program, shows the panel, runs `body(program)` and hides the panel again."""
    env = {"JACK_DEFAULT_SERVER": jack.name} if jack else None
    program = Program(args, display, project=project, env_changes=env).start()
    try:
        first_frame(program)
        settle(program)
        hidden = program.grab()
        shown = press_i(program)
        check(changed_share(hidden, shown) > SHOWN_SHARE, "I showed no inspector")
        body(program)
        settle(program)
        picture = program.grab()
        save(project, picture)
        closed = press_i(program)
        check(changed_share(picture, closed) > SHOWN_SHARE, "a second I did not hide the inspector")
        program.close_window()
    finally:
        program.close()


# --- Project One: the outline against the tree files, and a saved tree file ----

TREE_ROW = re.compile(r"^(\S+)  (ready|running|success|failure)  (\S+):(\d+)$")
TREE_NODE = re.compile(r"^\s*TREENODE\((\w+), (\d+)\)")


def outline_rows(sections):
    rows = []
    for marked, text in sections.get("Tree", []):
        match = TREE_ROW.match(text)
        check(match, "an outline row without its file and line: %r" % text)
        rows.append((marked, match.group(1), match.group(3), int(match.group(4))))
    return rows


def check_outline(program, rows):
    """Every row names the node its file holds at its line; the marked rows are a chain from the root."""
    depths = []
    for _, name, file_name, line in rows:
        with open(os.path.join(program.folder, TREES, file_name)) as tree_file:
            lines = tree_file.read().split("\n")
        check(0 < line <= len(lines), "%s has no line %d" % (file_name, line))
        node = TREE_NODE.match(lines[line - 1])
        check(node and node.group(1) == name, "%s line %d is %r, not node %s" % (file_name, line, lines[line - 1], name))
        depths.append(int(node.group(2)))
    check(depths and depths[0] == 0, "the outline does not start at the root")
    marked = [depths[i] for i, row in enumerate(rows) if row[0]]
    check(marked == list(range(len(marked))), "the running branch is no chain from the root: depths %s" % marked)
    return marked


def case_one(args, display):
    def body(program):
        title, sections = click_cell(program, 16, 5)
        rows = outline_rows(sections)
        branch = check_outline(program, rows)
        tree = re.match(r"^\S+ \((\w+)\)$", title)
        check(tree, "no agent selected: %r" % title)
        file_name = rows[0][2]
        print("one: %s, %d nodes, running branch %d deep, from %s" % (title, len(rows), len(branch), file_name))

        # Saved in the working folder, the tree runs anew in every agent of it.
        mark = program.line_count()
        with open(os.path.join(program.folder, TREES, file_name), "w") as tree_file:
            tree_file.write("TREENAME(%s)\nTREENODE(C_Sequencer, 0)\n    TREENODE(L_Idle, 1)\n" % tree.group(1))
        reread = program.wait_for(r"^Tree files: re-read %s, (\d+) running trees rebuilt$" % re.escape(file_name),
                                  after=mark)
        count = int(re.match(r".*, (\d+) running", program.lines[reread]).group(1))
        check(count >= 1, "no running tree was rebuilt")
        after_title, after = wait_readout(program, reread + 1)
        check(after_title == title, "the selection changed to %r" % after_title)
        rows = outline_rows(after)
        check([(r[1], r[2], r[3]) for r in rows] == [("C_Sequencer", file_name, 2), ("L_Idle", file_name, 3)],
              "the agent's tree after the save: %s" % rows)
        check_outline(program, rows)

        # A file that no longer reads leaves that tree running and says why.
        mark = program.line_count()
        with open(os.path.join(program.folder, TREES, file_name), "a") as tree_file:
            tree_file.write("            TREENODE(L_Idle, 3)\n")
        problem = program.wait_for(r"^Tree files: %s, line 4: .*; the tree read before keeps running$"
                                   % re.escape(file_name), after=mark)
        _, sections = click_cell(program, 16, 5)
        check(any(text.startswith("%s, line 4: " % file_name) for _, text in sections.get("Tree files", [])),
              "the panel does not show the problem: %s" % program.lines[problem])
        print("one: the saved tree ran in %d agents; a broken save kept it and showed %r"
              % (count, program.lines[problem]))
    run(args, display, "one", body)


# --- Project Two: the read-out against the painted search ---------------------

METHOD_BUTTON = (934, 74)  # "A*", the second button of the right column
METHOD_LABEL = (874, 62, 994, 86)


def ink(image, region):
    """The dark (text) pixels of a region."""
    left, top, right, bottom = region
    return sum(1 for y in range(top, bottom) for x in range(left, right) if sum(image.pixel(x, y)[:3]) < 250)

def colour_of(pixel):
    r, g, b = pixel[:3]
    if r > 150 and g > 150 and b < 100:
        return "closed"
    if b > 150 and r < 100 and g < 100:
        return "open"
    if r < 60 and g < 60 and b < 60:
        return "wall"
    return "other"


def case_two(args, display):
    def body(program):
        press_i(program)
        click_cell(program, 38, 38, hidden=True)  # the search, with the panel hidden
        press_i(program)
        for _ in range(5):
            settle(program)
        for row, col in [(3, 3), (2, 2), (1, 1), (0, 4)]:
            _, sections = click_cell(program, row, col)
            cell = [text for _, text in sections["Cell"]]
            check(cell[0] == "[%d, %d]" % (row, col), "the read-out is of %s, not [%d, %d]" % (cell[0], row, col))
            painted = colour_of(program.grab().pixel(*cell_pixel(row, col)))
            check(cell[1] == painted or (painted == "closed" and cell[1] == "open"),
                  "[%d, %d] reads %r but is painted %s" % (row, col, cell[1], painted))
            path = dict(text.split(": ", 1) for _, text in sections["Path"])
            check(int(path["nodes expanded"]) > 0, "no nodes expanded: %s" % path)
            print("two: [%d, %d] reads %s, painted %s, %s nodes expanded" % (row, col, cell[1], painted,
                                                                                path["nodes expanded"]))

        # With the inspector shown, a click on the method button changes the method: the button then names the
        # next one (Floyd-Warshall), and the click selects nothing.
        hover(program, *METHOD_BUTTON)
        settle(program)
        before = program.grab()  # hovered, as after the click
        mark = program.line_count()
        click_at(program, *METHOD_BUTTON)
        program.wait_for(r"^Input: mouse 0 released over the interface$", after=mark)
        settle(program)
        after = program.grab()
        check(not any(line.startswith("Inspector: ") for line in program.lines[mark:]),
              "the click on the method button selected something")
        # "Floyd-Warshall" has several times the ink of "A*".
        was, now = ink(before, METHOD_LABEL), ink(after, METHOD_LABEL)
        check(was > 0 and now > 3 * was, "the method button's label did not change (ink %d, then %d)" % (was, now))
        print("two: with the inspector shown the method button took the click (label ink %d, then %d)" % (was, now))
    run(args, display, "two", body)


# --- Project Three: the value read out against the layer drawn ----------------

def case_three(args, display):
    def body(program):
        press_i(program)
        hover(program, 934, 74)
        click_at(program, 934, 74)  # "Openness", with the panel hidden
        settle(program)
        press_i(program)
        readings = []
        for row, col in [(20, 8), (1, 1), (10, 7), (30, 5), (15, 8), (5, 6), (25, 3), (35, 7)]:
            _, sections = click_cell(program, row, col)
            heading = [h for h in sections if h.startswith("Cell [")]
            check(heading and heading[0].startswith("Cell [%d, %d]" % (row, col)), "not the cell clicked: %s" % heading)
            values = dict(text.split(": ", 1) for _, text in sections[heading[0]])
            check("Openness" in values, "no openness value: %s" % values)
            check("Openness" in [text for _, text in sections.get("Legend", [])], "no openness legend")
            if heading[0].endswith(" wall"):
                continue  # drawn as a wall, whatever the layer holds
            pixel = program.grab().pixel(*cell_pixel(row, col))
            readings.append((float(values["Openness"]), sum(pixel[:3]), row, col))
        # The layer is drawn from one colour at 0 to another at 1: brightness follows the value one way.
        readings.sort()
        distinct = [r for i, r in enumerate(readings) if i == 0 or r[0] > readings[i - 1][0] + 1e-3]
        check(len(distinct) >= 2, "the cells read the same value: %s" % readings)
        for a, b in zip(readings, readings[1:]):
            check(abs(a[0] - b[0]) > 1e-3 or abs(a[1] - b[1]) <= 6,
                  "cells reading the same value are drawn differently: %s" % readings)
        steps = [b[1] - a[1] for a, b in zip(distinct, distinct[1:])]
        check(all(s > 0 for s in steps) or all(s < 0 for s in steps),
              "the values read do not order the cells as the layer draws them: %s" % readings)
        print("three: openness read out and drawn in the same order: %s" % readings)
    run(args, display, "three", body)


# --- Final Project: the plan list against the narrated plan -------------------

def case_final(args, display):
    jack = JackServer()
    try:
        def body(program):
            mark = program.line_count()
            program.key("space", window=True)
            attempt = program.wait_for(r"^Attempting to execute next task of the plan\.$", after=mark)
            settle(program)
            _, sections = click_cell(program, 30, 5)
            plan = [(marked, re.sub(r"^\d+\. ", "", text).replace(" (done)", "")) for marked, text in
                    sections["Plan"]]
            check(plan and plan[0][1] != "(no plan)", "no plan shown")
            logged = program.lines[:attempt]
            for _, step in plan:
                check(step in logged, "the plan step %r was never narrated" % step)
            current = [step for marked, step in plan if marked]
            check(len(current) == 1, "not one current step: %s" % plan)
            narrated = program.lines[attempt + 1]
            check(current[0] == narrated, "the current step %r is not the one carried out, %r" % (current[0], narrated))
            check(len(sections.get("Music inputs", [])) > 0, "no music inputs")
            print("final: %d steps, the current one %r as narrated" % (len(plan), current[0]))
        run(args, display, "final", body, jack=jack)
    finally:
        jack.close()


CASES = {"one": case_one, "two": case_two, "three": case_three, "final": case_final}


def main():
    return run_case(__doc__, CASES, lambda case: ["jackd", "jack_midi_dump", "jack_lsp"] if case == "final" else [])


if __name__ == "__main__":
    sys.exit(main())
