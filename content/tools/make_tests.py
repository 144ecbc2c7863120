#!/usr/bin/env python3
"""Writes the path test files of content/Tests and its Speed.txt.

The expected step counts come from searches written here, apart from the
program, so that the tests catch a wrong pather:

- Octile, Chebyshev or Euclidean at weight 1.0 never overestimate, so any
  correct search returns a shortest path: the counts come from Dijkstra over
  the same moves (eight neighbours, no diagonal past a blocked cell or the map
  edge, straight steps cost 1, diagonal ones sqrt 2).
- Manhattan, and every weight above 1.0, may return a longer path, and which
  one depends on the exact order of the search. Those counts come from a
  literal A*: an open and a closed list in insertion order, the first node
  with the smallest f taken, a node reached again kept only with a strictly
  smaller f and then moved to the back of the open list, the goal recognised
  when it is taken from the open list, all arithmetic in 32-bit floats.

A case is marked for visual confirmation when the program's own check cannot
accept the produced path: smoothing puts several points into one cell, and
rubberbanding leaves steps longer than one cell. Cases whose post-processed
path still steps cell by cell stay automatic.

Maps are numbered as the program numbers them: the files of content/Maps in
file-name order, then the built-in door-and-plate map (its picture is read
from src/world/builtin_map.cpp; closed doors block, as walls do).

Run from anywhere:  python3 content/tools/make_tests.py [--check]
--check only compares the generated files with the ones on disk (exit 1 when
they differ). The output is deterministic.
"""

import heapq
import json
import math
import pathlib
import re
import struct
import sys

CONTENT = pathlib.Path(__file__).resolve().parent.parent
MAPS_DIR = CONTENT / "Maps"
TESTS_DIR = CONTENT / "Tests"
BUILTIN_SOURCE = CONTENT.parent / "src" / "world" / "builtin_map.cpp"

HEURISTICS = ["Octile", "Chebyshev", "Manhattan", "Euclidean"]


def f32(x):
    """x rounded to the nearest 32-bit float. One IEEE operation done in double and
    rounded once gives the float result for +, -, *, / and sqrt."""
    return struct.unpack("f", struct.pack("f", x))[0]


SQRT2_F = f32(math.sqrt(2.0))


# ---------------------------------------------------------------- maps

class Grid:
    def __init__(self, blocked, doors=()):
        self.blocked = blocked
        self.doors = sorted(doors)  # closed door cells (built-in map only)
        self.rows = len(blocked)
        self.cols = len(blocked[0])

    def open(self, r, c):
        return 0 <= r < self.rows and 0 <= c < self.cols and not self.blocked[r][c]

    def neighbours(self, r, c):
        """The accepted neighbours in the search's order: four straight, then the
        diagonals whose two straight neighbours were accepted."""
        up, right, down, left = (self.open(r + 1, c), self.open(r, c + 1),
                                 self.open(r - 1, c), self.open(r, c - 1))
        result = []
        if up:
            result.append((r + 1, c))
        if right:
            result.append((r, c + 1))
        if down:
            result.append((r - 1, c))
        if left:
            result.append((r, c - 1))
        if up and right and self.open(r + 1, c + 1):
            result.append((r + 1, c + 1))
        if down and right and self.open(r - 1, c + 1):
            result.append((r - 1, c + 1))
        if down and left and self.open(r - 1, c - 1):
            result.append((r - 1, c - 1))
        if up and left and self.open(r + 1, c - 1):
            result.append((r + 1, c - 1))
        return result

    def open_cells(self):
        return [(r, c) for r in range(self.rows) for c in range(self.cols) if not self.blocked[r][c]]

    def components(self):
        """Component number of every open cell (moves without corner cutting
        connect exactly what straight moves connect)."""
        label = {}
        count = 0
        for cell in self.open_cells():
            if cell in label:
                continue
            label[cell] = count
            todo = [cell]
            while todo:
                for n in self.neighbours(*todo.pop()):
                    if n not in label:
                        label[n] = count
                        todo.append(n)
            count += 1
        return label


def load_file_map(path):
    rows = json.loads(path.read_text())
    return Grid([[cell is True for cell in row] for row in rows])


def load_builtin_map():
    text = BUILTIN_SOURCE.read_text()
    body = text[text.index("picture{"):]
    body = body[:body.index("};")]
    lines = re.findall(r'"([^"]*)"', body)
    assert len(lines) == 40 and all(len(line) == 40 for line in lines), "built-in map picture not found"
    # The top line of the picture is the last row; walls and closed doors block.
    rows = list(reversed(lines))
    doors = [(r, c) for r, line in enumerate(rows) for c, ch in enumerate(line) if ch in "RBPYGO"]
    return Grid([[ch in "#RBPYGO" for ch in line] for line in rows], doors)


def load_maps():
    maps = [load_file_map(path) for path in sorted(MAPS_DIR.iterdir(), key=lambda p: p.name) if path.is_file()]
    maps.append(load_builtin_map())
    return maps


# ---------------------------------------------------------------- searches

def step_counts(path):
    cardinal = diagonal = 0
    for (r0, c0), (r1, c1) in zip(path, path[1:]):
        if abs(r1 - r0) == abs(c1 - c0):
            diagonal += 1
        else:
            cardinal += 1
    return cardinal, diagonal


def cost(counts):
    return counts[1] * math.sqrt(2.0) + counts[0]


def dijkstra(grid, start, goal):
    """(cardinal, diagonal) steps of a shortest path, or None."""
    if not grid.open(*start) or not grid.open(*goal):
        return None
    best = {start: (0.0, 0, 0)}
    queue = [(0.0, 0, 0, start)]
    while queue:
        d, cardinal, diagonal, cell = heapq.heappop(queue)
        if best[cell][0] < d:
            continue
        if cell == goal:
            return cardinal, diagonal
        for n in grid.neighbours(*cell):
            straight = n[0] == cell[0] or n[1] == cell[1]
            step = (cardinal + 1, diagonal) if straight else (cardinal, diagonal + 1)
            nd = cost(step)
            if n not in best or nd < best[n][0] - 1e-9:
                best[n] = (nd, *step)
                heapq.heappush(queue, (nd, *step, n))
    return None


def heuristic_estimate(kind, cell, goal):
    dr = abs(f32(float(cell[0])) - f32(float(goal[0])))
    dc = abs(f32(float(cell[1])) - f32(float(goal[1])))
    if kind == 0:
        low, high = min(dr, dc), max(dr, dc)
        return f32(f32(f32(low * SQRT2_F) + high) - low)
    if kind == 1:
        return max(dr, dc)
    if kind == 2:
        return f32(dr + dc)
    if kind == 3:
        return f32(math.sqrt(f32(f32(dr * dr) + f32(dc * dc))))
    return 0.0


class Node:
    __slots__ = ("cell", "parent", "f", "g")

    def __init__(self, cell, parent, f, g):
        self.cell, self.parent, self.f, self.g = cell, parent, f, g


def literal_astar(grid, start, goal, heuristic, weight):
    """The grid path (start first) of the literal A*, or None."""
    if not grid.open(*start) or not grid.open(*goal):
        return None
    weight = f32(weight)
    open_list = [Node(start, None, 0.0, 0.0)]
    closed_list = []
    # A cell is in at most one of the two lists at a time, at most once.
    where = {start: open_list[0]}
    in_open = {start}
    while True:
        if not open_list:
            return None
        best = 0
        for i in range(1, len(open_list)):
            if open_list[i].f < open_list[best].f:
                best = i
        node = open_list.pop(best)
        in_open.discard(node.cell)
        if node.cell == goal:
            closed_list.append(node)
            break
        for n in grid.neighbours(*node.cell):
            h = heuristic_estimate(heuristic, n, goal)
            diagonal = n[0] != node.cell[0] and n[1] != node.cell[1]
            g = f32(node.g + (SQRT2_F if diagonal else 1.0))
            f = f32(f32(h * weight) + g)
            listed = where.get(n)
            if listed is not None:
                if f < listed.f:
                    if n in in_open:
                        open_list.remove(listed)
                    else:
                        closed_list.remove(listed)
                    fresh = Node(n, node.cell, f, g)
                    open_list.append(fresh)
                    where[n] = fresh
                    in_open.add(n)
            else:
                fresh = Node(n, node.cell, f, g)
                open_list.append(fresh)
                where[n] = fresh
                in_open.add(n)
        closed_list.append(node)

    path = [goal]
    parent = closed_list[-1].parent
    while parent is not None:
        node = next(x for x in closed_list if x.cell == parent)
        path.append(node.cell)
        parent = node.parent
    path.reverse()
    return path


def rubberband(grid, path):
    path = list(path)
    a = 0
    while a + 2 < len(path):
        (r0, c0), (r1, c1) = path[a], path[a + 2]
        clear = all(not grid.blocked[r][c]
                    for r in range(min(r0, r1), max(r0, r1) + 1)
                    for c in range(min(c0, c1), max(c0, c1) + 1))
        if clear:
            del path[a + 1]
        else:
            a += 1
    return path


def steps_are_neighbours(path):
    return all(max(abs(r1 - r0), abs(c1 - c0)) == 1 for (r0, c0), (r1, c1) in zip(path, path[1:]))


# ---------------------------------------------------------------- cases

class Settings:
    def __init__(self, heuristic="Octile", weight=1.0, smoothing=False, rubberbanding=False):
        self.heuristic = heuristic
        self.weight = weight
        self.smoothing = smoothing
        self.rubberbanding = rubberbanding

    def exact_by_dijkstra(self):
        return self.weight == 1.0 and self.heuristic != "Manhattan"


def expected_case(maps, settings, map_number, start, goal, visual=False):
    """The case as the program must see it: the counts the oracle predicts, whether
    there is a path, and whether the program's check can judge it automatically."""
    grid = maps[map_number]
    heuristic = HEURISTICS.index(settings.heuristic)
    path = literal_astar(grid, start, goal, heuristic, settings.weight)
    shortest = dijkstra(grid, start, goal)
    assert (path is None) == (shortest is None)
    if path is not None and settings.exact_by_dijkstra():
        # The literal search must agree with Dijkstra wherever the heuristic is admissible.
        assert abs(cost(step_counts(path)) - cost(shortest)) < 1e-3, (map_number, start, goal, settings.heuristic)
        counts = shortest
    elif path is not None:
        counts = step_counts(path)
    else:
        counts = (0, 0)

    if path is not None and not visual:
        produced = rubberband(grid, path) if settings.rubberbanding else path
        if settings.rubberbanding and produced != path:
            counts = step_counts(produced)
        # Smoothing a path of three or more points puts several points into one cell.
        if not steps_are_neighbours(produced) or (settings.smoothing and len(produced) > 2):
            visual = True
    return {
        "Map": map_number,
        "Start": {"Row": start[0], "Col": start[1]},
        "Goal": {"Row": goal[0], "Col": goal[1]},
        "Cardinal Distance": counts[0],
        "Diagonal Distance": counts[1],
        "Has Solution": path is not None,
        "Requires Visual Confirmation": visual,
    }


class Lcg:
    """Small linear congruential generator, so the cases never depend on Python's random module."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def below(self, n):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % n


def octile(a, b):
    dr, dc = abs(a[0] - b[0]), abs(a[1] - b[1])
    return min(dr, dc) * math.sqrt(2.0) + abs(dr - dc)


class MapFacts:
    """What the case picker needs to know about one map."""

    def __init__(self, grid):
        self.grid = grid
        self.label = grid.components()
        sizes = {}
        for comp in self.label.values():
            sizes[comp] = sizes.get(comp, 0) + 1
        self.main = max(sizes, key=lambda comp: sizes[comp])
        self.main_cells = [cell for cell in grid.open_cells() if self.label[cell] == self.main]
        self.pockets = [cell for cell in grid.open_cells() if self.label[cell] != self.main]
        self.walls = [(r, c) for r in range(grid.rows) for c in range(grid.cols) if grid.blocked[r][c]]

    def far_pairs(self, rng, count, min_distance):
        pairs = []
        while len(pairs) < count:
            a = self.main_cells[rng.below(len(self.main_cells))]
            b = self.main_cells[rng.below(len(self.main_cells))]
            if octile(a, b) >= min_distance:
                pairs.append((a, b))
        return pairs

    def longest_detour(self, rng, tries):
        """Among random pairs, the one whose shortest path is longest compared with the straight line."""
        best, best_ratio = None, 0.0
        for a, b in self.far_pairs(rng, tries, self.grid.rows / 3):
            ratio = cost(dijkstra(self.grid, a, b)) / octile(a, b)
            if ratio > best_ratio:
                best, best_ratio = (a, b), ratio
        return best

    def farthest_from(self, start):
        """The open cell with the longest shortest path from `start`: the end of a long detour."""
        best, best_cost = start, 0.0
        for cell in self.main_cells:
            counts = dijkstra(self.grid, start, cell)
            if counts is not None and cost(counts) > best_cost:
                best, best_cost = cell, cost(counts)
        return best

    def corner_pairs(self, limit):
        """Diagonal neighbours whose diagonal step is blocked by exactly one wall:
        the path bends around that wall's corner."""
        found = []
        for r, c in self.main_cells:
            for dr, dc in ((1, 1), (1, -1)):
                goal = (r + dr, c + dc)
                if not self.grid.open(*goal):
                    continue
                side_a, side_b = self.grid.open(r + dr, c), self.grid.open(r, c + dc)
                if side_a != side_b:
                    found.append(((r, c), goal))
        step = max(1, len(found) // limit)
        return found[::step][:limit]

    def impossible_pairs(self, rng):
        """A goal on a wall, a start on a wall, and (when the map has one) a goal walled in."""
        a = self.main_cells[rng.below(len(self.main_cells))]
        pairs = []
        if self.walls:
            wall = self.walls[rng.below(len(self.walls))]
            pairs += [(a, wall), (wall, a)]
        if self.pockets:
            pairs.append((a, self.pockets[rng.below(len(self.pockets))]))
        if self.grid.doors:
            pairs.append((a, self.grid.doors[rng.below(len(self.grid.doors))]))
        return pairs


def general_cases(maps, facts, detours, settings, seed, per_map):
    """Long pairs, long detours, start equal to goal and impossible goals on every map."""
    rng = Lcg(seed)
    cases = []
    for number, fact in enumerate(facts):
        pairs = fact.far_pairs(rng, per_map, fact.grid.rows * 0.6)
        pairs.append(fact.longest_detour(rng, 12))
        pairs += detours.get(number, [])
        same = fact.main_cells[rng.below(len(fact.main_cells))]
        pairs.append((same, same))
        pairs += fact.impossible_pairs(rng)
        cases += [expected_case(maps, settings, number, a, b) for a, b in pairs]
    return cases


def post_processing_cases(maps, facts, settings, seed):
    """Cases that the program can judge with smoothing or rubberbanding on
    (start equal to goal, neighbours, bends around one wall corner, impossible
    goals) and a few long ones that need visual confirmation."""
    rng = Lcg(seed)
    cases = []
    for number, fact in enumerate(facts):
        same = fact.main_cells[rng.below(len(fact.main_cells))]
        pairs = [(same, same)]
        neighbour = next(n for n in fact.grid.neighbours(*same))
        pairs.append((same, neighbour))
        if not settings.smoothing:
            pairs += fact.corner_pairs(2)
        pairs += fact.impossible_pairs(rng)[-1:]
        cases += [expected_case(maps, settings, number, a, b) for a, b in pairs]
    for number in (1, 3, 6):
        a, b = facts[number].far_pairs(rng, 1, facts[number].grid.rows * 0.6)[0]
        cases.append(expected_case(maps, settings, number, a, b, visual=True))
    return cases


def test_file(name, settings, cases):
    return {
        "Name": name,
        "Settings": {
            "Method": "A*",
            "Heuristic": settings.heuristic,
            "Weight": float(settings.weight),
            "Smoothing": settings.smoothing,
            "Rubberbanding": settings.rubberbanding,
        },
        "Expected Results": cases,
    }


def build_files(maps):
    facts = [MapFacts(grid) for grid in maps]
    # From a corner into the spiral's middle, and across the maze, both ways.
    detours = {}
    for number, corner in ((3, (0, 0)), (6, (0, 0))):
        end = facts[number].farthest_from(corner)
        detours[number] = [(corner, end), (end, corner)]
    files = {}
    plain = [
        ("01_octile.json", "Octile", Settings("Octile")),
        ("02_chebyshev.json", "Chebyshev", Settings("Chebyshev")),
        ("03_manhattan.json", "Manhattan", Settings("Manhattan")),
        ("04_euclidean.json", "Euclidean", Settings("Euclidean")),
        ("05_octile_weighted.json", "Octile_Weight_1.5", Settings("Octile", 1.5)),
        ("06_chebyshev_weighted.json", "Chebyshev_Weight_1.25", Settings("Chebyshev", 1.25)),
        ("07_manhattan_weighted.json", "Manhattan_Weight_2", Settings("Manhattan", 2.0)),
        ("08_euclidean_weighted.json", "Euclidean_Weight_3", Settings("Euclidean", 3.0)),
        ("09_octile_weight_1.01.json", "Octile_Weight_1.01", Settings("Octile", 1.01)),
    ]
    for index, (file_name, name, settings) in enumerate(plain):
        files[file_name] = test_file(name, settings, general_cases(maps, facts, detours, settings, 100 + index, 3))
    post = [
        ("10_rubberbanding.json", "Rubberbanding", Settings("Octile", rubberbanding=True)),
        ("11_smoothing.json", "Smoothing", Settings("Octile", smoothing=True)),
        ("12_smoothing_rubberbanding.json", "Smoothing_Rubberbanding",
         Settings("Octile", smoothing=True, rubberbanding=True)),
    ]
    for index, (file_name, name, settings) in enumerate(post):
        files[file_name] = test_file(name, settings, post_processing_cases(maps, facts, settings, 200 + index))
    return files


def speed_pairs(maps):
    """Far-apart reachable pairs on map 1."""
    fact = MapFacts(maps[1])
    rng = Lcg(7)
    return fact.far_pairs(rng, 36, 30.0)


def grid_pos(cell):
    return {"Row": cell[0], "Col": cell[1]}


def render_outputs():
    maps = load_maps()
    outputs = {name: json.dumps(document, indent=4) + "\n" for name, document in build_files(maps).items()}
    outputs["Speed.txt"] = json.dumps([[grid_pos(a), grid_pos(b)] for a, b in speed_pairs(maps)], indent=4) + "\n"
    return outputs


def main():
    check = "--check" in sys.argv[1:]
    outputs = render_outputs()
    stale = []
    for name, text in outputs.items():
        path = TESTS_DIR / name
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(name)
        else:
            TESTS_DIR.mkdir(exist_ok=True)
            path.write_text(text)
    if check:
        for name in stale:
            print("out of date: " + name)
        return 1 if stale else 0
    total = sum(len(json.loads(text).get("Expected Results", [])) if name != "Speed.txt" else 0
                for name, text in outputs.items())
    print(f"wrote {len(outputs)} files, {total} cases, to {TESTS_DIR}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
