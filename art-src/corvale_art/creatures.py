"""The drobble: a round, lilac, sprout-topped creature that comes to the garden once
every achievement is earned. Idle and blink sheets; frames 162 x 162 (scale 0.15), its
feet 80 % down the frame."""
import math

from . import palette as P
from . import icons
from .registry import picture
from .svg import Doc, path, circle, ellipse, g, sheet, smooth_d, f

DW = 162
BODY = '#b9a6ec'
BODY_LIGHT = '#e3d9fb'
BODY_DARK = '#8c76c9'


def drobble(cx=81, feet=130, squash=0.0, sway=0.0, eyes=1.0, look=0.0, hop=0.0, happy=False, size=1.0):
    """eyes: 1 open, 0 closed; look: pupils left (-1) / right (1); squash > 0 wider."""
    sx, sy = (1 + squash) * size, (1 - squash) * size
    rx, ry = 46 * sx, 40 * sy
    cy = feet - ry - 4 - hop
    out = [ellipse(cx, feet + 1, 38 * size * (1 - hop / 40), 7 * size, fill='#3a2a22', stroke=None, opacity=0.25)]
    # feet
    for side in (-1, 1):
        out.append(ellipse(cx + side * 18 * sx, feet - 3 - hop, 11 * size, 7 * size, fill=BODY_DARK, sw=3))
    # sprout
    base = (cx, cy - ry + 4)
    a = -90 + sway
    tip = (base[0] + math.cos(math.radians(a)) * 18 * size, base[1] + math.sin(math.radians(a)) * 18 * size)
    out.append(path('M%s %s Q%s %s %s %s' % (f(base[0]), f(base[1]), f(base[0] + sway * 0.3), f(base[1] - 10 * size), f(tip[0]), f(tip[1])), stroke=P.OUTLINE, sw=6))
    out.append(path('M%s %s Q%s %s %s %s' % (f(base[0]), f(base[1]), f(base[0] + sway * 0.3), f(base[1] - 10 * size), f(tip[0]), f(tip[1])), stroke=P.STEM, sw=3))
    out.append(icons.leaf(tip[0], tip[1], 22 * size, 8 * size, a - 55, fill=P.LEAF_LIGHT, sw=2.5))
    out.append(icons.leaf(tip[0], tip[1], 20 * size, 7 * size, a + 55, fill=P.LEAF, sw=2.5))
    # fluffy body
    pts = []
    n = 18
    for i in range(n):
        ang = 2 * math.pi * i / n
        k = 1.0 + (0.06 if i % 2 else 0.0)
        pts.append((cx + math.cos(ang) * rx * k, cy + math.sin(ang) * ry * k))
    out.append(path(smooth_d(pts, tension=0.8), fill=BODY, sw=3.5))
    out.append(ellipse(cx, cy + ry * 0.3, rx * 0.6, ry * 0.5, fill=BODY_LIGHT, stroke=None))
    out.append(ellipse(cx - rx * 0.45, cy - ry * 0.5, rx * 0.18, ry * 0.12, fill=P.WHITE, stroke=None, opacity=0.7, rot=-30))
    # eyes
    for side in (-1, 1):
        ex, ey = cx + side * 17 * sx, cy - 4 * sy
        if happy or eyes < 0.2:
            out.append(path('M%s %s q%s %s %s 0' % (f(ex - 8), f(ey + 2), f(8), f(-9 if happy else 4), f(16)), stroke=P.OUTLINE, sw=3.5))
        else:
            h = 12 * eyes
            out.append(ellipse(ex, ey, 10, h, fill=P.WHITE, sw=3))
            out.append(ellipse(ex + look * 3, ey + 1, 6, max(2, h * 0.65), fill=P.OUTLINE, stroke=None))
            if eyes > 0.6:
                out.append(circle(ex + look * 3 + 2.5, ey - 3, 2.2, fill=P.WHITE, stroke=None))
        out.append(ellipse(cx + side * 29 * sx, cy + 9 * sy, 7, 4, fill=P.CHEEK, stroke=None, opacity=0.8))
    out.append(path('M%s %s q5 5 10 0' % (f(cx - 5), f(cy + 10 * sy)), stroke=P.OUTLINE, sw=2.5))
    return ''.join(out)


def idle_frames():
    frames = []
    for i in range(8):
        ph = 2 * math.pi * i / 8
        look = [0, 0, 0, 0.6, 1, 0.6, 0, 0][i]
        frames.append(drobble(squash=0.05 * math.sin(ph), sway=12 * math.sin(ph + 1), look=look))
    return frames


def blink_frames():
    poses = [(1.0, 0, False), (0.45, 0, False), (0.0, 4, True), (0.0, 8, True), (0.45, 3, False), (1.0, 0, False)]
    frames = []
    for i, (eyes, hop, happy) in enumerate(poses):
        art = drobble(eyes=eyes, hop=hop, happy=happy, squash=-0.04 if hop > 6 else (0.05 if i in (1, 4) else 0), sway=-10 if hop else 4)
        if happy:
            art += icons.sparkle_shape(30, 40, 9, fill=P.GOLD_LIGHT, stroke=P.OUTLINE, sw=1.5)
            art += icons.sparkle_shape(132, 34, 11, fill=P.WHITE, stroke=P.OUTLINE, sw=1.5)
        frames.append(art)
    return frames


@picture('character/ani_drawble_idle.png', 'drobble', frames=8, columns=8, duration=0.12, scale=0.15, depth=5,
         note='"zidedid_idle_spritesheet": the drobble breathing and looking about; put "switch_zidedid_blink" on frame 0. '
              'Its feet are 80 % down the frame; body radius about 0.045 (collider circle 0.06)')
def drobble_idle():
    doc = Doc(DW * 8, DW)
    sheet(doc, idle_frames(), DW, DW, 8)
    return doc


@picture('character/ani_drawble_blink.png', 'drobble', frames=6, columns=6, duration=0.08, scale=0.15, depth=5,
         note='"zidedid_blink_spritesheet": a happy blink and hop after a click; put "switch_zidedid_idle" on frame 0')
def drobble_blink():
    doc = Doc(DW * 6, DW)
    sheet(doc, blink_frames(), DW, DW, 6)
    return doc
