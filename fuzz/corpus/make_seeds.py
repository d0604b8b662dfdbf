#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (run from anywhere; the files are
kept in the repository, so this is needed only to change them).

bmp/: small well-formed BMP files of every form the reader takes: every depth,
the core header, bit fields, RLE8 and RLE4.
region/, blit/, dib/, control/: byte strings that the targets read as sequences of
steps; fixed pseudo-random bytes, so that a short run starts from long
sequences instead of growing them byte by byte.
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, bpp, rows, table=(), top_down=False, info_size=40, compression=0, masks=None,
        stream=None):
    """rows: top row first; each row a list of pixel values (indices, (r, g, b), or raw values for 16 bits and
    bit fields). info_size 12 writes the core header; stream is the RLE data of a compressed file."""
    stride = (width * bpp + 31) // 32 * 4
    stored = rows if top_down or rows is None else list(reversed(rows))
    pixels = b""
    for row in stored if stream is None else []:
        if bpp in (24, 32) and compression == 0:
            data = b"".join(bytes((b, g, r)) + (b"\0" if bpp == 32 else b"") for r, g, b in row)
        elif bpp in (16, 32):
            data = b"".join(v.to_bytes(bpp // 8, "little") for v in row)
        else:
            bits = 0
            for v in row:
                bits = (bits << bpp) | v
            nbits = width * bpp
            pad = (8 - nbits % 8) % 8
            data = (bits << pad).to_bytes((nbits + pad) // 8, "big")
        pixels += data + b"\0" * (stride - len(data))
    if stream is not None:
        pixels = bytes(stream)
    if info_size == 12:
        entries = list(table) + [(0, 0, 0)] * ((1 << bpp) - len(table) if bpp <= 8 else 0)
        colours = b"".join(bytes((b, g, r)) for r, g, b in entries)
        info = struct.pack("<IHHHH", 12, width, height, 1, bpp)
    else:
        colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
        info = struct.pack("<IiiHHIIiiII", info_size, width, -height if top_down else height, 1, bpp, compression,
                           len(pixels), 2835, 2835, len(table), 0)
        if masks is not None:
            info += struct.pack("<III", *masks)
        info += b"\0" * (info_size - len(info)) if info_size > 40 else b""
    offset = 14 + len(info) + len(colours)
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
    write("bmp", "rgb16_3x2.bmp", bmp(3, 2, 16, [[0x7C00, 0x03E0, 0x001F], [0x7FFF, 0, 0x4210]]))
    write("bmp", "fields16_565_3x1.bmp", bmp(3, 1, 16, [[0xF800, 0x07E0, 0x841F]], compression=3,
                                             masks=(0xF800, 0x07E0, 0x001F)))
    write("bmp", "fields32_v5_2x2.bmp", bmp(2, 2, 32, [[0xFFFF0000, 0x8000FF00], [0x000000FF, 0x12345678]],
                                            compression=3, masks=(0xFF0000, 0xFF00, 0xFF), info_size=124))
    write("bmp", "core8_3x2.bmp", bmp(3, 2, 8, [[0, 1, 2], [2, 1, 0]], table=(red, green, blue), info_size=12))
    write("bmp", "core24_2x1.bmp", bmp(2, 1, 24, [[red, blue]], info_size=12))
    write("bmp", "rle8_5x2.bmp", bmp(5, 2, 8, None, table=(black, red, green, blue), compression=1,
                                     stream=(2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 0, 2, 3, 0, 1)))
    write("bmp", "rle4_6x2.bmp", bmp(6, 2, 4, None, table=(black, red, green, blue), compression=2,
                                     stream=(3, 0x12, 0, 3, 0x31, 0x20, 0, 0, 6, 0x33, 0, 1)))

    rng = random.Random(20240517)
    for folder, lengths in (("region", (64, 256, 1024)), ("blit", (96, 400, 1500)), ("dib", (64, 256, 900)),
                            ("control", (64, 300, 1200))):
        for n in lengths:
            write(folder, "random_%d" % n, bytes(rng.randrange(256) for _ in range(n)))


if __name__ == "__main__":
    main()
