"""Small SVG writing helpers: a document with gradient and filter definitions, shapes with
the storybook outline, smooth closed curves through points, text, and sprite-sheet grids."""
import math
import random

from .palette import OUTLINE

PX = 1080  # pixels per world unit


def f(v):
    """A number as short SVG text."""
    if isinstance(v, str):
        return v
    r = round(v, 2)
    if r == int(r):
        return str(int(r))
    return ('%.2f' % r).rstrip('0').rstrip('.')


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip('_').replace('_', '-')
        out.append('%s="%s"' % (k, f(v)))
    return ' '.join(out)


class Doc:
    """One SVG picture of width x height pixels."""

    def __init__(self, width, height, background=None):
        self.width = int(width)
        self.height = int(height)
        self.defs = []
        self.body = []
        self._ids = 0
        if background:
            self.body.append('<rect width="%d" height="%d" fill="%s"/>' % (self.width, self.height, background))

    def uid(self, prefix='d'):
        self._ids += 1
        return '%s%d' % (prefix, self._ids)

    def add(self, *items):
        for item in items:
            if item:
                self.body.append(item)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units='objectBoundingBox', spread=None):
        """stops: list of (offset 0..1, colour[, opacity]). Returns a fill url."""
        gid = self.uid('lg')
        s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(st[0]), st[1], (' stop-opacity="%s"' % f(st[2])) if len(st) > 2 else '') for st in stops)
        self.defs.append('<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (
            gid, units, f(x1), f(y1), f(x2), f(y2), (' spreadMethod="%s"' % spread) if spread else '', s))
        return 'url(#%s)' % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units='objectBoundingBox'):
        gid = self.uid('rg')
        s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(st[0]), st[1], (' stop-opacity="%s"' % f(st[2])) if len(st) > 2 else '') for st in stops)
        extra = ''
        if fx is not None:
            extra = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defs.append('<radialGradient id="%s" gradientUnits="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (
            gid, units, f(cx), f(cy), f(r), extra, s))
        return 'url(#%s)' % gid

    def blur(self, std):
        fid = self.uid('bl')
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(std)))
        return 'url(#%s)' % fid

    def clip_rect(self, x, y, w, h):
        cid = self.uid('cp')
        self.defs.append('<clipPath id="%s" clipPathUnits="userSpaceOnUse"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>' % (
            cid, f(x), f(y), f(w), f(h)))
        return 'url(#%s)' % cid

    def clip_path(self, d):
        cid = self.uid('cp')
        self.defs.append('<clipPath id="%s" clipPathUnits="userSpaceOnUse"><path d="%s"/></clipPath>' % (cid, d))
        return 'url(#%s)' % cid

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '<defs>%s</defs>\n%s\n</svg>\n') % (self.width, self.height, self.width, self.height,
                                                    '\n'.join(self.defs), '\n'.join(self.body))


# ----- shapes -------------------------------------------------------------------------

def style(fill='none', stroke=OUTLINE, sw=4, opacity=None, extra=''):
    s = 'fill="%s"' % fill
    if stroke and sw:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw))
    if opacity is not None:
        s += ' opacity="%s"' % f(opacity)
    if extra:
        s += ' ' + extra
    return s


def path(d, fill='none', stroke=OUTLINE, sw=4, opacity=None, extra=''):
    return '<path d="%s" %s/>' % (d, style(fill, stroke, sw, opacity, extra))


def circle(cx, cy, r, fill='none', stroke=OUTLINE, sw=4, opacity=None, extra=''):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), style(fill, stroke, sw, opacity, extra))


def ellipse(cx, cy, rx, ry, fill='none', stroke=OUTLINE, sw=4, opacity=None, extra='', rot=0):
    t = (' transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy))) if rot else ''
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s %s/>' % (f(cx), f(cy), f(rx), f(ry), t, style(fill, stroke, sw, opacity, extra))


def rect(x, y, w, h, rx=0, fill='none', stroke=OUTLINE, sw=4, opacity=None, extra=''):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (f(x), f(y), f(w), f(h), f(rx), style(fill, stroke, sw, opacity, extra))


def line(x1, y1, x2, y2, stroke=OUTLINE, sw=4, opacity=None):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (f(x1), f(y1), f(x2), f(y2), style('none', stroke, sw, opacity))


def polyline(points, stroke=OUTLINE, sw=4, fill='none', opacity=None):
    return '<polyline points="%s" %s/>' % (' '.join('%s,%s' % (f(x), f(y)) for x, y in points), style(fill, stroke, sw, opacity))


def g(content, transform=None, opacity=None, clip=None, filt=None):
    a = []
    if transform:
        a.append('transform="%s"' % transform)
    if opacity is not None:
        a.append('opacity="%s"' % f(opacity))
    if clip:
        a.append('clip-path="%s"' % clip)
    if filt:
        a.append('filter="%s"' % filt)
    if isinstance(content, (list, tuple)):
        content = ''.join(c for c in content if c)
    return '<g %s>%s</g>' % (' '.join(a), content)


def poly_d(points, closed=True):
    d = 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in points)
    return d + (' Z' if closed else '')


def smooth_d(points, closed=True, tension=1.0):
    """A smooth curve through the points (Catmull-Rom turned into cubic Béziers)."""
    n = len(points)
    if n < 3:
        return poly_d(points, closed)
    pts = list(points)
    d = 'M%s %s' % (f(pts[0][0]), f(pts[0][1]))
    count = n if closed else n - 1
    for i in range(count):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d += ' C%s %s %s %s %s %s' % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d + (' Z' if closed else '')


def blob_points(cx, cy, rx, ry, n=10, jitter=0.08, seed=1, phase=0.0):
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        k = 1 + rnd.uniform(-jitter, jitter)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return pts


def blob(cx, cy, rx, ry, n=10, jitter=0.08, seed=1, **kw):
    return path(smooth_d(blob_points(cx, cy, rx, ry, n, jitter, seed)), **kw)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def cloud_d(cx, cy, w, h, bumps=5, seed=3):
    """A fluffy cloud outline: a flat-ish bottom and round bumps on top."""
    rnd = random.Random(seed)
    left, right = cx - w / 2, cx + w / 2
    bottom = cy + h / 2
    d = 'M%s %s' % (f(left + h * 0.25), f(bottom))
    # left end
    d += ' A%s %s 0 0 1 %s %s' % (f(h * 0.3), f(h * 0.3), f(left + h * 0.2), f(bottom - h * 0.5))
    xs = [left + h * 0.2 + (w - h * 0.4) * i / bumps for i in range(bumps + 1)]
    for i in range(bumps):
        x0, x1 = xs[i], xs[i + 1]
        mid = (i + 0.5) / bumps
        lift = h * (0.35 + 0.45 * math.sin(math.pi * mid)) * rnd.uniform(0.85, 1.15)
        r = (x1 - x0) * 0.62
        y1 = bottom - h * 0.5 if i == bumps - 1 else bottom - h * 0.45 - lift * 0.3
        d += ' A%s %s 0 0 1 %s %s' % (f(r), f(max(lift, r * 0.8)), f(x1), f(y1))
    d += ' A%s %s 0 0 1 %s %s Z' % (f(h * 0.3), f(h * 0.3), f(right - h * 0.25), f(bottom))
    return d


def text(x, y, s, size, fill=OUTLINE, family='DejaVu Serif', weight='bold', anchor='middle',
         stroke=None, sw=0, style_=None, spacing=None, opacity=None):
    s = s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
    a = 'x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" text-anchor="%s" fill="%s"' % (
        f(x), f(y), family, f(size), weight, anchor, fill)
    if style_:
        a += ' font-style="%s"' % style_
    if spacing is not None:
        a += ' letter-spacing="%s"' % f(spacing)
    if stroke:
        a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (stroke, f(sw))
    if opacity is not None:
        a += ' opacity="%s"' % f(opacity)
    return '<text %s>%s</text>' % (a, s)


# ----- sheets -------------------------------------------------------------------------

def sheet(doc, frames, fw, fh, columns):
    """Lays frames (SVG fragments drawn in a 0..fw x 0..fh box) into the grid: left to
    right, then top to bottom. Each frame is clipped to its cell."""
    clip = doc.clip_rect(0, 0, fw, fh)
    for i, frame in enumerate(frames):
        col, row = i % columns, i // columns
        doc.add('<g transform="translate(%d %d)"><g clip-path="%s">%s</g></g>' % (col * fw, row * fh, clip, frame))
    return doc


def lerp(a, b, t):
    return a + (b - a) * t


def mix_colour(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return '#%02x%02x%02x' % tuple(int(round(lerp(a[i], b[i], t))) for i in range(3))


def cloud_circles(cx, cy, w, h, seed=3, bumps=4):
    """Circles whose union is a fluffy cloud w x h centred at (cx, cy), flat underneath."""
    rnd = random.Random(seed)
    circles = []
    bottom = cy + h / 2
    # a base row
    n = bumps + 2
    for i in range(n):
        t = i / (n - 1)
        x = cx - w / 2 + h * 0.28 + (w - h * 0.56) * t
        r = h * 0.28 * rnd.uniform(0.9, 1.1)
        circles.append((x, bottom - r, r))
    # the top bumps, biggest in the middle
    for i in range(bumps):
        t = (i + 0.5) / bumps
        x = cx - w / 2 + w * (0.18 + 0.64 * t) + rnd.uniform(-w * 0.03, w * 0.03)
        r = h * (0.3 + 0.22 * math.sin(math.pi * t)) * rnd.uniform(0.9, 1.1)
        circles.append((x, bottom - h * 0.38 - r * 0.6, r))
    return circles


def fluffy(circles, fill, stroke=OUTLINE, sw=4, opacity=None):
    """The union of circles with one outline: outlined circles, then the fills on top."""
    out = []
    if stroke and sw:
        out += ['<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (f(x), f(y), f(r), stroke, stroke, f(sw * 2)) for x, y, r in circles]
    out += ['<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x), f(y), f(r), fill) for x, y, r in circles]
    return '<g%s>%s</g>' % ((' opacity="%s"' % f(opacity)) if opacity is not None else '', ''.join(out))
