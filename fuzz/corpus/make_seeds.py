#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (run from anywhere; the files are
kept in the repository, so this is needed only to change them).

bmp/: small well-formed BMP files of every depth the reader takes.
region/, blit/, dib/, control/: byte strings that the targets read as sequences of
steps; fixed pseudo-random bytes, so that a short run starts from long
sequences instead of growing them byte by byte.
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, bpp, rows, table=(), top_down=False, info_size=40):
    """rows: top row first; each row a list of pixel values (indices or (r, g, b))."""
    stride = (width * bpp + 31) // 32 * 4
    stored = rows if top_down else list(reversed(rows))
    pixels = b""
    for row in stored:
        if bpp in (24, 32):
            data = b"".join(bytes((b, g, r)) + (b"\0" if bpp == 32 else b"") for r, g, b in row)
        else:
            bits = 0
            for v in row:
                bits = (bits << bpp) | v
            nbits = width * bpp
            pad = (8 - nbits % 8) % 8
            data = (bits << pad).to_bytes((nbits + pad) // 8, "big")
        pixels += data + b"\0" * (stride - len(data))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + info_size + len(colours)
    info = struct.pack("<IiiHHIIiiII", info_size, width, -height if top_down else height, 1, bpp, 0,
                       len(pixels), 2835, 2835, len(table), 0)
    info += b"\0" * (info_size - 40)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + colours + pixels


def write(folder, name, data):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def main():
    red, green, blue, white, black = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0)
    write("bmp", "rgb24_3x2.bmp", bmp(3, 2, 24, [[red, green, blue], [white, black, (1, 2, 3)]]))
    write("bmp", "rgb24_5x3_topdown.bmp",
          bmp(5, 3, 24, [[(x * 50, y * 80, 7) for x in range(5)] for y in range(3)], top_down=True))
    write("bmp", "rgb32_2x2.bmp", bmp(2, 2, 32, [[red, blue], [green, white]]))
    write("bmp", "pal8_4x4.bmp", bmp(4, 4, 8, [[(x + y) % 4 for x in range(4)] for y in range(4)],
                                     table=(red, green, blue, white)))
    write("bmp", "pal4_3x3.bmp", bmp(3, 3, 4, [[x * 3 + y for x in range(3)] for y in range(3)],
                                     table=[(i * 16, 255 - i * 16, i) for i in range(16)]))
    write("bmp", "mono_9x2.bmp", bmp(9, 2, 1, [[x % 2 for x in range(9)], [1] * 9], table=(black, white)))
    write("bmp", "rgb24_v5header_2x1.bmp", bmp(2, 1, 24, [[red, green]], info_size=124))

    rng = random.Random(20240517)
    for folder, lengths in (("region", (64, 256, 1024)), ("blit", (96, 400, 1500)), ("dib", (64, 256, 900)),
                            ("control", (64, 300, 1200))):
        for n in lengths:
            write(folder, "random_%d" % n, bytes(rng.randrange(256) for _ in range(n)))


if __name__ == "__main__":
    main()
