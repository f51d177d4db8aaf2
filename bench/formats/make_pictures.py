#!/usr/bin/env python3
"""Writes COUNT distinct 1-bit W x H Windows bitmaps p0000.bmp ... into FOLDER."""
import struct
import sys


def bitmap(width, height, seed):
    row_size = (width + 31) // 32 * 4
    rows = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray(row_size)
        for x in range(width):
            if (x * 7 + y * 13 + seed) % 11 == 0 or (y == 0 and x < 16 and (seed >> x) & 1):
                row[x // 8] |= 0x80 >> (x % 8)  # index 1: black
        rows += row
    palette = bytes([255, 255, 255, 0, 0, 0, 0, 0])
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(rows), 2835, 2835, 2, 2)
    return header + info + palette + bytes(rows)


def main():
    folder, count, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    for i in range(count):
        with open(f"{folder}/p{i:04d}.bmp", "wb") as out:
            out.write(bitmap(width, height, i))


main()
