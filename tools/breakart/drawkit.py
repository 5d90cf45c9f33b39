"""Shapes in the game's style (art/STYLE.md) for the breakable drawings: flat base colour, a
shade band inside the lower-right edges, a thin highlight inside the upper-left edges and the
ink outline. Everything is a polygon, polyline, circle, rect or line, as the cutter measures."""
import math
import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import svgkit as kit  # noqa: E402
from svgkit import INK, WHITE  # noqa: E402,F401

# Materials by obstacle grade, lightest first, so a player reads the grade from the colour.
WOOD = (kit.WOOD, kit.WOOD_SH, kit.WOOD_HI)
PLASTIC = (kit.PLASTIC, kit.PLASTIC_SH, kit.PLASTIC_HI)
IRON = (kit.IRON, kit.IRON_SH, kit.IRON_HI)
STONE = (kit.STONE, kit.STONE_SH, kit.STONE_HI)
STEEL = (kit.STEEL, kit.STEEL_SH, kit.STEEL_HI)
METAL = (kit.METAL, kit.METAL_SH, kit.METAL_HI)
RUBBER = (kit.RUBBER, kit.RUBBER_SH, kit.RUBBER_HI)
GLASS = (kit.GLASS, kit.GLASS_SH, kit.GLASS_HI)
GOLD = (kit.GOLD, kit.GOLD_SH, kit.GOLD_HI)
RED = (kit.STOP, kit.STOP_SH, kit.STOP_HI)
ORANGE = (kit.ACT, kit.ACT_SH, kit.ACT_HI)
GRASS = (kit.GRASS, kit.GRASS_SH, kit.GRASS_HI)


def f(v):
    v = round(v, 2)
    return str(int(v)) if v == int(v) else str(v)


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


class Style:
    """Stroke weights for one drawing scale: 7.5 art px for art drawn at the truck's 0.54,
    4 px for art drawn at scale 1."""

    def __init__(self, lw):
        self.lw = lw
        self.detail = lw / 2

    def clip_id(self, owner, p):
        # Named after the clip's shape, so a piece drawn again comes out the same.
        return f"c_{owner}_{zlib.crc32(pts(p).encode()):08x}"


def rect_pts(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def round_pts(x0, y0, x1, y1, r, steps=4):
    """A rectangle with its corners cut round."""
    out = []
    corners = [(x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)]
    for cx, cy, a0 in corners:
        for k in range(steps + 1):
            a = math.radians(a0 + 90 * k / steps)
            out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def ellipse_pts(cx, cy, rx, ry, n=24, a0=0):
    return [(cx + rx * math.cos(a0 + 2 * math.pi * k / n), cy + ry * math.sin(a0 + 2 * math.pi * k / n)) for k in range(n)]


def centroid(p):
    return sum(q[0] for q in p) / len(p), sum(q[1] for q in p) / len(p)


def shape(st, owner, p, pal, band=None, hi=True, lw=None, opacity=None):
    """A filled polygon with its shade band, highlight and ink outline."""
    base, shade, light = pal
    lw = st.lw if lw is None else lw
    xs, ys = [q[0] for q in p], [q[1] for q in p]
    size = min(max(xs) - min(xs), max(ys) - min(ys))
    band = max(4.0, min(16.0, size * 0.22)) if band is None else band
    cx, cy = centroid(p)
    fill_op = f' fill-opacity="{opacity}"' if opacity is not None else ""
    out = [f'<polygon points="{pts(p)}" fill="{base}"{fill_op}/>']
    cid = st.clip_id(owner, p)
    shaded, lit = [], []
    for i in range(len(p)):
        a, b = p[i], p[(i + 1) % len(p)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy)
        if ln < 1e-6:
            continue
        nx, ny = dy / ln, -dx / ln
        mx, my = (a[0] + b[0]) / 2 - cx, (a[1] + b[1]) / 2 - cy
        if nx * mx + ny * my < 0:
            nx, ny = -nx, -ny
        d = (nx + ny) / math.sqrt(2)
        if d > 0.35:
            shaded.append((a, b))
        elif d < -0.35 and ln > 3 * lw:
            lit.append((a, b, nx, ny))
    if shaded and band > 0:
        out.append(f'<clipPath id="{cid}"><polygon points="{pts(p)}"/></clipPath>')
        for a, b in shaded:
            out.append(f'<line x1="{f(a[0])}" y1="{f(a[1])}" x2="{f(b[0])}" y2="{f(b[1])}" stroke="{shade}" '
                       f'stroke-width="{f(2 * band)}" stroke-linecap="round" clip-path="url(#{cid})"/>')
    if hi:
        inset = lw * 0.9 + 1.5
        for a, b, nx, ny in lit:
            dx, dy = b[0] - a[0], b[1] - a[1]
            ln = math.hypot(dx, dy)
            ux, uy = dx / ln, dy / ln
            a2 = (a[0] - nx * inset + ux * inset * 1.5, a[1] - ny * inset + uy * inset * 1.5)
            b2 = (b[0] - nx * inset - ux * inset * 1.5, b[1] - ny * inset - uy * inset * 1.5)
            out.append(f'<line x1="{f(a2[0])}" y1="{f(a2[1])}" x2="{f(b2[0])}" y2="{f(b2[1])}" stroke="{light}" '
                       f'stroke-width="{f(max(2.5, lw * 0.6))}" stroke-linecap="round"/>')
    out.append(f'<polygon points="{pts(p)}" fill="none" stroke="{INK}" stroke-width="{f(lw)}" stroke-linejoin="round"/>')
    return "".join(out)


def line(st, a, b, colour=INK, w=None):
    w = st.detail if w is None else w
    return (f'<line x1="{f(a[0])}" y1="{f(a[1])}" x2="{f(b[0])}" y2="{f(b[1])}" stroke="{colour}" '
            f'stroke-width="{f(w)}" stroke-linecap="round"/>')


def poly_line(st, p, colour=INK, w=None):
    w = st.detail if w is None else w
    return (f'<polyline points="{pts(p)}" fill="none" stroke="{colour}" stroke-width="{f(w)}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def dot(st, x, y, r, colour, outline=True):
    s = f' stroke="{INK}" stroke-width="{f(st.detail)}"' if outline else ""
    return f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{colour}"{s}/>'


def bolts(st, points, pal):
    r = max(2.5, st.lw * 0.55)
    return "".join(dot(st, x, y, r, pal[2]) for x, y in points)


def grain(st, x0, y0, x1, y1, pal, n=2, seed=0):
    """Wood grain: a few wavy lines along the longer side."""
    out = []
    horizontal = (x1 - x0) >= (y1 - y0)
    for k in range(n):
        t = (k + 1) / (n + 1)
        if horizontal:
            y = y0 + (y1 - y0) * t
            a, b = x0 + (x1 - x0) * (0.12 + 0.1 * ((seed + k) % 3)), x1 - (x1 - x0) * (0.15 + 0.08 * ((seed + 2 * k) % 3))
            out.append(poly_line(st, [(a, y), ((a + b) / 2, y + 2.5 * (1 if (seed + k) % 2 else -1)), (b, y)], pal[1]))
        else:
            x = x0 + (x1 - x0) * t
            a, b = y0 + (y1 - y0) * (0.12 + 0.1 * ((seed + k) % 3)), y1 - (y1 - y0) * (0.15 + 0.08 * ((seed + 2 * k) % 3))
            out.append(poly_line(st, [(x, a), (x + 2.5 * (1 if (seed + k) % 2 else -1), (a + b) / 2), (x, b)], pal[1]))
    return "".join(out)


def stripes(st, owner, p, colour, width, gap, angle_dx=1.0):
    """Diagonal stripes clipped to a polygon (hazard and reflector bands)."""
    xs, ys = [q[0] for q in p], [q[1] for q in p]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    cid = st.clip_id(owner, p + [(width, gap)])
    out = [f'<clipPath id="{cid}"><polygon points="{pts(p)}"/></clipPath>']
    h = y1 - y0
    x = x0 - h
    while x < x1 + h:
        q = [(x, y1), (x + width, y1), (x + width + h * angle_dx, y0), (x + h * angle_dx, y0)]
        out.append(f'<polygon points="{pts(q)}" fill="{colour}" clip-path="url(#{cid})"/>')
        x += width + gap
    out.append(f'<polygon points="{pts(p)}" fill="none" stroke="{INK}" stroke-width="{f(st.lw)}" stroke-linejoin="round"/>')
    return "".join(out)


class Drawing:
    """One breakable drawing: rows in drawing order, each a piece drawn around its own origin."""

    def __init__(self, name, group, piece_group, st, tower_group=None):
        self.name, self.group, self.piece_group, self.st = name, group, piece_group, st
        self.tower_group = tower_group
        self.rows = []

    def add(self, piece, x, y, content, tower=False, debris=True):
        self.rows.append((piece, int(round(x)), int(round(y)), content, tower, debris))

    def svg(self):
        # The viewBox only frames the drawing for viewing; the cutter measures the pieces.
        xs = [x for _, x, _, _, _, _ in self.rows]
        ys = [y for _, _, y, _, _, _ in self.rows]
        box = [min(xs) - 200, min(ys) - 200, max(xs) + 200, max(ys) + 200]
        body = []
        for piece, x, y, content, tower, debris in self.rows:
            extra = ' data-tower="1"' if tower else ""
            extra += ' data-debris="0"' if not debris else ""
            body.append(f'<g data-piece="{piece}" transform="translate({x} {y})"{extra}>{content}</g>')
        tg = f' data-tower-group="{self.tower_group}"' if self.tower_group else ""
        w, h = box[2] - box[0], box[3] - box[1]
        return kit.svg(f(w), f(h), "\n".join(body), view=f"{f(box[0])} {f(box[1])} {f(w)} {f(h)}",
                       attrs=f' data-group="{self.group}" data-piece-group="{self.piece_group}"{tg}')

