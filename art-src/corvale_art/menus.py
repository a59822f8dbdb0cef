"""Menus (pause, audio with sliders, controls chart, confirm-quit, ending), their
buttons with hover pictures, the credits' skip button and the stickers (in the garden
and, two frames each, on the ending screen)."""
import math

from . import palette as P
from . import icons
from . import creatures
from .registry import picture
from .svg import Doc, path, circle, ellipse, rect, g, text, sheet, smooth_d, poly_d, f, PX, star_points
from .ui import label_button, sprite_scale, round_button


def panel(doc, w, h, title=None, title_size=64):
    """A parchment panel in a wooden frame, with a ribbon title."""
    out = [rect(14, 22, w - 24, h - 28, 48, fill=P.WOOD_DARK, stroke=None, opacity=0.35),
           rect(8, 8, w - 22, h - 22, 46, fill=doc.linear([(0, P.WOOD_LIGHT), (1, P.WOOD_DARK)]), sw=5),
           rect(30, 30, w - 66, h - 66, 30, fill=doc.linear([(0, '#fff7e4'), (1, P.PAPER)]), stroke=P.OUTLINE_SOFT, sw=3)]
    for x, y in ((40, 40), (w - 56, 40), (40, h - 56), (w - 56, h - 56)):
        out.append(circle(x + 4, y + 4, 7, fill=P.GOLD, sw=3))
    if title:
        tw = max(320, len(title) * title_size * 0.62 + 120)
        x0 = (w - 14 - tw) / 2
        out.append(path(poly_d([(x0 - 40, 70), (x0, 70), (x0, 150), (x0 - 40, 150), (x0 - 18, 110)]), fill=P.HAT_DARK, sw=4))
        out.append(path(poly_d([(x0 + tw + 40, 70), (x0 + tw, 70), (x0 + tw, 150), (x0 + tw + 40, 150), (x0 + tw + 18, 110)]), fill=P.HAT_DARK, sw=4))
        out.append(rect(x0, 56, tw, 90, 16, fill=P.HAT, sw=4))
        out.append(text((w - 14) / 2, 101 + title_size * 0.35, title, title_size, fill=P.CREAM, family='DejaVu Serif', weight='bold'))
    return ''.join(out)


def at(x, y, w, h):
    """Picture pixels of world (x, y) on a panel w x h centred at the world origin."""
    return w / 2 + x * PX, h / 2 - y * PX


# ----- pause ---------------------------------------------------------------------------------

PAUSE_BUTTONS = [('resume', 'Resume', 0.19, 'pause_menu_resume_button (esc)'), ('options', 'Sound', 0.07, 'pause_menu_options_button'),
                 ('controls_button', 'Controls', -0.05, 'pause_menu_controls_button'), ('credits', 'Credits', -0.17, 'pause_credits_button'),
                 ('quit', 'Quit', -0.29, 'pause_menu_quit_button')]


@picture('menus/pause_panel.png', 'menus', scale=sprite_scale(940), position=(0, 0),
         note='"menu_pause" panel; its buttons at x 0, y 0.19, 0.07, -0.05, -0.17, -0.29')
def pause_panel():
    w, h = 620, 940
    doc = Doc(w, h)
    doc.add(panel(doc, w, h, 'Paused'))
    return doc


for _name, _label, _y, _action in PAUSE_BUTTONS:
    picture('menus/%s.png' % _name, 'menus', scale=sprite_scale(100), position=(0, _y), hover=True,
            note='pause menu button "%s"' % _action)(lambda hover, _label=_label: label_button(400, 100, _label, hover, size=46))

# ----- audio -------------------------------------------------------------------------------------------

AUDIO_ROWS = [('Master', 0.17, 'master_slider', 'volume_master'), ('Music', 0.04, 'music_slider', 'volume_music'),
              ('Effects', -0.09, 'effects_slider', 'volume_effects')]


@picture('menus/audio_panel.png', 'menus', scale=sprite_scale(860), position=(0, 0),
         note='"menu_audio" panel with the row labels Master, Music, Effects; put each slider track at (0.12, y) and '
              'its knob there too (range (0.15, 0)), y = 0.17, 0.04, -0.09; "toggle_full_screen" at (-0.17, -0.27), '
              '"audio_menu_back_button" at (0.17, -0.27)')
def audio_panel():
    w, h = 1000, 860
    doc = Doc(w, h)
    doc.add(panel(doc, w, h, 'Sound'))
    for label, y, _, _ in AUDIO_ROWS:
        px, py = at(-0.10, y, w, h)
        doc.add(text(px, py + 14, label, 42, fill=P.INK, family='DejaVu Serif', weight='bold', anchor='end'))
        # quiet and loud marks at the ends of the travel
        qx, qy = at(-0.055, y, w, h)
        doc.add(speaker(qx - 8, qy, 12, 0))
        lx, ly = at(0.315, y, w, h)
        doc.add(speaker(lx, ly, 12, 2))
    return doc


def speaker(cx, cy, s, waves):
    out = [path(poly_d([(cx - s, cy - s * 0.45), (cx - s * 0.4, cy - s * 0.45), (cx + s * 0.3, cy - s), (cx + s * 0.3, cy + s),
                        (cx - s * 0.4, cy + s * 0.45), (cx - s, cy + s * 0.45)]), fill=P.WOOD, sw=2.5)]
    for i in range(waves):
        r = s * (0.9 + 0.6 * i)
        out.append(path('M%s %s A%s %s 0 0 1 %s %s' % (f(cx + s * 0.5), f(cy - r * 0.7), f(r), f(r), f(cx + s * 0.5), f(cy + r * 0.7)), stroke=P.WOOD_DARK, sw=3))
    return ''.join(out)


@picture('menus/slider_track.png', 'menus', scale=sprite_scale(48), position=(0.12, 0.17),
         note='a slider\'s track (a plain sprite behind the knob): the 0.30 travel of a (0.15, 0) range, plus the knob')
def slider_track():
    w, h = 390, 48
    doc = Doc(w, h)
    doc.add(rect(6, 10, w - 12, h - 20, (h - 20) / 2, fill=P.WOOD_DARK, sw=3.5))
    doc.add(rect(14, 17, w - 28, h - 34, (h - 34) / 2, fill='#6b4128', stroke=None))
    for i in range(11):
        x = w / 2 + (i - 5) * 0.03 * PX
        doc.add(circle(x, h / 2, 2.5 if i % 5 else 3.5, fill=P.GOLD_LIGHT, stroke=None, opacity=0.8))
    return doc


def knob(hover):
    s = 72
    doc = Doc(s, s)
    c = s / 2
    if hover:
        doc.add(circle(c, c, 31, fill=P.BUTTON_GLOW, stroke=None, opacity=0.6))
    doc.add(circle(c + 1, c + 3, 24, fill=P.WOOD_DARK, stroke=None, opacity=0.35))
    doc.add(circle(c, c, 24, fill=doc.linear([(0, '#fff3d6'), (1, P.GOLD if hover else P.BUTTON)]), sw=4))
    doc.add(icons.leaf(c - 8, c + 8, 20, 7, -45, sw=2.5))
    doc.add(circle(c - 8, c - 9, 4, fill=P.WHITE, stroke=None, opacity=0.8))
    return doc


picture('menus/slider_knob.png', 'menus', scale=sprite_scale(72), position=(0.12, 0.17), hover=True,
        note='a slider\'s knob (the slider object; collider about (0.025, 0.025))')(knob)
picture('menus/back.png', 'menus', scale=sprite_scale(96), position=(0, -0.33), hover=True,
        note='"audio_menu_back_button" (at (0.17, -0.27)) and "controls_menu_back_button" (at (0, -0.33)), esc')(
    lambda hover: label_button(300, 96, 'Back', hover, size=44))
picture('menus/fullscreen.png', 'menus', scale=sprite_scale(96), position=(-0.17, -0.27), hover=True,
        note='"toggle_full_screen"')(lambda hover: label_button(330, 96, 'Full screen', hover, size=34))


# ----- controls chart ----------------------------------------------------------------------------------------

def keycap(x, y, label, w=None, size=30):
    w = w or max(58, len(label) * size * 0.62 + 28)
    return (rect(x, y + 5, w, 58, 12, fill=P.WOOD_DARK, stroke=None, opacity=0.4) +
            rect(x, y, w, 56, 12, fill=doc_key_fill(), sw=3.5) +
            text(x + w / 2, y + 38, label, size, fill=P.INK, family='DejaVu Sans', weight='bold')), w


def doc_key_fill():
    return P.BUTTON_LIGHT


def mouse_icon(x, y, side, w=38, h=54):
    """A mouse, its left or right button lit."""
    r = w / 2
    cx, top = x + r, y
    out = [rect(x, top, w, h, r, fill=P.BUTTON_LIGHT, sw=3.5)]
    if side == 'left':
        lit = 'M%s %s A%s %s 0 0 0 %s %s L%s %s L%s %s Z' % (f(cx), f(top), f(r), f(r), f(x), f(top + r), f(x), f(top + r + 3), f(cx), f(top + r + 3))
    else:
        lit = 'M%s %s A%s %s 0 0 1 %s %s L%s %s L%s %s Z' % (f(cx), f(top), f(r), f(r), f(x + w), f(top + r), f(x + w), f(top + r + 3), f(cx), f(top + r + 3))
    out.append(path(lit, fill=P.GOLD, stroke=None))
    out.append(rect(x, top, w, h, r, fill='none', sw=3.5))
    out.append(path('M%s %s L%s %s' % (f(cx), f(top), f(cx), f(top + r + 3)), stroke=P.OUTLINE, sw=2.5))
    out.append(path('M%s %s L%s %s' % (f(x + 1), f(top + r + 3), f(x + w - 1), f(top + r + 3)), stroke=P.OUTLINE, sw=2.5))
    return ''.join(out)


# What each key does, as the game answers it: a row's second line says what a player
# would otherwise guess wrong.
CONTROL_ROWS = [
    (['mouse_left'], 'pick a seed; click the soil by Mirel to sow it', 'or a ripe plant there to harvest it'),
    (['mouse_right'], 'put the picked seed back', None),
    (['\u2190', '\u2191', '\u2192', '\u2193'], 'walk to the west, north, east or south corner', 'only to a corner next to Mirel'),
    (['W'], 'call the rain on Mirel\'s corner', None),
    (['H'], 'cast the harvest spell', 'it harvests nothing: click the ripe plants'),
    (['1', '2', '3', '4'], 'pumpkin, starfruit, mangosteen, dragonfruit seed', 'the same key again puts the seed back'),
    (['Esc'], 'pause, or go back', None),
]


@picture('menus/controls.png', 'menus', scale=sprite_scale(860), position=(0, 0.02),
         note='"menu_controls" panel: the key chart (keys as the game binds them: arrows, W, H, 1-4, esc, mouse); '
              'room at the bottom for "controls_menu_back_button" at (0, -0.33)')
def controls():
    w, h = 1240, 860
    doc = Doc(w, h)
    doc.add(panel(doc, w, h, 'Controls'))
    y = 178
    for keys, what, more in CONTROL_ROWS:
        x = 90
        for k in keys:
            if k.startswith('mouse'):
                doc.add(mouse_icon(x + 6, y + 2, k.split('_')[1]))
                x += 62
            else:
                art, kw = keycap(x, y, k)
                doc.add(art)
                x += kw + 10
        if more:
            doc.add(text(400, y + 24, what, 28, fill=P.INK, family='DejaVu Serif', weight='normal', anchor='start'))
            doc.add(text(400, y + 56, more, 24, fill=P.OUTLINE_SOFT, family='DejaVu Serif', weight='normal', anchor='start',
                         style_='italic'))
        else:
            doc.add(text(400, y + 38, what, 28, fill=P.INK, family='DejaVu Serif', weight='normal', anchor='start'))
        y += 78
    return doc


# ----- confirm -----------------------------------------------------------------------------------------------

@picture('menus/confirm_panel.png', 'menus', scale=sprite_scale(440), position=(0, 0.02),
         note='"menu_confirm_quit" panel (over the title or the pause menu); "confirm_quit_yes" at (-0.14, -0.09), '
              '"confirm_quit_no" (esc) at (0.14, -0.09)')
def confirm_panel():
    w, h = 780, 440
    doc = Doc(w, h)
    doc.add(panel(doc, w, h))
    doc.add(text((w - 14) / 2, 140, 'Really quit?', 64, fill=P.INK, family='DejaVu Serif', weight='bold'))
    doc.add(text((w - 14) / 2, 196, 'The garden will miss you.', 32, fill=P.OUTLINE_SOFT, family='DejaVu Serif', weight='normal', style_='italic'))
    doc.add(icons.leaf(120, 120, 50, 16, -140, sw=3), icons.leaf(640, 120, 50, 16, -40, sw=3))
    return doc


picture('menus/yes.png', 'menus', scale=sprite_scale(96), position=(-0.14, -0.09), hover=True,
        note='"confirm_quit_yes"')(lambda hover: label_button(240, 96, 'Yes', hover, size=44))
picture('menus/no.png', 'menus', scale=sprite_scale(96), position=(0.14, -0.09), hover=True,
        note='"confirm_quit_no" (esc)')(lambda hover: label_button(240, 96, 'No', hover, size=44))


# ----- stickers ---------------------------------------------------------------------------------------------------

STICKER_BG = {'pumpkin': '#ffd9a3', 'dragonfruit': '#ffc2d4', 'starfruit': '#fff0a6', 'mangosteen': '#e3c6e0', 'zidedid': '#dcd3fb'}


def jack_face(cx, cy, s):
    glow = '#ffe27a'
    out = []
    for side in (-1, 1):
        out.append(path(poly_d([(cx + side * s * 0.22, cy - s * 0.12), (cx + side * s * 0.08, cy + s * 0.02), (cx + side * s * 0.32, cy + s * 0.03)]),
                        fill=glow, stroke=P.OUTLINE, sw=max(2, s * 0.02)))
    out.append(path('M%s %s Q%s %s %s %s L%s %s L%s %s L%s %s L%s %s Z' % (
        f(cx - s * 0.26), f(cy + s * 0.1), f(cx), f(cy + s * 0.3), f(cx + s * 0.26), f(cy + s * 0.1), f(cx + s * 0.14), f(cy + s * 0.17),
        f(cx), f(cy + s * 0.12), f(cx - s * 0.06), f(cy + s * 0.2), f(cx - s * 0.16), f(cy + s * 0.15)), fill=glow, stroke=P.OUTLINE, sw=max(2, s * 0.02)))
    return ''.join(out)


def sticker_art(kind, s):
    """The motif of a sticker, s pixels across, centred at (s/2, s/2)."""
    c = s / 2
    if kind == 'pumpkin':
        return icons.pumpkin(c, c + s * 0.05, s * 0.62, sw=max(2, s * 0.022), leafy=True) + jack_face(c, c + s * 0.02, s * 0.62)
    if kind == 'dragonfruit':
        flames = ''.join(path(smooth_d([(c + dx, c - s * 0.36), (c + dx + s * 0.06, c - s * 0.2), (c + dx, c - s * 0.12), (c + dx - s * 0.06, c - s * 0.2)], tension=0.8),
                              fill='#ffae3b', sw=max(2, s * 0.018)) for dx in (-s * 0.22, s * 0.22))
        return flames + icons.dragonfruit(c, c + s * 0.06, s * 0.58, sw=max(2, s * 0.022))
    if kind == 'starfruit':
        return (icons.starfruit(c, c + s * 0.02, s * 0.6, sw=max(2, s * 0.022), glow=True) +
                icons.sparkle_shape(c - s * 0.3, c - s * 0.28, s * 0.07, fill=P.WHITE, stroke=P.OUTLINE, sw=2) +
                icons.sparkle_shape(c + s * 0.3, c - s * 0.22, s * 0.06, fill=P.WHITE, stroke=P.OUTLINE, sw=2))
    if kind == 'mangosteen':
        bolt = path(poly_d([(c + s * 0.18, c - s * 0.38), (c + s * 0.05, c - s * 0.14), (c + s * 0.15, c - s * 0.14), (c + s * 0.02, c + s * 0.05),
                            (c + s * 0.3, c - s * 0.2), (c + s * 0.2, c - s * 0.2), (c + s * 0.3, c - s * 0.38)]), fill=P.STAR_LIGHT, sw=max(2, s * 0.018))
        return icons.mangosteen(c - s * 0.06, c + s * 0.08, s * 0.52, sw=max(2, s * 0.022)) + bolt
    # the drobble
    k = s / 200
    return g(creatures.drobble(cx=100, feet=150), transform='translate(%s %s) scale(%s)' % (f(c - 100 * k), f(c - 95 * k), f(k)))


def sticker(kind, s, earned=True):
    c = s / 2
    r = s * 0.46
    out = [circle(c + s * 0.01, c + s * 0.025, r, fill=P.WOOD_DARK, stroke=None, opacity=0.3),
           circle(c, c, r, fill=P.WHITE, sw=max(2.5, s * 0.02)),
           circle(c, c, r * 0.84, fill=STICKER_BG[kind] if earned else '#d9d2c6', stroke=None)]
    art = sticker_art(kind, s)
    if earned:
        out.append(art)
        out.append(path('M%s %s A%s %s 0 0 1 %s %s' % (f(c - r * 0.6), f(c - r * 0.55), f(r * 0.8), f(r * 0.8), f(c + r * 0.1), f(c - r * 0.8)),
                        stroke=P.WHITE, sw=max(3, s * 0.025), opacity=0.7))
    else:
        # a faded silhouette and a question mark
        out.append('<g opacity="0.35" filter="url(#grey)">%s</g>' % art)
        out.append(text(c, c + s * 0.16, '?', s * 0.45, fill='#8c8172', family='DejaVu Serif', weight='bold', stroke=P.WHITE, sw=s * 0.02))
    return ''.join(out)


GREY = ('<filter id="grey"><feColorMatrix type="matrix" values="0.33 0.33 0.33 0 0  0.33 0.33 0.33 0 0  '
        '0.33 0.33 0.33 0 0  0 0 0 1 0"/></filter>')

ACHIEVEMENTS = [('pumpkin', 'big_pumpy_harvest', 'a quadrant of pumpkins, harvested as a big pumpkin', -0.48, 'Big pumpkin'),
                ('dragonfruit', 'dragonfruit_center', 'dragonfruit on the four centre tiles', -0.24, 'Dragon heart'),
                ('starfruit', 'lotta_starfruit', 'starfruit on every tile', 0.0, 'Starry garden'),
                ('mangosteen', 'mangosteen_corners', 'mangosteen on the four outer corners', 0.24, 'Storm corners'),
                ('zidedid', 'achievements_complete', 'every other sticker: the drobble comes', 0.48, 'The drobble')]

for _kind, _key, _what, _x, _cap in ACHIEVEMENTS[:4]:
    def _garden_sticker(_kind=_kind):
        doc = Doc(128, 128)
        doc.add(sticker(_kind, 128))
        return doc
    picture('stickers/%s.png' % _kind, 'stickers', scale={'x': 0.1, 'y': 0.1},
            note='achievement "%s" sticker in the garden (%s)' % (_key, _what))(_garden_sticker)

# The ending's panel is drawn for 1080 px per unit and shown smaller, so that it and
# its stickers fit a 4:3 screen; everything placed on it shrinks with it.
END_SHRINK = 0.888

for _kind, _key, _what, _x, _cap in ACHIEVEMENTS:
    def _end_sticker(_kind=_kind):
        s = 216
        doc = Doc(s * 2, s)
        doc.defs.append(GREY)
        sheet(doc, [sticker(_kind, s, True), sticker(_kind, s, False)], s, s, 2)
        return doc
    picture('stickers/end_%s.png' % _kind, 'stickers', frames=2, columns=2, scale=round(0.2 * END_SHRINK, 4),
            position=(round(_x * END_SHRINK, 4), round(0.02 * END_SHRINK, 4)),
            note='"%s_sticker" on the ending screen: frame 0 earned, frame 1 not (achievement "%s"); no animation '
                 'component' % (_kind, _key))(_end_sticker)


@picture('menus/end_panel.png', 'menus', scale={'x': round(900 / PX * END_SHRINK, 4), 'y': round(900 / PX * END_SHRINK, 4)},
         position=(0, 0),
         note='"menu_end" panel, shown at %s of its drawn size: the five sticker slots at y 0.02, x -0.48, -0.24, 0, '
              '0.24, 0.48 (pumpkin, dragonfruit, starfruit, mangosteen, zidedid) and "end_menu_return" at (0, -0.30) '
              'shrink with it' % END_SHRINK)
def end_panel():
    w, h = 1420, 900
    doc = Doc(w, h)
    doc.add(panel(doc, w, h, 'The seasons have turned'))
    doc.add(text((w - 14) / 2, 220, 'Three days and three nights in the garden. Your stickers:', 34, fill=P.OUTLINE_SOFT,
                 family='DejaVu Serif', weight='normal', style_='italic'))
    for kind, key, what, x, cap in ACHIEVEMENTS:
        px, py = at(x, 0.02, w - 14, h)
        doc.add(circle(px, py, 118, fill='#f0dcb4', stroke=P.PAPER_EDGE, sw=4, extra='stroke-dasharray="14 10"'))
        doc.add(text(px, py + 160, cap, 30, fill=P.INK, family='DejaVu Serif', weight='bold'))
    return doc


picture('menus/return.png', 'menus', scale={'x': round(100 / PX * END_SHRINK, 4), 'y': round(100 / PX * END_SHRINK, 4)},
        position=(0, round(-0.30 * END_SHRINK, 4)), hover=True,
        note='"end_menu_return"')(lambda hover: label_button(440, 100, 'Back to title', hover, size=42))
picture('credits/skip.png', 'credits', scale=sprite_scale(90), position=(0.45, -0.42), hover=True,
        note='"credits_skip_button" (esc)')(lambda hover: label_button(240, 90, 'Skip', hover, size=40))
