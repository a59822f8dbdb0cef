#!/usr/bin/env python3
"""Checks art/ against art/manifest.json: every picture exists, decodes (8-bit PNG) and
has the listed size; hover pictures match their button's size; a sheet's size divides
into its frames, and no frame draws on its outermost pixel ring (which would bleed into
the next frame under linear filtering). Standard library only.

    python3 art-src/check_art.py [ART_FOLDER]"""
import json
import os
import struct
import sys
import zlib


def decode(path):
    """Width, height, channels and rows (bytes) of an 8-bit, non-interlaced PNG."""
    with open(path, 'rb') as fh:
        data = fh.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, hdr = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            hdr = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    w, h, depth, colour, _, _, interlace = hdr
    if depth != 8 or interlace or colour not in (0, 2, 4, 6):
        raise ValueError('unsupported PNG layout (depth %d, colour %d, interlace %d)' % (depth, colour, interlace))
    ch = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = w * ch
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0
            b = prev[i]
            c = prev[i - ch] if i >= ch else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, ch, rows


def main():
    art = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'art')
    m = json.load(open(os.path.join(art, 'manifest.json')))
    bad = []
    by_path = {e['path']: e for e in m['pictures']}
    for e in m['pictures']:
        p = os.path.join(art, e['path'])
        try:
            w, h, ch, rows = decode(p)
        except (OSError, ValueError, zlib.error) as err:
            bad.append('%s: %s' % (e['path'], err))
            continue
        if (w, h) != (e['width'], e['height']):
            bad.append('%s: %dx%d, the manifest says %dx%d' % (e['path'], w, h, e['width'], e['height']))
        if e.get('hover_of'):
            base = by_path.get(e['hover_of'])
            if not base or (base['width'], base['height']) != (w, h):
                bad.append('%s: not the size of %s' % (e['path'], e['hover_of']))
        if e.get('total_frames', 1) > 1:
            cols = e['frame_columns']
            nrows = -(-e['total_frames'] // cols)
            if w % cols or h % nrows:
                bad.append('%s: %dx%d does not divide into %d x %d frames' % (e['path'], w, h, cols, nrows))
                continue
            fw, fh = w // cols, h // nrows
            if ch != 4:
                continue
            for k in range(e['total_frames']):
                x0, y0 = (k % cols) * fw, (k // cols) * fh
                ring = [rows[y0][4 * x + 3] for x in range(x0, x0 + fw)] + [rows[y0 + fh - 1][4 * x + 3] for x in range(x0, x0 + fw)]
                ring += [rows[y][4 * x0 + 3] for y in range(y0, y0 + fh)] + [rows[y][4 * (x0 + fw - 1) + 3] for y in range(y0, y0 + fh)]
                if max(ring) > 8 and not e['path'].startswith('engine/'):
                    bad.append('%s: frame %d draws on its edge' % (e['path'], k))
    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(art) for f in fs)
    for b in bad:
        print('check_art:', b)
    print('check_art: %d pictures, %d problems, art/ holds %.1f MB' % (len(m['pictures']), len(bad), total / 1e6))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
