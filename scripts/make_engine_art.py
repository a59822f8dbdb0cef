#!/usr/bin/env python3
"""Writes the engine's two small sprite sheets as RGBA PNGs: the digit glyphs and the
pointer. Only the standard library: zlib and struct make the PNG chunks."""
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

# An arrow, 16 x 16, scaled 2: 'o' outline, 'f' fill.
ARROW = [
    'o...............',
    'oo..............',
    'ofo.............',
    'offo............',
    'offfo...........',
    'offffo..........',
    'offfffo.........',
    'offffffo........',
    'offfffffo.......',
    'offffffffo......',
    'offfffoooo......',
    'offoffo.........',
    'oo.offo.........',
    'o...offo........',
    '....offo........',
    '.....oo.........',
]
# Fill colours of the frames: default, hovering, harvestable, planting.
FILLS = [(255, 255, 255), (255, 214, 64), (96, 208, 80), (176, 120, 64)]

# The sheet is drawn centred on the cursor position, so the tip sits at the centre of
# its frame.
def pointer(path):
    cell, scale = 64, 2
    width, height = cell * len(FILLS), cell
    pixels = [0] * (width * height * 4)
    for frame, fill in enumerate(FILLS):
        for gy, row in enumerate(ARROW):
            for gx, mark in enumerate(row):
                if mark == '.':
                    continue
                colour = (0, 0, 0) if mark == 'o' else fill
                for dy in range(scale):
                    for dx in range(scale):
                        x = frame * cell + cell // 2 + gx * scale + dx
                        y = cell // 2 + gy * scale + dy
                        i = (y * width + x) * 4
                        pixels[i:i + 4] = [*colour, 255]
    png(path, width, height, pixels)

if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    digits(os.path.join(out, 'digits.png'))
    pointer(os.path.join(out, 'pointer.png'))
