#!/usr/bin/env python3
"""Composes mock screens from the PNGs under art/ at the manifest's suggested positions
and scales, to check the pictures together (needs ImageMagick's convert).

    python3 art-src/preview.py OUT_FOLDER [HEIGHT]

Writes OUT_FOLDER/<screen>.png for the splash, loading, title, letter, garden (day and
night), pause, audio, controls, confirm, ending and credits screens. A layer is
(picture, position, scale[, frame]); positions and scales come from the manifest
unless given here."""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, 'art')
M = {e['path']: e for e in json.load(open(os.path.join(ART, 'manifest.json')))['pictures']}


def L(path, pos=None, scale=None, frame=0, camera=0.0, p=1.0, alpha=1.0):
    return dict(path=path, pos=pos, scale=scale, frame=frame, camera=camera, p=p, alpha=alpha)


def compose(out, layers, H=540):
    W = int(H * 16 / 9)
    cmd = ['convert', '-size', '%dx%d' % (W, H), 'xc:#203040']
    for l in layers:
        e = M[l['path']]
        pos = l['pos'] or (e['position']['x'], e['position']['y']) if (l['pos'] or 'position' in e) else (0, 0)
        if l['pos']:
            pos = l['pos']
        sc = l['scale'] if l['scale'] is not None else e.get('scale', 0.1)
        sy = sc['y'] if isinstance(sc, dict) else sc
        sx = sc['x'] if isinstance(sc, dict) else sc
        fw, fh = e.get('frame_width', e['width']), e.get('frame_height', e['height'])
        h = sy * H
        w = sx * (fw / fh) * H
        x = W / 2 + pos[0] * H - w / 2
        y = H / 2 - (pos[1] - l['p'] * l['camera']) * H - h / 2
        src = os.path.join(ART, l['path'])
        cols = e.get('frame_columns', 1)
        crop = '%dx%d+%d+%d' % (fw, fh, (l['frame'] % cols) * fw, (l['frame'] // cols) * fh)
        cmd += ['(', src, '-crop', crop, '+repage', '-resize', '%dx%d!' % (max(1, round(w)), max(1, round(h)))]
        if l['alpha'] < 1:
            cmd += ['-alpha', 'set', '-channel', 'A', '-evaluate', 'multiply', str(l['alpha']), '+channel']
        cmd += [')', '-geometry', '%+d%+d' % (round(x), round(y)), '-composite']
    cmd.append(out)
    subprocess.run(cmd, check=True)


def tiles(frame_of=lambda c, r: None, alpha=0.5):
    out = []
    for c in range(5):
        for r in range(5):
            if c == 2 or r == 2:
                continue
            x, y = 0.09 * (c - r), 0.30 - 0.045 * (c + r)
            out.append(L('garden/soil.png', (x, y), alpha=alpha if (c + r) % 3 else 1.0))
    for c in range(5):
        for r in range(5):
            if c == 2 or r == 2:
                continue
            x, y = 0.09 * (c - r), 0.30 - 0.045 * (c + r)
            fr = frame_of(c, r)
            if fr:
                out.append(L(fr[0], (x, y), frame=fr[1]))
    return out


def main():
    out = sys.argv[1]
    H = int(sys.argv[2]) if len(sys.argv) > 2 else 540
    os.makedirs(out, exist_ok=True)
    sky = [L('environment/sky.png'), L('environment/clouds.png')]
    night = [L('environment/sky.png'), L('environment/night_sky.png'), L('environment/clouds.png', alpha=0.5)]
    compose(os.path.join(out, 'splash.png'), [L('splash/backdrop.png'), L('splash/orvane_logo.png')], H)
    cam = 1.0
    compose(os.path.join(out, 'loading.png'), [L('environment/sky.png', camera=cam), L('environment/clouds.png', camera=cam),
                                               L('intro/mountains_far.png', camera=cam, p=0.4), L('intro/mountains_near.png', camera=cam, p=0.7),
                                               L('loading/sky_upper.png', camera=cam), L('loading/loading_cloud.png', frame=2)], H)
    compose(os.path.join(out, 'title.png'), sky + [L('intro/mountains_far.png'), L('intro/mountains_near.png'), L('loading/sky_upper.png'),
                                                   L('title/logo.png'), L('title/start_hover.png'), L('title/credits.png'), L('title/quit.png')], H)
    compose(os.path.join(out, 'letter.png'), sky + [L('letter/letter.png'), L('letter/continue.png')], H)
    plants = {(0, 0): ('plants/pumpkin.png', 4), (1, 0): ('plants/pumpkin.png', 2), (0, 1): ('plants/pumpkin.png', 3), (1, 1): ('plants/pumpkin.png', 1),
              (3, 0): ('plants/starfruit.png', 4), (4, 0): ('plants/starfruit.png', 5), (3, 1): ('plants/starfruit.png', 2),
              (3, 3): ('plants/dragonfruit.png', 4), (4, 4): ('plants/dragonfruit.png', 3), (3, 4): ('plants/dragonfruit.png', 1),
              (0, 3): ('plants/mangosteen.png', 4), (1, 4): ('plants/mangosteen.png', 2), (0, 4): ('plants/mangosteen.png', 0)}
    garden = [L('garden/ground.png')] + tiles(lambda c, r: plants.get((c, r)))
    mirel = L('character/mirel_stand_left.png', (0.53, 0.075))
    ui = [L('ui/pause.png'), L('ui/water.png'), L('ui/harvest_hover.png'), L('ui/arrow_n.png'), L('ui/arrow_e.png'), L('ui/arrow_s.png'),
          L('ui/arrow_w.png'), L('ui/inventory_panel.png'), L('ui/seed_pumpkin_hover.png'), L('ui/seed_starfruit.png'),
          L('ui/seed_mangosteen.png'), L('ui/seed_dragonfruit.png'), L('ui/gem.png'), L('ui/drop.png'),
          L('stickers/pumpkin.png', (-0.82, 0.40)), L('stickers/dragonfruit.png', (-0.71, 0.40)),
          L('stickers/starfruit.png', (-0.60, 0.40)), L('stickers/mangosteen.png', (-0.49, 0.40)),
          L('character/ani_drawble_idle.png', (-0.62, -0.30)), L('engine/pointer.png', (0.1, 0.1), frame=6)]
    compose(os.path.join(out, 'garden.png'), sky + garden + [mirel, L('effects/cloud_idle.png', (0, 0.41))] + ui, H)
    compose(os.path.join(out, 'garden_night.png'), night + garden + [L('character/mirel_cast_front.png', (0, 0.34), frame=4),
                                                                     L('garden/atmosphere.png', alpha=0.6)] + ui, H)
    back = sky + garden + [mirel]
    compose(os.path.join(out, 'pause.png'), back + [L('menus/pause_panel.png'), L('menus/resume_hover.png'), L('menus/options.png'),
                                                    L('menus/controls_button.png'), L('menus/credits.png'), L('menus/quit.png')], H)
    compose(os.path.join(out, 'audio.png'), back + [L('menus/audio_panel.png')] +
            [L('menus/slider_track.png', (0.12, y)) for y in (0.17, 0.04, -0.09)] +
            [L('menus/slider_knob.png', (0.12 + dx, y)) for dx, y in ((0.15, 0.17), (0.02, 0.04), (-0.1, -0.09))] +
            [L('menus/fullscreen.png'), L('menus/back.png', (0.17, -0.27))], H)
    compose(os.path.join(out, 'controls.png'), back + [L('menus/controls.png'), L('menus/back.png')], H)
    compose(os.path.join(out, 'confirm.png'), back + [L('menus/confirm_panel.png'), L('menus/yes.png'), L('menus/no_hover.png')], H)
    compose(os.path.join(out, 'ending.png'), back + [L('menus/end_panel.png'), L('menus/return.png')] +
            [L('stickers/end_%s.png' % k, frame=fr) for k, fr in (('pumpkin', 0), ('dragonfruit', 1), ('starfruit', 0), ('mangosteen', 0), ('zidedid', 1))], H)
    compose(os.path.join(out, 'credits.png'), [L('credits/backdrop.png'), L('credits/credits_text.png', (0, -0.5)), L('credits/skip.png')], H)
    return 0


if __name__ == '__main__':
    sys.exit(main())
