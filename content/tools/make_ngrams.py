#!/usr/bin/env python3
"""Writes the five n-gram files of content/MusicNGrams.

Each file holds two variants (0: normal play, 1: the agent stands on the
exit) of four patterns. One beat is 500 music milliseconds and a pattern is
eight beats (two bars of 4/4), 4000 ms. The drum and piano patterns are
played as written, so each lasts exactly 4000 ms; the synth and bass patterns
are the material new lines are sampled from, so they carry no zero-length
events.

Variant 0 is in A minor, held back: sustained chords, a sparse melody, a
kick-and-snare groove. Variant 1, the exit, moves to the relative major (C),
an octave brighter in the melody, with busier piano rhythms, open ride and
crash cymbals: audibly the arrival.

File format (whitespace-separated decimal integers): variants; per variant
the pattern count; per pattern the event count; per event the pair count,
the duration in ms and the (note, velocity) pairs. A rest is the pair (0, 0).

Run from anywhere:  python3 content/tools/make_ngrams.py [--check]
--check only compares the generated files with the ones on disk (exit 1 when
they differ). The output is deterministic.
"""
import os
import sys

BEAT = 500
PATTERN_MS = 8 * BEAT

# Triads voiced around middle C (60).
CHORDS = {
    "Am": (57, 60, 64), "Dm": (57, 62, 65), "Em": (55, 59, 64), "E": (56, 59, 64),
    "F": (57, 60, 65), "C": (55, 60, 64), "G": (55, 59, 62),
}
BASS_ROOT = {"Am": 45, "Dm": 38, "Em": 40, "E": 40, "F": 41, "C": 48, "G": 43}

# Four chords of two beats each per pattern.
PROGRESSIONS = [
    [["Am", "F", "C", "G"], ["Am", "Dm", "Em", "Am"], ["F", "G", "Em", "Am"], ["Dm", "Am", "E", "Am"]],
    [["C", "G", "Am", "F"], ["F", "G", "C", "C"], ["Am", "F", "C", "G"], ["F", "G", "E", "Am"]],
]

# Piano chord rhythms per pattern (durations within one two-beat chord).
CHORD_RHYTHMS = [
    [[1000], [500, 500], [750, 250], [500, 250, 250]],
    [[500, 500], [250, 250, 250, 250], [750, 250], [250, 500, 250]],
]


def rest(ms):
    return (ms, [(0, 0)])


def piano_chords(variant, pattern):
    events = []
    rhythm = CHORD_RHYTHMS[variant][pattern]
    velocity = 72 if variant == 0 else 88
    for chord in PROGRESSIONS[variant][pattern]:
        notes = CHORDS[chord]
        for i, ms in enumerate(rhythm):
            accent = velocity if i == 0 else velocity - 12
            events.append((ms, [(n, accent) for n in notes]))
    return events


# Melody shapes: indexes into the chord tones raised by `lift` semitones,
# None for a rest, with their lengths; each shape fills one two-beat chord.
MELODY_SHAPES = [
    [[(0, 500), (2, 500)], [(1, 750), (None, 250)], [(2, 250), (1, 250), (0, 500)], [(None, 500), (2, 500)]],
    [[(0, 250), (1, 250), (2, 250), (1, 250)], [(2, 500), (0, 250), (1, 250)], [(1, 750), (2, 250)],
     [(2, 250), (2, 250), (1, 250), (0, 250)]],
]


def piano_melody(variant, pattern):
    lift = 12 if variant == 0 else 24
    velocity = 80 if variant == 0 else 96
    events = []
    for bar, chord in enumerate(PROGRESSIONS[variant][pattern]):
        shape = MELODY_SHAPES[variant][(pattern + bar) % 4]
        for index, ms in shape:
            if index is None:
                events.append(rest(ms))
            else:
                events.append((ms, [(CHORDS[chord][index] + lift, velocity)]))
    return events


# Synth phrases (note, length) over the scale; 0 is a rest.
SYNTH_PHRASES = [
    [  # A minor pentatonic, middle register
        [(69, 750), (72, 250), (76, 500), (74, 500), (72, 1000), (69, 500), (0, 500)],
        [(76, 500), (79, 500), (76, 250), (74, 250), (72, 500), (74, 1000), (0, 1000)],
        [(72, 250), (74, 250), (76, 500), (81, 1000), (79, 500), (76, 500), (74, 1000)],
        [(81, 500), (79, 250), (76, 250), (74, 500), (72, 500), (69, 1500), (0, 500)],
    ],
    [  # C major, an octave up: the exit
        [(84, 500), (88, 500), (91, 1000), (88, 500), (86, 500), (84, 1000)],
        [(79, 250), (81, 250), (84, 500), (86, 500), (88, 750), (86, 250), (84, 1500)],
        [(88, 500), (86, 250), (84, 250), (81, 500), (84, 500), (86, 1000), (88, 1000)],
        [(91, 750), (88, 250), (86, 500), (84, 500), (83, 500), (84, 1500)],
    ],
]


def synth(variant, pattern):
    velocity = 90 if variant == 0 else 104
    return [rest(ms) if note == 0 else (ms, [(note, velocity)]) for note, ms in SYNTH_PHRASES[variant][pattern]]


BASS_FIGURES = [
    [[(0, 1000)], [(0, 500), (0, 500)], [(0, 750), (12, 250)], [(0, 500), (7, 500)]],
    [[(0, 500), (12, 500)], [(0, 250), (0, 250), (7, 250), (12, 250)], [(0, 750), (7, 250)], [(0, 500), (0, 500)]],
]


def bass(variant, pattern):
    velocity = 96 if variant == 0 else 108
    events = []
    for chord in PROGRESSIONS[variant][pattern]:
        for offset, ms in BASS_FIGURES[variant][pattern]:
            events.append((ms, [(BASS_ROOT[chord] + offset, velocity)]))
    return events


# Drum grids of sixteen eighth-note steps (250 ms). Letters: k kick 36,
# s snare 38, x side stick 37, h closed hi-hat 42, r ride 51, t low tom 45,
# m tom 47, M tom 48, c crash 57, p splash 55, n china 52.
DRUM_NOTES = {"k": 36, "s": 38, "x": 37, "h": 42, "r": 51, "t": 45, "m": 47, "M": 48, "c": 57, "p": 55, "n": 52}
DRUM_GRIDS = [
    [
        {"k": "x...x...x...x...", "s": "....x.......x...", "h": "x.x.x.x.x.x.x.x."},
        {"k": "x.....x.x.......", "x": "....x.......x...", "r": "x.x.x.x.x.x.x.x."},
        {"k": "x...x...x..x....", "s": "....x.......x.x.", "h": "xxxxxxxxxxxxxxxx", "t": "..............x."},
        {"k": "x.......x.x.....", "s": "....x.......x...", "h": "x.x.x.x.x.x.x.x.", "m": "............xx..",
         "M": "..............xx", "c": "x..............."},
    ],
    [
        {"k": "x...x...x...x...", "s": "....x.......x...", "r": "x.x.x.x.x.x.x.x.", "c": "x..............."},
        {"k": "x..x..x.x..x..x.", "s": "....x.......x...", "h": "xxxxxxxxxxxxxxxx", "p": "........x......."},
        {"k": "x...x...x...x...", "s": "....x..x....x...", "r": "x.xxx.xxx.xxx.xx", "n": "............x..."},
        {"k": "x.x.x.x.x.x.x.x.", "s": "....x.......xxxx", "t": "........xx......", "M": "..........xx....",
         "c": "x.......x......."},
    ],
]


def drums(variant, pattern):
    grid = DRUM_GRIDS[variant][pattern]
    events = []
    for step in range(16):
        notes = []
        for letter, line in grid.items():
            if line[step] == "x":
                accent = 110 if step % 4 == 0 else 90
                notes.append((DRUM_NOTES[letter], accent))
        events.append((250, notes) if notes else rest(250))
    return events


FILES = [("Synth.txt", synth), ("Bass.txt", bass), ("PianoChords.txt", piano_chords),
         ("PianoMelody.txt", piano_melody), ("Drums.txt", drums)]


def render(make):
    lines = ["2"]
    for variant in range(2):
        lines.append("4")
        for pattern in range(4):
            events = make(variant, pattern)
            if make is not synth and make is not bass:
                assert sum(ms for ms, _ in events) == PATTERN_MS, (make.__name__, variant, pattern)
            lines.append(str(len(events)))
            for ms, notes in events:
                assert ms > 0 and all(0 <= v <= 127 for pair in notes for v in pair)
                lines.append(" ".join([str(len(notes)), str(ms)] + [f"{n} {v}" for n, v in notes]))
    return "\n".join(lines) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "MusicNGrams")
    os.makedirs(folder, exist_ok=True)
    differs = False
    for name, make in FILES:
        text = render(make)
        path = os.path.join(folder, name)
        if check:
            try:
                with open(path) as f:
                    differs |= f.read() != text
            except FileNotFoundError:
                differs = True
        else:
            with open(path, "w") as f:
                f.write(text)
    if check and differs:
        print("content/MusicNGrams differs from what make_ngrams.py writes")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
