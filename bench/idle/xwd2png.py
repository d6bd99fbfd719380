#!/usr/bin/env python3
"""Turns an xwd dump of a 24/32-bit TrueColor screen (Xvfb) into a PNG: xwd2png.py IN OUT."""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    f = struct.unpack(">25I", data[:100])
    header, width, height = f[0], f[4], f[5]
    byte_order, bpp, stride, ncolors = f[7], f[11], f[12], f[19]
    masks = f[14:17]
    if bpp != 32:
        sys.exit("xwd2png: only 32 bits per pixel")
    pixels = data[header + 12 * ncolors:]
    fmt = "<I" if byte_order == 0 else ">I"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = pixels[y * stride:y * stride + width * 4]
        for (p,) in struct.iter_unpack(fmt, line):
            rows += bytes(((p & m) >> s) & 0xFF for m, s in zip(masks, shifts))

    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
