#!/usr/bin/env python3
"""Writes the map files of content/Maps.

Every map is square. Row 0 is the bottom row on screen and column 0 the left
column; a map file lists row 0 first, each row as JSON booleans (true = wall).
The program numbers the maps in file-name order, and the built-in puzzle map
follows them, so seven files here make it map 7.

Run from anywhere:  python3 content/tools/make_maps.py [--show]
The output is deterministic (a fixed-seed generator of our own).
"""

import pathlib
import sys

MAPS_DIR = pathlib.Path(__file__).resolve().parent.parent / "Maps"


class Lcg:
    """Small linear congruential generator, so the maps never depend on Python's random module."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]


class Grid:
    def __init__(self, size):
        self.size = size
        self.walls = [[False] * size for _ in range(size)]

    def set(self, r, c, wall=True):
        if 0 <= r < self.size and 0 <= c < self.size:
            self.walls[r][c] = wall

    def fill(self, r0, c0, r1, c1, wall=True):
        for r in range(min(r0, r1), max(r0, r1) + 1):
            for c in range(min(c0, c1), max(c0, c1) + 1):
                self.set(r, c, wall)

    def hline(self, r, c0, c1, wall=True):
        self.fill(r, c0, r, c1, wall)

    def vline(self, c, r0, r1, wall=True):
        self.fill(r0, c, r1, c, wall)

    def clear(self, r0, c0, r1=None, c1=None):
        self.fill(r0, c0, r0 if r1 is None else r1, c0 if c1 is None else c1, False)

    def outline(self, r0, c0, r1, c1):
        self.hline(r0, c0, c1)
        self.hline(r1, c0, c1)
        self.vline(c0, r0, r1)
        self.vline(c1, r0, r1)

    def open_cells(self):
        return [(r, c) for r in range(self.size) for c in range(self.size) if not self.walls[r][c]]

    def reachable_from(self, start):
        seen = {start}
        todo = [start]
        while todo:
            r, c = todo.pop()
            for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (r + dr, c + dc)
                if 0 <= n[0] < self.size and 0 <= n[1] < self.size and n not in seen and not self.walls[n[0]][n[1]]:
                    seen.add(n)
                    todo.append(n)
        return seen

    def wall_in_pockets(self, start):
        """Turns open cells that cannot be reached from `start` into walls."""
        reachable = self.reachable_from(start)
        for r, c in self.open_cells():
            if (r, c) not in reachable:
                self.walls[r][c] = True

    def is_connected(self):
        cells = self.open_cells()
        return bool(cells) and len(self.reachable_from(cells[0])) == len(cells)

    def to_json(self):
        rows = ["[" + ", ".join("true" if w else "false" for w in row) + "]" for row in self.walls]
        return "[\n" + ",\n".join(rows) + "\n]\n"

    def picture(self):
        return "\n".join("".join("#" if w else "." for w in self.walls[r]) for r in reversed(range(self.size)))


def carve_maze(grid, r0, c0, cells_high, cells_wide, rng, loops=0.0):
    """Recursive-backtracker maze whose cells sit two apart from (r0, c0); walls fill the rest
    of the block. `loops` is the share of remaining inner walls knocked out for extra routes."""
    grid.fill(r0 - 1, c0 - 1, r0 + 2 * cells_high - 1, c0 + 2 * cells_wide - 1)
    visited = [[False] * cells_wide for _ in range(cells_high)]
    stack = [(0, 0)]
    visited[0][0] = True
    grid.clear(r0, c0)
    while stack:
        i, j = stack[-1]
        steps = [(di, dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                 if 0 <= i + di < cells_high and 0 <= j + dj < cells_wide and not visited[i + di][j + dj]]
        if not steps:
            stack.pop()
            continue
        di, dj = steps[rng.below(len(steps))]
        ni, nj = i + di, j + dj
        visited[ni][nj] = True
        grid.clear(r0 + 2 * i + di, c0 + 2 * j + dj)
        grid.clear(r0 + 2 * ni, c0 + 2 * nj)
        stack.append((ni, nj))
    if loops > 0.0:
        inner = []
        for i in range(cells_high):
            for j in range(cells_wide):
                if i + 1 < cells_high:
                    inner.append((r0 + 2 * i + 1, c0 + 2 * j))
                if j + 1 < cells_wide:
                    inner.append((r0 + 2 * i, c0 + 2 * j + 1))
        inner = [p for p in inner if grid.walls[p[0]][p[1]]]
        rng.shuffle(inner)
        for r, c in inner[: int(len(inner) * loops)]:
            grid.clear(r, c)


def rooms_map():
    """Rooms, corridors and open ground: something to hide behind and somewhere to be seen."""
    g = Grid(40)
    # Two rooms side by side at the top left, opening onto a corridor below them.
    g.outline(28, 1, 38, 12)
    g.outline(28, 12, 38, 24)
    g.clear(28, 6, 28, 7)
    g.clear(33, 12, 34, 12)
    g.clear(28, 18, 28, 19)
    g.clear(35, 24, 36, 24)
    g.fill(31, 5, 32, 8)  # a table in the first room
    # The corridor (rows 25 to 27) runs west to east.
    g.hline(24, 1, 24)
    g.clear(24, 4, 24, 5)
    g.clear(24, 20, 24, 21)
    # Two rooms below the corridor, joined by a doorway.
    g.vline(1, 2, 24)
    g.hline(12, 1, 14)
    g.hline(2, 1, 14)
    g.vline(14, 2, 24)
    g.clear(12, 8, 12, 9)
    g.clear(17, 14, 18, 14)
    g.clear(5, 14, 6, 14)
    g.clear(2, 3, 2, 4)
    g.fill(17, 5, 19, 9)  # furniture
    g.vline(10, 4, 8)
    # A hall between the lower rooms and the open ground, with a closet.
    g.vline(18, 2, 21)
    g.clear(8, 18, 9, 18)
    g.clear(16, 18, 17, 18)
    g.outline(14, 18, 21, 24)
    g.clear(14, 21, 14, 22)
    # Open ground to the east: pillars, rocks and a few low walls.
    for r, c in ((34, 29), (34, 35), (27, 32), (20, 28), (20, 36), (11, 31), (4, 27), (4, 36)):
        g.fill(r, c, r + 1, c + 1)
    for r, c in ((30, 38), (24, 26), (15, 34), (8, 38), (1, 31), (37, 26), (13, 26)):
        g.set(r, c)
    g.hline(8, 22, 27)
    g.vline(32, 14, 17)
    g.hline(30, 30, 34)
    g.vline(23, 3, 6)
    return g


def pathfinding_map():
    """Walls that make a search work: a maze, switchbacks, a long wall, a trap and diagonal walls."""
    g = Grid(40)
    # Top left: a maze with a few loops, its doors on the south and east sides.
    carve_maze(g, 22, 1, 9, 9, Lcg(1001), loops=0.12)
    g.clear(21, 5)
    g.clear(21, 15)
    g.clear(30, 18)
    g.clear(38, 18)
    # Top right: switchbacks that force long detours.
    for k, r in enumerate((23, 27, 31, 35)):
        g.hline(r, 19, 39)
        if k % 2 == 0:
            g.clear(r, 37, r, 39)
        else:
            g.clear(r, 19, r, 21)
    # Across the middle: one long wall with gaps at its ends and near the middle.
    g.hline(18, 0, 39)
    g.clear(18, 0, 18, 1)
    g.clear(18, 24, 18, 25)
    g.clear(18, 38, 18, 39)
    # Bottom left: diagonal walls, each cell touching the next only at a corner,
    # passable only through their single-cell gaps or around their ends.
    for k in range(15):
        if k != 9:
            g.set(2 + k, 2 + k)
        if k < 13 and k != 3:
            g.set(2 + k, 7 + k)
        if k < 8 and k != 5:
            g.set(2 + k, 12 + k)
    g.vline(20, 0, 17)
    g.clear(3, 20)
    g.clear(12, 20, 13, 20)
    # Bottom right: a cup that opens downward, a trap for a search coming from below.
    g.hline(14, 24, 35)
    g.vline(24, 8, 14)
    g.vline(35, 8, 14)
    # Square blocks meeting corner to corner, in two staircases.
    for r, c in ((2, 22), (4, 24), (6, 26), (2, 30), (4, 32), (6, 34), (2, 38)):
        g.fill(r, c, r + 1, c + 1)
    return g


def open_field_map():
    """Nothing in the way."""
    return Grid(40)


def spiral_map(size=40):
    """A square spiral: a corridor two cells wide winds inward between walls one cell
    thick, inside a rim of open ground."""
    g = Grid(size)
    g.fill(0, 0, size - 1, size - 1)
    # Each lap clears the bottom, right, top and left edges, then steps three cells inward.
    r0, c0, r1, c1 = 1, 1, size - 2, size - 2
    while r1 - r0 >= 1 and c1 - c0 >= 1:
        # bottom edge, left to right
        g.clear(r0, c0, r0 + 1, c1)
        # right edge, bottom to top
        g.clear(r0, c1 - 1, r1, c1)
        # top edge, right to left
        g.clear(r1 - 1, c0, r1, c1)
        # left edge, top to bottom, stopping short of the next lap
        g.clear(r0 + 3, c0, r1, c0 + 1)
        r0 += 3
        c0 += 3
        r1 -= 3
        c1 -= 3
        if r1 - r0 < 1 or c1 - c0 < 1:
            break
        # link down from the left edge into the next lap's bottom edge
        g.clear(r0, c0 - 3, r0 + 1, c0)
    # The rim around it is open ground.
    g.fill(0, 0, 0, size - 1, False)
    g.fill(0, 0, size - 1, 0, False)
    g.fill(size - 1, 0, size - 1, size - 1, False)
    g.fill(0, size - 1, size - 1, size - 1, False)
    return g


def scattered_map():
    """Rocks of one to three cells a side over open ground; closed-off pockets are filled."""
    g = Grid(40)
    rng = Lcg(4242)
    for _ in range(120):
        h = 1 + rng.below(3)
        w = 1 + rng.below(3)
        r = rng.below(40)
        c = rng.below(40)
        g.fill(r, c, min(39, r + h - 1), min(39, c + w - 1))
    g.clear(0, 0, 1, 1)
    g.clear(38, 38, 39, 39)
    g.wall_in_pockets((0, 0))
    return g


def small_map():
    """A 20 x 20 house: four rooms around a hall."""
    g = Grid(20)
    g.outline(1, 1, 18, 18)
    g.vline(9, 1, 18)
    g.hline(10, 1, 18)
    g.clear(1, 4, 1, 5)      # front door
    g.clear(18, 14, 18, 15)  # back door
    g.clear(4, 9, 5, 9)
    g.clear(14, 9, 15, 9)
    g.clear(10, 4, 10, 5)
    g.clear(10, 13, 10, 14)
    g.fill(13, 3, 15, 5)     # furniture
    g.fill(4, 13, 5, 15)
    g.set(7, 16)
    return g


def large_maze_map():
    """A 32 x 32 maze with some loops and an open strip along two edges."""
    g = Grid(32)
    carve_maze(g, 0, 0, 16, 16, Lcg(3232), loops=0.08)
    g.hline(31, 0, 31, False)
    g.vline(31, 0, 31, False)
    return g


MAPS = [
    ("00_rooms.json", rooms_map),
    ("01_pathfinding.json", pathfinding_map),
    ("02_open_field.json", open_field_map),
    ("03_spiral.json", spiral_map),
    ("04_scattered.json", scattered_map),
    ("05_small_house.json", small_map),
    ("06_maze_32.json", large_maze_map),
]


def main():
    show = "--show" in sys.argv[1:]
    MAPS_DIR.mkdir(parents=True, exist_ok=True)
    for name, build in MAPS:
        grid = build()
        if show:
            print(f"{name} ({grid.size} x {grid.size}, {len(grid.open_cells())} open)")
            print(grid.picture())
            print()
        if not grid.is_connected():
            sys.exit(f"{name}: not every open cell can be reached")
        (MAPS_DIR / name).write_text(grid.to_json())


if __name__ == "__main__":
    main()
