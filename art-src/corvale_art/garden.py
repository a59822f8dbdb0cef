"""The garden: the floating island under the grid (with dry soil where the tiles lie),
the wet soil tile, the big pumpkin, the atmosphere overlay and the empty placeholder."""
import math
import random

from . import palette as P
from . import icons
from .registry import picture
from .svg import Doc, path, circle, ellipse, rect, g, smooth_d, poly_d, f, PX, blob, cloud_d

# The island picture covers this world rectangle.
X0, X1, Y0, Y1 = -0.86, 0.86, -0.50, 0.55
GW, GH = int(round((X1 - X0) * PX)), int(round((Y1 - Y0) * PX))

# The grid of the contract: tile (c, r) has its top corner at (0.09 (c - r), 0.30 - 0.045 (c + r)).
SPREAD_X, SPREAD_Y, TOP = 0.09, 0.045, 0.30
# Where Mirel's feet are when she stands at a corner (corner position - 0.044, see mirel.py).
FEET_DROP = 0.044
CORNERS = {'N': (0, 0.34), 'E': (0.53, 0.075), 'S': (0, -0.20), 'W': (-0.53, 0.075)}
# Left of the inventory, clear of the cliff: inside what a 4:3 screen shows.
DROBBLE = (-0.51, -0.27)


def X(x):
    return (x - X0) * PX


def Y(y):
    return (Y1 - y) * PX


def pt(x, y):
    return (X(x), Y(y))


def cell(c, r, inset=0.0):
    """The diamond of cell (c, r) in picture pixels, shrunk by inset world units."""
    tx, ty = SPREAD_X * (c - r), TOP - SPREAD_Y * (c + r)
    cx, cy = tx, ty - SPREAD_Y
    pts = [(tx, ty), (tx + SPREAD_X, cy), (tx, ty - 2 * SPREAD_Y), (tx - SPREAD_X, cy)]
    if inset:
        pts = [(cx + (x - cx) * (1 - inset), cy + (y - cy) * (1 - inset)) for x, y in pts]
    return [pt(x, y) for x, y in pts]


def is_path(c, r):
    return c == 2 or r == 2


def island_rim(rnd):
    """The grass top: a wavy diamond."""
    top, right, bottom, left = (0, 0.475), (0.80, 0.075), (0, -0.325), (-0.80, 0.075)
    pts = []
    for a, b in ((top, right), (right, bottom), (bottom, left), (left, top)):
        for i in range(6):
            t = i / 6
            x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            pts.append((x + rnd.uniform(-0.008, 0.008), y + rnd.uniform(-0.008, 0.008)))
    return pts


@picture('garden/ground.png', 'garden', scale={'x': round(GH / PX, 4), 'y': round(GH / PX, 4)},
         position=(0, round((Y0 + Y1) / 2, 4)), depth=0,
         note='"garden_ground": the floating island under the grid. Drawn for the contract\'s geometry: grid offset '
              '(0, 0.3), spread (0.09, 0.045), 5 x 5 with path cells on row and column 2; the 16 soil cells are dry '
              'soil (the tiles\' wet soil shows over them with alpha 0.5 to 1). A trodden footpath joins the corners '
              'N (0, 0.34), E (0.53, 0.075), S (0, -0.20), W (-0.53, 0.075) where Mirel\'s feet stand; a small '
              'empty islet waits at the drobble\'s place (-0.51, -0.27)')
def ground():
    rnd = random.Random(7)
    doc = Doc(GW, GH)
    rim = island_rim(rnd)
    rim_px = [pt(x, y) for x, y in rim]

    # --- the underside: earth and rock hanging below the lower rim edges
    under = [pt(-0.79, 0.075), pt(-0.79, 0.06)]
    n = 16
    for i in range(1, n):
        x = -0.80 + 1.60 * i / n
        depth = 0.09 + 0.17 * (1 - abs(x) / 0.80) ** 1.4
        rim_y = 0.075 - 0.40 * (1 - abs(x) / 0.80)
        under.append(pt(x + rnd.uniform(-0.01, 0.01), rim_y - depth - rnd.uniform(0, 0.03) * (1 - abs(x))))
    under += [pt(0.79, 0.06), pt(0.79, 0.075)]
    earth = doc.linear([(0, '#b07a52'), (0.5, '#8c5b3e'), (1, '#5d3b2c')])
    doc.add(path(smooth_d(under, tension=0.7), fill=earth, sw=5))
    # rock strata and stones in the cliff
    for i in range(26):
        x = rnd.uniform(-0.7, 0.7)
        rim_y = 0.075 - 0.40 * (1 - abs(x) / 0.80)
        depth = 0.09 + 0.17 * (1 - abs(x) / 0.80) ** 1.4
        y = rim_y - rnd.uniform(0.03, depth * 0.85)
        doc.add(blob(X(x), Y(y), rnd.uniform(10, 26), rnd.uniform(7, 15), n=7, jitter=0.2, seed=i,
                     fill=rnd.choice([P.ROCK, P.ROCK_DARK, '#b89a80']), sw=3))
    # hanging roots
    for i in range(9):
        x = rnd.uniform(-0.6, 0.6)
        rim_y = 0.075 - 0.40 * (1 - abs(x) / 0.80)
        y0 = rim_y - 0.02
        length = rnd.uniform(0.06, 0.14)
        x0, yy0 = pt(x, y0)
        d = 'M%s %s q%s %s %s %s t%s %s' % (f(x0), f(yy0), f(rnd.uniform(-20, 20)), f(length * PX * 0.5), f(rnd.uniform(-10, 10)),
                                          f(length * PX * 0.6), f(rnd.uniform(-15, 15)), f(length * PX * 0.4))
        doc.add(path(d, stroke=P.WOOD_DARK, sw=4))
    # --- grass top with a darker lip along the lower edges
    lip = [(x, y - 0.018) for x, y in rim]
    doc.add(path(smooth_d([pt(x, y) for x, y in lip], tension=0.6), fill=P.GRASS_DEEP, sw=5))
    grass = doc.linear([(0, P.GRASS_LIGHT), (0.6, P.GRASS), (1, P.GRASS_DARK)], x1=0, y1=0, x2=0, y2=1)
    doc.add(path(smooth_d(rim_px, tension=0.6), fill=grass, sw=5))
    # grass tufts
    for i in range(70):
        x, y = rnd.uniform(-0.75, 0.75), rnd.uniform(-0.3, 0.46)
        if abs(x) / 0.78 + abs(y - 0.075) / 0.38 > 0.95:
            continue
        if abs(x) / 0.47 + abs(y - 0.075) / 0.235 < 1.05:
            continue
        px, py = pt(x, y)
        doc.add(path('M%s %s l-4 -9 M%s %s l1 -12 M%s %s l5 -8' % (f(px - 4), f(py), f(px), f(py), f(px + 4), f(py)), stroke=P.GRASS_DARK, sw=2.5))

    # --- the footpath ring through Mirel's standing places
    feet = {k: (x, y - FEET_DROP) for k, (x, y) in CORNERS.items()}
    ring = [pt(*feet['N']), pt(*feet['E']), pt(*feet['S']), pt(*feet['W'])]
    ring_d = poly_d(ring)
    doc.add(path(ring_d, stroke='#c9a877', sw=62, opacity=1))
    doc.add(path(ring_d, stroke='#e8d3a4', sw=50))
    for k, (x, y) in feet.items():
        doc.add(ellipse(X(x), Y(y), 64, 30, fill='#e8d3a4', stroke='#c9a877', sw=4))
    for i in range(60):
        a, b = rnd.randrange(4), rnd.random()
        p0, p1 = ring[a], ring[(a + 1) % 4]
        x, y = p0[0] + (p1[0] - p0[0]) * b + rnd.uniform(-18, 18), p0[1] + (p1[1] - p0[1]) * b + rnd.uniform(-10, 10)
        doc.add(ellipse(x, y, rnd.uniform(3, 6), rnd.uniform(2, 4), fill='#c9a877', stroke=None))

    # --- the raised bed: a wooden frame around the grid's diamond
    top, right, bottom, left = pt(0, TOP), pt(0.45, 0.075), pt(0, -0.15), pt(-0.45, 0.075)
    k = 0.016 * PX  # frame width in pixels
    outer = [(top[0], top[1] - k), (right[0] + 2 * k, right[1]), (bottom[0], bottom[1] + k), (left[0] - 2 * k, left[1])]
    side = [outer[3], outer[2], outer[1], (outer[1][0], outer[1][1] + 22), (outer[2][0], outer[2][1] + 22), (outer[3][0], outer[3][1] + 22)]
    doc.add(path(poly_d([(p[0], p[1] + 26) for p in outer]), fill=P.GRASS_DEEP, stroke=None, opacity=0.3))
    doc.add(path(poly_d(side), fill=P.WOOD_DARK, sw=4))
    for i in range(1, 8):
        t = i / 8
        for a, b in ((side[0], side[1]), (side[1], side[2])):
            x = a[0] + (b[0] - a[0]) * t
            y = a[1] + (b[1] - a[1]) * t
            doc.add(path('M%s %s l0 22' % (f(x), f(y)), stroke=P.OUTLINE, sw=2.5, opacity=0.6))
    doc.add(path(poly_d(outer), fill=P.WOOD, sw=4))
    doc.add(path(poly_d([top, right, bottom, left]), fill=P.SOIL_DRY_DARK, sw=3))

    # --- the 25 cells: dry soil, or flagstones on the paths
    for c in range(5):
        for r in range(5):
            pts = cell(c, r)
            if is_path(c, r):
                doc.add(path(poly_d(pts), fill='#d8c7a6', stroke=None))
                stone = cell(c, r, inset=0.12)
                doc.add(path(smooth_d(stone, tension=0.25), fill=rnd.choice([P.STONE, '#eadfca', '#d9ccb2']), stroke=P.STONE_DARK, sw=3))
            else:
                soil = cell(c, r, inset=0.04)
                doc.add(path(poly_d(soil), fill=P.SOIL_DRY, stroke=P.SOIL_DRY_DARK, sw=2))
                cx = sum(x for x, _ in soil) / 4
                cy = sum(y for _, y in soil) / 4
                for j in range(7):
                    dx, dy = rnd.uniform(-50, 50), rnd.uniform(-18, 18)
                    if abs(dx) / 80 + abs(dy) / 40 < 0.8:
                        doc.add(ellipse(cx + dx, cy + dy, rnd.uniform(2, 4), rnd.uniform(1.5, 2.5), fill=P.SOIL_DRY_DARK, stroke=None))
                for j in (-1, 1):
                    doc.add(path('M%s %s l%s %s' % (f(cx - 30 + j * 10), f(cy + j * 8 - 8), f(45), f(22)), stroke='#e2c295', sw=3, opacity=0.8))

    # --- decorations off the walkways
    def flower(x, y, colour, s=1.0):
        px, py = pt(x, y)
        out = [path('M%s %s l0 %s' % (f(px), f(py), f(-14 * s)), stroke=P.STEM, sw=3)]
        for i in range(5):
            a = math.radians(72 * i - 90)
            out.append(circle(px + math.cos(a) * 6 * s, py - 16 * s + math.sin(a) * 6 * s, 5 * s, fill=colour, sw=2))
        out.append(circle(px, py - 16 * s, 4 * s, fill=P.FLOWER_YELLOW, sw=2))
        return ''.join(out)

    def bush(x, y, s=1.0, seed=1):
        px, py = pt(x, y)
        out = [ellipse(px, py + 4, 55 * s, 14 * s, fill=P.GRASS_DEEP, stroke=None, opacity=0.35)]
        for i, (ox, oy, rr) in enumerate(((-30, -22, 30), (28, -20, 32), (0, -42, 36))):
            out.append(blob(px + ox * s, py + oy * s, rr * s, rr * 0.85 * s, n=8, jitter=0.1, seed=seed + i, fill=P.LEAF if i < 2 else P.LEAF_LIGHT, sw=4))
        for i in range(3):
            out.append(circle(px + rnd.uniform(-35, 35) * s, py - rnd.uniform(15, 55) * s, 5 * s, fill=P.ROSE, sw=2))
        return ''.join(out)

    def tree(x, y, s=1.0):
        px, py = pt(x, y)
        out = [ellipse(px, py + 4, 70 * s, 18 * s, fill=P.GRASS_DEEP, stroke=None, opacity=0.35),
               path('M%s %s l8 -110 l12 0 l8 110 Z' % (f(px - 14 * s), f(py)), fill=P.WOOD, sw=4)]
        for i, (ox, oy, rr, col) in enumerate(((-45, -140, 52, P.LEAF_DARK), (45, -135, 50, P.LEAF_DARK), (0, -185, 62, P.LEAF), (-20, -150, 45, P.LEAF), (30, -160, 42, P.LEAF_LIGHT))):
            out.append(blob(px + ox * s, py + oy * s, rr * s, rr * 0.9 * s, n=9, jitter=0.09, seed=30 + i, fill=col, sw=4))
        for ox, oy in ((-30, -170), (25, -195), (40, -140), (-50, -130)):
            out.append(icons.pumpkin(px + ox * s, py + oy * s, 20 * s, sw=2, stem=False) if False else circle(px + ox * s, py + oy * s, 7 * s, fill=P.SCARF, sw=2))
        return ''.join(out)

    def mushroom(x, y, s=1.0):
        px, py = pt(x, y)
        return (rect(px - 5 * s, py - 16 * s, 10 * s, 16 * s, 4, fill=P.CREAM, sw=2.5) +
                path('M%s %s q%s %s %s 0 Z' % (f(px - 16 * s), f(py - 14 * s), f(16 * s), f(-26 * s), f(32 * s)), fill=P.SCARF, sw=2.5) +
                circle(px - 5 * s, py - 22 * s, 3 * s, fill=P.WHITE, stroke=None) + circle(px + 6 * s, py - 20 * s, 2.5 * s, fill=P.WHITE, stroke=None))

    def stone(x, y, s=1.0, seed=1):
        px, py = pt(x, y)
        return blob(px, py, 18 * s, 11 * s, n=7, jitter=0.15, seed=seed, fill=P.STONE, stroke=P.OUTLINE, sw=3)

    doc.add(bush(0.40, 0.30, 0.8, seed=21))
    doc.add(bush(0.62, 0.22, 0.55, seed=25))
    doc.add(bush(-0.36, 0.30, 0.9, seed=3))
    doc.add(bush(0.70, 0.10, 0.7, seed=8))
    doc.add(bush(-0.70, 0.06, 0.75, seed=12))
    doc.add(mushroom(-0.64, 0.15), mushroom(-0.61, 0.13, 0.7), mushroom(0.64, -0.02, 0.8))
    for i, (x, y) in enumerate(((-0.24, 0.39), (0.16, 0.42), (-0.12, 0.43), (0.26, -0.17), (-0.30, -0.15), (0.58, 0.18), (-0.56, -0.03), (0.05, -0.29), (-0.10, -0.28))):
        doc.add(flower(x, y, [P.ROSE, P.CREAM, '#b9a3e3'][i % 3], 0.9))
    for i, (x, y) in enumerate(((0.34, -0.10), (-0.38, -0.08), (0.6, 0.02), (-0.2, 0.35))):
        doc.add(stone(x, y, 0.8, seed=40 + i))

    # --- the drobble's islet
    ix, iy = DROBBLE[0], DROBBLE[1] - 0.05
    px, py = pt(ix, iy)
    doc.add(path('M%s %s Q%s %s %s %s Q%s %s %s %s Z' % (f(px - 78), f(py), f(px - 50), f(py + 60), f(px + 4), f(py + 95),
                                                          f(px + 50), f(py + 55), f(px + 78), f(py)), fill=earth, sw=4))
    doc.add(blob(px - 10, py + 40, 14, 10, n=7, jitter=0.2, seed=2, fill=P.ROCK, sw=3))
    doc.add(ellipse(px, py, 82, 24, fill=P.GRASS, sw=4))
    doc.add(flower(ix + 0.05, iy + 0.005, P.ROSE, 0.7))
    return doc


@picture('garden/soil.png', 'garden', scale={'x': 0.18, 'y': 0.18}, depth=2,
         note='tile soil ("plant" archetype sprite): wet soil; the 0.18 x 0.09 diamond fills the lower half, its top '
              'corner at the picture centre. Its alpha shows the wetness (0.5 dry to 1 wet)')
def soil():
    s = 192
    doc = Doc(s, s)
    pts = [(96, 99), (188, 144), (96, 189), (4, 144)]
    doc.add(path(poly_d(pts), fill=doc.linear([(0, P.SOIL_WET_LIGHT), (1, P.SOIL_WET)]), stroke=P.SOIL_WET_DARK, sw=3))
    # furrows along one diagonal
    for k in (-0.5, 0.0, 0.5):
        a = (96 + 92 * (k * 0.5 + 0.25) - 46 + 46 * k, 0)
        x0, y0 = 96 - 46 + 46 * k + 46 * 0.0, 0
    for k in (0.25, 0.5, 0.75):
        # from the upper-left edge to the lower-right edge
        sx, sy = 96 + (4 - 96) * k, 99 + (144 - 99) * k
        ex, ey = 188 + (96 - 188) * k, 144 + (189 - 144) * k
        sx, sy, ex, ey = sx + (ex - sx) * 0.12, sy + (ey - sy) * 0.12, ex - (ex - sx) * 0.12, ey - (ey - sy) * 0.12
        doc.add(path('M%s %s L%s %s' % (f(sx), f(sy + 3), f(ex), f(ey + 3)), stroke=P.SOIL_WET_LIGHT, sw=5))
        doc.add(path('M%s %s L%s %s' % (f(sx), f(sy), f(ex), f(ey)), stroke=P.SOIL_WET_DARK, sw=4))
    rnd = random.Random(3)
    for i in range(10):
        x, y = rnd.uniform(40, 152), rnd.uniform(120, 170)
        if abs(x - 96) / 88 + abs(y - 144) / 42 < 0.8:
            doc.add(circle(x, y, rnd.uniform(1.5, 2.5), fill='#9a6a48', stroke=None))
    return doc


@picture('garden/big_pumpy.png', 'garden', scale={'x': 0.30, 'y': 0.30}, depth=3,
         note='"big_pumpy" archetype: the giant pumpkin over a quadrant; its base is near the bottom of the picture')
def big_pumpy():
    s = 324
    doc = Doc(s, s)
    doc.add(circle(162, 180, 150, fill=doc.radial([(0, P.GOLD_LIGHT, 0.7), (0.6, P.GOLD_LIGHT, 0.25), (1, P.GOLD_LIGHT, 0)]), stroke=None))
    doc.add(ellipse(162, 296, 120, 18, fill=P.SOIL_WET_DARK, stroke=None, opacity=0.35))
    doc.add(icons.round_leaf(70, 270, 60, 170, sw=4), icons.round_leaf(255, 272, 58, 10, sw=4))
    doc.add(icons.pumpkin(162, 198, 250, sw=6))
    doc.add(path('M150 95 q-40 -20 -60 5 q-10 15 5 20', stroke=P.STEM, sw=5))
    for x, y, r in ((50, 80, 14), (280, 110, 11), (250, 40, 9), (80, 150, 8)):
        doc.add(icons.sparkle_shape(x, y, r * 1.4, fill=P.WHITE, stroke=P.OUTLINE, sw=2))
    return doc


@picture('garden/atmosphere.png', 'garden', scale={'x': 1.4, 'y': 1.2}, position=(0, 0), depth=40,
         note='"atmospheric_scattering": flat dark blue, stretched past 21:9 by its scale; the day system sets its alpha')
def atmosphere():
    return Doc(192, 108, background='#1c2658')


@picture('garden/empty.png', 'garden', scale={'x': 0.15, 'y': 0.15},
         note='transparent placeholder for "garden_zidedid" until the drobble arrives')
def empty():
    return Doc(16, 16)
