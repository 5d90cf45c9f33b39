#!/usr/bin/env python3
"""Writes the breakable drawings art/breakables/NAME.svg: the obstacles, the gun-tower bases
with their tower pieces, the barn's windows and gates, the helicopter and the enemy robot, each
drawn as the pieces it falls apart into. Run again after a change, then cut them with
split_breakables.py, and commit both.

    python3 tools/breakart/draw_breakables.py

Obstacles, towers, the helicopter and the robot are drawn in the truck's art pixels (shown at
0.54, like the truck, so 7.5 px outlines); the barn's windows and gates at scale 1 (4 px).
The grade shows in the material: wood, plastic, iron, stone, steel.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
from drawkit import (GLASS, GOLD, INK, IRON, METAL, ORANGE, PLASTIC, RED, RUBBER, STEEL,  # noqa: E402
                     STONE, WHITE, WOOD, Drawing, Style, bolts, centroid, dot, ellipse_pts, f, grain,
                     line, poly_line, rect_pts, round_pts, shape, stripes)

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "art", "breakables"))
BIG = Style(7.5)     # obstacles and enemies, shown at 0.54
BARN = Style(4)      # barn pieces, shown at 1

DRAWINGS = []


def drawing(fn):
    DRAWINGS.append(fn)
    return fn


# --- piece pictures, drawn around their own origin ------------------------------------------

def local(points, ox, oy):
    return [(x - ox, y - oy) for x, y in points]


def plank(st, owner, w, h, pal, seed=0, nails=True):
    p = rect_pts(-w / 2, -h / 2, w / 2, h / 2)
    out = shape(st, owner, p, pal)
    out += grain(st, -w / 2, -h / 2, w / 2, h / 2, pal, 2 if min(w, h) > 26 else 1, seed)
    if nails:
        if w >= h:
            out += bolts(st, [(-w / 2 + 11, 0), (w / 2 - 11, 0)], METAL)
        else:
            out += bolts(st, [(0, -h / 2 + 11), (0, h / 2 - 11)], METAL)
    return out


def disc(st, owner, r, pal, rim=None):
    out = shape(st, owner, ellipse_pts(0, 0, r, r, 20), pal, band=r * 0.3)
    if rim:
        out += f'<circle cx="0" cy="0" r="{f(r * 0.45)}" fill="{rim}" stroke="{INK}" stroke-width="{f(st.detail)}"/>'
    return out


def tyre(st, owner, r):
    out = shape(st, owner, ellipse_pts(0, 0, r, r, 24), RUBBER, band=r * 0.25)
    out += f'<circle cx="0" cy="0" r="{f(r * 0.5)}" fill="{METAL[1]}" stroke="{INK}" stroke-width="{f(st.lw)}"/>'
    out += f'<circle cx="0" cy="0" r="{f(r * 0.25)}" fill="{INK}"/>'
    for k in range(8):
        a = 2 * math.pi * k / 8
        out += line(st, (r * 0.68 * math.cos(a), r * 0.68 * math.sin(a)), (r * 0.9 * math.cos(a), r * 0.9 * math.sin(a)),
                    RUBBER[2])
    return out


def grid(x0, y0, x1, y1, cols, rows, jitter, seed, offset_rows=False):
    """A rectangle cut into cols x rows shards along jagged lines; every shard is a polygon in
    drawing coordinates, neighbours share their edges. Returns the shards row by row."""
    rnd = random.Random(seed)
    xs = [x0 + (x1 - x0) * i / cols for i in range(cols + 1)]
    ys = [y0 + (y1 - y0) * j / rows for j in range(rows + 1)]
    pt = {}
    for j in range(rows + 1):
        for i in range(cols + 1):
            dx = 0 if i in (0, cols) else rnd.uniform(-jitter, jitter)
            dy = 0 if j in (0, rows) else rnd.uniform(-jitter, jitter)
            pt[i, j] = (round(xs[i] + dx), round(ys[j] + dy))
    mids = {}
    for j in range(rows + 1):
        for i in range(cols):
            a, b = pt[i, j], pt[i + 1, j]
            off = 0 if j in (0, rows) else rnd.uniform(-jitter, jitter) * 0.8
            mids["h", i, j] = (round((a[0] + b[0]) / 2), round((a[1] + b[1]) / 2 + off))
    for j in range(rows):
        for i in range(cols + 1):
            a, b = pt[i, j], pt[i, j + 1]
            off = 0 if i in (0, cols) else rnd.uniform(-jitter, jitter) * 0.8
            mids["v", i, j] = (round((a[0] + b[0]) / 2 + off), round((a[1] + b[1]) / 2))
    shards = []
    for j in range(rows):
        for i in range(cols):
            shards.append([pt[i, j], mids["h", i, j], pt[i + 1, j], mids["v", i + 1, j], pt[i + 1, j + 1],
                           mids["h", i, j + 1], pt[i, j + 1], mids["v", i, j]])
    return shards


def add_shard(d, piece, poly, pal, extra=None, band=None):
    """A shard of a picture: its origin at its rounded centre."""
    ox, oy = (round(v) for v in centroid(poly))
    content = shape(d.st, piece, local(poly, ox, oy), pal, band=band)
    if extra:
        content += extra(ox, oy)
    d.add(piece, ox, oy, content)


def names(base, n, start=1):
    return [f"{base}_{k}" for k in range(start, start + n)]


# --- grade 1: wood ---------------------------------------------------------------------------

@drawing
def barrier_1_lvl_1():
    d = Drawing("spr_barrier_1_lvl_1", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_barrier_1_lvl_1_part", 6)
    for k, x in enumerate((-86, 86)):
        d.add(n[k], x, 20, plank(BIG, n[k], 30, 150, WOOD, k))
    d.add(n[2], 0, -40, plank(BIG, n[2], 250, 40, WOOD, 2))
    d.add(n[3], 0, 20, plank(BIG, n[3], 230, 34, WOOD, 3))
    d.add(n[4], -86, 92, plank(BIG, n[4], 74, 18, WOOD, 4, nails=False))
    d.add(n[5], 86, 92, plank(BIG, n[5], 74, 18, WOOD, 5, nails=False))
    return d


@drawing
def barrier_1_lvl_2():
    d = Drawing("spr_barrier_1_lvl_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    picket = "spr_barrier_1_lvl_2_picket"
    tip = [(-16, -70), (0, -86), (16, -70), (16, 80), (-16, 80)]

    def pk():
        return shape(BIG, picket, tip, WOOD) + grain(BIG, -16, -60, 16, 76, WOOD, 1, 1) + \
            bolts(BIG, [(0, -40), (0, 40)], METAL)
    for x in (-100, -50, 0, 50, 100):
        d.add(picket, x, 0, pk())
    d.add("spr_barrier_1_lvl_2_rail_1", 0, -40, plank(BIG, "spr_barrier_1_lvl_2_rail_1", 250, 24, WOOD, 3, nails=False))
    d.add("spr_barrier_1_lvl_2_rail_2", 0, 40, plank(BIG, "spr_barrier_1_lvl_2_rail_2", 250, 24, WOOD, 4, nails=False))
    return d


@drawing
def barrier_1_lvl_3():
    # Four logs of one picture.
    d = Drawing("spr_barrier_1_lvl_3", "ObstaklesBIG", "ObstaklesParts", BIG)
    log = "spr_barrier_1_lvl_3_log"
    body = shape(BIG, log, round_pts(-110, -24, 110, 24, 20), WOOD) + \
        f'<circle cx="92" cy="0" r="16" fill="{WOOD[2]}" stroke="{INK}" stroke-width="{f(BIG.detail)}"/>' + \
        f'<circle cx="92" cy="0" r="7" fill="none" stroke="{WOOD[1]}" stroke-width="{f(BIG.detail)}"/>' + \
        grain(BIG, -100, -20, 70, 20, WOOD, 2, 2)
    for x, y in ((-52, 54), (52, 54), (0, 6), (0, -42)):
        d.add(log, x, y, body)
    return d


def crate(d, prefix, x0, y0, x1, y1, pal, seed):
    """A crate: four frame boards, a panel in two halves and a diagonal brace."""
    n = names(prefix, 8)
    w, h = x1 - x0, y1 - y0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    t = 26
    d.add(n[0], cx - w / 4, cy, plank(d.st, n[0], w / 2 - t, h - 2 * t, (pal[0], pal[1], pal[2]), seed, nails=False))
    d.add(n[1], cx + w / 4, cy, plank(d.st, n[1], w / 2 - t, h - 2 * t, (pal[0], pal[1], pal[2]), seed + 1, nails=False))
    ang = math.atan2(h - 2 * t, w - 2 * t)
    ln = math.hypot(w - 2 * t, h - 2 * t)
    c, s = math.cos(ang), math.sin(ang)
    brace = [(-ln / 2 * c - 12 * s, -ln / 2 * s + 12 * c), (ln / 2 * c - 12 * s, ln / 2 * s + 12 * c),
             (ln / 2 * c + 12 * s, ln / 2 * s - 12 * c), (-ln / 2 * c + 12 * s, -ln / 2 * s - 12 * c)]
    d.add(n[2], cx, cy, shape(d.st, n[2], brace, pal))
    d.add(n[3], cx, y0 + t / 2, plank(d.st, n[3], w, t, pal, seed + 2))
    d.add(n[4], cx, y1 - t / 2, plank(d.st, n[4], w, t, pal, seed + 3))
    d.add(n[5], x0 + t / 2, cy, plank(d.st, n[5], t, h - 2 * t, pal, seed + 4))
    d.add(n[6], x1 - t / 2, cy, plank(d.st, n[6], t, h - 2 * t, pal, seed + 5))
    return n[7]


@drawing
def barrier_1_lvl_4():
    d = Drawing("spr_barrier_1_lvl_4", "ObstaklesBIG", "ObstaklesParts", BIG)
    last = crate(d, "spr_barrier_1_lvl_4_part", -90, -90, 90, 90, WOOD, 4)
    d.add(last, 0, -104, shape(BIG, last, rect_pts(-50, -10, 50, 10), WOOD) + bolts(BIG, [(-38, 0), (38, 0)], METAL))
    return d


@drawing
def barrier_1_lvl_7():
    d = Drawing("spr_barrier_1_lvl_7", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_barrier_1_lvl_7_part", 8)
    d.add(n[0], -100, 10, plank(BIG, n[0], 30, 180, WOOD, 1))
    d.add(n[1], 100, 10, plank(BIG, n[1], 30, 180, WOOD, 2))
    for k, sgn in enumerate((1, -1)):
        ln, a = 230, math.radians(28 * sgn)
        c, s = math.cos(a), math.sin(a)
        p = [(-ln / 2 * c + 15 * s, -ln / 2 * s - 15 * c), (ln / 2 * c + 15 * s, ln / 2 * s - 15 * c),
             (ln / 2 * c - 15 * s, ln / 2 * s + 15 * c), (-ln / 2 * c - 15 * s, -ln / 2 * s + 15 * c)]
        d.add(n[2 + k], 0, 30, shape(BIG, n[2 + k], p, WOOD) + bolts(BIG, [(0, 0)], METAL))
    d.add(n[4], 0, -62, plank(BIG, n[4], 250, 34, WOOD, 5))
    sign = rect_pts(-60, -22, 60, 22)
    d.add(n[5], 0, -62, stripes(BIG, n[5], sign, RED[0], 18, 18) + bolts(BIG, [(-50, 0), (50, 0)], METAL))
    d.add(n[6], -100, 104, plank(BIG, n[6], 64, 16, WOOD, 6, nails=False))
    d.add(n[7], 100, 104, plank(BIG, n[7], 64, 16, WOOD, 7, nails=False))
    return d


@drawing
def barrier_1_lvl_9():
    # Tyres on a pallet: they bounce apart.
    d = Drawing("spr_barrier_1_lvl_9", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_barrier_1_lvl_9_part", 5)
    block = "spr_barrier_1_lvl_9_block"
    for x in (-80, 0, 80):
        d.add(block, x, 86, plank(BIG, block, 70, 24, WOOD, 1, nails=False))
    d.add(n[2], 0, 64, plank(BIG, n[2], 240, 22, WOOD, 3))
    t = "spr_barrier_1_lvl_9_tyre"
    for x, y in ((-58, 6), (58, 6), (0, -80)):
        d.add(t, x, y, tyre(BIG, t, 52))
    d.add(n[3], -58, -70, disc(BIG, n[3], 12, RUBBER))
    return d


def gasbag():
    """The gas barrel's bag: a red cylinder 196 px tall, its nozzle on top, 98 px above its
    centre."""
    name = "spr_gasbag"
    body = shape(BIG, name, round_pts(-44, -78, 44, 90, 22), RED)
    body += stripes(BIG, name, rect_pts(-44, 10, 44, 30), GOLD[0], 10, 10)
    body += shape(BIG, name, rect_pts(-16, -96, 16, -78), METAL, band=4)
    body += poly_line(BIG, [(-18, -40), (0, -58), (18, -40), (0, -22), (-18, -40)], WHITE, 5)
    return name, body


@drawing
def gas_barrel_1():
    d = Drawing("spr_aexample_gas_barrel_1", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_aexample_gas_barrel_1_part", 5)
    d.add(n[0], 0, 100, shape(BIG, n[0], round_pts(-56, -10, 56, 10, 6), METAL))
    g, body = gasbag()
    d.add(g, 0, 0, body)
    d.add(n[1], 0, -52, shape(BIG, n[1], rect_pts(-50, -7, 50, 7), METAL, band=3))
    d.add(n[2], 0, 66, shape(BIG, n[2], rect_pts(-50, -7, 50, 7), METAL, band=3))
    d.add(n[3], 0, -112, shape(BIG, n[3], round_pts(-26, -10, 26, 10, 5), METAL))
    d.add("spr_top_detail", 18, -126, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def gas_barrel_2():
    d = Drawing("spr_aexample_gas_barrel_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_aexample_gas_barrel_2_part", 6)
    d.add(n[0], -46, 66, plank(BIG, n[0], 26, 130, WOOD, 1))
    d.add(n[1], 46, 66, plank(BIG, n[1], 26, 130, WOOD, 2))
    d.add(n[2], 0, 40, plank(BIG, n[2], 130, 22, WOOD, 3))
    g, body = gasbag()
    d.add(g, 0, -40, body)
    d.add(n[3], 0, 116, plank(BIG, n[3], 150, 22, WOOD, 4))
    d.add(n[4], 70, -40, shape(BIG, n[4], [(-10, -50), (10, -50), (18, 40), (-2, 44)], RUBBER))
    d.add(n[5], 0, -10, disc(BIG, n[5], 16, METAL, rim=WHITE))
    d.add("spr_top_detail", 18, -166, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def barrier_1_lvl_5():
    # A crate of gas: it explodes.
    d = Drawing("spr_barrier_1_lvl_5", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_barrier_1_lvl_5_part", 5)
    g, body = gasbag()
    d.add(g, -40, -20, body)
    d.add(n[0], 50, 0, shape(BIG, n[0], round_pts(-30, -60, 30, 60, 14), RED) +
          poly_line(BIG, [(-12, -10), (0, -24), (12, -10), (0, 4), (-12, -10)], WHITE, 4))
    d.add(n[1], 0, 40, plank(BIG, n[1], 220, 36, WOOD, 1))
    d.add(n[2], 0, 84, plank(BIG, n[2], 220, 36, WOOD, 2))
    d.add(n[3], -96, 60, plank(BIG, n[3], 28, 100, WOOD, 3))
    d.add(n[4], 96, 60, plank(BIG, n[4], 28, 100, WOOD, 4))
    d.add("spr_top_detail", 50, -72, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def barrier_full_1():
    # A crate of dynamite: it goes up like a tower.
    d = Drawing("spr_barrier_full_1", "ObstaklesBIG", "ObstaklesParts", BIG)
    last = crate(d, "spr_barrier_full_1_part", -100, -60, 100, 90, WOOD, 9)
    stick = "spr_barrier_full_1_stick"
    body = shape(BIG, stick, round_pts(-14, -52, 14, 52, 8), RED) + \
        shape(BIG, stick, rect_pts(-14, -12, 14, 12), GOLD, band=3) + line(BIG, (0, -52), (6, -70), INK, 4)
    for x in (-40, 0, 40):
        d.add(stick, x, -88, body)
    d.add(last, 0, -22, stripes(BIG, last, rect_pts(-60, -14, 60, 14), GOLD[0], 14, 14))
    return d


# --- grade 2: plastic --------------------------------------------------------------------------

@drawing
def barrier_1_lvl_6():
    d = Drawing("spr_barrier_1_lvl_6", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_barrier_1_lvl_6_part", 5)
    left = [(-120, 70), (-100, -20), (-70, -60), (0, -60), (0, 70)]
    right = [(0, -60), (70, -60), (100, -20), (120, 70), (0, 70)]
    for k, p in enumerate((left, right)):
        ox, oy = round(centroid(p)[0]), round(centroid(p)[1])
        body = shape(BIG, n[k], local(p, ox, oy), PLASTIC)
        # The white reflector band across both halves.
        body += line(BIG, ((-96 if k == 0 else 8) - ox, -18 - oy), ((-8 if k == 0 else 96) - ox, -18 - oy), WHITE, 14)
        d.add(n[k], ox, oy, body)
    d.add(n[2], -80, 84, shape(BIG, n[2], round_pts(-50, -14, 50, 14, 8), PLASTIC))
    d.add(n[3], 80, 84, shape(BIG, n[3], round_pts(-50, -14, 50, 14, 8), PLASTIC))
    d.add(n[4], 0, -66, shape(BIG, n[4], round_pts(-40, -8, 40, 8, 6), PLASTIC))
    d.add("spr_top_detail", 0, -86, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def barrier_1_lvl_8():
    d = Drawing("spr_barrier_1_lvl_8", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_barrier_1_lvl_8_part", 6)
    for k, sgn in enumerate((-1, 1)):
        p = [(-12, -80), (12, -80), (12 + 30 * sgn, 80), (-12 + 30 * sgn, 80)]
        d.add(n[k], 90 * sgn, 10, shape(BIG, n[k], p, PLASTIC))
    for k in range(3):
        p = rect_pts(-44, -24, 44, 24)
        d.add(n[2 + k], -92 + 92 * k, -30, shape(BIG, n[2 + k], p, ORANGE) + stripes(BIG, n[2 + k], p, WHITE, 12, 16))
    d.add(n[5], 0, 40, shape(BIG, n[5], round_pts(-110, -9, 110, 9, 6), PLASTIC))
    d.add("spr_top_detail", -92, -66, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def barrier_2_lvl_3():
    # Two water-filled road blocks.
    d = Drawing("spr_barrier_2_lvl_3", "ObstaklesBIG", "ObstaklesParts", BIG)
    half = "spr_barrier_2_lvl_3_half"
    cap = "spr_barrier_2_lvl_3_cap"
    hp = [(-40, -50), (44, -50), (44, 60), (-40, 60), (-46, 40), (-46, -30)]
    hb = shape(BIG, half, hp, PLASTIC) + line(BIG, (-40, -8), (40, -8), WHITE, 12) + \
        poly_line(BIG, [(-40, 26), (40, 26)], PLASTIC[1])
    for x in (-132, -44, 44, 132):
        d.add(half, x, 20, hb)
    cb = shape(BIG, cap, round_pts(-30, -10, 30, 10, 6), PLASTIC) + bolts(BIG, [(0, 0)], WHITE)
    for x in (-88, 88):
        d.add(cap, x, -38, cb)
    d.add("spr_barrier_2_lvl_3_link", 0, 20, shape(BIG, "spr_barrier_2_lvl_3_link", rect_pts(-14, -40, 14, 40), METAL))
    d.add("spr_top_detail", 0, -46, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def barrier_2_lvl_1():
    # A plastic bottle crate.
    d = Drawing("spr_barrier_2_lvl_1", "ObstaklesBIG", "ObstaklesParts", BIG)
    bottle = "spr_barrier_2_lvl_1_bottle"
    bp = [(-14, -60), (-8, -74), (-8, -86), (8, -86), (8, -74), (14, -60), (18, -40), (18, 40), (-18, 40), (-18, -40)]
    bb = shape(BIG, bottle, bp, GLASS, opacity=0.85) + line(BIG, (-8, -30), (-8, 20), GLASS[2], 5)
    for x in (-66, -22, 22, 66):
        d.add(bottle, x, -10, bb)
    n = names("spr_barrier_2_lvl_1_part", 5)
    for k, p in enumerate(grid(-100, 0, 100, 90, 2, 2, 10, 21)):
        ox, oy = (round(v) for v in centroid(p))
        lp = local(p, ox, oy)
        d.add(n[k], ox, oy, shape(BIG, n[k], lp, PLASTIC) +
              f'<rect x="{-18}" y="{-9}" width="36" height="18" rx="8" fill="{PLASTIC[1]}" stroke="{INK}" '
              f'stroke-width="{f(BIG.detail)}"/>')
    d.add(n[4], 0, 4, shape(BIG, n[4], round_pts(-104, -10, 104, 10, 6), PLASTIC))
    return d


@drawing
def barrier_2_lvl_2():
    # A plastic drum.
    d = Drawing("spr_barrier_2_lvl_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_barrier_2_lvl_2_part", 8)
    for k, p in enumerate(grid(-70, -80, 70, 90, 2, 3, 12, 22)):
        ox, oy = (round(v) for v in centroid(p))
        d.add(n[k], ox, oy, shape(BIG, n[k], local(p, ox, oy), PLASTIC))
    d.add(n[6], 0, -86, shape(BIG, n[6], round_pts(-76, -12, 76, 12, 8), PLASTIC))
    d.add(n[7], 0, 30, shape(BIG, n[7], round_pts(-78, -8, 78, 8, 6), PLASTIC, band=3) +
          line(BIG, (-60, 0), (60, 0), WHITE, 4))
    return d


@drawing
def gas_barrel_3():
    # Empty plastic jerrycans: they only break.
    d = Drawing("spr_aexample_gas_barrel_3", "ObstaklesBIG", "ObstaklesParts", BIG)
    can = "spr_aexample_gas_barrel_3_can"
    cp = [(-44, -60), (20, -60), (44, -40), (44, 64), (-44, 64)]
    cb = shape(BIG, can, cp, PLASTIC) + poly_line(BIG, [(-30, -20), (30, 50)], PLASTIC[1]) + \
        poly_line(BIG, [(30, -20), (-30, 50)], PLASTIC[1])
    handle = "spr_aexample_gas_barrel_3_handle"
    hb = shape(BIG, handle, [(-24, -10), (24, -10), (24, 10), (14, 10), (14, 0), (-14, 0), (-14, 10), (-24, 10)], PLASTIC, band=3)
    spout = "spr_aexample_gas_barrel_3_spout"
    sb = shape(BIG, spout, rect_pts(-9, -12, 9, 12), RED, band=3)
    for x, y in ((-48, 40), (48, 40), (0, -88)):
        d.add(can, x, y, cb)
    for x, y in ((-56, -30), (40, -30)):
        d.add(handle, x, y, hb)
    d.add(spout, 26, -160, sb)
    return d


# --- grade 3: iron -------------------------------------------------------------------------------

def iron_plates(d, prefix, x0, y0, x1, y1, cols, rows, seed, pal=IRON, start=1):
    n = names(prefix, cols * rows, start)
    for k, p in enumerate(grid(x0, y0, x1, y1, cols, rows, 9, seed)):
        ox, oy = (round(v) for v in centroid(p))
        lp = local(p, ox, oy)
        c = centroid(lp)
        xs, ys = [q[0] for q in lp], [q[1] for q in lp]
        rv = [(min(xs) + 12, min(ys) + 12), (max(xs) - 12, max(ys) - 12)]
        d.add(n[k], ox, oy, shape(d.st, n[k], lp, pal) + bolts(d.st, rv, METAL) +
              poly_line(d.st, [(c[0] - 10, c[1] - 4), (c[0] + 2, c[1] + 3), (c[0] + 12, c[1] - 2)], pal[1]))
    return n


def bar(d, piece, x, y, w, h, pal=METAL, rivets=True):
    p = rect_pts(-w / 2, -h / 2, w / 2, h / 2)
    body = shape(d.st, piece, p, pal, band=min(w, h) * 0.3)
    if rivets:
        if w > h:
            body += bolts(d.st, [(-w / 2 + 10, 0), (w / 2 - 10, 0)], pal)
        else:
            body += bolts(d.st, [(0, -h / 2 + 10), (0, h / 2 - 10)], pal)
    d.add(piece, x, y, body)


@drawing
def barrier_3_lvl_1():
    d = Drawing("spr_barrier_3_lvl_1", "ObstaklesBIG", "ObstaklesParts", BIG)
    iron_plates(d, "spr_barrier_3_lvl_1_part", -110, -70, 110, 60, 3, 2, 31)
    bar(d, "spr_barrier_3_lvl_1_part_7", 0, -76, 240, 22, IRON)
    bar(d, "spr_barrier_3_lvl_1_part_8", -100, 80, 26, 44, IRON)
    bar(d, "spr_barrier_3_lvl_1_part_9", 100, 80, 26, 44, IRON)
    bar(d, "spr_barrier_3_lvl_1_part_10", 0, 66, 240, 16, IRON)
    return d


@drawing
def horizontal_metall_box_3():
    d = Drawing("spr_aexample_horizontal_metall_box_3", "ObstaklesBIG", "ObstaklesParts", BIG)
    iron_plates(d, "spr_aexample_horizontal_metall_box_3_part", -135, -56, 135, 56, 4, 2, 32)
    corner = "spr_aexample_horizontal_metall_box_3_corner"
    cb = shape(BIG, corner, [(-18, -18), (18, -18), (18, -6), (-6, -6), (-6, 18), (-18, 18)], METAL, band=4) + \
        bolts(BIG, [(-12, -12)], METAL)
    for x, y in ((-129, -50), (129, -50), (-129, 50), (129, 50)):
        d.add(corner, x, y, cb)
    return d


@drawing
def horizontal_stone_box_4():
    # An iron cage of stones.
    d = Drawing("spr_aexample_horizontal_stone_box_4", "ObstaklesBIG", "ObstaklesParts", BIG)
    rnd = random.Random(4)
    stones = names("spr_aexample_horizontal_stone_box_4_stone", 8)
    for k in range(8):
        x, y = -96 + 64 * (k % 4), -28 + 56 * (k // 4)
        rx, ry = 30 + rnd.randint(-3, 4), 24 + rnd.randint(-3, 3)
        d.add(stones[k], x, y, shape(BIG, stones[k], ellipse_pts(0, 0, rx, ry, 9, rnd.random()), STONE))
    bar(d, "spr_aexample_horizontal_stone_box_4_part_1", 0, -60, 270, 18, IRON)
    bar(d, "spr_aexample_horizontal_stone_box_4_part_2", 0, 60, 270, 18, IRON)
    bar(d, "spr_aexample_horizontal_stone_box_4_part_3", -126, 0, 18, 104, IRON)
    bar(d, "spr_aexample_horizontal_stone_box_4_part_4", 126, 0, 18, 104, IRON)
    bar(d, "spr_aexample_horizontal_stone_box_4_part_5", 0, 0, 14, 104, IRON, rivets=False)
    return d


@drawing
def horizontal_wooden_box_2():
    # An iron-bound box: the straps carry it.
    d = Drawing("spr_aexample_horizontal_wooden_box_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    boards = names("spr_aexample_horizontal_wooden_box_2_board", 3)
    for k, y in enumerate((-36, 0, 36)):
        d.add(boards[k], 0, y, plank(BIG, boards[k], 264, 36, WOOD, k, nails=False))
    for k, x in enumerate((-90, 0, 90)):
        bar(d, f"spr_aexample_horizontal_wooden_box_2_strap_{k + 1}", x, 0, 30, 112, IRON)
    corner = "spr_aexample_horizontal_wooden_box_2_corner"
    cb = shape(BIG, corner, [(-20, -20), (20, -20), (20, -4), (-4, -4), (-4, 20), (-20, 20)], IRON, band=5)
    for x, y in ((-128, -50), (128, -50), (-128, 50), (128, 50)):
        d.add(corner, x, y, cb)
    d.add("spr_aexample_horizontal_wooden_box_2_lock", 0, 8, shape(BIG, "spr_aexample_horizontal_wooden_box_2_lock",
          round_pts(-16, -20, 16, 20, 6), GOLD) + dot(BIG, 0, 0, 5, INK, False))
    return d


def barrel_upright(d, prefix, pal, hoop_pal, x0, y0, x1, y1, staves, seed):
    n = []
    w = (x1 - x0) / staves
    for k in range(staves):
        piece = f"{prefix}_stave_{k + 1}"
        a, b = x0 + w * k, x0 + w * (k + 1)
        p = [(a + (6 if k == 0 else 0), y0), (b - (6 if k == staves - 1 else 0), y0),
             (b + (8 if k == staves - 1 else 0), (y0 + y1) / 2), (b - (6 if k == staves - 1 else 0), y1),
             (a + (6 if k == 0 else 0), y1), (a - (8 if k == 0 else 0), (y0 + y1) / 2)]
        ox, oy = (round(v) for v in centroid(p))
        d.add(piece, ox, oy, shape(d.st, piece, local(p, ox, oy), pal) +
              poly_line(d.st, [((a + b) / 2 - ox, y0 + 20 - oy), ((a + b) / 2 - ox + 3, y1 - 20 - oy)], pal[1]))
        n.append(piece)
    for k, y in enumerate((y0 + (y1 - y0) * 0.22, y0 + (y1 - y0) * 0.78)):
        bar(d, f"{prefix}_hoop_{k + 1}", (x0 + x1) / 2, y, x1 - x0 + 14, 16, hoop_pal)
    return n


@drawing
def iron_barrel_1():
    d = Drawing("spr_aexample_iron_barrel_1", "ObstaklesBIG", "ObstaklesParts", BIG)
    barrel_upright(d, "spr_aexample_iron_barrel_1", IRON, METAL, -70, -90, 70, 90, 4, 1)
    d.add("spr_aexample_iron_barrel_1_lid", 0, -94, shape(BIG, "spr_aexample_iron_barrel_1_lid",
          round_pts(-74, -9, 74, 9, 6), IRON))
    d.add("spr_aexample_iron_barrel_1_base", 0, 94, shape(BIG, "spr_aexample_iron_barrel_1_base",
          round_pts(-74, -9, 74, 9, 6), IRON))
    d.add("spr_top_detail", -30, -108, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def iron_barrel_2():
    # Lying on its side.
    d = Drawing("spr_aexample_iron_barrel_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_aexample_iron_barrel_2_part", 6)
    for k, p in enumerate(grid(-100, -64, 100, 64, 3, 2, 10, 42)):
        ox, oy = (round(v) for v in centroid(p))
        d.add(n[k], ox, oy, shape(BIG, n[k], local(p, ox, oy), IRON))
    for k, x in enumerate((-60, 60)):
        bar(d, f"spr_aexample_iron_barrel_2_hoop_{k + 1}", x, 0, 16, 140, METAL)
    d.add("spr_aexample_iron_barrel_2_end", 108, 0, shape(BIG, "spr_aexample_iron_barrel_2_end",
          ellipse_pts(0, 0, 18, 66, 16), IRON) + dot(BIG, 0, -30, 7, METAL[1]))
    return d


@drawing
def iron_box():
    d = Drawing("spr_aexample_iron_box", "ObstaklesBIG", "ObstaklesParts", BIG)
    iron_plates(d, "spr_aexample_iron_box_part", -90, -90, 90, 90, 2, 3, 43)
    for k, (x, y) in enumerate(((-86, 0), (86, 0))):
        bar(d, f"spr_aexample_iron_box_edge_{k + 1}", x, y, 20, 190, METAL)
    bar(d, "spr_aexample_iron_box_edge_3", 0, -94, 190, 18, METAL)
    bar(d, "spr_aexample_iron_box_edge_4", 0, 94, 190, 18, METAL)
    return d


@drawing
def metal_barrel_2():
    d = Drawing("spr_aexample_metal_barrel_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    barrel_upright(d, "spr_aexample_metal_barrel_2", IRON, IRON, -64, -84, 64, 84, 3, 2)
    d.add("spr_aexample_metal_barrel_2_sign", 0, 0, shape(BIG, "spr_aexample_metal_barrel_2_sign", [(0, -26), (28, 22), (-28, 22)], GOLD, band=5) +
          line(BIG, (0, -8), (0, 6), INK, 5) + dot(BIG, 0, 14, 3, INK, False))
    d.add("spr_aexample_metal_barrel_2_lid", 0, -90, shape(BIG, "spr_aexample_metal_barrel_2_lid",
          round_pts(-68, -8, 68, 8, 6), METAL))
    d.add("spr_top_detail", 30, -104, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def plastic_box():
    # A plastic box in a heavy iron frame.
    d = Drawing("spr_aexample_plastic_box", "ObstaklesBIG", "ObstaklesParts", BIG)
    n = names("spr_aexample_plastic_box_panel", 4)
    for k, p in enumerate(grid(-84, -70, 84, 80, 2, 2, 8, 44)):
        ox, oy = (round(v) for v in centroid(p))
        d.add(n[k], ox, oy, shape(BIG, n[k], local(p, ox, oy), PLASTIC))
    bar(d, "spr_aexample_plastic_box_frame_1", 0, -76, 200, 26, IRON)
    bar(d, "spr_aexample_plastic_box_frame_2", 0, 86, 200, 26, IRON)
    bar(d, "spr_aexample_plastic_box_frame_3", -90, 5, 24, 140, IRON)
    bar(d, "spr_aexample_plastic_box_frame_4", 90, 5, 24, 140, IRON)
    handle = "spr_aexample_plastic_box_handle"
    hb = shape(BIG, handle, [(-26, -8), (26, -8), (26, 12), (16, 12), (16, 2), (-16, 2), (-16, 12), (-26, 12)], IRON, band=3)
    for x in (-50, 50):
        d.add(handle, x, -98, hb)
    return d


# --- grade 4: stone ------------------------------------------------------------------------------

def stone_block(st, piece, w, h, pal, seed):
    rnd = random.Random(seed)
    p = round_pts(-w / 2, -h / 2, w / 2, h / 2, min(w, h) * 0.18, 2)
    p = [(x + rnd.uniform(-2, 2), y + rnd.uniform(-2, 2)) for x, y in p]
    out = shape(st, piece, p, pal)
    cx, cy = rnd.uniform(-w / 5, w / 5), rnd.uniform(-h / 6, h / 6)
    out += poly_line(st, [(cx - w / 6, cy - 3), (cx, cy + 4), (cx + w / 8, cy - 2)], pal[1])
    for _ in range(2):
        out += dot(st, rnd.uniform(-w / 3, w / 3), rnd.uniform(-h / 4, h / 4), 3, pal[1], False)
    return out


def brick_wall(d, prefix, x0, y0, rows, cols, bw, bh, pal, seed, stagger=True):
    k = 0
    for r in range(rows):
        shift = bw / 2 if stagger and r % 2 else 0
        x = x0 - shift
        y = y0 + r * bh + bh / 2
        while x < x0 + cols * bw - 1:
            a, b = max(x, x0), min(x + bw, x0 + cols * bw)
            k += 1
            piece = f"{prefix}_{k}"
            d.add(piece, (a + b) / 2, y, stone_block(d.st, piece, b - a, bh, pal, seed * 100 + k))
            x += bw
    return k


@drawing
def stone_wall():
    d = Drawing("spr_aexample_stone_wall", "ObstaklesBIG", "ObstaklesParts", BIG)
    brick_wall(d, "spr_aexample_stone_wall_part", -120, -100, 4, 3, 80, 50, STONE, 1)
    return d


@drawing
def stone_wall_2():
    d = Drawing("spr_aexample_stone_wall_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    rnd = random.Random(12)
    n = 0
    for r in range(4):
        for c in range(4):
            n += 1
            piece = f"spr_aexample_stone_wall_2_part_{n}"
            x, y = -105 + 70 * c + (18 if r % 2 else 0) + rnd.randint(-4, 4), 100 - 62 * r
            if x > 110:
                x -= 280 - 35
            rx, ry = 38 + rnd.randint(-4, 3), 32 + rnd.randint(-3, 3)
            d.add(piece, x, y, shape(BIG, piece, ellipse_pts(0, 0, rx, ry, 10, rnd.random()), STONE) +
                  dot(BIG, rnd.randint(-10, 10), rnd.randint(-8, 8), 3, STONE[1], False))
    return d


@drawing
def stone_wall_3():
    d = Drawing("spr_aexample_stone_wall_3", "ObstaklesBIG", "ObstaklesParts", BIG)
    k = brick_wall(d, "spr_aexample_stone_wall_3_part", -100, -80, 4, 3, 66, 46, STONE, 3)
    k += 1
    d.add(f"spr_aexample_stone_wall_3_part_{k}", -124, 12, stone_block(BIG, f"spr_aexample_stone_wall_3_part_{k}", 48, 190, STONE, 9))
    k += 1
    d.add(f"spr_aexample_stone_wall_3_part_{k}", 124, 12, stone_block(BIG, f"spr_aexample_stone_wall_3_part_{k}", 48, 190, STONE, 10))
    cap = "spr_aexample_stone_wall_3_cap"
    for x in (-74, 74):
        d.add(cap, x, -96, stone_block(BIG, cap, 150, 30, STONE, 11))
    return d


@drawing
def makeshift_barrier_2():
    # Concrete blocks piled up.
    d = Drawing("spr_aexample_makeshift_barrier_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    block = "spr_aexample_makeshift_barrier_2_block"
    bb = stone_block(BIG, block, 96, 56, STONE, 21) + \
        f'<rect x="-30" y="-12" width="20" height="24" fill="{STONE[1]}" stroke="{INK}" stroke-width="{f(BIG.detail)}"/>' + \
        f'<rect x="10" y="-12" width="20" height="24" fill="{STONE[1]}" stroke="{INK}" stroke-width="{f(BIG.detail)}"/>'
    for x, y in ((-100, 70), (0, 70), (100, 70), (-50, 14), (50, 14), (0, -42)):
        d.add(block, x, y, bb)
    rebar = "spr_aexample_makeshift_barrier_2_rebar"
    rb = poly_line(BIG, [(-4, 40), (0, 0), (6, -40)], INK, 9) + poly_line(BIG, [(-4, 40), (0, 0), (6, -40)], METAL[1], 4)
    for x, y in ((-70, -20), (82, -26)):
        d.add(rebar, x, y, rb)
    d.add("spr_aexample_makeshift_barrier_2_plank", 0, -80, plank(BIG, "spr_aexample_makeshift_barrier_2_plank", 200, 22, WOOD, 7))
    d.add("spr_aexample_makeshift_barrier_2_sign", 60, -100, stripes(BIG, "spr_aexample_makeshift_barrier_2_sign",
          rect_pts(-30, -14, 30, 14), RED[0], 12, 12))
    return d


@drawing
def makeshift_barrier_1():
    # Sandbags over concrete, with a drum.
    d = Drawing("aexample_makeshift_barrier_1", "ObstaklesBIG", "ObstaklesParts", BIG)
    block = "aexample_makeshift_barrier_1_block"
    bb = stone_block(BIG, block, 110, 60, STONE, 31)
    for x in (-110, 0, 110):
        d.add(block, x, 70, bb)
    bag = "aexample_makeshift_barrier_1_bag"
    sb = shape(BIG, bag, round_pts(-48, -20, 48, 20, 16, 3), STONE) + poly_line(BIG, [(-30, -4), (30, -4)], STONE[1])
    for x, y in ((-120, 4), (-24, 4), (72, 4), (-72, -36), (24, -36)):
        d.add(bag, x, y, sb)
    drum = "aexample_makeshift_barrier_1_drum"
    d.add(drum, 124, -20, shape(BIG, drum, round_pts(-32, -50, 32, 50, 8), STONE) +
          line(BIG, (-30, -20), (30, -20), IRON[0], 8) + line(BIG, (-30, 20), (30, 20), IRON[0], 8))
    d.add("aexample_makeshift_barrier_1_lid", 124, -74, shape(BIG, "aexample_makeshift_barrier_1_lid",
          round_pts(-36, -7, 36, 7, 4), IRON))
    d.add("spr_top_detail", -24, -68, disc(BIG, "spr_top_detail", 12, RED, rim=GOLD[2]))
    return d


@drawing
def metal_barrel_3():
    # A drum filled with concrete.
    d = Drawing("spr_aexample_metal_barrel_3", "ObstaklesBIG", "ObstaklesParts", BIG)
    barrel_upright(d, "spr_aexample_metal_barrel_3", STONE, IRON, -68, -86, 68, 86, 4, 3)
    d.add("spr_aexample_metal_barrel_3_top", 0, -92, shape(BIG, "spr_aexample_metal_barrel_3_top",
          round_pts(-74, -10, 74, 10, 6), STONE))
    d.add("spr_aexample_metal_barrel_3_base", 0, 92, shape(BIG, "spr_aexample_metal_barrel_3_base",
          round_pts(-74, -9, 74, 9, 6), IRON))
    return d


# --- grade 5: steel ------------------------------------------------------------------------------

def steel_plates(d, prefix, x0, y0, x1, y1, cols, rows, seed, start=1, hazard=None):
    n = names(prefix, cols * rows, start)
    for k, p in enumerate(grid(x0, y0, x1, y1, cols, rows, 10, seed)):
        ox, oy = (round(v) for v in centroid(p))
        lp = local(p, ox, oy)
        xs, ys = [q[0] for q in lp], [q[1] for q in lp]
        body = shape(d.st, n[k], lp, STEEL)
        if hazard is not None and hazard(k):
            band = [(min(xs), max(ys) - 26), (max(xs), max(ys) - 26), (max(xs), max(ys) - 8), (min(xs), max(ys) - 8)]
            body += stripes(d.st, n[k], band, GOLD[0], 12, 12)
        body += bolts(d.st, [(min(xs) + 13, min(ys) + 13), (max(xs) - 13, min(ys) + 13)], STEEL)
        d.add(n[k], ox, oy, body)
    return n


@drawing
def barrier_3_lvl_2():
    # A steel blast wall, bolted to the ground.
    d = Drawing("spr_barrier_3_lvl_2", "ObstaklesBIG", "ObstaklesParts", BIG)
    steel_plates(d, "spr_barrier_3_lvl_2_part", -120, -120, 120, 110, 3, 3, 52, hazard=lambda k: k >= 6)
    for k, x in enumerate((-130, 130)):
        bar(d, f"spr_barrier_3_lvl_2_post_{k + 1}", x, -4, 26, 250, STEEL)
    d.add("spr_barrier_3_lvl_2_cap", 0, -128, shape(BIG, "spr_barrier_3_lvl_2_cap", round_pts(-146, -10, 146, 10, 5), STEEL))
    foot = "spr_barrier_3_lvl_2_foot"
    fb = shape(BIG, foot, [(-40, 14), (-26, -14), (26, -14), (40, 14)], STEEL, band=5) + bolts(BIG, [(-22, 4), (22, 4)], STEEL)
    for x in (-100, 100):
        d.add(foot, x, 124, fb)
    return d


# Gun towers. Each base carries four tower pieces at fixed offsets (plain piece, main gun, two
# additional guns); the plain piece and the guns fall as debris with the base's own pieces.

def gun(st, piece, length, body_w, body_h, pal=STEEL, barrels=1, barrel_pal=METAL, dome=False):
    """A gun piece around its pivot: a housing with barrels pointing right."""
    out = ""
    for b in range(barrels):
        y = (b - (barrels - 1) / 2) * 14
        out += shape(st, piece, rect_pts(body_w * 0.3, y - 5, body_w * 0.3 + length, y + 5), barrel_pal, band=3)
        out += shape(st, piece, rect_pts(body_w * 0.3 + length - 10, y - 8, body_w * 0.3 + length + 4, y + 8), RUBBER, band=3)
    if dome:
        out += shape(st, piece, ellipse_pts(0, 0, body_w / 2, body_h / 2, 20), pal)
    else:
        out += shape(st, piece, round_pts(-body_w / 2, -body_h / 2, body_w / 2, body_h / 2, min(body_w, body_h) * 0.25), pal)
    out += f'<circle cx="0" cy="0" r="{f(min(body_w, body_h) * 0.18)}" fill="{GOLD[0]}" stroke="{INK}" ' \
           f'stroke-width="{f(st.detail)}"/>'
    return out


@drawing
def tower_base_1():
    d = Drawing("spr_tower_base_1", "ObstaklesBIG", "ObstaklesParts", BIG, tower_group="ObstaklesBIG")
    # 4 legs, 3 braces, 12 plates, 2 rails, a hatch = 22, with three tower pieces 25.
    leg = "spr_tower_base_1_leg"
    lb = shape(BIG, leg, rect_pts(-14, -60, 14, 60), STEEL, band=5) + bolts(BIG, [(0, -48), (0, 48)], STEEL)
    for x in (-96, -32, 32, 96):
        d.add(leg, x, 120, lb)
    brace = "spr_tower_base_1_brace"
    br = shape(BIG, brace, [(-34, -52), (-22, -60), (34, 52), (22, 60)], STEEL, band=4)
    for x in (-64, 0, 64):
        d.add(brace, x, 120, br)
    steel_plates(d, "spr_tower_base_1_part", -110, -100, 110, 70, 4, 3, 61, hazard=lambda k: k >= 8)
    bar(d, "spr_tower_base_1_rail_1", 0, -106, 240, 18, STEEL)
    bar(d, "spr_tower_base_1_rail_2", 0, 74, 240, 18, STEEL)
    d.add("spr_tower_base_1_hatch", -60, -40, shape(BIG, "spr_tower_base_1_hatch", round_pts(-22, -16, 22, 16, 6), RUBBER) +
          line(BIG, (-12, 0), (12, 0), GOLD[0], 5))
    tower_pieces(d, [
        ("spr_tower_base_1_piece", 7, -116, plain_piece(BIG, "spr_tower_base_1_piece", 90, 26), True),
        ("spr_barrier_full_2", -30, -170, gun(BIG, "spr_barrier_full_2", 120, 110, 72, barrels=2, dome=True), False),
        ("spr_extra_weapon_1", 66, 28, gun(BIG, "spr_extra_weapon_1", 60, 50, 36), True),
        ("spr_extra_weapon_2", -37, -18, gun(BIG, "spr_extra_weapon_2", 56, 44, 34), True),
    ])
    return d


def plain_piece(st, piece, w, h):
    """A tower's plain piece: the mount the main gun stands on."""
    return shape(st, piece, [(-w / 2, h / 2), (-w / 2 + 12, -h / 2), (w / 2 - 12, -h / 2), (w / 2, h / 2)], STEEL) + \
        stripes(st, piece, rect_pts(-w / 2 + 14, -4, w / 2 - 14, 6), GOLD[0], 8, 8)


def tower_pieces(d, rows):
    for piece, x, y, content, debris in rows:
        d.add(piece, x, y, content, tower=True, debris=debris)


@drawing
def tower_base_2():
    d = Drawing("spr_tower_base_2", "ObstaklesBIG", "ObstaklesParts", BIG, tower_group="ObstaklesBIG")
    # 9 plates, 2 legs, a rail = 12, with four tower pieces 16.
    steel_plates(d, "spr_tower_base_2_part", -100, -110, 100, 80, 3, 3, 62, hazard=lambda k: k >= 6)
    foot = "spr_tower_base_2_foot"
    fb = shape(BIG, foot, [(-50, 20), (-34, -20), (34, -20), (50, 20)], STEEL) + bolts(BIG, [(-26, 6), (26, 6)], STEEL)
    for x in (-60, 60):
        d.add(foot, x, 100, fb)
    bar(d, "spr_tower_base_2_rail", 0, -116, 220, 18, STEEL)
    tower_pieces(d, [
        ("spr_tower_base_2_piece", -7, -125, plain_piece(BIG, "spr_tower_base_2_piece", 80, 24), True),
        ("spr_main_weapon_1", 20, -176, gun(BIG, "spr_main_weapon_1", 110, 100, 70, barrels=1), True),
        ("spr_extra_weapon_2_detail_1", 20, -55, gun(BIG, "spr_extra_weapon_2_detail_1", 58, 46, 34), True),
        ("spr_extra_weapon_1_detail_1", -71, -24, gun(BIG, "spr_extra_weapon_1_detail_1", 52, 44, 32), True),
    ])
    return d


@drawing
def tower_base_3():
    d = Drawing("spr_tower_base_3", "ObstaklesBIG", "ObstaklesParts", BIG, tower_group="ObstaklesBIG")
    # 6 plates, 2 legs, a rail = 9, with four tower pieces 13.
    steel_plates(d, "spr_tower_base_3_part", -95, -110, 95, 70, 2, 3, 63, hazard=lambda k: k >= 4)
    leg = "spr_tower_base_3_leg"
    lb = shape(BIG, leg, [(-22, -26), (22, -26), (34, 26), (-34, 26)], STEEL) + bolts(BIG, [(0, 8)], STEEL)
    for x in (-62, 62):
        d.add(leg, x, 96, lb)
    bar(d, "spr_tower_base_3_rail", 0, -114, 210, 18, STEEL)
    tower_pieces(d, [
        ("spr_tower_base_3_piece", 51, -13, plain_piece(BIG, "spr_tower_base_3_piece", 60, 40), True),
        ("spr_tower_weapon_full", 5, -155, gun(BIG, "spr_tower_weapon_full", 120, 104, 66, barrels=2), True),
        ("spr_extra_weapon_1_detail_1787", -64, -36, gun(BIG, "spr_extra_weapon_1_detail_1787", 54, 46, 34), True),
        ("spr_extra_weapon_2_detail_1789", 9, 4, gun(BIG, "spr_extra_weapon_2_detail_1789", 50, 42, 30), True),
    ])
    return d


@drawing
def tower_base_4():
    d = Drawing("spr_tower_base_4", "ObstaklesBIG", "ObstaklesParts", BIG, tower_group="ObstaklesBIG")
    # A tall tower: 12 plates, 2 legs, 2 rails, a ladder = 17, with four tower pieces 21.
    steel_plates(d, "spr_tower_base_4_part", -95, -125, 95, 95, 3, 4, 64, hazard=lambda k: k >= 9)
    leg = "spr_tower_base_4_leg"
    lb = shape(BIG, leg, [(-22, -20), (22, -20), (36, 20), (-36, 20)], STEEL) + bolts(BIG, [(0, 4)], STEEL)
    for x in (-66, 66):
        d.add(leg, x, 114, lb)
    bar(d, "spr_tower_base_4_rail_1", 0, -128, 206, 18, STEEL)
    bar(d, "spr_tower_base_4_rail_2", 0, 98, 206, 16, STEEL)
    lad = "spr_tower_base_4_ladder"
    lbody = poly_line(BIG, [(-14, -90), (-14, 90)], INK, 9) + poly_line(BIG, [(14, -90), (14, 90)], INK, 9) + \
        "".join(line(BIG, (-14, y), (14, y), INK, 7) for y in range(-75, 90, 30)) + \
        poly_line(BIG, [(-14, -90), (-14, 90)], METAL[0], 4) + poly_line(BIG, [(14, -90), (14, 90)], METAL[0], 4)
    d.add(lad, -108, 0, lbody)
    tower_pieces(d, [
        ("spr_tower_base_4_piece", 12, -135, plain_piece(BIG, "spr_tower_base_4_piece", 84, 30), True),
        ("spr_tower_weapon", -14, -209, gun(BIG, "spr_tower_weapon", 130, 110, 76, barrels=3, dome=True), True),
        ("spr_extra_weapon_1_detail_1820", 50, -62, gun(BIG, "spr_extra_weapon_1_detail_1820", 58, 46, 34), True),
        ("spr_extra_weapon_2_detail_1822", 51, -2, gun(BIG, "spr_extra_weapon_2_detail_1822", 56, 44, 32), True),
    ])
    return d


# --- the barn's windows and gates (scale 1) ------------------------------------------------------

def window(name, seed):
    d = Drawing(name, "Barn", "Barn", BARN)
    n = names(name + "_part", 9)
    # Frame: four bars; glass: four panes; a cross bar.
    bar(d, n[0], 0, -62, 150, 14, WOOD)
    bar(d, n[1], 0, 62, 150, 14, WOOD)
    bar(d, n[2], -68, 0, 14, 110, WOOD)
    bar(d, n[3], 68, 0, 14, 110, WOOD)
    for k, p in enumerate(grid(-61, -55, 61, 55, 2, 2, 6, seed)):
        ox, oy = (round(v) for v in centroid(p))
        lp = local(p, ox, oy)
        d.add(n[4 + k], ox, oy, shape(BARN, n[4 + k], lp, GLASS, opacity=0.75) +
              line(BARN, (lp[0][0] + 8, lp[0][1] + 16), (lp[0][0] + 18, lp[0][1] + 6), GLASS[2], 4))
    d.add(n[8], 0, 0, shape(BARN, n[8], rect_pts(-61, -5, 61, 5), WOOD, band=2))
    return d


@drawing
def window_back():
    return window("spr_second_floor_window_back_full", 71)


@drawing
def window_front():
    return window("spr_second_floor_window_front_full", 72)


def gates(name, boards, seed):
    d = Drawing(name, "Barn", "Barn", BARN)
    n = names(name + "_part", boards + 2)
    w, h = 34, 170
    for k in range(boards):
        x = (k - (boards - 1) / 2) * w
        d.add(n[k], x, 0, plank(BARN, n[k], w, h, WOOD, seed + k))
    span = boards * w
    d.add(n[boards], 0, -50, plank(BARN, n[boards], span + 10, 18, WOOD, seed))
    ang = math.atan2(100, span - 30)
    ln = math.hypot(span - 30, 100)
    c, s = math.cos(ang), math.sin(ang)
    p = [(-ln / 2 * c - 9 * s, -ln / 2 * s + 9 * c), (ln / 2 * c - 9 * s, ln / 2 * s + 9 * c),
         (ln / 2 * c + 9 * s, ln / 2 * s - 9 * c), (-ln / 2 * c + 9 * s, -ln / 2 * s - 9 * c)]
    d.add(n[boards + 1], 0, 0, shape(BARN, n[boards + 1], p, WOOD) + bolts(BARN, [(0, 0)], METAL))
    return d


@drawing
def gates_first():
    return gates("spr_gates_first", 4, 81)


@drawing
def gates_second():
    return gates("spr_gates_second", 5, 82)


# --- helicopter and robot ------------------------------------------------------------------------

@drawing
def helicopter():
    d = Drawing("spr_helicopter", "Default", "ObstaklesParts", BIG)
    p = "spr_helicopter_part"
    k = [0]

    def nxt():
        k[0] += 1
        return f"{p}_{k[0]}"
    # Tail boom in three pieces, running left to the tail rotor.
    for x in (-330, -250, -170):
        nm = nxt()
        d.add(nm, x, -20, shape(BIG, nm, [(-40, -14), (40, -20), (40, 20), (-40, 10)], STEEL))
    fin = nxt()
    d.add(fin, -378, -54, shape(BIG, fin, [(-14, 30), (-4, -40), (14, -40), (18, 30)], STEEL))
    rot = nxt()
    d.add(rot, -382, -20, disc(BIG, rot, 26, METAL, rim=INK))
    # Cabin shell: six shards.
    for sh in grid(-140, -80, 150, 70, 3, 2, 12, 91):
        nm = nxt()
        clipped = [(max(-140, min(150, x)), y) for x, y in sh]
        ox, oy = (round(v) for v in centroid(clipped))
        d.add(nm, ox, oy, shape(BIG, nm, local(clipped, ox, oy), STEEL))
    glass = nxt()
    d.add(glass, 96, -24, shape(BIG, glass, [(-34, -34), (10, -34), (44, 6), (44, 26), (-34, 26)], GLASS, opacity=0.8))
    stub = nxt()
    d.add(stub, -20, 50, shape(BIG, stub, rect_pts(-40, -10, 40, 10), STEEL, band=3))
    for x in (-70, 70):
        nm = nxt()
        d.add(nm, x, 100, shape(BIG, nm, [(-10, -30), (10, -30), (10, 0), (-10, 0)], METAL, band=3))
    skid = nxt()
    d.add(skid, 0, 112, shape(BIG, skid, round_pts(-120, -7, 120, 7, 6), METAL))
    for sgn in (-1, 1):
        nm = nxt()
        d.add(nm, 0, 64, gun(BIG, nm, 60, 50, 26) if sgn > 0 else shape(BIG, nm, round_pts(-26, -12, 26, 12, 6), RUBBER))
    # The engine hump and its exhausts, and a step under the door.
    hump = nxt()
    d.add(hump, -40, -86, shape(BIG, hump, round_pts(-60, -14, 60, 14, 10), STEEL))
    for x in (-92, -74):
        nm = f"{p}_exhaust"
        d.add(nm, x, -72, shape(BIG, nm, rect_pts(-7, -12, 7, 12), RUBBER, band=3))
    mast = nxt()
    d.add(mast, -10, -96, shape(BIG, mast, rect_pts(-14, -16, 14, 16), METAL))
    for x in (-166, 130):
        nm = f"{p}_blade"
        d.add(nm, x, -118, shape(BIG, nm, round_pts(-150, -7, 150, 7, 6), RUBBER, band=3))
    hub = "spr_top_detail"
    d.add(hub, -10, -118, disc(BIG, hub, 12, RED, rim=GOLD[2]))
    return d


ROBOT = Style(6)    # the enemy robot, shown at about 0.65
ROBOT_K = 0.46      # its drawing's size against the first sketch, which stood 460 px tall
ROBOT_HIP = 250     # the sketch's hip above its soles


@drawing
def enemy_robot():
    """The robot stands on its origin (the soles); its head reaches about 200 px up."""
    d = Drawing("spr_enemy_robot_anim", "Default", "ObstaklesParts", ROBOT)
    p = "spr_enemy_robot_anim_part"
    k = [0]
    st = ROBOT

    def nxt():
        k[0] += 1
        return f"{p}_{k[0]}"

    def s(v):
        return v * ROBOT_K

    def sp(points):
        return [(s(x), s(y)) for x, y in points]

    def add(nm, x, y, content):
        d.add(nm, s(x), s(y - ROBOT_HIP), content)
    # Legs first (behind): thigh, shin, foot and knee cap on each side.
    for x in (-60, 60):
        for y, h in ((60, 100), (160, 100)):
            nm = nxt()
            add(nm, x, y, shape(st, nm, round_pts(s(-18), s(-h / 2), s(18), s(h / 2), s(10)), STEEL) +
                bolts(st, [(0, s(-h / 2 + 14))], STEEL))
        nm = nxt()
        add(nm, x + 10, 234, shape(st, nm, sp([(-40, -16), (30, -16), (50, 16), (-44, 16)]), STEEL))
        nm = nxt()
        add(nm, x, 112, disc(st, nm, s(16), METAL, rim=INK))
    for sh in grid(-100, -120, 100, 30, 3, 2, 10, 95):
        nm = nxt()
        ox, oy = (round(v) for v in centroid(sh))
        add(nm, ox, oy, shape(st, nm, sp(local(sh, ox, oy)), STEEL) + bolts(st, [(0, s(-10))], STEEL))
    head = nxt()
    add(head, 0, -158, shape(st, head, round_pts(s(-50), s(-32), s(50), s(32), s(12)), STEEL) +
        shape(st, head, round_pts(s(-34), s(-12), s(34), s(8), s(6)), RED, band=2) + dot(st, s(-14), s(-2), 3, GOLD[2], False))
    for x in (-118, 118):
        nm = nxt()
        add(nm, x, -50, shape(st, nm, round_pts(s(-20), s(-60), s(20), s(60), s(12)), STEEL))
    for x in (-112, 112):
        nm = f"{p}_shoulder"
        add(nm, x, -104, shape(st, nm, round_pts(s(-28), s(-14), s(28), s(14), s(10)), STEEL) + bolts(st, [(0, 0)], STEEL))
    g = nxt()
    add(g, 126, 10, gun(st, g, s(80), s(60), s(40), barrels=2))
    ant = "spr_top_detail"  # the helicopter's hub too, so drawn as there
    add(ant, -30, -200, disc(BIG, ant, 12, RED, rim=GOLD[2]))
    return d


def main():
    os.makedirs(OUT, exist_ok=True)
    made = set()
    for fn in DRAWINGS:
        d = fn()
        made.add(d.name + ".svg")
        with open(os.path.join(OUT, d.name + ".svg"), "w") as out:
            out.write(d.svg())
    for old in os.listdir(OUT):
        if old.endswith(".svg") and old not in made:
            os.remove(os.path.join(OUT, old))
    return 0


if __name__ == "__main__":
    sys.exit(main())
