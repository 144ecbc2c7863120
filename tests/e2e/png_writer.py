"""Writes an RGB image (png_reader's interface) as a PNG file, with the standard library only."""
import struct
import zlib


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, image):
    raw = b"".join(b"\x00" + bytes(row[:image.width * 3]) if image.channels == 3 else
                   b"\x00" + bytes(b for x in range(image.width) for b in row[x * image.channels:x * image.channels + 3])
                   for row in image.rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)))
        f.write(_chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(_chunk(b"IEND", b""))
