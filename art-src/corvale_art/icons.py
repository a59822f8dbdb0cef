"""The four fruits, their seeds and a few small icons, drawn at any size. Shared by the
plants' last stages, the seed buttons, the pointer, the stickers and the particles."""
import math

from . import palette as P
from .svg import path, circle, ellipse, g, smooth_d, star_points, poly_d, f


def leaf(cx, cy, length, width, angle, fill=P.LEAF, sw=3, vein=True):
    """A pointed leaf from (cx, cy) along angle (degrees, 0 = right, clockwise on screen)."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    tip = (cx + ux * length, cy + uy * length)
    m1 = (cx + ux * length * 0.45 + nx * width, cy + uy * length * 0.45 + ny * width)
    m2 = (cx + ux * length * 0.45 - nx * width, cy + uy * length * 0.45 - ny * width)
    d = 'M%s %s Q%s %s %s %s Q%s %s %s %s Z' % (
        f(cx), f(cy), f(m1[0] + ux * length * 0.1), f(m1[1] + uy * length * 0.1), f(tip[0]), f(tip[1]),
        f(m2[0] + ux * length * 0.1), f(m2[1] + uy * length * 0.1), f(cx), f(cy))
    out = [path(d, fill=fill, sw=sw)]
    if vein:
        out.append(path('M%s %s L%s %s' % (f(cx + ux * length * 0.12), f(cy + uy * length * 0.12),
                                          f(cx + ux * length * 0.78), f(cy + uy * length * 0.78)),
                        stroke=P.LEAF_DARK, sw=max(1.2, sw * 0.5)))
    return ''.join(out)


def round_leaf(cx, cy, r, angle, fill=P.LEAF, sw=3):
    """A broad heart-ish leaf (pumpkin, mangosteen)."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    pts = []
    for t, w in ((0.0, 0.0), (0.25, 0.75), (0.6, 0.85), (0.9, 0.5), (1.25, 0.0), (0.9, -0.5), (0.6, -0.85), (0.25, -0.75)):
        pts.append((cx + ux * r * t + nx * r * w * 0.8, cy + uy * r * t + ny * r * w * 0.8))
    out = [path(smooth_d(pts, tension=0.9), fill=fill, sw=sw)]
    out.append(path('M%s %s L%s %s' % (f(cx), f(cy), f(cx + ux * r * 0.95), f(cy + uy * r * 0.95)),
                    stroke=P.LEAF_DARK, sw=max(1.2, sw * 0.5)))
    return ''.join(out)


def pumpkin(cx, cy, s, sw=None, body=P.PUMPKIN, light=P.PUMPKIN_LIGHT, dark=P.PUMPKIN_DARK, stem=True, leafy=True):
    """A pumpkin s wide, centred at (cx, cy)."""
    sw = sw if sw is not None else max(2, s * 0.035)
    w, h = s / 2, s * 0.36
    out = []
    if stem and leafy:
        out.append(round_leaf(cx + w * 0.15, cy - h * 0.85, s * 0.26, -25, sw=sw * 0.8))
    # ribs, outer first
    ribs = [(-0.62, 0.42, dark), (0.62, 0.42, dark), (-0.32, 0.5, body), (0.32, 0.5, body), (0, 0.46, light)]
    for ox, rx, col in ribs:
        out.append(ellipse(cx + ox * w, cy, rx * w, h, fill=col, sw=sw))
    out.append(ellipse(cx - w * 0.12, cy - h * 0.45, w * 0.12, h * 0.18, fill=P.WHITE, stroke=None, opacity=0.55, rot=-20))
    if stem:
        out.append(path('M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z' % (
            f(cx - s * 0.05), f(cy - h * 0.85), f(cx - s * 0.06), f(cy - h * 1.25), f(cx + s * 0.06), f(cy - h * 1.45),
            f(cx + s * 0.1), f(cy - h * 1.3), f(cx + s * 0.03), f(cy - h * 1.15), f(cx + s * 0.05), f(cy - h * 0.85)),
            fill=P.STEM, sw=sw))
    return ''.join(out)


def starfruit(cx, cy, s, sw=None, glow=False, body=P.STAR, light=P.STAR_LIGHT, dark=P.STAR_DARK):
    """A starfruit slice seen end-on: a rounded five-pointed star s across."""
    sw = sw if sw is not None else max(2, s * 0.035)
    r = s / 2
    out = []
    if glow:
        out.append(circle(cx, cy, r * 1.25, fill=P.GOLD_LIGHT, stroke=None, opacity=0.35))
    out.append(path(smooth_d(star_points(cx, cy + r * 0.06, r, r * 0.55, 5), tension=0.55), fill=body, sw=sw))
    out.append(path(smooth_d(star_points(cx, cy + r * 0.06, r * 0.62, r * 0.36, 5), tension=0.55), fill=light, stroke=None))
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        out.append(path('M%s %s L%s %s' % (f(cx), f(cy + r * 0.06), f(cx + math.cos(a) * r * 0.5), f(cy + r * 0.06 + math.sin(a) * r * 0.5)),
                        stroke=dark, sw=max(1, sw * 0.5)))
        out.append(ellipse(cx + math.cos(a) * r * 0.22, cy + r * 0.06 + math.sin(a) * r * 0.22, r * 0.05, r * 0.08,
                           fill=P.WOOD_DARK, stroke=None, rot=72 * i))
    return ''.join(out)


def starfruit_side(cx, cy, s, sw=None, body=P.STAR, light=P.STAR_LIGHT, dark=P.STAR_DARK):
    """A whole starfruit hanging: an oblong with ridges, s long."""
    sw = sw if sw is not None else max(2, s * 0.04)
    w, h = s * 0.3, s * 0.5
    out = [path(smooth_d([(cx, cy - h), (cx + w, cy - h * 0.45), (cx + w * 0.85, cy + h * 0.5), (cx, cy + h),
                          (cx - w * 0.85, cy + h * 0.5), (cx - w, cy - h * 0.45)], tension=0.9), fill=body, sw=sw)]
    out.append(path('M%s %s Q%s %s %s %s' % (f(cx), f(cy - h * 0.9), f(cx + w * 0.15), f(cy), f(cx), f(cy + h * 0.9)), stroke=dark, sw=sw * 0.6))
    out.append(path('M%s %s Q%s %s %s %s' % (f(cx - w * 0.55), f(cy - h * 0.6), f(cx - w * 0.7), f(cy), f(cx - w * 0.45), f(cy + h * 0.65)), stroke=light, sw=sw * 0.8))
    return ''.join(out)


def mangosteen(cx, cy, s, sw=None, cap=True):
    """A mangosteen s across: a dark purple ball with its green four-leaf cap."""
    sw = sw if sw is not None else max(2, s * 0.035)
    r = s / 2
    out = [circle(cx, cy, r, fill=P.MANGO, sw=sw),
           path('M%s %s A%s %s 0 0 0 %s %s' % (f(cx - r * 0.75), f(cy + r * 0.25), f(r * 0.85), f(r * 0.85), f(cx + r * 0.3), f(cy + r * 0.85)),
                stroke=P.MANGO_DARK, sw=sw * 1.2),
           ellipse(cx - r * 0.35, cy - r * 0.3, r * 0.22, r * 0.14, fill=P.MANGO_LIGHT, stroke=None, rot=-35),
           circle(cx - r * 0.42, cy - r * 0.38, r * 0.07, fill=P.WHITE, stroke=None, opacity=0.8)]
    if cap:
        for ang in (-90 - 50, -90 - 15, -90 + 20, -90 + 55):
            a = math.radians(ang)
            out.append(ellipse(cx + math.cos(a) * r * 0.42, cy - r * 0.82 + math.sin(a) * r * 0.1 + r * 0.08, r * 0.3, r * 0.16,
                               fill=P.LEAF, sw=sw * 0.8, rot=ang + 90))
        out.append(path('M%s %s q%s %s %s %s' % (f(cx), f(cy - r * 0.9), f(r * 0.05), f(-r * 0.3), f(r * 0.2), f(-r * 0.4)), stroke=P.STEM, sw=sw * 1.3))
    return ''.join(out)


def bract(bx, by, angle, length, width, sw, tip_share=0.45):
    """One scale of a dragonfruit: a pink flame from the body with a green tip."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    def pt(t, w):
        return (bx + ux * length * t + nx * width * w, by + uy * length * t + ny * width * w)
    body = [pt(0, 1), pt(0.55, 0.75), pt(1.0, 0.0), pt(0.55, -0.45), pt(0, -1)]
    tip = [pt(1 - tip_share, 0.62), pt(1.0, 0.0), pt(1 - tip_share, -0.32)]
    d = 'M%s %s Q%s %s %s %s Q%s %s %s %s Z' % (f(body[0][0]), f(body[0][1]), f(body[1][0]), f(body[1][1]), f(body[2][0]), f(body[2][1]),
                                                f(body[3][0]), f(body[3][1]), f(body[4][0]), f(body[4][1]))
    dt = 'M%s %s L%s %s L%s %s Z' % (f(tip[0][0]), f(tip[0][1]), f(tip[1][0]), f(tip[1][1]), f(tip[2][0]), f(tip[2][1]))
    return path(d, fill=P.DRAGON_LIGHT, sw=sw) + path(dt, fill=P.DRAGON_TIP, stroke=None) + path(d, sw=sw)


def dragonfruit(cx, cy, s, sw=None):
    """A dragonfruit s tall: a pink oval with green-tipped scales."""
    sw = sw if sw is not None else max(2, s * 0.035)
    w, h = s * 0.34, s * 0.42
    out = []
    # the crown of bracts at the top, behind the body
    for ang, ln in ((-125, 0.3), (-90, 0.34), (-55, 0.3)):
        out.append(bract(cx, cy - h * 0.75, ang, s * ln, s * 0.07, sw * 0.8))
    out.append(path(smooth_d([(cx, cy - h), (cx + w, cy - h * 0.3), (cx + w * 0.9, cy + h * 0.55), (cx, cy + h),
                              (cx - w * 0.9, cy + h * 0.55), (cx - w, cy - h * 0.3)], tension=0.95), fill=P.DRAGON, sw=sw))
    out.append(path('M%s %s Q%s %s %s %s' % (f(cx + w * 0.6), f(cy - h * 0.1), f(cx + w * 0.7), f(cy + h * 0.5), f(cx + w * 0.1), f(cy + h * 0.85)),
                    stroke=P.DRAGON_DARK, sw=sw * 0.9))
    # scales lying on the body, pointing up and out
    for ox, oy, ang in ((-0.55, -0.25, -150), (0.55, -0.35, -30), (-0.1, 0.1, -100), (0.35, 0.45, -40), (-0.6, 0.45, -160)):
        out.append(bract(cx + ox * w, cy + oy * h, ang, s * 0.26, s * 0.065, sw * 0.7))
    out.append(ellipse(cx - w * 0.3, cy - h * 0.55, w * 0.12, h * 0.08, fill=P.WHITE, stroke=None, opacity=0.6, rot=-30))
    return ''.join(out)


FRUITS = {'pumpkin': pumpkin, 'starfruit': starfruit, 'mangosteen': mangosteen, 'dragonfruit': dragonfruit}

SEED_COLOURS = {
    'pumpkin': ('#fbeec8', '#d9b77a'),
    'starfruit': ('#c9874a', '#8a5233'),
    'mangosteen': ('#f6efe2', '#cdbd9f'),
    'dragonfruit': ('#3b2a2a', '#1e1414'),
}


def seed(cx, cy, s, kind, sw=None, angle=-20):
    """One seed of the plant, s long: a teardrop in the seed's colour."""
    sw = sw if sw is not None else max(1.5, s * 0.06)
    fill, dark = SEED_COLOURS[kind]
    w, h = s * 0.32, s * 0.5
    if kind == 'starfruit':
        w = s * 0.26
    if kind == 'mangosteen':
        w, h = s * 0.4, s * 0.45
    if kind == 'dragonfruit':
        w, h = s * 0.36, s * 0.42
    d = smooth_d([(cx, cy - h), (cx + w, cy - h * 0.1), (cx + w * 0.7, cy + h * 0.7), (cx, cy + h),
                  (cx - w * 0.7, cy + h * 0.7), (cx - w, cy - h * 0.1)], tension=0.9)
    out = [path(d, fill=fill, sw=sw)]
    out.append(path('M%s %s Q%s %s %s %s' % (f(cx - w * 0.4), f(cy - h * 0.3), f(cx - w * 0.55), f(cy + h * 0.2), f(cx - w * 0.2), f(cy + h * 0.6)),
                    stroke=dark, sw=sw * 0.7))
    out.append(ellipse(cx + w * 0.3, cy - h * 0.35, w * 0.18, h * 0.15, fill=P.WHITE, stroke=None, opacity=0.7))
    return g(''.join(out), transform='rotate(%s %s %s)' % (f(angle), f(cx), f(cy)))


def fruit(kind, cx, cy, s, sw=None):
    return FRUITS[kind](cx, cy, s, sw)


def sparkle_shape(cx, cy, r, fill=P.GOLD_LIGHT, stroke=None, sw=0, thin=0.22):
    """A four-pointed twinkle."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * thin
        a = math.radians(-90 + 45 * i)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return path(smooth_d(pts, tension=0.35), fill=fill, stroke=stroke, sw=sw)


def droplet(cx, cy, s, fill=P.RAIN, sw=None):
    sw = sw if sw is not None else max(1.5, s * 0.07)
    h = s / 2
    d = 'M%s %s C%s %s %s %s %s %s A%s %s 0 1 1 %s %s C%s %s %s %s %s %s Z' % (
        f(cx), f(cy - h), f(cx + h * 0.15), f(cy - h * 0.5), f(cx + h * 0.55), f(cy - h * 0.05), f(cx + h * 0.55), f(cy + h * 0.35),
        f(h * 0.55), f(h * 0.55), f(cx - h * 0.55), f(cy + h * 0.35),
        f(cx - h * 0.55), f(cy - h * 0.05), f(cx - h * 0.15), f(cy - h * 0.5), f(cx), f(cy - h))
    return path(d, fill=fill, sw=sw) + ellipse(cx - h * 0.2, cy + h * 0.15, h * 0.1, h * 0.18, fill=P.WHITE, stroke=None, opacity=0.8)


def gem(cx, cy, s, sw=None):
    sw = sw if sw is not None else max(2, s * 0.05)
    w, h = s * 0.5, s * 0.42
    top = cy - h * 0.55
    mid = cy - h * 0.1
    out = [path(poly_d([(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, mid), (cx, cy + h), (cx - w, mid)]), fill='#6fd3c4', sw=sw),
           path(poly_d([(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w * 0.3, mid), (cx - w * 0.3, mid)]), fill='#b5f0e4', stroke=None),
           path(poly_d([(cx - w * 0.3, mid), (cx + w * 0.3, mid), (cx, cy + h)]), fill='#48b3a6', stroke=None),
           path('M%s %s L%s %s M%s %s L%s %s' % (f(cx - w), f(mid), f(cx + w), f(mid), f(cx - w * 0.3), f(mid), f(cx), f(cy + h)), stroke=P.OUTLINE, sw=sw * 0.5)]
    out.append(path(poly_d([(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, mid), (cx, cy + h), (cx - w, mid)]), sw=sw))
    return ''.join(out)
