"""Buttons (each with its hover picture), the pointer's eight frames, the garden's
interface (seed packets, inventory panel, spell and arrow buttons, gem, the counters'
dark plates, the tutorial's note), the debug buttons, the storybook digits and the
black overlay.

The garden's interface keeps within |x| <= 0.59, |y| <= 0.49, what 5:4 and 4:3 screens
show: a column of controls right of the grid, the inventory along the bottom."""
import math

from . import palette as P
from . import icons
from .registry import picture
from .svg import Doc, path, circle, ellipse, rect, g, text, sheet, smooth_d, poly_d, f, PX


# ----- building blocks ------------------------------------------------------------------

def plaque(doc, w, h, hover, rx=None, pad=6, fill=None):
    """A rounded wooden-rimmed plaque filling a w x h picture (pad pixels of air)."""
    rx = rx if rx is not None else (h - 2 * pad) * 0.42
    x, y, ww, hh = pad, pad, w - 2 * pad, h - 2 * pad
    out = []
    if hover:
        out.append(rect(x - 3, y - 3, ww + 6, hh + 6, rx + 3, fill='none', stroke=P.BUTTON_GLOW, sw=6, opacity=0.9))
    out.append(rect(x + 2, y + 5, ww - 4, hh - 4, rx, fill=P.WOOD_DARK, stroke=None, opacity=0.35))
    rim = doc.linear([(0, P.WOOD_LIGHT), (1, P.WOOD_DARK)])
    out.append(rect(x, y, ww, hh - 3, rx, fill=rim, sw=4))
    inner_fill = fill or doc.linear([(0, P.BUTTON_HOVER if hover else P.BUTTON_LIGHT), (1, P.GOLD_LIGHT if hover else P.BUTTON)])
    inset = max(6, hh * 0.1)
    out.append(rect(x + inset, y + inset, ww - 2 * inset, hh - 3 - 2 * inset, max(2, rx - inset), fill=inner_fill, stroke=P.OUTLINE_SOFT, sw=2))
    # a shine along the top
    out.append(rect(x + inset + rx * 0.3, y + inset + 3, ww - 2 * inset - rx * 0.6, (hh - 2 * inset) * 0.18, (hh - 2 * inset) * 0.09,
                    fill=P.WHITE, stroke=None, opacity=0.55))
    if hover:
        for sx in (x + inset + 2, x + ww - inset - 2):
            pass
    return ''.join(out)


def sprig(cx, cy, s, flip=False):
    """Two little leaves, the hover mark on plaques."""
    k = -1 if flip else 1
    return (icons.leaf(cx, cy, s, s * 0.32, -90 - 35 * k, sw=2.5) + icons.leaf(cx, cy, s * 0.8, s * 0.28, -90 + 25 * k, fill=P.LEAF_LIGHT, sw=2.5))


def label_button(w, h, label, hover, size=None, icon=None):
    doc = Doc(w, h)
    doc.add(plaque(doc, w, h, hover))
    size = size or h * 0.42
    tx = w / 2
    if icon:
        tx += h * 0.22
    doc.add(text(tx, h / 2 + size * 0.34, label, size, fill=P.INK, family='DejaVu Serif', weight='bold',
                 stroke=P.WHITE if hover else None, sw=3 if hover else 0))
    if icon:
        doc.add(icon(h * 0.62, h / 2 - 2, h * 0.5))
    if hover:
        doc.add(icons.sparkle_shape(w - h * 0.32, h * 0.36, h * 0.13, fill=P.GOLD_LIGHT, stroke=P.OUTLINE, sw=2))
        doc.add(icons.sparkle_shape(h * 0.3, h * 0.64, h * 0.09, fill=P.GOLD_LIGHT, stroke=P.OUTLINE, sw=2))
    return doc


def round_button(size, hover, draw_icon, face=None):
    doc = Doc(size, size)
    c = size / 2
    r = c - 8
    if hover:
        doc.add(circle(c, c, r + 4, fill='none', stroke=P.BUTTON_GLOW, sw=7, opacity=0.9))
    doc.add(circle(c + 1, c + 4, r, fill=P.WOOD_DARK, stroke=None, opacity=0.35))
    doc.add(circle(c, c, r, fill=doc.linear([(0, P.WOOD_LIGHT), (1, P.WOOD_DARK)]), sw=4))
    inner = face or doc.linear([(0, P.BUTTON_HOVER if hover else P.BUTTON_LIGHT), (1, P.GOLD_LIGHT if hover else P.BUTTON)])
    doc.add(circle(c, c, r * 0.8, fill=inner, stroke=P.OUTLINE_SOFT, sw=2))
    doc.add(ellipse(c, c - r * 0.5, r * 0.45, r * 0.13, fill=P.WHITE, stroke=None, opacity=0.5))
    doc.add(draw_icon(c, c, r * 0.8))
    if hover:
        doc.add(icons.sparkle_shape(c + r * 0.72, c - r * 0.72, r * 0.2, fill=P.GOLD_LIGHT, stroke=P.OUTLINE, sw=2))
    return doc


def scale_of(h):
    return round(h / PX, 4)


def sprite_scale(h):
    s = scale_of(h)
    return {'x': s, 'y': s}


# ----- icons for the garden buttons -----------------------------------------------------------

def pause_icon(cx, cy, r):
    w, h = r * 0.22, r * 0.9
    return rect(cx - w * 1.9, cy - h / 2, w * 1.3, h, w * 0.4, fill=P.WOOD_DARK, sw=3) + \
        rect(cx + w * 0.6, cy - h / 2, w * 1.3, h, w * 0.4, fill=P.WOOD_DARK, sw=3)


def rain_icon(cx, cy, r):
    from .svg import cloud_d
    out = [path(cloud_d(cx, cy - r * 0.22, r * 1.35, r * 0.62, bumps=3, seed=5), fill=P.RAIN_CLOUD, sw=3.5)]
    for i, ox in enumerate((-0.42, 0.0, 0.42)):
        out.append(icons.droplet(cx + ox * r, cy + r * 0.45 + (i % 2) * r * 0.12, r * 0.32, sw=2.5))
    return ''.join(out)


def harvest_icon(cx, cy, r):
    """A woven basket with fruit peeking out."""
    out = [icons.pumpkin(cx - r * 0.25, cy - r * 0.2, r * 0.62, sw=2.5, leafy=False),
           icons.mangosteen(cx + r * 0.28, cy - r * 0.25, r * 0.48, sw=2.5)]
    bw, bh = r * 0.8, r * 0.5
    top = cy
    out.append(path('M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z' % (
        f(cx - bw), f(top), f(cx + bw), f(top), f(cx + bw * 0.9), f(top + bh), f(cx + bw * 0.65), f(top + bh * 1.35),
        f(cx - bw * 0.65), f(top + bh * 1.35), f(cx - bw * 0.9), f(top + bh), f(cx - bw), f(top)), fill=P.WOOD_LIGHT, sw=3.5))
    for k in (0.35, 0.7):
        out.append(path('M%s %s L%s %s' % (f(cx - bw * (0.95 - k * 0.3)), f(top + bh * 1.35 * k), f(cx + bw * (0.95 - k * 0.3)), f(top + bh * 1.35 * k)), stroke=P.WOOD_DARK, sw=2.5))
    for k in (-0.5, 0, 0.5):
        out.append(path('M%s %s L%s %s' % (f(cx + bw * k), f(top + 3), f(cx + bw * k * 0.8), f(top + bh * 1.3)), stroke=P.WOOD_DARK, sw=2.5))
    out.append(rect(cx - bw * 1.08, top - r * 0.1, bw * 2.16, r * 0.2, r * 0.1, fill=P.WOOD, sw=3.5))
    return ''.join(out)


def arrow_icon(direction):
    ang = {'n': -90, 'e': 0, 's': 90, 'w': 180}[direction]

    def draw(cx, cy, r):
        pts = [(r * 0.75, 0), (0.0, -r * 0.62), (0.0, -r * 0.26), (-r * 0.62, -r * 0.26), (-r * 0.62, r * 0.26), (0.0, r * 0.26), (0.0, r * 0.62)]
        d = smooth_d(pts, tension=0.12)
        return g(path(d, fill=P.LEAF, sw=4) + path('M%s %s L%s %s' % (f(-r * 0.45), f(-r * 0.08), f(r * 0.25), f(-r * 0.08)), stroke=P.LEAF_LIGHT, sw=4),
                 transform='translate(%s %s) rotate(%s)' % (f(cx), f(cy), ang))
    return draw


def drop_icon(cx, cy, r):
    """Let go of the seed: a seed with a cross."""
    out = [icons.seed(cx - r * 0.1, cy, r * 0.9, 'pumpkin', sw=2.5, angle=-30)]
    k = r * 0.32
    out.append(path('M%s %s L%s %s M%s %s L%s %s' % (f(cx + r * 0.05), f(cy + r * 0.05), f(cx + r * 0.05 + 2 * k), f(cy + r * 0.05 + 2 * k),
                                                     f(cx + r * 0.05 + 2 * k), f(cy + r * 0.05), f(cx + r * 0.05), f(cy + r * 0.05 + 2 * k)), stroke=P.OUTLINE, sw=9))
    out.append(path('M%s %s L%s %s M%s %s L%s %s' % (f(cx + r * 0.05), f(cy + r * 0.05), f(cx + r * 0.05 + 2 * k), f(cy + r * 0.05 + 2 * k),
                                                     f(cx + r * 0.05 + 2 * k), f(cy + r * 0.05), f(cx + r * 0.05), f(cy + r * 0.05 + 2 * k)), stroke=P.SCARF, sw=5))
    return ''.join(out)


# ----- title, letter --------------------------------------------------------------------

for _name, _label, _y in (('start', 'Start', -0.10), ('credits', 'Credits', -0.23), ('quit', 'Quit', -0.36)):
    picture('title/%s.png' % _name, 'title', scale=sprite_scale(120), position=(0, _y), hover=True,
            note='title button (menu_title_ui)')(lambda hover, _label=_label: label_button(432, 120, _label, hover, size=54))

picture('letter/continue.png', 'letter', scale=sprite_scale(110), position=(0.15, -0.30), hover=True,
        note='"letter_continue_button": on the letter, under the signature')(lambda hover: label_button(380, 110, 'Continue', hover, size=46))


# ----- garden interface --------------------------------------------------------------------

picture('ui/pause.png', 'garden_ui', scale=sprite_scale(108), position=(0.52, 0.40), hover=True,
        note='"pause_button" (esc)')(lambda hover: round_button(108, hover, pause_icon))
picture('ui/water.png', 'garden_ui', scale={'x': 0.12, 'y': 0.12}, position=(0.395, -0.395), hover=True,
        note='"water_button" (W): casts the rain spell')(lambda hover: round_button(150, hover, rain_icon))
picture('ui/harvest.png', 'garden_ui', scale={'x': 0.12, 'y': 0.12}, position=(0.52, -0.395), hover=True,
        note='"harvest_button" (H)')(lambda hover: round_button(150, hover, harvest_icon))
for _d, _pos in (('n', (0.47, -0.09)), ('e', (0.54, -0.16)), ('s', (0.47, -0.23)), ('w', (0.40, -0.16))):
    picture('ui/arrow_%s.png' % _d, 'garden_ui', scale=sprite_scale(96), position=_pos, hover=True,
            note='corner button "go_%s" (arrow key)' % {'n': 'north', 'e': 'east', 's': 'south', 'w': 'west'}[_d])(
        lambda hover, _d=_d: round_button(96, hover, arrow_icon(_d)))
picture('ui/drop.png', 'garden_ui', scale=sprite_scale(84), position=(0.295, -0.395), hover=True,
        note='"drop_held_item" (optional)')(lambda hover: round_button(84, hover, drop_icon))

INVENTORY = (-0.08, -0.395)
SEED_X = {k: round(INVENTORY[0] + x, 4) for k, x in
          (('pumpkin', -0.21), ('starfruit', -0.07), ('mangosteen', 0.07), ('dragonfruit', 0.21))}
PACKET = {'pumpkin': '#f6c48a', 'starfruit': '#f7e38a', 'mangosteen': '#d8b2cf', 'dragonfruit': '#f6b0c8'}


def seed_packet(kind, hover, size=140):
    """A seed packet showing its fruit: the inventory button of one plant type."""
    doc = Doc(size, size)
    w, h = size * 0.72, size * 0.86
    x0, y0 = (size - w) / 2, (size - h) / 2 + 2
    if hover:
        doc.add(rect(x0 - 5, y0 - 5, w + 10, h + 10, 16, fill='none', stroke=P.BUTTON_GLOW, sw=7, opacity=0.9))
    doc.add(rect(x0 + 2, y0 + 5, w, h, 10, fill=P.WOOD_DARK, stroke=None, opacity=0.3))
    body = doc.linear([(0, P.WHITE if hover else P.CREAM), (1, PACKET[kind])])
    # the packet with its folded, zig-zag top
    zig = [(x0, y0 + 12)]
    n = 7
    for i in range(n + 1):
        zig.append((x0 + w * i / n, y0 + (0 if i % 2 else 10)))
    zig += [(x0 + w, y0 + 12), (x0 + w, y0 + h - 10), (x0 + w - 10, y0 + h), (x0 + 10, y0 + h), (x0, y0 + h - 10)]
    doc.add(path(poly_d(zig), fill=body, sw=4))
    doc.add(path('M%s %s L%s %s' % (f(x0 + 6), f(y0 + 22), f(x0 + w - 6), f(y0 + 22)), stroke=P.OUTLINE_SOFT, sw=2.5, opacity=0.8))
    doc.add(circle(size / 2, y0 + h * 0.55, w * 0.38, fill=P.WHITE, stroke=P.OUTLINE_SOFT, sw=2.5, opacity=0.9))
    doc.add(icons.fruit(kind, size / 2, y0 + h * 0.57, w * (0.62 if kind != 'dragonfruit' else 0.6), sw=3))
    if hover:
        doc.add(icons.sparkle_shape(x0 + w - 6, y0 + 26, 11, fill=P.GOLD_LIGHT, stroke=P.OUTLINE, sw=2))
    return doc


for _k in ('pumpkin', 'starfruit', 'mangosteen', 'dragonfruit'):
    picture('ui/seed_%s.png' % _k, 'garden_ui', scale=sprite_scale(140), position=(SEED_X[_k], INVENTORY[1] + 0.01), hover=True,
            note='"%s_plant_inventory_button", a child of "inventory"' % _k)(lambda hover, _k=_k: seed_packet(_k, hover))


@picture('ui/inventory_panel.png', 'garden_ui', scale=sprite_scale(200), position=INVENTORY,
         note='"inventory": the seed packets sit 0.01 above it at -0.21, -0.07, 0.07, 0.21 from its middle; each '
              'count (two digits on a "ui/count_badge.png") at the lower right corner of its packet. Its opaque board '
              'hides "tutorial_hint" whenever the inventory shows')
def inventory_panel():
    w, h = 720, 200
    doc = Doc(w, h)
    doc.add(rect(10, 16, w - 20, h - 22, 44, fill=P.WOOD_DARK, stroke=None, opacity=0.35))
    doc.add(rect(8, 8, w - 16, h - 22, 44, fill=doc.linear([(0, P.WOOD_LIGHT), (1, P.WOOD)]), sw=4))
    doc.add(rect(24, 22, w - 48, h - 50, 32, fill=doc.linear([(0, '#fff0cf'), (1, P.PAPER_DARK)]), stroke=P.OUTLINE_SOFT, sw=2.5))
    for i in range(4):
        cx = w / 2 + (-0.21 + 0.14 * i) * PX
        doc.add(ellipse(cx, h / 2 + 40, 56, 12, fill=P.WOOD_DARK, stroke=None, opacity=0.18))
    # vine ornaments on the ends
    for side in (-1, 1):
        x = w / 2 + side * (w / 2 - 34)
        doc.add(icons.leaf(x, 30, 30, 10, -90 - side * 40, sw=2.5), icons.leaf(x, 30, 24, 8, -90 + side * 60, fill=P.LEAF_LIGHT, sw=2.5))
    return doc


@picture('ui/gem.png', 'garden_ui', scale=sprite_scale(72), position=(0.255, 0.40),
         note='icon beside the "total_gems" counter, on "ui/gem_plate.png"')
def gem_icon():
    doc = Doc(72, 72)
    doc.add(icons.gem(36, 38, 60, sw=3))
    doc.add(icons.sparkle_shape(56, 16, 9, fill=P.WHITE, stroke=P.OUTLINE, sw=1.5))
    return doc


@picture('ui/black.png', 'overlay', scale={'x': 1.4, 'y': 1.2}, position=(0, 0),
         note='"overlay_solid": flat black, stretched past 21:9 by its scale')
def black():
    return Doc(192, 108, background='#000000')


# ----- the counters' plates and the tutorial's note -------------------------------------------

def plate(doc, w, h):
    """A dark, rounded plate: the storybook digits' cream reads on it over day clouds and night sky alike."""
    r = h * 0.42
    return (rect(3, 5, w - 6, h - 7, r, fill=P.OUTLINE, stroke=None, opacity=0.35) +
            rect(3, 3, w - 6, h - 7, r, fill=doc.linear([(0, '#4a3446'), (1, '#2c1f2e')]), stroke='#f3d9a6', sw=2.5, opacity=0.88))


@picture('ui/gem_plate.png', 'garden_ui', scale=sprite_scale(84), position=(0.33, 0.40), depth=-1,
         note='behind "gem_icon" (at its left) and the four "gems_count" digits (x 0.307 to 0.409, scale 0.046)')
def gem_plate():
    doc = Doc(252, 84)
    doc.add(plate(doc, 252, 84))
    return doc


@picture('ui/count_badge.png', 'garden_ui', scale=sprite_scale(54), depth=2,
         note='behind the two digits of each seed count, at the lower right corner of its packet')
def count_badge():
    doc = Doc(78, 54)
    doc.add(plate(doc, 78, 54))
    return doc


HINT = ['Your first pumpkin grows by Mirel,', 'in the dark, wet soil. Click it when it is',
        'ripe. A harvest brings the rain button;', 'three harvests bring your seed bag.']


@picture('ui/tutorial_hint.png', 'garden_ui', scale=sprite_scale(162), position=INVENTORY, depth=-1,
         note='"tutorial_hint": the tutorial\'s first step, under the inventory panel, which covers it whenever it shows '
              '(the tutorial hides the inventory until the third harvest)')
def tutorial_hint():
    w, h = 648, 162
    doc = Doc(w, h)
    doc.add(rect(8, 10, w - 16, h - 16, 22, fill=P.WOOD_DARK, stroke=None, opacity=0.3))
    doc.add(rect(6, 6, w - 12, h - 16, 22, fill=doc.linear([(0, '#fff6e2'), (1, P.PAPER_DARK)]), stroke=P.OUTLINE_SOFT, sw=3))
    # a sprout on wet soil, as the first pumpkin shows
    doc.add(ellipse(62, 112, 40, 14, fill=P.SOIL_DRY_DARK, sw=3))
    doc.add(path('M62 110 L62 74', stroke=P.STEM, sw=6))
    doc.add(icons.leaf(62, 78, 34, 12, -150, sw=3), icons.leaf(62, 78, 32, 11, -30, fill=P.LEAF_LIGHT, sw=3))
    doc.add(icons.sparkle_shape(100, 50, 11, fill=P.GOLD_LIGHT, stroke=P.OUTLINE, sw=2))
    for i, line in enumerate(HINT):
        doc.add(text(122, 42 + 30 * i, line, 23, fill=P.INK, family='DejaVu Serif', weight='bold' if i == 0 else 'normal',
                     anchor='start'))
    return doc


# ----- debug buttons ------------------------------------------------------------------------

DEBUG = [('debug_toggle_colliders_button', 'Colliders'), ('debug_seed_button', 'Seeds +'),
         ('debug_skip_tutorial_button', 'Skip tutorial'), ('debug_water_all_button', 'Water all'),
         ('debug_reset_game_button', 'Reset game'), ('debug_harvest_button', 'Harvest all'),
         ('debug_pumpkin_button', 'Pumpkins'), ('debug_mangosteen_button', 'Mangosteens'),
         ('debug_dragonfruit_button', 'Dragonfruits'), ('debug_starfruit_button', 'Starfruits')]


def debug_button(label, hover, w=260, h=60):
    doc = Doc(w, h)
    doc.add(rect(4, 4, w - 8, h - 8, 12, fill='#ffe7a8' if hover else '#dfe7ef', stroke='#2f3b4c', sw=3))
    doc.add(rect(10, 10, 14, h - 20, 4, fill='#e0575b', stroke='#2f3b4c', sw=2))
    doc.add(text(w / 2 + 10, h / 2 + 8, label, 24, fill='#2f3b4c', family='DejaVu Sans', weight='bold'))
    return doc


# Two columns of five over the garden's upper left (debug mode only), below the editor's menu bar.
for _i, (_action, _label) in enumerate(DEBUG):
    picture('ui/debug/%s.png' % _action, 'debug', scale={'x': 0.042, 'y': 0.042},
            position=((-0.49, -0.30)[_i // 5], round(0.41 - 0.048 * (_i % 5), 3)), hover=True,
            note='debug button, action "%s"; child of "debug_group"' % _action)(
        lambda hover, _label=_label: debug_button(_label, hover))


# ----- digits -------------------------------------------------------------------------------

@picture('ui/digits.png', 'garden_ui', frames=12, columns=12, scale=scale_of(64),
         note='storybook glyphs in the same frame order as engine/digits.png (0-9, "-", blank): the garden\'s '
              'counters, through the text system\'s font entry for "ui/digits.png"')
def digits():
    fw, fh = 48, 64
    doc = Doc(fw * 12, fh)
    frames = []
    for ch in '0123456789-':
        frames.append(text(fw / 2, fh * 0.74, ch, 50, fill=P.CREAM, family='DejaVu Serif', weight='bold', stroke=P.OUTLINE, sw=7))
    frames.append('')
    sheet(doc, frames, fw, fh, 12)
    return doc


# ----- the pointer ------------------------------------------------------------------------------

def arrow(fill, cx, cy, s=1.0):
    """The pointer arrow with its tip at (cx, cy), pointing up and left."""
    pts = [(0, 0), (0, 36), (9, 28), (16, 42), (23, 39), (16, 25), (28, 25)]
    d = poly_d([(cx + x * s, cy + y * s) for x, y in pts])
    return (path(d, fill=P.OUTLINE, stroke=P.OUTLINE, sw=7) +
            path(d, fill=fill, stroke=P.OUTLINE, sw=3) +
            path('M%s %s L%s %s' % (f(cx + 3 * s), f(cy + 8 * s), f(cx + 3 * s), f(cy + 26 * s)), stroke=P.WHITE, sw=2.5, opacity=0.8))


def pointer_frame(kind):
    c = 54
    out = []
    badge = (c + 28, c + 33)
    if kind == 'default':
        out.append(arrow(P.CREAM, c, c, 1.1))
    elif kind == 'hovering':
        out.append(arrow(P.GOLD_LIGHT, c, c, 1.1))
        out.append(icons.sparkle_shape(c + 30, c + 8, 9, fill=P.WHITE, stroke=P.OUTLINE, sw=2))
        out.append(icons.sparkle_shape(c + 10, c - 12, 6, fill=P.GOLD_LIGHT, stroke=P.OUTLINE, sw=1.5))
    elif kind == 'harvestable':
        out.append(arrow(P.CREAM, c, c, 1.1))
        out.append(circle(badge[0], badge[1], 19, fill=P.LEAF_LIGHT, sw=3))
        out.append(harvest_icon(badge[0], badge[1] - 2, 17))
    elif kind == 'planting':
        out.append(arrow(P.CREAM, c, c, 1.1))
        out.append(circle(badge[0], badge[1], 19, fill=P.SOIL_DRY, sw=3))
        out.append(icons.leaf(badge[0], badge[1] + 8, 18, 6, -130, sw=2) + icons.leaf(badge[0], badge[1] + 8, 16, 6, -50, fill=P.LEAF_LIGHT, sw=2))
        out.append(path('M%s %s L%s %s' % (f(badge[0]), f(badge[1] + 12), f(badge[0]), f(badge[1] + 2)), stroke=P.STEM, sw=3))
    else:
        out.append(arrow(P.CREAM, c, c, 1.1))
        out.append(circle(badge[0], badge[1], 21, fill=P.WHITE, sw=3))
        out.append(icons.fruit(kind, badge[0], badge[1] + 1, 30, sw=2.2))
    return ''.join(out)


POINTER_FRAMES = ['default', 'hovering', 'harvestable', 'planting', 'mangosteen', 'starfruit', 'pumpkin', 'dragonfruit']


@picture('engine/pointer.png', 'pointer', frames=8, columns=8, scale=0.1, depth=100000,
         note='the "cursor" sheet; the tip of the arrow is the frame centre (the cursor position). Frames: 0 default, '
              '1 hovering, 2 harvestable, 3 planting, 4 mangosteen_plant, 5 starfruit_plant, 6 pumpkin_plant, '
              '7 dragonfruit_plant (the cursor system\'s "cursors" map)')
def pointer():
    doc = Doc(108 * 8, 108)
    sheet(doc, [pointer_frame(k) for k in POINTER_FRAMES], 108, 108, 8)
    return doc
