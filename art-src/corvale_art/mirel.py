"""Mirel, the young spell-caster: a girl in a wide plum hat and a teal cloak, with a
twig wand. She is drawn from a small 3D-ish model (a head sphere, a bell-shaped cloak,
arms and legs placed by azimuth around her) so that every facing direction and every
frame of her standing, walking and casting sheets comes from the same figure. The
left-facing views are the right-facing ones mirrored while drawing.

Frames are 192 x 240 (scale 0.22); her feet stand at (96, 168), 70 % down the frame,
so her position (the frame centre) is 0.044 world units above her feet."""
import math

from . import palette as P
from . import icons
from .registry import picture
from .svg import Doc, path, circle, ellipse, g, sheet, smooth_d, poly_d, f

FW, FH = 192, 240
CX, FEET = 96, 168
SW = 3

YAW = {'front': 0, 'down_right': 45, 'right': 90, 'up_right': 135, 'back': 180,
       'up_left': 225, 'left': 270, 'down_left': 315}


def rad(a):
    return math.radians(a)


class Pose:
    def __init__(self, bob=0.0, stride=0.0, lift=(0.0, 0.0), swing=0.0, sway=0.0, cast=None, blink=False):
        self.bob = bob            # body up (negative) / down
        self.stride = stride      # leg A forward (+) / back
        self.lift = lift          # foot lifts (A, B)
        self.swing = swing        # arm swing, -1..1
        self.sway = sway          # cloak hem sway, pixels
        self.cast = cast          # None or 0..1 progress of the wand raise, plus sparkle size
        self.blink = blink


def sphere_point(cx, cy, r, az, el):
    """Screen position and depth of a point on the head sphere; az from the viewer's
    front toward screen right, el up."""
    x = r * math.cos(rad(el)) * math.sin(rad(az))
    y = -r * math.sin(rad(el))
    z = math.cos(rad(el)) * math.cos(rad(az))
    return cx + x, cy + y, z


def face_patch(cx, cy, r, yaw, half=68, top=22):
    left, right = [], []
    for el in range(top, -91, -8):
        lo, hi = max(yaw - half, -90), min(yaw + half, 90)
        if lo >= hi:
            continue
        x1, y1, _ = sphere_point(cx, cy, r, lo, el)
        x2, y2, _ = sphere_point(cx, cy, r, hi, el)
        left.append((x1, y1))
        right.append((x2, y2))
    if len(left) < 2:
        return None
    return left + right[::-1]


def norm_az(a):
    return (a + 180) % 360 - 180


def head(cx, cy, yaw, pose):
    r = 27
    out = []
    c = math.cos(rad(yaw))
    s = math.sin(rad(yaw))
    # hair mass behind the head: a bob, longer at the back
    out.append(path(smooth_d([(cx - r - 5 - s * 4, cy - 6), (cx - s * 5, cy - r - 6), (cx + r + 5 - s * 4, cy - 6),
                              (cx + r + 3 - s * 8, cy + r * 0.75), (cx - s * 8, cy + r * 0.95 + (1 - c) * 4), (cx - r - 3 - s * 8, cy + r * 0.75)],
                             tension=0.9), fill=P.HAIR, sw=SW))
    # the head, hair-coloured, and the face patch in skin
    out.append(circle(cx, cy, r, fill=P.HAIR, stroke=None))
    patch = face_patch(cx, cy, r, yaw)
    if patch:
        out.append(path(smooth_d(patch, tension=0.6), fill=P.SKIN, stroke=None))
        # fringe: little curls along the face's upper edge
        for az in range(int(yaw - 60), int(yaw + 61), 20):
            a = norm_az(az)
            x, y, z = sphere_point(cx, cy, r, a, 16)
            if z > 0.05:
                out.append(circle(x, y, 7.5, fill=P.HAIR, stroke=None))
    out.append(circle(cx, cy, r, fill='none', sw=SW))
    # face details
    for side in (-1, 1):
        az = norm_az(yaw + side * 26)
        x, y, z = sphere_point(cx, cy, r, az, -14)
        if z > 0.12:
            w = 3.3 * max(0.55, z)
            if pose.blink:
                out.append(path('M%s %s q%s 3 %s 0' % (f(x - w), f(y), f(w), f(2 * w)), stroke=P.OUTLINE, sw=2.2))
            else:
                out.append(ellipse(x, y, w, 4.6, fill=P.OUTLINE, stroke=None))
                out.append(circle(x + w * 0.35, y - 1.6, 1.3, fill=P.WHITE, stroke=None))
        az = norm_az(yaw + side * 40)
        x, y, z = sphere_point(cx, cy, r, az, -34)
        if z > 0.15:
            out.append(ellipse(x, y, 4.5 * max(0.5, z), 3, fill=P.CHEEK, stroke=None, opacity=0.8))
    x, y, z = sphere_point(cx, cy, r, yaw, -44)
    if z > 0.2:
        out.append(path('M%s %s q3 3 6 0' % (f(x - 3), f(y)), stroke=P.OUTLINE, sw=2))
    if 0.0 < c < 0.5 or (-0.2 < c <= 0.0 and s > 0):
        # near profile: the nose on the outline
        x, y, z = sphere_point(cx, cy, r, max(-90, min(90, yaw)), -24)
        out.append(ellipse(x + (1.5 if s > 0 else -1.5), y, 3.2, 3.8, fill=P.SKIN, sw=2))
    # side locks framing the face
    for side in (-1, 1):
        az = norm_az(yaw + side * 82)
        x, y, z = sphere_point(cx, cy, r, az, -10)
        lock = path(smooth_d([(x - 6, y - 6), (x + 6, y - 6), (x + 5, y + 20), (x, y + 26), (x - 5, y + 20)], tension=0.8), fill=P.HAIR, sw=2.5)
        out.append(lock if z > -0.25 else '')
    return ''.join(out), r


def hat(cx, brim_y, yaw, pose, t=0.0):
    s = math.sin(rad(yaw))
    c = math.cos(rad(yaw))
    out = []
    out.append(ellipse(cx, brim_y + 2, 50, 12, fill=P.HAT_DARK, sw=SW))
    out.append(ellipse(cx, brim_y, 48, 11, fill=P.HAT, sw=SW))
    # the cone, its tip flopping behind her
    bend = -s * 26 + 8 * math.sin(t) + (6 if abs(s) < 0.3 else 0)
    base_l, base_r = cx - 22, cx + 22
    tip = (cx + bend, brim_y - 56 + abs(s) * 4)
    mid_l = (cx - 16 + bend * 0.2, brim_y - 30)
    mid_r = (cx + 14 + bend * 0.45, brim_y - 32)
    d = 'M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z' % (
        f(base_l), f(brim_y - 2), f(mid_l[0] - 2), f(mid_l[1]), f(tip[0]), f(tip[1]),
        f(mid_r[0] + 4), f(mid_r[1]), f(base_r), f(brim_y - 2), f(cx), f(brim_y + 6), f(base_l), f(brim_y - 2))
    out.append(path(d, fill=P.HAT, sw=SW))
    out.append(path('M%s %s Q%s %s %s %s' % (f(cx - 8), f(brim_y - 10), f(mid_l[0] + 6), f(mid_l[1] + 4), f(tip[0] - (2 if bend > 0 else -2)), f(tip[1] + 8)),
                    stroke=P.HAT_LIGHT, sw=3, opacity=0.8))
    # band and a leaf pin on the side she faces
    out.append(path('M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z' % (
        f(base_l + 1), f(brim_y - 10), f(cx), f(brim_y - 4), f(base_r - 1), f(brim_y - 10),
        f(base_r), f(brim_y - 2), f(cx), f(brim_y + 5), f(base_l), f(brim_y - 2)), fill=P.HAT_BAND, sw=2.5))
    if c > -0.3:
        px = cx + 16 * s + (0 if abs(s) > 0.2 else 12)
        out.append(icons.leaf(px, brim_y - 6, 14, 5, -60, fill=P.LEAF_LIGHT, sw=2, vein=False))
        out.append(circle(px, brim_y - 6, 4, fill=P.ROSE, sw=2))
    return ''.join(out)


def wand(hx, hy, angle, sparkle=0.0, t=0.0):
    a = rad(angle)
    ex, ey = hx + math.cos(a) * 30, hy + math.sin(a) * 30
    out = [path('M%s %s L%s %s' % (f(hx - math.cos(a) * 4), f(hy - math.sin(a) * 4), f(ex), f(ey)), stroke=P.OUTLINE, sw=6.5),
           path('M%s %s L%s %s' % (f(hx - math.cos(a) * 4), f(hy - math.sin(a) * 4), f(ex), f(ey)), stroke=P.WOOD, sw=3.5),
           icons.leaf(ex, ey, 9, 3.5, angle + 35, fill=P.LEAF_LIGHT, sw=1.5, vein=False)]
    out.append(circle(ex, ey, 3.2, fill=P.GOLD_LIGHT, sw=1.8))
    if sparkle > 0:
        out.insert(0, circle(ex, ey, 10 + 16 * sparkle, fill=P.GOLD_LIGHT, stroke=None, opacity=0.35 * sparkle))
        out.append(icons.sparkle_shape(ex, ey, 6 + 13 * sparkle, fill=P.WHITE, stroke=P.GOLD_DARK, sw=1.5))
        for i in range(4):
            ang = t * 1.6 + i * math.pi / 2
            rr = 12 + 16 * sparkle
            out.append(icons.sparkle_shape(ex + math.cos(ang) * rr, ey + math.sin(ang) * rr * 0.8, 2.5 + 3.5 * sparkle, fill=P.GOLD_LIGHT, stroke=P.GOLD_DARK, sw=1))
    return ''.join(out), (ex, ey)


def figure(view, pose, t=0.0):
    yaw = YAW[view]
    mirror = yaw > 180
    if mirror:
        yaw = 360 - yaw
    s = math.sin(rad(yaw))
    c = math.cos(rad(yaw))
    bob = pose.bob
    out = []
    # shadow
    out.append(ellipse(CX, FEET, 32, 7, fill='#3a2a22', stroke=None, opacity=0.28))

    # legs and boots: two at azimuth yaw -+ 90 (her right, her left)
    legs = []
    for i, side in enumerate((-1, 1)):
        az = yaw + side * 90
        x0 = CX + 8 * math.sin(rad(az))
        z = math.cos(rad(az))
        st = pose.stride * (1 if i == 0 else -1)
        fx = x0 + st * s
        fy = FEET - 2 + st * c * 0.35 - pose.lift[i]
        toe = 5 * s
        leg = (path('M%s %s L%s %s' % (f(x0), f(FEET - 22 + bob), f(fx), f(fy - 6)), stroke=P.OUTLINE, sw=8.5) +
               path('M%s %s L%s %s' % (f(x0), f(FEET - 22 + bob), f(fx), f(fy - 6)), stroke='#5a4a6a', sw=4.5) +
               path(smooth_d([(fx - 6 + min(0, toe), fy - 9), (fx + 6 + max(0, toe), fy - 9), (fx + 7 + toe * 1.2, fy), (fx - 7 + toe * 0.2, fy)], tension=0.5),
                    fill=P.BOOT, sw=2.5))
        legs.append((z + st * c * 0.01, leg))
    for _, leg in sorted(legs, key=lambda p: p[0]):
        out.append(leg)

    # arms: (depth, drawing), the wand arm is her right (azimuth yaw - 90)
    shoulder_y = 114 + bob
    arms = []
    wand_art = ''
    cast = pose.cast
    for side in (-1, 1):
        az = yaw + side * 90
        z = math.cos(rad(az))
        sx = CX + 19 * math.sin(rad(az))
        sw_ = pose.swing * (1 if side < 0 else -1)
        hx = sx + 6 * math.sin(rad(az)) + sw_ * 9 * s
        hy = shoulder_y + 24 + sw_ * 3 * c
        is_wand = side == -1
        if is_wand and cast is not None:
            k = cast[0]
            # raise the hand in front, above the head
            rx, ry = sx + 10 * s + (6 if abs(s) < 0.3 else 0) * (-1 if c > 0 else 1), shoulder_y - 40
            hx, hy = hx + (rx - hx) * k, hy + (ry - hy) * k
        arm = (path('M%s %s L%s %s' % (f(sx), f(shoulder_y), f(hx), f(hy)), stroke=P.OUTLINE, sw=11) +
               path('M%s %s L%s %s' % (f(sx), f(shoulder_y), f(hx), f(hy)), stroke=P.CLOAK_LIGHT, sw=6.5) +
               circle(hx, hy, 4.8, fill=P.SKIN, sw=2.2))
        if is_wand:
            if cast is not None:
                ang = -90 + (s * 35 if abs(s) > 0.2 else 20) * (1 - cast[0] * 0.3)
                if c < -0.2:
                    ang = -90 - s * 20
                art, _ = wand(hx, hy - 2, ang, cast[1], t)
            else:
                art, _ = wand(hx, hy - 2, -90 + 60 * (1 if s >= 0 else -1) if abs(s) > 0.2 else -60, 0, t)
            arm += art
        arms.append((z, arm))
    for z, arm in arms:
        if z < -0.05:
            out.append(arm)

    # cloak and dress: a bell from the shoulders to the hem
    top = 104 + bob
    hem = FEET - 18 + bob * 0.3
    wide = 1 - 0.15 * abs(s)
    sway = pose.sway
    cloak = [(CX - 16 * wide, top), (CX + 16 * wide, top), (CX + 34 * wide + sway - s * 4, hem - 4), (CX + 30 * wide + sway - s * 4, hem + 4),
             (CX + sway * 0.5 - s * 6, hem + 7), (CX - 30 * wide + sway - s * 4, hem + 4), (CX - 34 * wide + sway - s * 4, hem - 4)]
    out.append(path(smooth_d(cloak, tension=0.45), fill=P.CLOAK, sw=SW))
    if c > 0.1:
        # the open front of the cloak shows the dress
        fx = CX + 20 * s
        fw = 13 * c + 3
        out.append(path(smooth_d([(fx - 3, top + 6), (fx + 3, top + 6), (fx + fw + sway * 0.5, hem + 2), (fx + sway * 0.5, hem + 6), (fx - fw + sway * 0.5, hem + 2)], tension=0.4),
                        fill=P.DRESS, sw=2.5))
        out.append(path('M%s %s L%s %s' % (f(fx - fw * 0.7 + sway * 0.4), f(hem - 4), f(fx + fw * 0.7 + sway * 0.4), f(hem - 4)), stroke=P.DRESS_DARK, sw=2.5))
    elif c < -0.1:
        # the cloak's back seam and a hood fold
        out.append(path('M%s %s Q%s %s %s %s' % (f(CX - s * 4), f(top + 12), f(CX - s * 6 + sway * 0.3), f((top + hem) / 2), f(CX - s * 6 + sway * 0.6), f(hem + 2)),
                        stroke=P.CLOAK_DARK, sw=2.5))
        out.append(path('M%s %s Q%s %s %s %s' % (f(CX - 14), f(top + 4), f(CX), f(top + 16), f(CX + 14), f(top + 4)), fill=P.CLOAK_DARK, sw=2.5))
    else:
        out.append(path('M%s %s Q%s %s %s %s' % (f(CX - s * 6), f(top + 10), f(CX - s * 10 + sway * 0.4), f((top + hem) / 2), f(CX - s * 14 + sway), f(hem)),
                        stroke=P.CLOAK_DARK, sw=2.5))
    # scarf
    out.append(ellipse(CX + s * 2, top + 2, 19 * wide, 7, fill=P.SCARF, sw=2.5))
    if c > -0.3:
        tx = CX + s * 10 + (6 if abs(s) < 0.3 else 0)
        out.append(path('M%s %s l%s 16 l7 -3 Z' % (f(tx - 3), f(top + 4), f(-3 - s * 4)), fill=P.SCARF, sw=2.2))

    head_art, r = head(CX, 80 + bob, yaw, pose)
    out.append(head_art)
    out.append(hat(CX, 80 + bob - 17, yaw, pose, t))
    for z, arm in arms:
        if z >= -0.05:
            out.append(arm)
    body = ''.join(o for o in out if o)
    if mirror:
        body = g(body, transform='translate(%d 0) scale(-1 1)' % FW)
    return body


def stand_frames(view):
    frames = []
    for i in range(4):
        bob = [0, -1, -2, -1][i]
        frames.append(figure(view, Pose(bob=bob, sway=[0, 1, 2, 1][i], swing=0.05 * [0, 1, 2, 1][i]), t=i * math.pi / 2))
    return frames


def walk_frames(view):
    frames = []
    for i in range(8):
        ph = 2 * math.pi * i / 8
        frames.append(figure(view, Pose(bob=-2.5 * abs(math.sin(ph)), stride=8 * math.sin(ph),
                                        lift=(max(0, math.cos(ph)) * 5, max(0, -math.cos(ph)) * 5),
                                        swing=math.sin(ph), sway=-3 * math.sin(ph)), t=ph))
    return frames


CAST = [(0.0, 0.0), (0.45, 0.0), (0.85, 0.2), (1.0, 0.55), (1.0, 0.9), (1.0, 1.0), (0.7, 0.6), (0.3, 0.2)]


def cast_frames(view):
    frames = []
    for i, (k, sp) in enumerate(CAST):
        frames.append(figure(view, Pose(bob=-1.5 * k, sway=2 * k, cast=(k, sp)), t=i * 0.9))
    return frames


SHEETS = [('stand', ['front', 'back', 'left', 'right'], 4, 4, 0.15, stand_frames, 'standing (idle)'),
          ('walk', ['up_left', 'up_right', 'down_left', 'down_right'], 8, 4, 0.08, walk_frames, 'walking'),
          ('cast', ['front', 'back', 'left', 'right'], 8, 4, 0.09, cast_frames, 'casting a spell (frame 0 is the rest pose; '
                                                                           'put "mirel_spellcasting_finish" on frame 0)')]

for _kind, _views, _n, _cols, _dur, _fn, _what in SHEETS:
    for _view in _views:
        def _draw(_view=_view, _n=_n, _cols=_cols, _fn=_fn):
            rows = -(-_n // _cols)
            doc = Doc(FW * _cols, FH * rows)
            sheet(doc, _fn(_view), FW, FH, _cols)
            return doc
        picture('character/mirel_%s_%s.png' % (_kind, _view), 'mirel', frames=_n, columns=_cols, duration=_dur, scale=0.22, depth=1,
                note='Mirel %s, facing %s; frames 192 x 240, her feet at 70 %% down the frame (0.044 below the '
                     'position)' % (_what, _view.replace('_', ' ')))(_draw)
