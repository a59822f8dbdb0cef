"""Effects (self-removing sheets spawned in the garden) and particle pictures."""
import math
import random

from . import palette as P
from . import icons
from .registry import picture
from .svg import Doc, path, circle, ellipse, rect, g, sheet, smooth_d, poly_d, f, cloud_d, star_points, blob, cloud_circles, fluffy


# ----- poof -------------------------------------------------------------------------------

def puff_frame(size, k, colours, seed=4, leaves=True):
    """Frame k of 6 of a puff: grows, then thins out."""
    rnd = random.Random(seed)
    c = size / 2
    t = k / 5.0
    grow = 0.35 + 0.65 * min(1, t * 1.6)
    fade = 1.0 if k < 3 else [0.75, 0.45, 0.2][k - 3]
    out = []
    n = 7
    for i in range(n):
        a = 2 * math.pi * i / n + 0.3
        dist = size * 0.2 * grow * (1 + t * 0.6)
        r = size * 0.13 * grow * (1 - t * 0.35) * rnd.uniform(0.8, 1.2)
        out.append(circle(c + math.cos(a) * dist, c + math.sin(a) * dist * 0.7 + size * 0.05, r, fill=colours[i % len(colours)],
                          stroke=P.OUTLINE_SOFT, sw=max(2, size * 0.012)))
    if k < 3:
        out.append(circle(c, c + size * 0.05, size * 0.16 * grow, fill=colours[0], stroke=P.OUTLINE_SOFT, sw=max(2, size * 0.012)))
    if leaves:
        for i in range(3):
            a = math.radians(-140 + 50 * i)
            dist = size * (0.18 + 0.18 * t)
            out.append(icons.leaf(c + math.cos(a) * dist, c + math.sin(a) * dist, size * 0.09, size * 0.035, math.degrees(a) + 40 * t,
                                  fill=P.LEAF_LIGHT, sw=2, vein=False))
    for i in range(2):
        a = math.radians(-60 + 150 * i)
        dist = size * (0.22 + 0.2 * t)
        out.append(icons.sparkle_shape(c + math.cos(a) * dist, c + math.sin(a) * dist, size * 0.05 * (1.2 - t), fill=P.WHITE, stroke=P.OUTLINE_SOFT, sw=1.5))
    return g(''.join(out), opacity=fade)


@picture('effects/poof.png', 'effects', frames=6, columns=6, duration=0.06, scale=0.2, depth=6,
         note='"poof_effect": a puff of soil dust and leaves when a seed is sown or a plant harvested')
def poof_effect():
    s = 216
    doc = Doc(s * 6, s)
    sheet(doc, [puff_frame(s, k, ['#fff4dc', '#f0dcb4', '#e6c998']) for k in range(6)], s, s, 6)
    return doc


@picture('particles/poof.png', 'particles', frames=6, columns=6,
         note='particle cloud "poof": a magic puff (frames play over the particle\'s life)')
def poof_particle():
    s = 192
    doc = Doc(s * 6, s)
    sheet(doc, [puff_frame(s, k, ['#fdf6ff', '#e3d9fb', '#cdbdf2'], seed=9, leaves=False) for k in range(6)], s, s, 6)
    return doc


# ----- the rain cloud: appear, idle, vanish --------------------------------------------------

CS = 378  # frame size (scale 0.35)


def rain_cloud(cx, cy, w, h, bob=0.0, squash=0.0, face=True, closed=True, dark=1.0, alpha=1.0, seed=3):
    out = []
    ww, hh = w * (1 + squash), h * (1 - squash)
    body = P.RAIN_CLOUD if dark > 0.5 else P.CLOUD
    circles = cloud_circles(cx, cy + bob, ww, hh, seed=seed)
    out.append(fluffy([(x, y + hh * 0.1, r) for x, y, r in circles], P.RAIN_CLOUD_DARK, stroke=None))
    out.append(fluffy(circles, body, sw=4.5))
    out.append(fluffy([(cx - ww * 0.1 + (x - cx) * 0.55, cy + bob - hh * 0.12 + (y - cy - bob) * 0.5, r * 0.5) for x, y, r in circles[len(circles) // 2:]],
                      P.WHITE, stroke=None, opacity=0.6))
    if face:
        ey = cy + bob + hh * 0.12
        for side in (-1, 1):
            ex = cx + side * ww * 0.12
            if closed:
                out.append(path('M%s %s q%s %s %s 0' % (f(ex - 9), f(ey), f(9), f(7), f(18)), stroke=P.OUTLINE, sw=4))
            else:
                out.append(ellipse(ex, ey, 5, 7, fill=P.OUTLINE, stroke=None))
            out.append(ellipse(ex + side * 20, ey + 12, 10, 6, fill=P.CHEEK, stroke=None, opacity=0.7))
        out.append(path('M%s %s q8 7 16 0' % (f(cx - 8), f(ey + 14)), stroke=P.OUTLINE, sw=3.5))
    return g(''.join(out), opacity=alpha if alpha < 1 else None)


def drops(cx, top, w, phase, n=5, alpha=1.0):
    out = []
    for i in range(n):
        x = cx - w / 2 + w * (i + 0.5) / n
        y = top + ((phase + i * 0.37) % 1.0) * 90
        out.append(icons.droplet(x, y, 20, sw=2.5))
    return g(''.join(out), opacity=alpha)


CLOUD_W, CLOUD_H, CLOUD_Y = 300, 150, 150


@picture('effects/cloud_appear.png', 'effects', frames=6, columns=3, duration=0.08, scale=0.35, depth=7,
         note='"cloud_appear_effect": the rain cloud gathers; put "cloud_appeared" on frame 0 (raised when it wraps). '
              'Frames 378 x 378; the cloud sits in the upper half, the rain falls below it')
def cloud_appear():
    doc = Doc(CS * 3, CS * 2)
    frames = []
    for k in range(6):
        t = k / 5
        size = 0.3 + 0.7 * t
        frames.append(rain_cloud(CS / 2, CLOUD_Y + (1 - t) * 20, CLOUD_W * size, CLOUD_H * size, face=k >= 3, dark=t,
                                 alpha=0.4 + 0.6 * t, squash=0.08 * math.sin(math.pi * t)))
    sheet(doc, frames, CS, CS, 3)
    return doc


@picture('effects/cloud_idle.png', 'effects', frames=20, columns=5, duration=0.5, scale=0.35, depth=7,
         note='"cloud_idle_effect": the cloud rains for 10 s (20 frames x 0.5 s); put "cloud_idled" on frame 0')
def cloud_idle():
    doc = Doc(CS * 5, CS * 4)
    frames = []
    for k in range(20):
        ph = 2 * math.pi * k / 20
        art = drops(CS / 2, CLOUD_Y + 70, CLOUD_W * 0.7, k / 4.0, n=5)
        art += rain_cloud(CS / 2, CLOUD_Y, CLOUD_W, CLOUD_H, bob=5 * math.sin(ph), squash=0.03 * math.sin(2 * ph), closed=(k % 10 != 5))
        frames.append(art)
    sheet(doc, frames, CS, CS, 5)
    return doc


@picture('effects/cloud_vanish.png', 'effects', frames=6, columns=3, duration=0.08, scale=0.35, depth=7,
         note='"cloud_vanish_effect": the cloud lightens and drifts apart (no events)')
def cloud_vanish():
    doc = Doc(CS * 3, CS * 2)
    frames = []
    for k in range(6):
        t = k / 5
        if k == 0:
            frames.append(rain_cloud(CS / 2, CLOUD_Y, CLOUD_W, CLOUD_H))
            continue
        parts = []
        for i, (dx, dy, s) in enumerate(((-0.3, 0.05, 0.45), (0.3, 0.0, 0.5), (0.0, -0.15, 0.4))):
            spread = 1 + t * 0.8
            parts.append(rain_cloud(CS / 2 + dx * CLOUD_W * spread * 0.7, CLOUD_Y + dy * CLOUD_H * spread, CLOUD_W * s * (1 - 0.3 * t),
                                    CLOUD_H * s * (1 - 0.3 * t), face=False, dark=1 - t, seed=10 + i))
        frames.append(g(''.join(parts), opacity=1 - 0.85 * t))
    sheet(doc, frames, CS, CS, 3)
    return doc


# ----- particles --------------------------------------------------------------------------------

SEED_GLOW = {'pumpkin': P.PUMPKIN_LIGHT, 'starfruit': P.STAR_LIGHT, 'mangosteen': P.MANGO_LIGHT, 'dragonfruit': P.DRAGON_LIGHT}

for _k in ('pumpkin', 'starfruit', 'mangosteen', 'dragonfruit'):
    def _seed(_k=_k):
        doc = Doc(96, 96)
        glow = doc.radial([(0, SEED_GLOW[_k], 0.9), (0.55, SEED_GLOW[_k], 0.45), (1, SEED_GLOW[_k], 0)])
        doc.add(circle(48, 48, 46, fill=glow, stroke=None))
        doc.add(icons.seed(48, 48, 56, _k, sw=3))
        return doc
    picture('particles/seed_%s.png' % _k, 'particles',
            note='particle clouds "harvest_%s_plant_seed" and "collect_%s_plant_seed": one seed flying to its packet' % (_k, _k))(_seed)


@picture('particles/sparkle.png', 'particles',
         note='clouds "mythicality", "sparkles", "zidedid_sparkles": a white twinkle with a saturated gold halo, so hue '
              'shifts give coloured sparkles')
def sparkle():
    doc = Doc(96, 96)
    doc.add(circle(48, 48, 40, fill=doc.radial([(0, '#ffe066', 0.9), (0.5, '#ffc21f', 0.45), (1, '#ffc21f', 0)]), stroke=None))
    doc.add(icons.sparkle_shape(48, 48, 44, fill='#ffd23a', stroke=None, thin=0.18))
    doc.add(icons.sparkle_shape(48, 48, 30, fill=P.WHITE, stroke=None, thin=0.2))
    return doc


@picture('particles/star.png', 'particles', note='cloud "stars" (the starfruit meteor shower, in "environment")')
def star():
    doc = Doc(128, 128)
    doc.add(circle(64, 64, 60, fill=doc.radial([(0, P.GOLD_LIGHT, 0.8), (1, P.GOLD_LIGHT, 0)]), stroke=None))
    doc.add(path(smooth_d(star_points(64, 68, 46, 21, 5), tension=0.35), fill=P.STAR, sw=5))
    doc.add(path(smooth_d(star_points(64, 68, 26, 12, 5), tension=0.35), fill=P.STAR_LIGHT, stroke=None))
    doc.add(circle(52, 56, 5, fill=P.WHITE, stroke=None))
    return doc


@picture('particles/raindrop.png', 'particles', note='cloud "rain": one falling drop (tall, 2:5)')
def raindrop():
    doc = Doc(32, 80)
    d = 'M16 4 C20 24 28 44 28 56 A12 12 0 1 1 4 56 C4 44 12 24 16 4 Z'
    doc.add(path(d, fill=P.RAIN, stroke=P.RAIN_DARK, sw=3))
    doc.add(ellipse(11, 56, 3, 7, fill=P.WHITE, stroke=None, opacity=0.8))
    return doc


@picture('particles/splash.png', 'particles', frames=4, columns=4, note='cloud "splashes": a drop\'s splash, 4 frames')
def splash():
    s = 96
    doc = Doc(s * 4, s)
    frames = []
    for k in range(4):
        t = (k + 1) / 4
        out = [ellipse(48, 78, 14 + 26 * t, 5 + 6 * t, fill='none', stroke=P.RAIN_DARK, sw=3, opacity=1 - 0.6 * t)]
        for i, a in enumerate((-150, -115, -65, -30)):
            r = 12 + 30 * t
            x, y = 48 + math.cos(math.radians(a)) * r, 76 + math.sin(math.radians(a)) * r * (1.4 - t)
            out.append(circle(x, y + 20 * t * t, 6 - 3 * t, fill=P.RAIN, stroke=P.RAIN_DARK, sw=2))
        frames.append(g(''.join(out), opacity=1 - 0.5 * t))
    sheet(doc, frames, s, s, 4)
    return doc


def bolt_points(seed, w, h, top=0):
    rnd = random.Random(seed)
    pts = [(w / 2 + rnd.uniform(-10, 10), top)]
    x = pts[0][0]
    y = top
    n = 6
    for i in range(n):
        y += h / n
        x += rnd.uniform(-w * 0.22, w * 0.22)
        x = max(w * 0.2, min(w * 0.8, x))
        pts.append((x, y))
    return pts


def bolt(doc, w, h, seed, top=8):
    pts = bolt_points(seed, w, h - top - 10, top)
    # a zig-zag band: offset the polyline to both sides
    left = [(x - 16 * (1 - i / len(pts)) - 4, y) for i, (x, y) in enumerate(pts)]
    right = [(x + 16 * (1 - i / len(pts)) + 4, y + 14) for i, (x, y) in enumerate(pts)]
    right[-1] = (pts[-1][0], pts[-1][1] + 6)
    left[-1] = (pts[-1][0], pts[-1][1] + 6)
    shape = poly_d(left + right[::-1])
    out = [path(poly_d(pts, closed=False), stroke=P.GOLD_LIGHT, sw=40, opacity=0.3),
           path(shape, fill=P.STAR_LIGHT, stroke=P.GOLD_DARK, sw=4),
           path(poly_d(pts, closed=False), stroke=P.WHITE, sw=4)]
    return ''.join(out)


for _i in (1, 2):
    def _strike(_i=_i):
        doc = Doc(256, 512)
        doc.add(bolt(doc, 256, 512, seed=20 + _i))
        return doc
    picture('particles/lightning_strike_%d.png' % _i, 'particles',
            note='cloud "lightning_strike_%d": a bolt hanging from the top edge (the mangosteen shower)' % _i)(_strike)


@picture('particles/lightning_bolt.png', 'particles', note='cloud "lightning_bolt_2": a small bolt (the velk around the sticker)')
def lightning_bolt():
    doc = Doc(256, 256)
    d = poly_d([(150, 10), (70, 140), (122, 140), (96, 246), (190, 100), (136, 100), (170, 10)])
    doc.add(path(d, fill=P.STAR_LIGHT, stroke=P.GOLD_DARK, sw=6))
    doc.add(path('M150 30 L100 125', stroke=P.WHITE, sw=5))
    return doc


@picture('particles/pumpkin_bit.png', 'particles', note='cloud "pumpkin_bits": a chunk of pumpkin shell and seeds')
def pumpkin_bit():
    doc = Doc(256, 256)
    d = smooth_d([(40, 170), (90, 70), (170, 50), (220, 110), (200, 200), (120, 220)], tension=0.7)
    doc.add(path(d, fill=P.PUMPKIN, sw=7))
    doc.add(path(smooth_d([(70, 170), (105, 100), (165, 88), (195, 125), (178, 185), (118, 196)], tension=0.7), fill='#ffd08a', stroke=P.PUMPKIN_DARK, sw=4))
    for x, y, a in ((115, 140, 20), (150, 125, -30), (140, 170, 60)):
        doc.add(icons.seed(x, y, 30, 'pumpkin', sw=3, angle=a))
    return doc


@picture('particles/jackolantern.png', 'particles', note='cloud "jackolanterns": a glowing carved pumpkin')
def jackolantern():
    doc = Doc(384, 384)
    doc.add(circle(192, 200, 180, fill=doc.radial([(0, P.GOLD_LIGHT, 0.6), (1, P.GOLD_LIGHT, 0)]), stroke=None))
    doc.add(icons.pumpkin(192, 215, 290, sw=8, leafy=False))
    glow = '#ffe27a'
    for side in (-1, 1):
        doc.add(path(poly_d([(192 + side * 70, 168), (192 + side * 30, 208), (192 + side * 100, 212)]), fill=glow, stroke=P.OUTLINE, sw=6))
    doc.add(path('M112 250 Q192 300 272 250 L252 268 L232 256 L212 276 L192 260 L172 276 L152 256 L132 268 Z', fill=glow, stroke=P.OUTLINE, sw=6))
    return doc


@picture('particles/lantern.png', 'particles', note='cloud "lanterns": a glowing paper sky lantern with a star')
def lantern():
    doc = Doc(256, 256)
    doc.add(circle(128, 128, 124, fill=doc.radial([(0, '#ffd36b', 0.7), (1, '#ffd36b', 0)]), stroke=None))
    body = smooth_d([(90, 60), (166, 60), (184, 120), (168, 190), (88, 190), (72, 120)], tension=0.8)
    doc.add(path(body, fill=doc.linear([(0, '#ffe9a3'), (1, '#f7a53e')]), sw=6))
    doc.add(path('M128 62 Q110 125 128 188 M128 62 Q146 125 128 188', stroke=P.GOLD_DARK, sw=3))
    doc.add(rect(96, 186, 64, 18, 6, fill=P.WOOD, sw=5))
    doc.add(rect(100, 48, 56, 14, 6, fill=P.WOOD, sw=5))
    doc.add(path(smooth_d(star_points(128, 126, 26, 12, 5), tension=0.35), fill=P.WHITE, stroke=P.GOLD_DARK, sw=3))
    return doc


def flame_shape(cx, base, w, h, lean):
    return smooth_d([(cx + lean, base - h), (cx + w * 0.55, base - h * 0.45), (cx + w * 0.5, base - h * 0.1), (cx, base),
                     (cx - w * 0.5, base - h * 0.1), (cx - w * 0.55, base - h * 0.45)], tension=0.85)


@picture('particles/flame.png', 'particles', frames=4, columns=4,
         note='clouds "dragon" and "flames": a flickering flame, 4 frames')
def flame():
    s = 192
    doc = Doc(s * 4, s)
    frames = []
    for k in range(4):
        lean = [0, 12, -6, 8][k]
        h = [150, 140, 156, 144][k]
        out = [circle(96, 110, 80, fill=doc.radial([(0, '#ffb347', 0.5), (1, '#ffb347', 0)]), stroke=None),
               path(flame_shape(96, 178, 110, h, lean), fill='#f2643a', sw=5),
               path(flame_shape(96, 176, 72, h * 0.7, lean * 0.7), fill='#ffae3b', stroke=None),
               path(flame_shape(96, 174, 38, h * 0.42, lean * 0.4), fill='#fff2a8', stroke=None)]
        frames.append(''.join(out))
    sheet(doc, frames, s, s, 4)
    return doc
