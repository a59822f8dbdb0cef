#!/usr/bin/env python3
"""Writes every picture of the game as an SVG file, and the art manifest.

    python3 art-src/generate.py OUT_FOLDER [PATTERN ...]

OUT_FOLDER/svg/<path>.svg for each picture (the path under art/, with .png replaced by
.svg) and OUT_FOLDER/manifest.json. With patterns, only pictures whose path contains
one of them are written (the manifest is always whole). Standard library only; the
drawings live in corvale_art/. scripts/make_art.sh renders the SVGs with rsvg-convert."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from corvale_art import registry  # noqa: E402
from corvale_art import scenes, garden, plants, mirel, creatures, effects, ui, menus  # noqa: E402,F401
from corvale_art.svg import PX  # noqa: E402


def manifest_entry(p, doc):
    e = {'path': p['path'], 'group': p['group'], 'width': doc.width, 'height': doc.height}
    if p['frames']:
        cols = p['columns'] or p['frames']
        rows = -(-p['frames'] // cols)
        e['total_frames'] = p['frames']
        e['frame_columns'] = cols
        e['frame_width'] = doc.width // cols
        e['frame_height'] = doc.height // rows
        if p['duration']:
            e['frame_duration'] = p['duration']
    if p['scale'] is not None:
        e['scale'] = p['scale']
        sy = p['scale']['y'] if isinstance(p['scale'], dict) else p['scale']
        fw, fh = e.get('frame_width', e['width']), e.get('frame_height', e['height'])
        e['world_size'] = {'x': round(sy * fw / fh, 4), 'y': round(sy, 4)}
    if p['position'] is not None:
        e['position'] = {'x': p['position'][0], 'y': p['position'][1]}
    if p['depth'] is not None:
        e['depth_offset'] = p['depth']
    if p['hover']:
        e['hover'] = p['hover']
        e['collider_radius'] = {'x': round(doc.width / 2 / PX, 4), 'y': round(doc.height / 2 / PX, 4)}
    if p['hover_of']:
        e['hover_of'] = p['hover_of']
    if p['note']:
        e['note'] = p['note']
    return e


# Pictures that are not drawn here but belong to the game: their sizes are read from art/.
STATIC = [
    dict(path='engine/digits.png', group='engine', frames=12, columns=12,
         note='the text system\'s glyph sheet (scripts/make_engine_art.py): 0-9, "-", blank; white, 16 x 24 frames'),
    dict(path='engine/missing_texture_a.png', group='engine', note='shown for a texture that fails to load'),
    dict(path='engine/missing_texture_b.png', group='engine', note='shown for a texture that fails to load'),
]


class Size:
    def __init__(self, path):
        import struct
        with open(path, 'rb') as fh:
            self.width, self.height = struct.unpack('>II', fh.read(24)[16:24])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    patterns = sys.argv[2:]
    entries = []
    seen = set()
    for p in registry.PICTURES:
        if p['path'] in seen:
            raise SystemExit('picture listed twice: ' + p['path'])
        seen.add(p['path'])
        doc = p['draw']()
        entries.append(manifest_entry(p, doc))
        if patterns and not any(pat in p['path'] for pat in patterns):
            continue
        target = os.path.join(out, 'svg', p['path'][:-4] + '.svg')
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, 'w', encoding='utf-8') as fh:
            fh.write(doc.svg())
    art = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'art')
    for st in STATIC:
        p = dict(scale=None, position=None, frames=None, columns=None, duration=None, depth=None, hover=None, hover_of=None)
        p.update(st)
        entries.append(manifest_entry(p, Size(os.path.join(art, st['path']))))
    manifest = {
        'about': 'Every picture under art/, made by scripts/make_art.sh from art-src/. Texture names are '
                 'these paths. Sizes are in pixels; pictures are drawn at about %d px per world unit (the '
                 'window is 1 unit high), so a sprite\'s suggested "scale" is its height / %d. Sheets: frames '
                 'left to right, then top to bottom; total_frames, frame_columns and a suggested '
                 'frame_duration (seconds). "position" and "depth_offset" are suggestions that match '
                 'what is drawn (labels on panels, the island under the grid).' % (PX, PX),
        'pixels_per_unit': PX,
        'pictures': entries,
    }
    with open(os.path.join(out, 'manifest.json'), 'w', encoding='utf-8') as fh:
        json.dump(manifest, fh, indent=1, ensure_ascii=False)
        fh.write('\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
