#!/usr/bin/env python3
"""Writes the three user-interface textures as uncompressed 32-bit DDS files.

The images are light grey so that the tint of each element colours them:
- button.dds      64 x 32, rounded rectangle with a dark rim and a soft top light
- slider_bar.dds  64 x 8,  a thin rounded groove
- slider_knob.dds 16 x 16, a round knob with a rim
Pixels are stored B, G, R, A (the masks of a B8G8R8A8 image), top row first.

    python3 tools/assets/make_ui_textures.py [output folder]   (default content/Assets)
"""
import math
import os
import struct
import sys


def dds_bytes(width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) tuples, 0..255."""
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000            # caps, height, width, pitch, pixel format
    pixel_format = struct.pack("<8I", 32, 0x41, 0, 32,    # size, RGB | alpha pixels, no fourcc, 32 bits
                               0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack("<7I", 124, flags, height, width, width * 4, 0, 1) + b"\0" * 44 + pixel_format
    header += struct.pack("<5I", 0x1000, 0, 0, 0, 0)      # texture caps
    assert len(header) == 124
    body = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    return b"DDS " + header + bytes(body)


def clamp(v):
    return max(0, min(255, int(round(v))))


def rounded_box_coverage(x, y, width, height, radius):
    """Coverage (0..1) of the pixel centred at (x + 0.5, y + 0.5) by a rounded rectangle."""
    px, py = x + 0.5, y + 0.5
    cx = min(max(px, radius), width - radius)
    cy = min(max(py, radius), height - radius)
    distance = math.hypot(px - cx, py - cy)
    return max(0.0, min(1.0, radius - distance + 0.5)), radius - distance


def panel(width, height, radius, rim, fill_top, fill_bottom, rim_colour):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            coverage, inside = rounded_box_coverage(x, y, width, height, radius)
            # Distance to the edge for straight parts as well.
            edge = min(x + 0.5, width - x - 0.5, y + 0.5, height - y - 0.5, inside)
            t = y / max(1, height - 1)
            fill = fill_top + (fill_bottom - fill_top) * t
            if edge < rim:
                value = rim_colour
            else:
                value = fill
            row.append((clamp(value), clamp(value), clamp(value), clamp(255 * coverage)))
        rows.append(row)
    return rows


def knob(size):
    rows = []
    centre = size / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
            coverage = max(0.0, min(1.0, centre - d + 0.5))
            light = 250 - 60 * (y / (size - 1))
            value = 110 if d > centre - 2.0 else light
            row.append((clamp(value), clamp(value), clamp(value), clamp(255 * coverage)))
        rows.append(row)
    return rows


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Assets")
    images = {
        "button.dds": (64, 32, panel(64, 32, 6.0, 1.5, 255, 215, 90)),
        "slider_bar.dds": (64, 8, panel(64, 8, 4.0, 1.0, 200, 235, 110)),
        "slider_knob.dds": (16, 16, knob(16)),
    }
    for name, (w, h, pixels) in images.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(dds_bytes(w, h, pixels))
        print("%s: %d x %d" % (path, w, h))


if __name__ == "__main__":
    main()
