#!/usr/bin/env python3
"""Writes a room map in the Moving AI benchmark format, with its scenarios.

The map is SIZE x SIZE cells of square rooms ROOM cells wide, separated by
walls one cell thick. The rooms are joined by doors: first along a random
spanning tree of the rooms, so that every room can be reached, then through
every other wall between two rooms with probability DOORS. A door is a gap of
max(1, ROOM // 8) cells at a random place of the wall.

The scenarios are drawn as the benchmark sets draw theirs: a random start, a
goal chosen so that the buckets (optimal length // 4) fill evenly, up to
PER_BUCKET scenarios in each. Optimal lengths come from an exact Dijkstra
search over the eight-connected grid (diagonal steps sqrt(2), no corner
cutting): a path's length is kept as its counts of straight and diagonal
steps, compared by their value.

    python3 tools/path_tests/make_room_map.py OUTPUT_FOLDER [--size 512] [--room 32]
            [--doors 0.5] [--seed 1] [--starts 40] [--per-bucket 5]

writes OUTPUT_FOLDER/room<SIZE>_<ROOM>_<SEED>.map and .map.scen.
"""
import argparse
import heapq
import math
import os
import random

SQRT2 = math.sqrt(2.0)
MOVES = [(1, 0), (0, 1), (-1, 0), (0, -1), (1, 1), (-1, 1), (-1, -1), (1, -1)]


def make_rooms(size, room, doors, rng):
    """The map as rows of booleans (True: wall)."""
    pitch = room + 1
    wall = [[(r % pitch == room) or (c % pitch == room) for c in range(size)] for r in range(size)]
    per_side = (size + pitch - 1) // pitch  # rooms along a side; the last may be cut by the edge

    def room_span(i):
        return i * pitch, min(i * pitch + room, size)

    # The walls between neighbouring rooms: (room a, room b, cells of the wall between them).
    walls = []
    for i in range(per_side):
        for j in range(per_side):
            r0, r1 = room_span(i)
            c0, c1 = room_span(j)
            if c1 < size and j + 1 < per_side:  # the wall on the right
                walls.append(((i, j), (i, j + 1), [(r, c1) for r in range(r0, r1)]))
            if r1 < size and i + 1 < per_side:  # the wall below
                walls.append(((i, j), (i + 1, j), [(r1, c) for c in range(c0, c1)]))

    width = max(1, room // 8)

    def open_door(cells):
        start = rng.randrange(0, max(1, len(cells) - width + 1))
        for r, c in cells[start:start + width]:
            wall[r][c] = False

    parent = {}

    def find(a):
        while parent.setdefault(a, a) != a:
            parent[a] = parent[parent[a]]
            a = parent[a]
        return a

    rng.shuffle(walls)
    for a, b, cells in walls:
        if find(a) != find(b):
            parent[find(a)] = find(b)
            open_door(cells)
        elif rng.random() < doors:
            open_door(cells)
    return wall


def dijkstra(wall, start):
    """Shortest lengths from start to every reachable cell, as (straight, diagonal) step counts."""
    size = len(wall)
    best = {start: (0.0, 0, 0)}
    heap = [(0.0, start[0], start[1], 0, 0)]
    done = set()
    while heap:
        length, r, c, straight, diagonal = heapq.heappop(heap)
        if (r, c) in done:
            continue
        done.add((r, c))
        for k, (dr, dc) in enumerate(MOVES):
            nr, nc = r + dr, c + dc
            if not (0 <= nr < size and 0 <= nc < size) or wall[nr][nc]:
                continue
            if k >= 4 and (wall[r + dr][c] or wall[r][c + dc]):
                continue  # no corner cutting
            s, d = (straight + 1, diagonal) if k < 4 else (straight, diagonal + 1)
            value = s + d * SQRT2
            known = best.get((nr, nc))
            if known is None or value < known[0]:
                best[(nr, nc)] = (value, s, d)
                heapq.heappush(heap, (value, nr, nc, s, d))
    return {cell: s + d * SQRT2 for cell, (_, s, d) in best.items()}


def make_scenarios(wall, starts, per_bucket, rng):
    size = len(wall)
    open_cells = [(r, c) for r in range(size) for c in range(size) if not wall[r][c]]
    buckets = {}
    for _ in range(starts):
        start = rng.choice(open_cells)
        lengths = dijkstra(wall, start)
        by_bucket = {}
        for goal, length in lengths.items():
            if goal != start:
                by_bucket.setdefault(int(length // 4), []).append((goal, length))
        # Each start gives each bucket at most its share, so that the starts vary within a bucket.
        share = max(1, -(-per_bucket // starts))
        for bucket, goals in by_bucket.items():
            room = per_bucket - len(buckets.setdefault(bucket, []))
            for goal, length in rng.sample(goals, min(room, share, len(goals))):
                buckets[bucket].append((start, goal, length))
    scenarios = []
    for bucket in sorted(buckets):
        scenarios.extend((bucket, s, g, length) for s, g, length in buckets[bucket])
    return scenarios


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output")
    parser.add_argument("--size", type=int, default=512)
    parser.add_argument("--room", type=int, default=32)
    parser.add_argument("--doors", type=float, default=0.5)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--starts", type=int, default=40)
    parser.add_argument("--per-bucket", type=int, default=5)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    wall = make_rooms(args.size, args.room, args.doors, rng)
    scenarios = make_scenarios(wall, args.starts, args.per_bucket, rng)

    name = "room%d_%d_%d.map" % (args.size, args.room, args.seed)
    os.makedirs(args.output, exist_ok=True)
    with open(os.path.join(args.output, name), "w") as out:
        out.write("type octile\nheight %d\nwidth %d\nmap\n" % (args.size, args.size))
        for row in wall:
            out.write("".join("@" if w else "." for w in row) + "\n")
    with open(os.path.join(args.output, name + ".scen"), "w") as out:
        out.write("version 1\n")
        for bucket, (sr, sc), (gr, gc), length in scenarios:
            # x is the column, y the row.
            out.write("%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%.8f\n" % (bucket, name, args.size, args.size,
                                                                sc, sr, gc, gr, length))
    print("%s: %d scenarios" % (os.path.join(args.output, name), len(scenarios)))


if __name__ == "__main__":
    main()
