"""The four plants' growth sheets. Frames are 192 x 192 (0.18 world units), the plant's
base at (96, 144), 75 % down the frame: the centre of its soil cell."""
import math
import random

from . import palette as P
from . import icons
from .registry import picture
from .svg import Doc, path, circle, ellipse, rect, g, sheet, smooth_d, poly_d, f, blob, star_points

FS = 192
BX, BY = 96, 144
SW = 3


def base_shadow(w=34):
    return ellipse(BX, BY + 2, w, w * 0.3, fill=P.SOIL_WET_DARK, stroke=None, opacity=0.35)


def mound(w=26, h=10):
    return path('M%s %s Q%s %s %s %s Z' % (f(BX - w), f(BY + 3), f(BX), f(BY - h * 2), f(BX + w), f(BY + 3)), fill=P.SOIL_WET_LIGHT, sw=SW)


def thick(d, width, fill, outline=P.OUTLINE, sw=SW):
    """A stroked band with an outline (stems, vines, cactus segments)."""
    return path(d, stroke=outline, sw=width + 2 * sw) + path(d, stroke=fill, sw=width)


def sprout(scale=1.0, leaf_fill=P.LEAF_LIGHT, stem_h=18):
    h = stem_h * scale
    out = [thick('M%s %s Q%s %s %s %s' % (f(BX), f(BY), f(BX - 2), f(BY - h * 0.6), f(BX), f(BY - h)), 3.5 * scale, P.STEM)]
    out.append(icons.leaf(BX, BY - h, 17 * scale, 7 * scale, -150, fill=leaf_fill, sw=SW, vein=False))
    out.append(icons.leaf(BX, BY - h, 17 * scale, 7 * scale, -30, fill=leaf_fill, sw=SW, vein=False))
    return ''.join(out)


# ----- pumpkin ---------------------------------------------------------------------------

def pumpkin_stage(k):
    out = [base_shadow(30 + 8 * k)]
    if k == 0:
        out += [mound(), sprout(0.8)]
    elif k == 1:
        out += [mound(22, 6), thick('M96 144 Q93 128 96 112', 4, P.STEM),
                icons.round_leaf(96, 114, 24, -150, fill=P.LEAF_LIGHT, sw=SW), icons.round_leaf(96, 114, 24, -30, fill=P.LEAF_LIGHT, sw=SW),
                icons.round_leaf(96, 112, 20, -92, fill=P.LEAF, sw=SW)]
    elif k == 2:
        out += [thick('M70 140 Q96 150 126 136 Q150 126 146 108', 4, P.STEM),
                path('M146 108 q10 -8 4 -16 q-6 -6 -10 0', stroke=P.STEM, sw=2.5),
                icons.round_leaf(92, 138, 34, -125, sw=SW), icons.round_leaf(100, 138, 36, -60, sw=SW),
                icons.round_leaf(72, 140, 28, -170, fill=P.LEAF_LIGHT, sw=SW), icons.round_leaf(126, 136, 28, -20, fill=P.LEAF_LIGHT, sw=SW),
                flower(128, 104, 9)]
    elif k == 3:
        out += [thick('M60 140 Q96 152 136 138 Q156 128 152 110', 4, P.STEM),
                path('M152 110 q10 -8 4 -16 q-6 -6 -10 0', stroke=P.STEM, sw=2.5),
                icons.round_leaf(84, 130, 38, -120, sw=SW), icons.round_leaf(112, 130, 38, -62, sw=SW),
                icons.round_leaf(60, 140, 30, -175, fill=P.LEAF_LIGHT, sw=SW),
                icons.pumpkin(112, 134, 48, sw=SW, body='#d9c24a', light='#efe07a', dark='#b3a338', leafy=False),
                flower(62, 112, 9)]
    else:
        out += [thick('M44 138 Q80 150 100 146', 4, P.STEM),
                icons.round_leaf(60, 128, 36, -130, sw=SW), icons.round_leaf(140, 124, 36, -50, sw=SW),
                icons.round_leaf(150, 140, 28, -5, fill=P.LEAF_LIGHT, sw=SW),
                icons.pumpkin(96, 122, 96, sw=SW + 0.5, leafy=False),
                path('M104 78 q14 -10 8 -22 q-8 -8 -14 2', stroke=P.STEM, sw=3)]
    return ''.join(out)


def flower(cx, cy, r):
    out = []
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        out.append(ellipse(cx + math.cos(a) * r * 0.8, cy + math.sin(a) * r * 0.8, r * 0.65, r * 0.5, fill=P.FLOWER_YELLOW, sw=2, rot=72 * i + 90))
    out.append(circle(cx, cy, r * 0.45, fill=P.PUMPKIN, sw=2))
    return ''.join(out)


# ----- starfruit (a small tree) -------------------------------------------------------------

def crown(cx, cy, rx, ry, seed, dark=P.LEAF_DARK, mid=P.LEAF, light=P.LEAF_LIGHT, sw=SW):
    rnd = random.Random(seed)
    out = [blob(cx, cy, rx, ry, n=11, jitter=0.12, seed=seed, fill=dark, sw=sw)]
    for i in range(5):
        a = rnd.uniform(0, math.tau)
        out.append(blob(cx + math.cos(a) * rx * 0.35, cy + math.sin(a) * ry * 0.35 - ry * 0.1, rx * 0.5, ry * 0.45, n=8, jitter=0.15,
                        seed=seed + i + 1, fill=mid if i % 2 else light, stroke=None))
    # leaf flicks
    for i in range(9):
        a = rnd.uniform(0, math.tau)
        x, y = cx + math.cos(a) * rx * 0.7, cy + math.sin(a) * ry * 0.7
        out.append(ellipse(x, y, 5, 2.5, fill=light, stroke=P.LEAF_DARK, sw=1.5, rot=math.degrees(a)))
    return ''.join(out)


def trunk(top_y, width=8, lean=0):
    return path('M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z' % (
        f(BX - width), f(BY), f(BX - width * 0.5 + lean * 0.5), f((BY + top_y) / 2), f(BX - width * 0.4 + lean), f(top_y),
        f(BX + width * 0.4 + lean), f(top_y), f(BX + width * 0.5 + lean * 0.5), f((BY + top_y) / 2), f(BX + width), f(BY)), fill=P.WOOD, sw=SW)


def starfruit_stage(k):
    out = [base_shadow(26 + 7 * k)]
    if k == 0:
        out += [mound(), sprout(0.8)]
    elif k == 1:
        out += [mound(22, 6), thick('M96 144 Q98 122 95 100', 3.5, P.STEM)]
        for i, y in enumerate((126, 114, 102)):
            out.append(icons.leaf(96, y, 20, 6, -160 + (i % 2) * 10, fill=P.LEAF_LIGHT, sw=2.5, vein=False))
            out.append(icons.leaf(96, y, 20, 6, -20 - (i % 2) * 10, fill=P.LEAF_LIGHT, sw=2.5, vein=False))
    elif k == 2:
        out += [trunk(92, 7), crown(96, 78, 40, 30, 11)]
    else:
        out += [trunk(80, 9, lean=-2), crown(96, 62, 56, 42, 21)]
        if k == 3:
            rnd = random.Random(5)
            for i in range(7):
                x, y = 96 + rnd.uniform(-44, 44), 62 + rnd.uniform(-30, 26)
                out.append(circle(x, y, 4.5, fill='#e7a0d6', sw=2))
                out.append(circle(x, y, 1.6, fill=P.FLOWER_YELLOW, stroke=None))
        elif k == 4:
            for x, y in ((66, 86), (96, 92), (126, 84), (110, 60)):
                out.append(path('M%s %s l0 -10' % (f(x), f(y - 12)), stroke=P.STEM, sw=2.5))
                out.append(icons.starfruit_side(x, y, 30, sw=2.5, body=P.STAR_GREEN, light='#dbe99a', dark='#8fae3a'))
        else:
            out.insert(0, '<circle cx="96" cy="70" r="70" fill="url(#starglow)"/>')
            for x, y, s in ((64, 82, 34), (98, 92, 36), (130, 78, 34), (102, 50, 30), (70, 50, 24)):
                out.append(path('M%s %s l0 -8' % (f(x), f(y - s * 0.45)), stroke=P.STEM, sw=2.5))
                out.append(icons.starfruit(x, y, s, sw=2.5, glow=True))
            for x, y, r in ((40, 40, 7), (150, 36, 8), (156, 100, 6), (36, 100, 6)):
                out.append(icons.sparkle_shape(x, y, r * 1.4, fill=P.WHITE, stroke=P.OUTLINE, sw=1.5))
    return ''.join(out)


# ----- mangosteen (a small tree with dark glossy leaves) -------------------------------------------

def mangosteen_stage(k):
    out = [base_shadow(26 + 7 * k)]
    if k == 0:
        out += [mound(), sprout(0.8, leaf_fill=P.LEAF)]
    elif k == 1:
        out += [mound(22, 6), thick('M96 144 Q94 124 96 106', 4, P.WOOD),
                icons.leaf(96, 110, 30, 11, -150, fill=P.LEAF_DARK, sw=SW), icons.leaf(96, 110, 30, 11, -30, fill=P.LEAF_DARK, sw=SW),
                icons.leaf(96, 108, 22, 8, -90, fill=P.LEAF, sw=SW)]
    else:
        top = 88 if k == 2 else 74
        out.append(trunk(top, 8 if k == 2 else 10))
        out.append(crown(96, top - 10, 42 if k == 2 else 58, 32 if k == 2 else 44, 31 + k, dark='#3e7a3a', mid=P.LEAF_DARK, light=P.LEAF))
        if k == 3:
            for x, y in ((70, 78), (118, 72), (98, 48)):
                out.append(circle(x, y, 8, fill='#9cc45a', sw=2.5))
                out.append(ellipse(x, y - 8, 6, 3, fill=P.LEAF_DARK, sw=1.5))
        elif k == 4:
            for x, y, s in ((64, 80, 30), (100, 90, 32), (130, 70, 28), (92, 46, 24)):
                out.append(icons.mangosteen(x, y, s, sw=2.5))
    return ''.join(out)


# ----- dragonfruit (a climbing cactus on a stake) ---------------------------------------------------

def cactus(d, width=15):
    return thick(d, width, P.CACTUS) + path(d, stroke=P.CACTUS_DARK, sw=2.5, opacity=0.8)


def spines(points):
    return ''.join(path('M%s %s l-4 -3 M%s %s l4 -3' % (f(x), f(y), f(x), f(y)), stroke=P.OUTLINE, sw=1.5) for x, y in points)


def night_flower(cx, cy, r):
    out = []
    for i in range(8):
        a = -90 + 45 * i
        out.append(icons.leaf(cx, cy, r, r * 0.3, a, fill=P.WHITE if i % 2 else '#fff3d8', sw=2, vein=False))
    out.append(circle(cx, cy, r * 0.28, fill=P.FLOWER_YELLOW, sw=2))
    return ''.join(out)


def dragonfruit_stage(k):
    out = [base_shadow(26 + 7 * k)]
    if k == 0:
        out += [mound(), cactus('M96 140 L96 124', 12), spines([(92, 130), (100, 128)])]
    elif k == 1:
        out += [mound(22, 6), cactus('M96 142 Q92 118 98 96', 15), cactus('M97 122 Q112 116 116 100', 11),
                spines([(92, 128), (99, 110), (110, 112)])]
    else:
        stake = rect(BX + 18, 30 if k > 2 else 50, 8, BY - (30 if k > 2 else 50), 3, fill=P.WOOD_LIGHT, sw=SW)
        out.append(stake)
        if k == 2:
            out += [cactus('M96 142 Q88 110 100 84 Q112 62 126 56'), cactus('M94 112 Q70 104 66 84', 12),
                    spines([(90, 122), (96, 96), (112, 66), (74, 96)])]
        else:
            out += [cactus('M96 142 Q86 108 100 76 Q114 44 138 40'), cactus('M94 110 Q64 100 58 70', 13),
                    cactus('M102 78 Q130 84 146 100', 12), spines([(90, 122), (97, 90), (116, 52), (66, 86), (132, 90)])]
            if k == 3:
                out.append(night_flower(58, 62, 22))
                out.append(ellipse(146, 104, 7, 10, fill='#f7d9c9', sw=2))
            else:
                out.append(icons.dragonfruit(60, 64, 40, sw=2.5))
                out.append(icons.dragonfruit(146, 108, 36, sw=2.5))
                out.append(icons.dragonfruit(140, 36, 30, sw=2.5))
    return ''.join(out)


PLANTS = [
    ('pumpkin', 5, pumpkin_stage, 'stages: seed mound, seedling, vine in flower, young pumpkin, ripe pumpkin'),
    ('starfruit', 6, starfruit_stage, 'stages: sprout, sapling, young tree, tree in flower, green fruit (frame 4), '
                                       'open glowing starfruit at night (frame 5)'),
    ('mangosteen', 5, mangosteen_stage, 'stages: sprout, sapling, young tree, green fruit, ripe purple mangosteens'),
    ('dragonfruit', 5, dragonfruit_stage, 'stages: cactus nub, young cactus, climbing cactus, night flower, ripe dragonfruit'),
]

for _name, _n, _fn, _note in PLANTS:
    def _draw(_n=_n, _fn=_fn):
        doc = Doc(FS * _n, FS)
        doc.defs.append('<radialGradient id="starglow"><stop offset="0" stop-color="%s" stop-opacity="0.6"/>'
                        '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (P.GOLD_LIGHT, P.GOLD_LIGHT))
        sheet(doc, [_fn(k) for k in range(_n)], FS, FS, _n)
        return doc
    picture('plants/%s.png' % _name, 'plants', frames=_n, columns=_n, scale=0.18, depth=3,
            note='"%s_plant" sheet (spritesheet_frames = spritesheet_columns = %d; texture_frame k = stage k); frames '
                 '192 x 192, the base 75 %% down the frame (the cell centre). %s' % (_name, _n, _note))(_draw)
