"""Full-screen pictures: the splash backdrop and logos, the loading cloud and upper sky,
the day and night skies with their tiling clouds, the mountains, the title logo, Lola's
letter, and the credits (backdrop and the tall rolling text)."""
import math
import random

from . import palette as P
from . import icons
from . import creatures
from .registry import picture
from .svg import (Doc, path, circle, ellipse, rect, g, text, sheet, smooth_d, poly_d, f, PX, blob, star_points,
                  cloud_circles, fluffy)


# Backdrops reach past a 21:9 screen (2560 x 1080 shows |x| <= 1.185): 2.44 units wide.
WIDE = 2640


def vignette(doc, w, h, colour, strength=0.35):
    return rect(0, 0, w, h, 0, fill=doc.radial([(0.55, colour, 0), (1, colour, strength)], r=0.75), stroke=None)


# ----- splash -----------------------------------------------------------------------------

@picture('splash/backdrop.png', 'splash', scale={'x': 1.1, 'y': 1.1}, position=(0, 0), depth=0,
         note='"splash_backdrop": opaque, 2.44 wide (past 21:9), covers layers 1-4 while the logos show')
def splash_backdrop():
    w, h = WIDE, 1188
    doc = Doc(w, h)
    doc.add(rect(0, 0, w, h, 0, fill=doc.linear([(0, '#fff6e2'), (1, '#f6e0bb')]), stroke=None))
    doc.add(vignette(doc, w, h, '#d8b07a', 0.45))
    rnd = random.Random(2)
    for i in range(50):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        doc.add(icons.leaf(x, y, rnd.uniform(14, 26), rnd.uniform(5, 8), rnd.uniform(0, 360), fill='#ead2a4', sw=0, vein=False))
    return doc


LOGO_W, LOGO_H = 864, 486


@picture('splash/orvane_logo.png', 'splash', scale={'x': 0.45, 'y': 0.45}, position=(0, 0), depth=1,
         note='"orvane_logo" (alpha 1 at start): the studio')
def orvane_logo():
    doc = Doc(LOGO_W, LOGO_H)
    cx, cy = LOGO_W / 2, 170
    doc.add(circle(cx, cy, 130, fill=doc.linear([(0, '#3d4a8c'), (1, '#1e2558')]), sw=8))
    rnd = random.Random(4)
    for i in range(14):
        a, r = rnd.uniform(0, math.tau), rnd.uniform(20, 110)
        doc.add(circle(cx + math.cos(a) * r, cy + math.sin(a) * r, rnd.uniform(1.5, 3.5), fill=P.STAR_LIGHT, stroke=None))
    # crescent moon
    doc.add(circle(cx + 20, cy - 30, 62, fill=P.GOLD_LIGHT, sw=6))
    doc.add(circle(cx + 50, cy - 52, 56, fill='#2e3873', stroke=None))
    # a seedling growing from a hill
    clip = doc.clip_path('M%s %s a126 126 0 1 0 252 0 a126 126 0 1 0 -252 0 Z' % (f(cx - 126), f(cy)))
    doc.add(g(path('M%s %s Q%s %s %s %s L%s %s L%s %s Z' % (f(cx - 140), f(cy + 70), f(cx), f(cy + 10), f(cx + 140), f(cy + 70),
                                                      f(cx + 140), f(cy + 140), f(cx - 140), f(cy + 140)), fill=P.GRASS, sw=5), clip=clip))
    doc.add(circle(cx, cy, 130, fill='none', sw=8))
    doc.add(path('M%s %s Q%s %s %s %s' % (f(cx - 10), f(cy + 40), f(cx - 16), f(cy + 10), f(cx - 8), f(cy - 14)), stroke=P.OUTLINE, sw=9))
    doc.add(path('M%s %s Q%s %s %s %s' % (f(cx - 10), f(cy + 40), f(cx - 16), f(cy + 10), f(cx - 8), f(cy - 14)), stroke=P.STEM, sw=5))
    doc.add(icons.leaf(cx - 8, cy - 12, 44, 15, -150, sw=4), icons.leaf(cx - 8, cy - 12, 40, 14, -25, fill=P.LEAF_LIGHT, sw=4))
    doc.add(text(cx, 400, 'ORVANE', 112, fill='#2e3873', family='DejaVu Serif', weight='bold', spacing=18))
    doc.add(text(cx, 456, 'a small studio with a big garden', 30, fill=P.OUTLINE_SOFT, family='DejaVu Serif', weight='normal', style_='italic'))
    return doc


@picture('splash/second_logo.png', 'splash', scale={'x': 0.45, 'y': 0.45}, position=(0, 0), depth=1,
         note='"wwise_logo" (alpha 0 at start): our own sound, in the slot of the sound engine\'s logo')
def second_logo():
    doc = Doc(LOGO_W, LOGO_H)
    cx, cy = LOGO_W / 2, 170
    doc.add(circle(cx, cy, 130, fill=doc.linear([(0, '#ffe3a8'), (1, '#f4b860')]), sw=8))
    # a music note with sound waves
    doc.add(path('M%s %s L%s %s L%s %s L%s %s' % (f(cx - 20), f(cy + 40), f(cx - 20), f(cy - 70), f(cx + 40), f(cy - 86), f(cx + 40), f(cy + 20)), stroke=P.OUTLINE, sw=12))
    doc.add(ellipse(cx - 42, cy + 44, 26, 19, fill=P.HAT, sw=6, rot=-20))
    doc.add(ellipse(cx + 18, cy + 24, 26, 19, fill=P.HAT, sw=6, rot=-20))
    for i, r in enumerate((70, 96)):
        doc.add(path('M%s %s A%s %s 0 0 1 %s %s' % (f(cx + 60), f(cy - r * 0.6), f(r), f(r), f(cx + 60), f(cy + r * 0.6)), stroke=P.CLOAK, sw=9, opacity=1 - i * 0.3))
    doc.add(icons.leaf(cx + 40, cy - 86, 36, 12, -40, sw=4))
    doc.add(text(cx, 400, 'CORVALE SOUND', 76, fill=P.CLOAK_DARK, family='DejaVu Serif', weight='bold', spacing=2))
    doc.add(text(cx, 456, 'every sound and tune made in our own workshop', 28, fill=P.OUTLINE_SOFT, family='DejaVu Serif', weight='normal', style_='italic'))
    return doc


@picture('splash/qqz_logo.png', 'splash', scale={'x': 0.45, 'y': 0.45}, position=(0, 0), depth=1,
         note='"qqz_logo" (alpha 0 at start): the engine')
def qqz_logo():
    doc = Doc(LOGO_W, LOGO_H)
    cx, cy = LOGO_W / 2, 170
    # a cog with a sprout in the middle
    teeth = []
    for i in range(24):
        r = 130 if i % 2 == 0 else 108
        a = math.radians(i * 15 - 3.75)
        b = math.radians(i * 15 + 3.75)
        teeth += [(cx + math.cos(a) * r, cy + math.sin(a) * r), (cx + math.cos(b) * r, cy + math.sin(b) * r)]
    doc.add(path(poly_d(teeth), fill=P.WOOD_LIGHT, sw=7))
    doc.add(circle(cx, cy, 78, fill=P.CREAM, sw=6))
    doc.add(icons.pumpkin(cx - 26, cy + 22, 58, sw=4, leafy=False))
    doc.add(icons.mangosteen(cx + 30, cy + 22, 44, sw=4))
    doc.add(icons.starfruit(cx - 4, cy - 30, 50, sw=4))
    doc.add(text(cx, 400, 'CORVALE ENGINE', 74, fill=P.WOOD_DARK, family='DejaVu Serif', weight='bold', spacing=2))
    doc.add(text(cx, 456, 'data-driven, home-grown', 30, fill=P.OUTLINE_SOFT, family='DejaVu Serif', weight='normal', style_='italic'))
    return doc


# ----- loading ----------------------------------------------------------------------------

@picture('loading/loading_cloud.png', 'loading', frames=8, columns=4, duration=0.1, scale=0.2, position=(0, -0.25),
         note='"loading_cloud": a sleepy little cloud with loading dots, loops while the textures load')
def loading_cloud():
    fw, fh = 324, 216
    doc = Doc(fw * 4, fh * 2)
    frames = []
    for k in range(8):
        ph = 2 * math.pi * k / 8
        bob = 6 * math.sin(ph)
        circles = cloud_circles(fw / 2, 100 + bob, 210, 96, seed=6)
        out = [ellipse(fw / 2, 170, 70 - bob * 2, 7, fill='#3a2a22', stroke=None, opacity=0.15),
               fluffy([(x, y + 9, r) for x, y, r in circles], '#dfe4f2', stroke=None),
               fluffy(circles, P.CLOUD, sw=4)]
        ey = 110 + bob
        for side in (-1, 1):
            ex = fw / 2 + side * 28
            if k in (5,):
                out.append(path('M%s %s l14 0' % (f(ex - 7), f(ey)), stroke=P.OUTLINE, sw=4))
            else:
                out.append(ellipse(ex, ey, 6, 8, fill=P.OUTLINE, stroke=None))
                out.append(circle(ex + 2, ey - 3, 2, fill=P.WHITE, stroke=None))
            out.append(ellipse(ex + side * 20, ey + 12, 11, 6, fill=P.CHEEK, stroke=None, opacity=0.7))
        out.append(path('M%s %s q9 8 18 0' % (f(fw / 2 - 9), f(ey + 14)), stroke=P.OUTLINE, sw=3.5))
        for i in range(3):
            lit = (k // 2) % 4 > i
            out.append(circle(fw / 2 + (i - 1) * 26, 194, 8, fill=P.GOLD if lit else P.CREAM, sw=3))
        frames.append(''.join(out))
    sheet(doc, frames, fw, fh, 4)
    return doc


@picture('loading/sky_upper.png', 'loading', scale={'x': 1.1, 'y': 1.1}, position=(0, 1.0),
         note='"loading_sky_art": high wisps and early stars over the environment sky, seen while the camera rests '
              'at (0, 1); transparent, fading out at its lower edge; 2.44 wide (past 21:9)')
def sky_upper():
    w, h = WIDE, 1188
    doc = Doc(w, h)
    doc.add(rect(0, 0, w, h, 0, fill=doc.linear([(0, '#2f5fa8', 0.85), (0.55, '#4f8fcf', 0.35), (1, '#8fc9ea', 0)]), stroke=None))
    rnd = random.Random(11)
    for i in range(88):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.45)
        r = rnd.uniform(2, 5)
        doc.add(circle(x, y, r, fill=P.STAR_LIGHT, stroke=None, opacity=rnd.uniform(0.4, 0.9)))
    for i in range(5):
        x, y = rnd.uniform(0, w), rnd.uniform(40, h * 0.4)
        doc.add(icons.sparkle_shape(x, y, rnd.uniform(10, 18), fill=P.WHITE, stroke=None))
    spots = ((300, 520, 1.0), (1500, 420, 1.3), (900, 760, 0.9), (1900, 700, 0.8), (120, 860, 0.7), (-150, 560, 0.9),
             (2250, 520, 1.0), (2380, 860, 0.8))
    for i, (x, y, s) in enumerate(spots):
        x += (w - 2112) / 2
        circles = cloud_circles(x, y, 360 * s, 120 * s, seed=20 + i)
        doc.add(fluffy(circles, P.CLOUD, stroke='#b9c7e2', sw=3, opacity=0.85))
    return doc


# ----- environment -----------------------------------------------------------------------------

SKY_W, SKY_H = WIDE, 2376  # 2.44 wide (past 21:9) x 2.2 high, drawn at scale 2.2 around (0, 0.5)


def sky_y(y):
    """Pixel row of world y in the sky picture (at (0, 0.5), scale 2.2)."""
    return (1.6 - y) / 2.2 * SKY_H


def sky_x(x):
    return SKY_W / 2 + x / 2.2 * SKY_H


@picture('environment/sky.png', 'environment', scale={'x': 2.2, 'y': 2.2}, position=(0, 0.5), depth=0,
         note='"sky": the day sky, 2.44 wide (past 21:9) x 2.2 high; at (0, 0.5) and scale 2.2 it covers camera offsets 0 to 1 '
              '(warm haze low down, deep blue high up, a soft sun top left of the garden view)')
def sky():
    doc = Doc(SKY_W, SKY_H)
    stops = [(0, '#2d64b0'), ((1.6 - 1.0) / 2.2, '#4f8fcf'), ((1.6 - 0.45) / 2.2, '#8fc9ea'), ((1.6 - 0.0) / 2.2, '#bfe3ef'),
             ((1.6 + 0.35) / 2.2, '#fde6c6'), (1, '#fbd3b0')]
    doc.add(rect(0, 0, SKY_W, SKY_H, 0, fill=doc.linear(stops), stroke=None))
    sx, sy = sky_x(-0.58), sky_y(0.36)
    doc.add(circle(sx, sy, 260, fill=doc.radial([(0, '#fff7d6', 0.9), (0.35, '#fff2c2', 0.45), (1, '#fff2c2', 0)]), stroke=None))
    doc.add(circle(sx, sy, 62, fill='#fff6cf', stroke='#ffd98a', sw=5))
    return doc


@picture('environment/night_sky.png', 'environment', scale={'x': 2.2, 'y': 2.2}, position=(0, 0.5), depth=2,
         note='"night_sky" (the day system\'s "background_entity", alpha 0 at start): the same size and place as the '
              'day sky, with stars and a crescent moon')
def night_sky():
    doc = Doc(SKY_W, SKY_H)
    stops = [(0, '#0b1030'), (0.45, '#151c4e'), ((1.6 - 0.0) / 2.2, '#2a2f6e'), (1, '#4a3f82')]
    doc.add(rect(0, 0, SKY_W, SKY_H, 0, fill=doc.linear(stops), stroke=None))
    rnd = random.Random(13)
    for i in range(525):
        x, y = rnd.uniform(0, SKY_W), rnd.uniform(0, SKY_H) ** 1.0
        if rnd.random() < (y / SKY_H) * 0.7:
            continue
        r = rnd.choice([1.6, 2.0, 2.4, 3.0, 3.6])
        doc.add(circle(x, y, r, fill=rnd.choice(['#fff8e0', '#ffe9a8', '#dfe6ff']), stroke=None, opacity=rnd.uniform(0.5, 1)))
    for i in range(20):
        x, y = rnd.uniform(0, SKY_W), rnd.uniform(0, SKY_H * 0.7)
        doc.add(icons.sparkle_shape(x, y, rnd.uniform(8, 15), fill='#fff8e0', stroke=None))
    mx, my = sky_x(0.56), sky_y(0.36)
    doc.add(circle(mx, my, 200, fill=doc.radial([(0, '#fff3c4', 0.45), (1, '#fff3c4', 0)]), stroke=None))
    doc.add(circle(mx, my, 60, fill='#fff3c4', stroke='#e8d08a', sw=4))
    doc.add(circle(mx + 30, my - 20, 52, fill='#151c4e', stroke=None))
    return doc


@picture('environment/clouds.png', 'environment', scale={'x': 2.2, 'y': 2.2}, position=(0, 0.5), depth=3,
         note='"clouds": soft clouds, the same size and place as the sky; tiles left to right (edge "wrap", '
              'time_scroll (0.004, 0)). Clouds sit above the garden, below the island and in the upper sky')
def clouds():
    doc = Doc(SKY_W, SKY_H)
    rnd = random.Random(17)
    spots = [(-0.70, 0.40, 0.9), (0.25, 0.44, 0.7), (0.75, 0.30, 0.6), (-0.15, -0.50, 1.1), (0.62, -0.44, 0.9),
             (-0.78, -0.40, 0.8), (-0.45, 0.80, 1.0), (0.40, 0.95, 1.2), (-0.10, 1.25, 0.8), (0.80, 1.35, 0.9), (-0.80, 1.10, 0.7),
             (-1.08, 0.22, 0.8), (1.06, 0.40, 0.7), (1.10, -0.28, 0.9), (-1.10, 0.95, 0.8), (1.05, 1.15, 0.9)]
    for i, (x, y, s) in enumerate(spots):
        for dx in (-SKY_W, 0, SKY_W):
            cx, cy = sky_x(x) + dx, sky_y(y)
            w, h = 420 * s, 150 * s
            if cx + w < 0 or cx - w > SKY_W:
                continue
            circles = cloud_circles(cx, cy, w, h, seed=40 + i)
            doc.add(fluffy([(a, b + h * 0.1, r) for a, b, r in circles], '#dfe6f5', stroke=None, opacity=0.9))
            doc.add(fluffy(circles, P.CLOUD, stroke='#b9c7e2', sw=3.5))
    return doc


# ----- intro mountains ----------------------------------------------------------------------------------

MW = WIDE


def ridge(rnd, w, base, peaks, height, jag=0.2):
    pts = [(0, base)]
    for i in range(peaks * 2 + 1):
        x = w * i / (peaks * 2)
        up = (i % 2 == 1)
        y = base - (height * rnd.uniform(0.7, 1.0) if up else height * rnd.uniform(0.25, 0.5 + jag))
        pts.append((x, y))
    pts.append((w, base))
    return pts


@picture('intro/mountains_far.png', 'intro', scale={'x': 0.6, 'y': 0.6}, position=(0, -0.22),
         note='"mountains_far" (p 0.4): hazy snow-capped range, 2.44 world units wide; transparent above the ridge')
def mountains_far():
    h = 648
    doc = Doc(MW, h)
    rnd = random.Random(21)
    pts = [(0, h)]
    n = 11
    for i in range(n * 2 + 1):
        x = MW * i / (n * 2)
        y = (70 + rnd.uniform(0, 90)) if i % 2 else (250 + rnd.uniform(0, 120))
        pts.append((x, y))
    pts.append((MW, h))
    doc.add(path(poly_d(pts), fill=doc.linear([(0, '#a99ad0'), (1, '#c9c3e6')]), sw=5))
    for i in range(1, n * 2, 2):
        x, y = pts[i + 1]
        doc.add(path(poly_d([(x - 60, y + 60), (x, y), (x + 58, y + 58), (x + 30, y + 72), (x + 6, y + 56), (x - 24, y + 76)]), fill=P.WHITE, stroke=P.OUTLINE, sw=4))
    doc.add(rect(0, h * 0.55, MW, h * 0.45, 0, fill=doc.linear([(0, '#e7e0f3', 0), (1, '#e7e0f3', 0.75)]), stroke=None))
    return doc


@picture('intro/mountains_near.png', 'intro', scale={'x': 0.5, 'y': 0.5}, position=(0, -0.26),
         note='"mountains_near" (p 0.7): rolling green hills with little trees, 2.44 world units wide')
def mountains_near():
    h = 540
    doc = Doc(MW, h)
    rnd = random.Random(23)
    for layer, (base, amp, col, seed) in enumerate(((200, 80, '#8fbf72', 1), (300, 70, '#76ad5c', 2))):
        pts = [(0, h)]
        for i in range(15):
            x = MW * i / 14
            pts.append((x, base - amp * (0.5 + 0.5 * math.sin(i * 1.7 + seed)) + rnd.uniform(-10, 10)))
        pts.append((MW, h))
        doc.add(path(smooth_d(pts, tension=0.8), fill=col, sw=5))
        for i in range(16):
            x = rnd.uniform(40, MW - 40)
            # the hill's height there, roughly
            yy = base - amp * (0.5 + 0.5 * math.sin(x / MW * 14 * 1.7 + seed)) + 40 + rnd.uniform(0, 60)
            s = rnd.uniform(0.7, 1.1) * (0.8 + 0.3 * layer)
            doc.add(path('M%s %s l0 %s' % (f(x), f(yy), f(-30 * s)), stroke=P.WOOD_DARK, sw=6))
            doc.add(path(poly_d([(x - 26 * s, yy - 24 * s), (x, yy - 100 * s), (x + 26 * s, yy - 24 * s)]), fill=P.LEAF_DARK if layer else '#5f9a52', sw=4))
    return doc


# ----- title --------------------------------------------------------------------------------------------------

@picture('title/logo.png', 'title', scale={'x': 0.47, 'y': 0.47}, position=(0, 0.2),
         note='"title_logo": the game\'s name')
def title_logo():
    w, h = 1300, 540
    doc = Doc(w, h)
    cx = w / 2
    # a vine arch with leaves and fruit
    doc.add(path('M120 330 Q650 40 1180 330', stroke=P.OUTLINE, sw=16))
    doc.add(path('M120 330 Q650 40 1180 330', stroke=P.STEM, sw=9))
    rnd = random.Random(3)
    for i in range(13):
        t = (i + 0.5) / 13
        x = (1 - t) ** 2 * 120 + 2 * (1 - t) * t * 650 + t * t * 1180
        y = (1 - t) ** 2 * 330 + 2 * (1 - t) * t * 40 + t * t * 330
        doc.add(icons.leaf(x, y, 46, 16, -90 + (40 if i % 2 else -40) + rnd.uniform(-15, 15), fill=P.LEAF if i % 2 else P.LEAF_LIGHT, sw=4))
    doc.add(icons.pumpkin(150, 370, 150, sw=5))
    doc.add(icons.dragonfruit(1160, 360, 130, sw=5))
    doc.add(icons.starfruit(380, 150, 80, sw=4, glow=True))
    doc.add(icons.mangosteen(930, 150, 76, sw=4))
    fill = doc.linear([(0, '#fff2b8'), (0.5, P.GOLD_LIGHT), (1, P.GOLD)])
    doc.add(text(cx + 6, 352, 'Corvale', 200, fill=P.OUTLINE, family='DejaVu Serif', weight='bold', stroke=P.OUTLINE, sw=22))
    doc.add(text(cx, 344, 'Corvale', 200, fill=fill, family='DejaVu Serif', weight='bold', stroke=P.OUTLINE, sw=10))
    doc.add(rect(cx - 250, 390, 500, 86, 43, fill=P.HAT, sw=6))
    doc.add(text(cx, 448, "Mirel's Garden", 54, fill=P.CREAM, family='DejaVu Serif', weight='bold', style_='italic'))
    for x, y, r in ((300, 300, 16), (1020, 280, 18), (cx + 300, 120, 12), (cx - 330, 110, 10)):
        doc.add(icons.sparkle_shape(x, y, r * 1.6, fill=P.WHITE, stroke=P.OUTLINE, sw=3))
    return doc


# ----- the letter ---------------------------------------------------------------------------------------------

LETTER = [
    ('Dear Mirel,', 'h'),
    ('The little garden on the floating isle is yours now.', ''),
    ('Stand by a corner, pick a seed, and tap the soil', ''),
    ('to sow it. Wave your wand for rain, and gather', ''),
    ('what grows: every harvest gives seeds back.', ''),
    ('', ''),
    ('Plants love company. Fill a corner with pumpkins,', ''),
    ('the whole garden with starfruit (they open only', ''),
    ('at night), the middle with dragonfruit, the four', ''),
    ('far corners with mangosteen... and see!', ''),
    ('', ''),
    ('You have three days and three nights.', ''),
    ('With love,', 'r'),
    ('Lola', 's'),
]


@picture('letter/letter.png', 'letter', scale={'x': 0.86, 'y': 0.86}, position=(0, 0.05),
         note='"letter_paper": Lola\'s letter; leave the lower right free for the continue button at (0.56, -0.40)')
def letter():
    w, h = 800, 930
    doc = Doc(w, h)
    rnd = random.Random(5)
    edge = []
    for i in range(40):
        t = i / 40
        if t < 0.25:
            edge.append((30 + (w - 60) * t / 0.25, 24 + rnd.uniform(-4, 4)))
        elif t < 0.5:
            edge.append((w - 30 + rnd.uniform(-4, 4), 24 + (h - 48) * (t - 0.25) / 0.25))
        elif t < 0.75:
            edge.append((w - 30 - (w - 60) * (t - 0.5) / 0.25, h - 24 + rnd.uniform(-4, 4)))
        else:
            edge.append((30 + rnd.uniform(-4, 4), h - 24 - (h - 48) * (t - 0.75) / 0.25))
    doc.add(path(poly_d([(x + 8, y + 10) for x, y in edge]), fill=P.WOOD_DARK, stroke=None, opacity=0.3))
    doc.add(path(poly_d(edge), fill=doc.linear([(0, '#fff8e6'), (1, '#f3ddb0')]), stroke=P.PAPER_EDGE, sw=4))
    doc.add(rect(30, 24, w - 60, h - 48, 0, fill=doc.radial([(0.6, '#d9b27a', 0), (1, '#d9b27a', 0.35)], r=0.75), stroke=None))
    # a pressed flower and a wax seal
    doc.add(icons.leaf(700, 90, 50, 16, -130, sw=3), icons.leaf(700, 90, 44, 14, -60, fill=P.LEAF_LIGHT, sw=3))
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        doc.add(circle(700 + math.cos(a) * 14, 80 + math.sin(a) * 14, 12, fill=P.ROSE, sw=3))
    doc.add(circle(700, 80, 9, fill=P.FLOWER_YELLOW, sw=3))
    y = 130
    for line_, kind in LETTER:
        if kind == 'h':
            doc.add(text(80, y, line_, 40, fill=P.INK, family='DejaVu Serif', weight='bold', style_='italic', anchor='start'))
            y += 64
        elif kind == 'r':
            y += 20
            doc.add(text(w - 290, y, line_, 30, fill=P.INK, family='DejaVu Serif', weight='normal', style_='italic', anchor='start'))
            y += 50
        elif kind == 's':
            doc.add(text(w - 250, y, line_, 52, fill=P.HAT, family='DejaVu Serif', weight='bold', style_='italic', anchor='start'))
            doc.add(path('M%s %s q60 18 150 -6' % (f(w - 256), f(y + 14)), stroke=P.HAT, sw=4))
        elif line_:
            doc.add(text(80, y, line_, 27, fill=P.INK, family='DejaVu Serif', weight='normal', style_='italic', anchor='start'))
            y += 42
        else:
            y += 22
    doc.add(circle(110, h - 110, 44, fill=P.SCARF, sw=4))
    doc.add(circle(110, h - 110, 30, fill='#c2453c', stroke='#8f2f28', sw=3))
    doc.add(text(110, h - 96, 'L', 40, fill='#f7c8b8', family='DejaVu Serif', weight='bold', style_='italic'))
    return doc


# ----- credits ---------------------------------------------------------------------------------------------------

@picture('credits/backdrop.png', 'credits', scale={'x': 1.1, 'y': 1.1}, position=(0, 0), depth=0,
         note='"credits_backdrop": opaque night-blue backdrop under the rolling text, 2.44 wide (past 21:9); also '
              '"letter_backdrop" under Lola\'s letter')
def credits_backdrop():
    w, h = WIDE, 1188
    doc = Doc(w, h)
    doc.add(rect(0, 0, w, h, 0, fill=doc.linear([(0, '#141a44'), (1, '#3a3478')]), stroke=None))
    rnd = random.Random(31)
    for i in range(200):
        doc.add(circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.choice([1.5, 2, 2.5, 3]), fill='#fff6dc', stroke=None, opacity=rnd.uniform(0.3, 0.9)))
    for x in range(-100, w + 200, 260):
        circles = cloud_circles(x, h - 60, 420, 150, seed=x)
        doc.add(fluffy(circles, '#514a8e', stroke=None))
    doc.add(vignette(doc, w, h, '#0b0f2a', 0.5))
    return doc


CREDITS = [
    ('logo', ''),
    ('gap', 180),
    ('head', 'A game by'), ('line', 'Orvane'),
    ('gap', 260),
    ('head', 'Starring'), ('line', 'Mirel, a young spell-caster'), ('line', 'Lola, who wrote the letter'), ('line', 'the drobble, who comes when it likes'),
    ('mirel', ''),
    ('gap', 200),
    ('head', 'The plants'), ('fruits', ''), ('line', 'pumpkin, starfruit, mangosteen, dragonfruit'),
    ('gap', 240),
    ('head', 'Game and engine'), ('line', 'written in C++ by the Corvale team'),
    ('gap', 200),
    ('head', 'Pictures'), ('line', 'drawn for this game as SVG'), ('line', 'by our own script'),
    ('gap', 200),
    ('head', 'Sounds and music'), ('line', 'synthesised by our own script'),
    ('gap', 200),
    ('head', 'Built with'), ('small', 'GLFW  *  GLEW  *  Dear ImGui  *  Lua'), ('small', 'RapidJSON  *  spdlog  *  fmt'),
    ('small', 'SOIL  *  OpenAL  *  libsndfile'), ('small', 'librsvg  *  the DejaVu fonts'), ('small', 'GoogleTest  *  Google Benchmark'),
    ('gap', 260),
    ('head', 'Thanks to'), ('line', 'everyone who waters a garden'), ('line', 'and everyone who plays'),
]


@picture('credits/credits_text.png', 'credits', scale={'x': 6.0, 'y': 6.0},
         note='"credits_text": 6 world units tall (h = 6, a 120 s roll); transparent, cream text with dark outlines. The '
              'last window-height (the last 1080 px) holds the closing line, so the roll ends on it')
def credits_text():
    w, h = 1080, 6480
    cx = w / 2
    start, end_of_blocks = 160, h - 1350

    def lay(doc, gap_scale):
        y = start
        for kind, value in CREDITS:
            if kind == 'gap':
                y += value * gap_scale
            elif kind == 'logo':
                doc.add(text(cx, y + 110, 'Corvale', 150, fill=P.GOLD_LIGHT, family='DejaVu Serif', weight='bold', stroke=P.OUTLINE, sw=14))
                doc.add(text(cx, y + 200, "Mirel's Garden", 56, fill=P.CREAM, family='DejaVu Serif', weight='bold', style_='italic', stroke=P.OUTLINE, sw=8))
                y += 240
            elif kind == 'head':
                doc.add(text(cx, y, value, 44, fill=P.GOLD_LIGHT, family='DejaVu Serif', weight='bold', stroke=P.OUTLINE, sw=8))
                doc.add(icons.leaf(cx - 230, y - 14, 40, 12, 180, sw=3) + icons.leaf(cx + 230, y - 14, 40, 12, 0, sw=3))
                y += 72
            elif kind == 'line':
                doc.add(text(cx, y, value, 38, fill=P.CREAM, family='DejaVu Serif', weight='normal', style_='italic', stroke=P.OUTLINE, sw=6))
                y += 56
            elif kind == 'small':
                doc.add(text(cx, y, value.replace('*', '\u00b7'), 32, fill=P.CREAM, family='DejaVu Serif', weight='normal', stroke=P.OUTLINE, sw=5))
                y += 48
            elif kind == 'fruits':
                y += 40
                for i, k in enumerate(('pumpkin', 'starfruit', 'mangosteen', 'dragonfruit')):
                    doc.add(icons.fruit(k, cx + (i - 1.5) * 180, y + 50, 120, sw=4))
                y += 170
            elif kind == 'mirel':
                from .mirel import figure, Pose
                doc.add(g(figure('front', Pose()), transform='translate(%s %s) scale(1.5)' % (f(cx - 96 * 1.5 - 120), f(y - 40))))
                doc.add(g(creatures.drobble(), transform='translate(%s %s) scale(1.2)' % (f(cx + 40), f(y + 60))))
                y += 330
        return y

    # spread the blocks over the roll: the gaps grow until the last block ends near the closing screen
    gaps = sum(v for k, v in CREDITS if k == 'gap')
    bare = lay(Doc(1, 1), 0.0)
    doc = Doc(w, h)
    y = lay(doc, (end_of_blocks - bare) / gaps)
    if y > h - 1300:
        raise SystemExit('credits text runs into the closing screen: %d' % y)
    # the closing screen: the last 1080 px
    end = h - 540
    doc.add(text(cx, end - 20, 'Thank you for playing!', 70, fill=P.GOLD_LIGHT, family='DejaVu Serif', weight='bold', stroke=P.OUTLINE, sw=10))
    doc.add(icons.pumpkin(cx - 200, end + 110, 90, sw=4) + icons.starfruit(cx - 66, end + 110, 80, sw=4) +
            icons.mangosteen(cx + 66, end + 110, 76, sw=4) + icons.dragonfruit(cx + 200, end + 110, 90, sw=4))
    return doc
