#!/usr/bin/env python3
"""Writes the engine's digit glyph sheet (engine/digits.png) as an RGBA PNG. Only the
standard library: zlib and struct make the PNG chunks. The pointer sheet
(engine/pointer.png) is drawn with the game's other pictures by scripts/make_art.sh."""
import struct, sys, zlib, os

def png(path, width, height, pixels):
    raw = b''.join(b'\x00' + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

# 3 x 5 glyphs, one string per row.
GLYPHS = {
    '0': ['###', '#.#', '#.#', '#.#', '###'],
    '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['###', '..#', '###', '#..', '###'],
    '3': ['###', '..#', '.##', '..#', '###'],
    '4': ['#.#', '#.#', '###', '..#', '..#'],
    '5': ['###', '#..', '###', '..#', '###'],
    '6': ['###', '#..', '###', '#.#', '###'],
    '7': ['###', '..#', '.#.', '.#.', '.#.'],
    '8': ['###', '#.#', '###', '#.#', '###'],
    '9': ['###', '#.#', '###', '..#', '###'],
    '-': ['...', '...', '###', '...', '...'],
    '':  ['...', '...', '...', '...', '...'],
}
ORDER = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '']

def digits(path):
    cell_w, cell_h, scale = 16, 24, 4
    width, height = cell_w * len(ORDER), cell_h
    pixels = [0] * (width * height * 4)
    for frame, char in enumerate(ORDER):
        for gy, row in enumerate(GLYPHS[char]):
            for gx, mark in enumerate(row):
                if mark != '#':
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = frame * cell_w + 2 + gx * scale + dx
                        y = 2 + gy * scale + dy
                        i = (y * width + x) * 4
                        pixels[i:i + 4] = [255, 255, 255, 255]
    png(path, width, height, pixels)

if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    digits(os.path.join(out, 'digits.png'))
