"""Reads the window dumps of `xwd` (ZPixmap, 24 or 32 bits per pixel) into an
image with the same interface as png_reader's, with the standard library only."""
import struct

from png_reader import Image


def _shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def read_xwd(data):
    header_size, version, pixmap_format, _, width, height = struct.unpack(">6I", data[:24])
    (_, byte_order, _, _, _, bits_per_pixel, bytes_per_line, _, red_mask, green_mask, blue_mask,
     _, _, colour_count) = struct.unpack(">14I", data[24:80])
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unsupported window dump: version %d, format %d, %d bits per pixel"
                         % (version, pixmap_format, bits_per_pixel))
    start = header_size + 12 * colour_count
    step = bits_per_pixel // 8
    endian = "little" if byte_order == 0 else "big"
    shifts = [_shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        for x in range(width):
            value = int.from_bytes(line[x * step:(x + 1) * step], endian)
            row[3 * x] = (value & red_mask) >> shifts[0]
            row[3 * x + 1] = (value & green_mask) >> shifts[1]
            row[3 * x + 2] = (value & blue_mask) >> shifts[2]
        rows.append(row)
    return Image(width, height, 3, rows)
