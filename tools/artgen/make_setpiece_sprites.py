#!/usr/bin/env python3
"""Writes the SVG sources of the track's set pieces (bridge beams and their supports, springboard
planks, the rock pile, the rotating platform, the press, the barn and the mud patches) under
art/sprites/setpieces/. Sizes and origins match the outlines the code binds; colours and weights
follow art/STYLE.md. Run again after a change and commit both.

    python3 tools/artgen/make_setpiece_sprites.py
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from svgkit import (ACT, EARTH, EARTH_HI, EARTH_SH, GRASS, GRASS_SH, INK, IRON, IRON_HI, IRON_SH, METAL, METAL_HI,  # noqa: E402
                    METAL_SH, STEEL, STEEL_HI, STEEL_SH, STONE, STONE_HI, STONE_SH, WOOD, WOOD_HI, WOOD_SH, SpriteFolder,
                    rounded)

OUT = SpriteFolder(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "sprites", "setpieces"))
LW = 4


def write(name, w, h, ox, oy, body, group="StaticBridge"):
    """A picture w x h whose origin (ox, oy) is the point (0, 0) of the drawing."""
    OUT.sprite(name, w, h, body, {"group": group, "origin": [ox, oy], "mask": "rectangle"}, view=f"{-ox} {-oy} {w} {h}")


def pts(p):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in p)


def poly(p, fill, stroke=INK, lw=LW, extra=""):
    s = f'stroke="{stroke}" stroke-width="{lw}" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{pts(p)}" fill="{fill}" {s} {extra}/>'


def line(x0, y0, x1, y1, colour=INK, lw=LW / 2):
    return (f'<line x1="{x0:.1f}" y1="{y0:.1f}" x2="{x1:.1f}" y2="{y1:.1f}" stroke="{colour}" '
            f'stroke-width="{lw}" stroke-linecap="round"/>')


def rect(x, y, w, h, fill, stroke=INK, lw=LW, rx=0):
    return rounded(x, y, w, h, rx, fill, stroke, lw)


def circle(cx, cy, r, fill, stroke=INK, lw=LW):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{lw}"/>'


def bolt(x, y):
    return circle(x, y, 4, METAL_HI, INK, 2)


# ---- bridge beams ---------------------------------------------------------------------------

def plank_deck(outline, x0, x1, top, bottom):
    """A wooden deck: the outline filled, a shade band at the bottom, a highlight on top, seams."""
    body = poly(outline, WOOD)
    body += f'<clipPath id="c{int(x0)}_{int(x1)}"><polygon points="{pts(outline)}"/></clipPath>'
    body += f'<g clip-path="url(#c{int(x0)}_{int(x1)})">'
    body += f'<rect x="{x0}" y="{bottom - 12}" width="{x1 - x0}" height="14" fill="{WOOD_SH}"/>'
    body += f'<rect x="{x0}" y="{top}" width="{x1 - x0}" height="6" fill="{WOOD_HI}"/>'
    x = x0 + 40
    while x < x1 - 10:
        body += line(x, top, x - 6, bottom, WOOD_SH)
        x += 46
    body += "</g>"
    body += poly(outline, "none")
    return body


def make_beams():
    # Level beam: 256 x 48, origin at its top left; its rectangle is its outline.
    deck = [(0, 2), (256, 2), (256, 46), (0, 46)]
    b = plank_deck(deck, 0, 256, 2, 46)
    b += rect(2, 2, 252, 10, STEEL, INK, 2)
    for x in (18, 128, 238):
        b += bolt(x, 7)
    write("spr_bridge_platform", 256, 48, 0, 0, b)
    # Up-slope beam: its outline (-26, 4) .. (293, 47), origin 26 px from the left.
    up = [(-26, 4), (270, 4), (293, 24), (293, 47), (-10, 47)]
    b = plank_deck(up, -26, 293, 4, 47) + line(-20, 12, 272, 12, STEEL_SH, 3)
    for x in (0, 130, 260):
        b += bolt(x, 12)
    write("spr_bridge_platform_side_left", 322, 52, 26, 0, b)
    # Down-slope beam: its outline (1, 0) .. (-46, 33), origin 46 px from the left.
    down = [(1, 0), (323, 0), (269, 45), (-41, 45), (-46, 33)]
    b = plank_deck(down, -46, 323, 0, 45) + line(4, 8, 318, 8, STEEL_SH, 3)
    for x in (20, 160, 300):
        b += bolt(x, 8)
    write("spr_bridge_platform_side_right", 372, 48, 46, 0, b)


def lattice(w, h):
    """A steel lattice column w wide and h tall, its top centre at (0, 0)."""
    hw = w / 2
    b = rect(-hw + 2, 0, w - 4, h, STEEL, INK, LW)
    b += f'<rect x="{-hw + 6}" y="0" width="6" height="{h}" fill="{STEEL_HI}"/>'
    b += f'<rect x="{hw - 12}" y="0" width="8" height="{h}" fill="{STEEL_SH}"/>'
    y = 0
    while y < h:
        b += line(-hw + 4, y, hw - 4, y + 32, STEEL_SH, 3)
        b += line(hw - 4, y, -hw + 4, y + 32, STEEL_SH, 3)
        y += 32
    return b


def make_supports():
    write("spr_bridge_platform_support_beam", 44, 256, 22, 0, lattice(44, 256))
    # The foot plate sits 75 px below the ground line; its concrete block rises 20 px above it.
    foot = poly([(-50, -93), (50, -93), (58, 0), (-58, 0)], STONE)
    foot += f'<rect x="-44" y="-88" width="88" height="6" fill="{STONE_HI}"/>'
    foot += rect(-34, -99, 68, 10, STEEL, INK, 3)
    write("spr_bridge_platform_foot_plate", 120, 104, 60, 102, foot)
    # A diagonal strut from a slope beam down to its support, centred on its place.
    br = poly([(-60, -92), (-30, -96), (62, 92), (34, 96)], STEEL)
    br += line(-44, -86, 44, 86, STEEL_HI, 3)
    br += poly([(-66, -98), (-20, -98), (-20, -80), (-66, -80)], METAL)
    br += bolt(-43, -89) + bolt(48, 92)
    write("spr_bridge_platform_bracket", 140, 204, 70, 102, br)
    # The cap under the joint of two level beams, from the beams down to the support's top.
    cap = poly([(-38, -88), (38, -88), (24, 40), (-24, 40)], STEEL)
    cap += rect(-40, -90, 80, 16, METAL, INK, 3)
    cap += line(-20, -70, 0, 36, STEEL_SH, 3) + line(20, -70, 0, 36, STEEL_SH, 3)
    cap += bolt(-26, -82) + bolt(26, -82)
    write("spr_bridge_platform_pillar_head", 84, 136, 42, 92, cap)
    # The foot of a free-standing support, under its lower end.
    base = poly([(-44, 0), (44, 0), (54, 34), (-54, 34)], STONE)
    base += f'<rect x="-40" y="4" width="80" height="5" fill="{STONE_HI}"/>'
    base += rect(-26, -6, 52, 10, STEEL, INK, 3)
    write("spr_bridge_bottom_beam_supp", 116, 46, 58, 8, base)


# ---- springboards ---------------------------------------------------------------------------

def make_springboards():
    p = [(0, 0), (288, 0), (288, 38), (0, 38)]
    b = plank_deck(p, 0, 288, 0, 38)
    b += rect(0, 0, 288, 8, ACT, INK, 2)
    for x in range(18, 288, 48):
        b += f'<rect x="{x}" y="1" width="22" height="6" fill="{INK}"/>'
    write("spr_springboard_plank", 290, 40, 1, 1, b)


ROCK_PIECES = [
    [(-13, -65), (13, -90), (60, -90), (94, -54)],
    [(-81, -71), (-49, -85), (-13, -65)],
    [(-81, -71), (-13, -65), (94, -54), (178, -42), (214, -3)],
    [(94, -54), (126, -72), (178, -42)],
    [(-166, -85), (-131, -108), (-81, -71)],
    [(-166, -85), (-81, -71), (214, -3), (-247, -60)],
    [(-247, -60), (-212, -99), (-166, -85)],
    [(214, -3), (253, -30), (279, 2)],
    [(-327, -75), (-300, -88), (-247, -60)],
    [(279, 2), (316, -20), (352, 13)],
    [(214, -3), (279, 2), (352, 13)],
    [(-371, -79), (-347, -95), (-327, -75)],
    [(-371, -79), (-327, -75), (-247, -60), (-421, -71)],
    [(-421, -71), (-247, -60), (214, -3)],
    [(-421, -71), (214, -3), (352, 13), (396, 30), (423, 114), (-498, 34), (-454, -32)],
    [(-498, 34), (423, 114), (429, 180), (-497, 181)],
]


def make_rocks():
    # The pile is the union of its collision pieces: an ink layer wider than the fill makes the
    # outline of the whole, then boulder seams and light on the fill.
    b = "".join(poly(p, INK, INK, LW * 2) for p in ROCK_PIECES)
    b += "".join(poly(p, STONE, STONE, 1.5) for p in ROCK_PIECES)
    b += poly([(-497, 120), (429, 140), (429, 180), (-497, 181)], STONE_SH, None)
    for (x0, y0, x1, y1) in [(-247, -60, -200, 40), (-81, -71, -40, 30), (94, -54, 60, 50),
                             (214, -3, 180, 90), (-421, -71, -380, 60), (352, 13, 300, 120)]:
        b += line(x0, y0, x1, y1, STONE_SH, 4)
    for (x, y, r) in [(-150, -40, 18), (40, -40, 14), (250, 20, 12), (-330, -40, 12)]:
        b += f'<ellipse cx="{x}" cy="{y}" rx="{r * 2}" ry="{r}" fill="{STONE_HI}"/>'
    write("spr_springboard_rocks", 1000, 364, 500, 182, b)


# ---- rotating platform ----------------------------------------------------------------------

def make_platform():
    deck = [(-689, -202), (689, -194), (741, -114), (745, 76), (-756, 79), (-752, -142)]
    b = poly(deck, STEEL)
    b += f'<clipPath id="deck"><polygon points="{pts(deck)}"/></clipPath><g clip-path="url(#deck)">'
    b += f'<rect x="-760" y="-206" width="1510" height="40" fill="{WOOD}"/>'
    b += f'<rect x="-760" y="-206" width="1510" height="8" fill="{WOOD_HI}"/>'
    b += line(-760, -166, 750, -166, INK, 3)
    x = -740
    while x < 740:
        b += line(x, -160, x + 80, 70, STEEL_SH, 8) + line(x + 80, -160, x, 70, STEEL_SH, 8)
        x += 100
    b += f'<rect x="-760" y="50" width="1510" height="30" fill="{STEEL_SH}"/>'
    b += "</g>" + poly(deck, "none")
    for x in range(-700, 720, 140):
        b += bolt(x, -150)
    write("spr_rotate_platform_main", 1504, 284, 758, 204, b)
    # Half the pillar: one leg from the axle down to the right; drawn again mirrored.
    leg = poly([(-6, -20), (60, -20), (200, 520), (120, 520)], STEEL)
    leg += line(30, 0, 150, 500, STEEL_HI, 4)
    leg += poly([(0, 490), (230, 490), (230, 530), (0, 530)], STONE)
    write("spr_rotate_platform_pillar", 240, 556, 4, 24, leg)
    gear = ""
    for k in range(12):
        a = math.radians(k * 30)
        gear += poly([(math.cos(a - 0.12) * 70, math.sin(a - 0.12) * 70),
                      (math.cos(a - 0.08) * 88, math.sin(a - 0.08) * 88),
                      (math.cos(a + 0.08) * 88, math.sin(a + 0.08) * 88),
                      (math.cos(a + 0.12) * 70, math.sin(a + 0.12) * 70)], METAL_SH)
    gear += circle(0, 0, 72, METAL) + circle(0, 0, 48, METAL_SH, INK, 2) + circle(0, 0, 18, ACT)
    for k in range(6):
        a = math.radians(k * 60)
        gear += circle(math.cos(a) * 34, math.sin(a) * 34, 6, METAL_HI, INK, 2)
    write("spr_rotate_platform_gear_wheel", 184, 184, 92, 92, gear)


# ---- press ----------------------------------------------------------------------------------

def make_press():
    # The code stretches a column to the press's travel over 330 px; the picture is longer, so
    # that the column also reaches past the head at its lowest, down to its foot.
    for k in (1, 2):
        h = 450
        c = rect(-30, 0, 60, h, STEEL, INK, LW)
        c += f'<rect x="-24" y="0" width="8" height="{h}" fill="{STEEL_HI}"/>'
        c += f'<rect x="16" y="0" width="10" height="{h}" fill="{STEEL_SH}"/>'
        for y in range(20, h - 30, 60):
            c += line(-30, y, 30, y, INK, 2)
        c += rect(-40, -24, 80, 28, IRON, INK, LW)
        c += rect(-44, h - 18, 88, 18, STONE, INK, LW)
        write(f"spr_press_2_column_{k}", 96, 480, 48, 28, c)
    h = poly([(-200, 0), (200, 0), (200, 70), (170, 110), (-170, 110), (-200, 70)], IRON)
    h += f'<rect x="-196" y="4" width="392" height="10" fill="{IRON_HI}"/>'
    h += poly([(-170, 96), (170, 96), (170, 110), (-170, 110)], STEEL, INK, 3)
    for x in range(-150, 160, 50):
        h += poly([(x, 100), (x + 20, 100), (x + 10, 110)], INK, None)
    h += rect(-40, -40, 80, 42, STEEL, INK, LW)
    for x in (-170, 0, 170):
        h += bolt(x, 30)
    write("spr_press_2_head", 408, 158, 204, 44, h)


# ---- barn -----------------------------------------------------------------------------------

def make_barn():
    # The body, drawn behind the truck: back wall, roof and the floor between the two storeys.
    b = poly([(-990, -350), (1040, -350), (1040, 300), (-990, 300)], IRON_SH)
    for x in range(-980, 1040, 60):
        b += line(x, -345, x, 296, IRON, 4)
    b += poly([(-973, -360), (-534, -530), (645, -532), (1040, -372), (1040, -340), (-958, -342)], WOOD_SH)
    b += poly([(-984, -36), (1023, -33), (1028, 8), (-994, 18)], WOOD)
    b += line(-980, -26, 1020, -24, WOOD_HI, 4)
    b += poly([(-60, -40), (60, -40), (60, 300), (-60, 300)], WOOD_SH)
    write("spr_barn_body", 2040, 840, 996, 536, b, "Barn")
    # Upper front wall (fades), from under the roof to the floor.
    w = poly([(-900, -150), (900, -150), (900, 150), (-900, 150)], IRON)
    for x in range(-880, 900, 60):
        w += line(x, -146, x, 146, IRON_SH, 4)
    w += poly([(-300, -100), (300, -100), (300, 60), (-300, 60)], WOOD_SH)
    w += line(-300, -100, 300, 60, WOOD, 10) + line(300, -100, -300, 60, WOOD, 10)
    write("spr_barn_front_top", 1808, 308, 904, 154, w, "Barn")
    # Roof front: the eave over the whole barn.
    r = poly([(-1020, -10), (-540, -170), (600, -170), (1020, -10), (1020, 20), (-1020, 20)], IRON)
    r += f'<rect x="-1016" y="4" width="2032" height="12" fill="{IRON_SH}"/>'
    for x in range(-900, 960, 120):
        r += line(x, -150, x, 14, IRON_SH, 4)
    write("spr_barn_roof_front", 2046, 200, 1023, 176, r, "Barn")
    # Lower front wall (fades), from the floor to the ground.
    w = poly([(-880, -170), (880, -170), (880, 90), (-880, 90)], IRON)
    for x in range(-860, 880, 60):
        w += line(x, -166, x, 86, IRON_SH, 4)
    w += poly([(-240, -140), (240, -140), (240, 90), (-240, 90)], WOOD_SH)
    write("spr_barn_front_bottom", 1768, 268, 884, 174, w, "Barn")
    # The beam across the front at the floor, and the sign on it.
    m = poly([(-960, -20), (960, -20), (960, 20), (-960, 20)], WOOD)
    m += f'<rect x="-956" y="-16" width="1912" height="6" fill="{WOOD_HI}"/>'
    m += rect(-120, -60, 240, 60, ACT, INK, LW)
    write("spr_barn_front_beam", 1928, 90, 964, 66, m, "Barn")
    g = ""
    for k in range(0, 2160, 36):
        x = k - 1080
        g += poly([(x, 20), (x + 14, -30 - (k * 7) % 23), (x + 30, 20)], GRASS, INK, 3)
    g += f'<rect x="-1080" y="10" width="2160" height="16" fill="{GRASS_SH}"/>'
    write("spr_barn_grass", 2048, 70, 1024, 44, g, "Barn")


# ---- mud ------------------------------------------------------------------------------------

def make_mud():
    for k, (w, h) in enumerate([(320, 40), (460, 46)], start=1):
        hw, hh = w / 2, h / 2
        p = [(-hw, hh), (-hw + 30, -hh + 8), (-hw * 0.4, -hh), (hw * 0.3, -hh + 4), (hw - 26, -hh + 6), (hw, hh)]
        m = poly(p, EARTH_SH)
        m += f'<ellipse cx="{-hw * 0.35}" cy="{-hh * 0.3}" rx="{hw * 0.25}" ry="5" fill="{EARTH}"/>'
        m += f'<ellipse cx="{hw * 0.3}" cy="{-hh * 0.2}" rx="{hw * 0.2}" ry="4" fill="{EARTH_HI}"/>'
        for j in range(5):
            m += circle(-hw * 0.7 + j * hw * 0.35, hh * 0.2, 5, EARTH, INK, 2)
        write(f"spr_full_dirt_{k}", int(w + 8), int(h + 8), int(hw + 4), int(hh + 4), m)


if __name__ == "__main__":
    make_beams()
    make_supports()
    make_springboards()
    make_rocks()
    make_platform()
    make_press()
    make_barn()
    make_mud()
