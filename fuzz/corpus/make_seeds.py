#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (run from anywhere; the files are
kept in the repository, so this is needed only to change them).

bmp/: small well-formed BMP files of every form the reader takes: every depth,
the core header, bit fields, RLE8 and RLE4.
image/: small picture files of each format the picture reader takes: PNG
with and without alpha, a baseline JPEG, a GIF with a transparent colour,
BMP uncompressed and run-length coded.
region/, blit/, dib/, control/: byte strings that the targets read as sequences of
steps; fixed pseudo-random bytes, so that a short run starts from long
sequences instead of growing them byte by byte.
"""
import os
import random
import struct
import zlib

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


def png(width, height, rows, alpha):
    """rows: top row first; each pixel (r, g, b) or (r, g, b, a)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def gif(width, height, indices):
    """Four colours, index 3 transparent; every pixel coded after a clear code (3-bit codes)."""
    head = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0)
    head += bytes((255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255))
    head += b"\x21\xf9\x04\x01\x00\x00\x03\x00"
    head += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02"
    codes = [c for i in indices for c in (4, i)] + [5]
    bits = sum(c << (3 * k) for k, c in enumerate(codes))
    data = bits.to_bytes((3 * len(codes) + 7) // 8, "little")
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255))
    return head + blocks + b"\0\x3b"


def jpeg_grey_8x8():
    """A baseline JPEG of one grey 8 x 8 block: one-code Huffman tables, the
    DC difference 0 and the end of the block."""
    def segment(marker, data):
        return b"\xff" + bytes((marker,)) + struct.pack(">H", len(data) + 2) + data
    quant = segment(0xDB, b"\x00" + b"\x01" * 64)
    frame = segment(0xC0, b"\x08" + struct.pack(">HH", 8, 8) + b"\x01\x01\x11\x00")
    dc = segment(0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00")
    ac = segment(0xC4, b"\x10" + b"\x01" + b"\x00" * 15 + b"\x00")
    scan = segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    return b"\xff\xd8" + quant + frame + dc + ac + scan + b"\x3f" + b"\xff\xd9"


def bmp_rle8(width, height, table):
    """Each row one run of its own index, coded BI_RLE8."""
    codes = b"".join(bytes((width, y % len(table), 0, 0)) for y in range(height)) + b"\x00\x01"
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(codes), 0, 0, len(table), 0)
    return struct.pack("<2sIHHI", b"BM", offset + len(codes), 0, 0, offset) + info + colours + codes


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

    write("image", "alpha_3x2.png", png(3, 2, [[(255, 0, 0, 255), (255, 255, 255, 128), (0, 255, 0, 0)],
                                            [(0, 0, 255, 255), (102, 102, 102, 64), (0, 0, 0, 255)]], True))
    write("image", "rgb_2x2.png", png(2, 2, [[red, green], [blue, white]], False))
    write("image", "grey_8x8.jpg", jpeg_grey_8x8())
    write("image", "transparent_3x2.gif", gif(3, 2, [0, 1, 2, 3, 3, 0]))
    write("image", "rgb24_3x2.bmp", bmp(3, 2, 24, [[red, green, blue], [white, black, (1, 2, 3)]]))
    write("image", "rle8_5x3.bmp", bmp_rle8(5, 3, (red, green, blue)))

    rng = random.Random(20240517)
    for folder, lengths in (("region", (64, 256, 1024)), ("blit", (96, 400, 1500)), ("dib", (64, 256, 900)),
                            ("control", (64, 300, 1200))):
        for n in lengths:
            write(folder, "random_%d" % n, bytes(rng.randrange(256) for _ in range(n)))


if __name__ == "__main__":
    main()
