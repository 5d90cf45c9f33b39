#!/usr/bin/env python3
"""Writes the level map's art and layout: the sprites of the map (the clouds are the race's own), the shelters' buttons, stars
and sign, the settings overlay, the comic room's buttons (art/sprites/menu/), the skeletons of
the map's marks (data/skeletons/ with their part pages in art/menu/) and the room layout
data/rooms/rm_main_menu.json. Colours and weights follow art/STYLE.md. Run it again after a
change and commit what it writes.

    python3 tools/menuart/make_menu_art.py
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from svgkit import (ACT, ACT_HI, ACT_SH, EARTH, EARTH_HI, EARTH_SH, GLASS, GO, GO_HI, GO_SH, GOLD, GOLD_HI, GOLD_SH,  # noqa: E402
                    GRASS, GRASS_HI, GRASS_SH, INK, LINE, METAL, METAL_SH, PANEL, PANEL_HI, PANEL_SH, RUBBER, SKY, SKY_HI,
                    SKY_SH, STEEL, STEEL_HI, STEEL_SH, STONE, STONE_HI, STONE_SH, STOP, STOP_HI, STOP_SH, WHITE, WOOD,
                    WOOD_HI, WOOD_SH, SpriteFolder, frames, round_button, stroke, svg, write_json, write_text)

TOP = os.path.join(HERE, "..", "..")
MENU = SpriteFolder(os.path.join(TOP, "art", "sprites", "menu"))
PARTS = os.path.join(TOP, "art", "menu")
SKELETONS = os.path.join(TOP, "data", "skeletons")
ROOMS = os.path.join(TOP, "data", "rooms")


def button_base(cx, cy, r, base, shade, hi):
    """A round button: the dark lip, the face, the highlight arc."""
    x1, y1 = cx - r * 0.72, cy - r * 0.18
    x2, y2 = cx - r * 0.18, cy - r * 0.72
    return round_button(cx, cy, r, base, shade, hi, outline=stroke(), hi_width=0.12,
                        highlight=f"M{x1:.1f} {y1:.1f} A{r * 0.75:.1f} {r * 0.75:.1f} 0 0 1 {x2:.1f} {y2:.1f}")


def star_path(cx, cy, r1, r2, n=5):
    pts = []
    for i in range(n * 2):
        a = math.pi / 2 + i * math.pi / n
        r = r1 if i % 2 == 0 else r2
        pts.append(f"{cx + r * math.cos(a):.1f} {cy - r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


# ---- the map's sky, clouds, strip and scenery ----------------------------------------------

def make_sky():
    body = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{SKY_SH}"/><stop offset="0.6" stop-color="{SKY}"/>'
            f'<stop offset="1" stop-color="{SKY_HI}"/></linearGradient></defs>'
            f'<rect width="16" height="256" fill="url(#g)"/>')
    # Stretched over the whole screen: it lives beside the race's sky, on a page whose texels
    # are never stored at fewer bits (a blown-up dither shows as stripes).
    MENU.sprite("spr_new_menu_sky", 16, 256, body, {"group": "BackgroundParalax", "origin": [0, 0]})


def far_strip(seed, w, h):
    """A far ridge with the ruins of a town, drawn in the sky's shade so that it sits back."""
    rnd = random.Random(seed)
    pts = [(0, h)]
    x = 0
    while x < w:
        pts.append((x, h - 120 - rnd.randint(0, 70)))
        x += rnd.randint(60, 120)
    pts.append((w, h - 140))
    pts.append((w, h))
    ridge = " ".join(f"{px:.0f},{py:.0f}" for px, py in pts)
    ruins = ""
    x = rnd.randint(20, 80)
    while x < w - 60:
        bw, bh = rnd.randint(30, 70), rnd.randint(60, 150)
        top = h - 110 - bh
        ruins += f'<rect x="{x}" y="{top}" width="{bw}" height="{bh + 110}" fill="#4FA8D6" stroke="#3FA3D9" stroke-width="3"/>'
        for wy in range(top + 14, h - 120, 26):
            for wx in range(x + 8, x + bw - 10, 18):
                if rnd.random() < 0.6:
                    ruins += f'<rect x="{wx}" y="{wy}" width="8" height="12" fill="#7FD6F5"/>'
        x += bw + rnd.randint(30, 160)
    return (ruins + f'<polygon points="{ridge}" fill="{SKY_SH}" stroke="#4FA8D6" stroke-width="3"/>'
            f'<polygon points="0,{h} 0,{h - 40} {w},{h - 50} {w},{h}" fill="#4FA8D6"/>')


def make_far_strip():
    # Only the map draws them: on its own page they are not held all race long.
    for i, seed in enumerate((11, 23, 37), start=1):
        MENU.sprite(f"spr_menu_far_{i}", 900, 300, far_strip(seed, 900, 300),
                    {"group": "MainMenu", "origin": [0, 300]})


# Hills tile edge to edge: each starts and ends flat at the same height, so the outline, the grass
# and the earth run on unbroken across a join and across a copy of the landscape.
HILL_W, HILL_H, HILL_EDGE_Y = 1144, 360, 60
HILL_SHOULDER, HILL_OVERLAP = 24, 8  # flat at either end; the overlap hides a seam of the filtering


def hill_profile(seed, w):
    """The hill's top as knots (x, y): flat shoulders at HILL_EDGE_Y, humps between."""
    rnd = random.Random(seed)
    n = 8
    pts = [(0, HILL_EDGE_Y)]
    for i in range(n + 1):
        x = HILL_SHOULDER + (w - 2 * HILL_SHOULDER) * i / n
        y = HILL_EDGE_Y if i in (0, n) else 50 + 34 * math.sin(i * 1.3 + seed) + rnd.randint(0, 24)
        pts.append((x, y))
    pts.append((w + HILL_OVERLAP, HILL_EDGE_Y))
    return pts


def hill_top_path(pts):
    """The top line: level at every knot, so the ends meet the next hill's level start."""
    d = f"{pts[0][0]:.0f} {pts[0][1]:.0f}"
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        m = (x1 - x0) / 2
        d += f" C{x0 + m:.1f} {y0:.1f} {x1 - m:.1f} {y1:.1f} {x1:.1f} {y1:.1f}"
    return d


def hill(seed, w, h):
    pts = hill_profile(seed, w)
    rnd = random.Random(seed * 31)
    top = hill_top_path(pts)
    right = w + HILL_OVERLAP
    shape = f"M0 {h} L{top} L{right} {h} Z"
    clip = f'<clipPath id="c{seed}"><path d="{shape}"/></clipPath>'
    grass = f'<path d="{shape}" fill="{GRASS}"/>'
    body = f'<g clip-path="url(#c{seed})">'
    body += f'<path d="{shape}" fill="{GRASS_SH}" transform="translate(0 22)"/>'
    body += f'<path d="{shape}" fill="{EARTH}" transform="translate(0 40)"/>'
    for _ in range(16):
        # Pebbles keep clear of the ends, where a cut one would mark the join.
        sx, sy = rnd.randint(60, w - 60), rnd.randint(200, h - 60)
        body += f'<ellipse cx="{sx}" cy="{sy}" rx="{rnd.randint(8, 16)}" ry="{rnd.randint(5, 9)}" fill="{EARTH_HI}" {stroke(2)}/>'
    body += f'<rect x="0" y="{h - 40}" width="{right}" height="40" fill="{EARTH_SH}"/>'
    body += (f'<path d="M{top}" fill="none" stroke="{GRASS_HI}" stroke-width="6" transform="translate(0 7)"/>')
    body += "</g>"
    # The outline runs along the top only: down a side it would stand as a line over the next hill.
    return clip + grass + body + f'<path d="M{top}" fill="none" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>'


def make_hills():
    for k, seed in ((1, 1), (2, 4)):
        MENU.sprite(f"spr_menu_hill_{k}", HILL_W + HILL_OVERLAP, HILL_H, hill(seed, HILL_W, HILL_H),
                    {"group": "MainMenu", "origin": [0, 0]})
    # Stretched from the hills' foot to the bottom of any view, however tall the window.
    MENU.sprite("spr_menu_ground", 16, 16, f'<rect width="16" height="16" fill="{EARTH_SH}"/>',
                {"group": "MainMenu", "origin": [0, 0]})


def shelter(kind):
    """A shelter building: a concrete bunker half dug into the hill, its door lit."""
    w, h = 320, 230
    ox, oy = 160, 160  # the shelter object stands here
    body = ""
    body += f'<ellipse cx="{ox}" cy="{oy + 58}" rx="150" ry="16" fill="{INK}" opacity="0.3"/>'
    if kind == 0:
        body += (f'<path d="M30 {oy + 50} L30 {oy - 70} Q{ox} {oy - 140} 290 {oy - 70} L290 {oy + 50} Z" '
                 f'fill="{STONE}" {stroke()}/>'
                 f'<path d="M44 {oy - 66} Q{ox} {oy - 124} 276 {oy - 66}" fill="none" stroke="{STONE_HI}" stroke-width="6"/>'
                 f'<path d="M250 {oy - 60} L276 {oy - 40} L276 {oy + 46} L250 {oy + 46} Z" fill="{STONE_SH}"/>')
    elif kind == 1:
        body += (f'<path d="M24 {oy + 50} L40 {oy - 90} L280 {oy - 90} L296 {oy + 50} Z" fill="{STEEL}" {stroke()}/>'
                 f'<rect x="30" y="{oy - 108}" width="260" height="24" rx="6" fill="{STEEL_SH}" {stroke()}/>'
                 f'<path d="M48 {oy - 82} L272 {oy - 82}" stroke="{STEEL_HI}" stroke-width="6"/>')
    else:
        body += (f'<path d="M28 {oy + 50} L28 {oy - 80} L{ox} {oy - 122} L292 {oy - 80} L292 {oy + 50} Z" '
                 f'fill="{WOOD}" {stroke()}/>'
                 f'<path d="M40 {oy - 74} L{ox} {oy - 110}" stroke="{WOOD_HI}" stroke-width="6"/>')
        for yy in range(int(oy - 60), int(oy + 50), 22):
            body += f'<path d="M30 {yy} L290 {yy}" stroke="{WOOD_SH}" stroke-width="2"/>'
    # the blast door, where the play button hangs
    body += (f'<rect x="{ox - 56}" y="{oy - 62}" width="112" height="112" rx="10" fill="{METAL_SH}" {stroke()}/>'
             f'<rect x="{ox - 46}" y="{oy - 52}" width="92" height="98" rx="6" fill="{METAL}" {stroke(2)}/>'
             f'<rect x="{ox - 40}" y="{oy - 60}" width="80" height="40" rx="6" fill="#FFF3A8" {stroke(3)}/>'
             f'<path d="M{ox - 46} {oy + 10} L{ox + 46} {oy + 10}" stroke="{INK}" stroke-width="2"/>')
    # sandbags either side
    for bx in (46, 86, 234, 274):
        body += f'<ellipse cx="{bx}" cy="{oy + 40}" rx="24" ry="13" fill="#C9A85C" {stroke(3)}/>'
    return w, h, body, [ox, oy]


def make_shelters():
    for k in range(3):
        w, h, body, origin = shelter(k)
        MENU.sprite(f"spr_menu_shelter_{k + 1}", w, h, body, {"group": "MainMenu", "origin": origin})


def make_props():
    tree = (f'<rect x="52" y="120" width="18" height="70" fill="{WOOD_SH}" {stroke()}/>'
            f'<circle cx="60" cy="80" r="46" fill="{GRASS_SH}" {stroke()}/>'
            f'<circle cx="46" cy="92" r="30" fill="{GRASS}" {stroke()}/>'
            f'<circle cx="76" cy="70" r="30" fill="{GRASS}" {stroke()}/>'
            f'<circle cx="52" cy="58" r="26" fill="{GRASS}" {stroke()}/>'
            f'<path d="M34 50 A22 22 0 0 1 54 36" fill="none" stroke="{GRASS_HI}" stroke-width="6" stroke-linecap="round"/>')
    MENU.sprite("spr_menu_tree", 124, 194, tree, {"group": "MainMenu", "origin": [61, 188]})
    rock = (f'<path d="M6 70 L18 30 L48 10 L88 18 L110 52 L104 70 Z" fill="{STONE}" {stroke()}/>'
            f'<path d="M22 34 L48 16 L70 20" fill="none" stroke="{STONE_HI}" stroke-width="5"/>'
            f'<path d="M80 60 L100 52" stroke="{STONE_SH}" stroke-width="6"/>')
    MENU.sprite("spr_menu_rock", 116, 76, rock, {"group": "MainMenu", "origin": [58, 70]})
    bush = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" {stroke()}/>' for x, y, r, c in
                   [(30, 50, 24, GRASS_SH), (62, 40, 30, GRASS), (96, 50, 24, GRASS)])
    MENU.sprite("spr_menu_bush", 126, 78, bush, {"group": "MainMenu", "origin": [63, 72]})
    post = (f'<rect x="30" y="40" width="12" height="110" fill="{WOOD_SH}" {stroke()}/>'
            f'<path d="M6 16 L86 16 L104 36 L86 56 L6 56 Z" fill="{WOOD}" {stroke()}/>'
            f'<path d="M22 36 L70 36 M58 26 L70 36 L58 46" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>')
    MENU.sprite("spr_menu_sign_post", 112, 154, post, {"group": "MainMenu", "origin": [36, 150]})
    wreck = (f'<path d="M10 60 L24 30 L80 24 L104 40 L140 42 L146 64 Z" fill="#A4553A" {stroke()}/>'
             f'<rect x="40" y="32" width="30" height="16" fill="#4FA8D6" {stroke(2)}/>'
             f'<circle cx="38" cy="66" r="14" fill="{RUBBER}" {stroke()}/>'
             f'<circle cx="118" cy="66" r="14" fill="{RUBBER}" {stroke()}/>'
             f'<path d="M84 30 L96 14" stroke="{INK}" stroke-width="4"/>')
    MENU.sprite("spr_menu_wreck", 156, 86, wreck, {"group": "MainMenu", "origin": [78, 80]})
    tower = (f'<path d="M20 190 L40 40 L80 40 L100 190" fill="none" {stroke(6)}/>'
             f'<path d="M28 130 L92 130 M34 86 L86 86 M30 130 L84 86 M90 130 L36 86" fill="none" {stroke(3)}/>'
             f'<rect x="26" y="10" width="68" height="36" rx="4" fill="{STEEL}" {stroke()}/>'
             f'<rect x="36" y="18" width="48" height="16" fill="{GLASS}" {stroke(2)}/>')
    MENU.sprite("spr_menu_tower", 120, 196, tower, {"group": "MainMenu", "origin": [60, 192]})


# ---- shelter controls: play and again, sign, stars ---------------------------------------

# Below a shelter's position: the mini car's wheels stand on MINI_CAR_GROUND (the tallest body's
# roof then clears the level number) and the play button hangs under it, clear of the car.
MINI_CAR_GROUND = 112


def make_play_btn():
    w, h = 200, 324
    ox, oy = 100, 80

    def frame(i):
        # A faint pane keeps the whole shelter in the touch box (the building above the button).
        body = f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" fill="{WHITE}" opacity="0.004"/>'
        cy = oy + MINI_CAR_GROUND + 66  # r 52 and the bob of 12 stay under the car's ground
        if i == 0:
            body += button_base(ox, cy, 52, GO, GO_SH, GO_HI)
            body += f'<path d="M{ox - 16} {cy - 26} L{ox + 26} {cy} L{ox - 16} {cy + 26} Z" fill="{WHITE}" {stroke(5)}/>'
        else:
            body += button_base(ox, cy, 52, ACT, ACT_SH, ACT_HI)
            r = 24
            body += (f'<path d="M{ox + r} {cy} A{r} {r} 0 1 1 {ox + r * 0.3:.1f} {cy - r * 0.95:.1f}" fill="none" '
                     f'stroke="{INK}" stroke-width="15" stroke-linecap="round"/>'
                     f'<path d="M{ox + r} {cy} A{r} {r} 0 1 1 {ox + r * 0.3:.1f} {cy - r * 0.95:.1f}" fill="none" '
                     f'stroke="{WHITE}" stroke-width="8" stroke-linecap="round"/>'
                     f'<path d="M{ox + 2} {cy - 40} L{ox + 22} {cy - 24} L{ox + 2} {cy - 8} Z" fill="{WHITE}" {stroke(4)}/>')
        return body

    MENU.sprite("spr_play_btn", w * 2, h, frames(2, w, frame),
                {"group": "MainMenu", "frames": 2, "size": [w, h], "origin": [ox, oy], "mask": "rectangle"})


def make_sign():
    w, h = 250, 130
    body = (f'<rect x="40" y="96" width="14" height="34" fill="{WOOD_SH}" {stroke()}/>'
            f'<rect x="196" y="96" width="14" height="34" fill="{WOOD_SH}" {stroke()}/>'
            f'<rect x="6" y="8" width="238" height="96" rx="16" fill="{WOOD_SH}" {stroke()}/>'
            f'<rect x="6" y="4" width="238" height="92" rx="16" fill="{WOOD}" {stroke()}/>'
            f'<path d="M24 22 L226 22" stroke="{WOOD_HI}" stroke-width="6" stroke-linecap="round"/>'
            f'<circle cx="22" cy="50" r="5" fill="{METAL}" {stroke(2)}/><circle cx="228" cy="50" r="5" fill="{METAL}" {stroke(2)}/>')
    MENU.sprite("spr_lvl_frame_1", w, h, body, {"group": "MainMenu", "origin": [125, 52]})


def make_stars():
    s = 64

    def frame(i):
        d = star_path(32, 34, 28, 12)
        if i == 0:
            return f'<path d="{d}" fill="#5E6670" {stroke()}/><path d="{star_path(32, 34, 18, 8)}" fill="#4A4E5A"/>'
        return (f'<path d="{d}" fill="{GOLD_SH}" {stroke()} transform="translate(0 3)"/>'
                f'<path d="{d}" fill="{GOLD}" {stroke()}/>'
                f'<path d="M22 26 L30 14" stroke="{GOLD_HI}" stroke-width="5" stroke-linecap="round"/>')

    MENU.sprite("spr_stars_menu", s * 2, s + 6, frames(2, s, frame),
                {"group": "MainMenu", "frames": 2, "size": [s, s + 6], "origin": "center"})


# ---- settings ------------------------------------------------------------------------------

def icon_circle(cx, cy, r, base=PANEL, shade=PANEL_SH, hi=PANEL_HI):
    return button_base(cx, cy, r, base, shade, hi)


def gear(cx, cy, r):
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        teeth.append(f'<rect x="{x - 11:.1f}" y="{y - 11:.1f}" width="22" height="22" rx="4" fill="{WHITE}" '
                     f'{stroke()} transform="rotate({i * 45} {x:.1f} {y:.1f})"/>')
    return ("".join(teeth) + f'<circle cx="{cx}" cy="{cy}" r="{r - 4}" fill="{WHITE}" {stroke()}/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.38:.1f}" fill="{PANEL}" {stroke()}/>')


def make_settings():
    MENU.sprite("spr_setting_icon", 140, 146, icon_circle(70, 70, 64) + gear(70, 70, 34),
                {"group": "UI", "origin": [70, 70], "mask": "ellipse"})
    back = icon_circle(70, 70, 64, STOP, STOP_SH, STOP_HI) + (
        f'<path d="M92 70 L48 70 M66 50 L46 70 L66 90" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>'
        f'<path d="M92 70 L48 70 M66 50 L46 70 L66 90" fill="none" stroke="{WHITE}" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>')
    MENU.sprite("spr_back_button", 140, 146, back, {"group": "UI", "origin": [70, 70], "mask": "ellipse"})
    home = icon_circle(70, 70, 58, ACT, ACT_SH, ACT_HI) + (
        f'<path d="M40 72 L70 44 L100 72 L92 72 L92 98 L48 98 L48 72 Z" fill="{WHITE}" {stroke(5)}/>'
        f'<rect x="62" y="76" width="16" height="22" fill="{ACT_SH}" {stroke(3)}/>')
    MENU.sprite("spr_back_to_menu_button", 140, 140, home, {"group": "UI", "origin": [70, 70], "mask": "ellipse"})
    # the panel behind the sound page
    w, h = 470, 290
    panel = (f'<rect x="4" y="10" width="{w - 8}" height="{h - 14}" rx="24" fill="{PANEL_SH}" {stroke()}/>'
             f'<rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="24" fill="{PANEL}" {stroke()}/>'
             f'<rect x="12" y="12" width="{w - 24}" height="{h - 30}" rx="18" fill="none" stroke="{PANEL_HI}" stroke-width="4"/>')
    MENU.sprite("spr_setting_frame", w, h, panel, {"group": "UI", "origin": "center"})
    # the slider's track: pips sit from 48.5 to 367.5 px
    tw, th = 410, 64
    track = (f'<rect x="4" y="6" width="{tw - 8}" height="{th - 10}" rx="{(th - 10) / 2}" fill="{PANEL_SH}" {stroke()}/>'
             f'<rect x="14" y="14" width="{tw - 28}" height="{th - 26}" rx="{(th - 26) / 2}" fill="#1F2A66"/>')
    MENU.sprite("spr_settings_frame", tw, th, track, {"group": "UI", "origin": [0, th / 2], "mask": "rectangle"})

    def pip(i):
        if i == 0:
            return f'<rect x="3" y="3" width="18" height="34" rx="6" fill="{PANEL_HI}" stroke="{INK}" stroke-width="2"/>'
        return (f'<rect x="3" y="3" width="18" height="34" rx="6" fill="{GO}" stroke="{INK}" stroke-width="2"/>'
                f'<rect x="6" y="6" width="6" height="14" rx="3" fill="{GO_HI}"/>')

    MENU.sprite("spr_indocator_pick", 48, 40, frames(2, 24, pip),
                {"group": "UI", "frames": 2, "size": [24, 40], "origin": "center"})

    def channel(i):
        body = icon_circle(50, 50, 44)
        if i == 0:  # effects: a speaker
            body += (f'<path d="M26 42 L38 42 L52 30 L52 70 L38 58 L26 58 Z" fill="{WHITE}" {stroke(4)}/>'
                     f'<path d="M60 40 Q68 50 60 60 M66 34 Q78 50 66 66" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round"/>')
        elif i == 1:  # music: a note
            body += (f'<path d="M44 66 L44 30 L70 24 L70 58" fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round"/>'
                     f'<path d="M44 66 L44 30 L70 24 L70 58" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round"/>'
                     f'<ellipse cx="38" cy="66" rx="10" ry="8" fill="{WHITE}" {stroke(4)}/>'
                     f'<ellipse cx="64" cy="60" rx="10" ry="8" fill="{WHITE}" {stroke(4)}/>')
        else:  # voice: the robot's speech bubble
            body += (f'<path d="M24 34 Q24 24 34 24 L66 24 Q76 24 76 34 L76 56 Q76 66 66 66 L44 66 L30 78 L34 66 Q24 66 24 56 Z" '
                     f'fill="{WHITE}" {stroke(4)}/>'
                     f'<circle cx="38" cy="45" r="4" fill="{INK}"/><circle cx="50" cy="45" r="4" fill="{INK}"/><circle cx="62" cy="45" r="4" fill="{INK}"/>')
        return body

    MENU.sprite("spr_volume_chanels_icons", 300, 106, frames(3, 100, channel),
                {"group": "UI", "frames": 3, "size": [100, 106], "origin": [50, 50], "mask": "ellipse"})
    slash = (f'<circle cx="50" cy="50" r="40" fill="none" stroke="{INK}" stroke-width="14"/>'
             f'<circle cx="50" cy="50" r="40" fill="none" stroke="{STOP}" stroke-width="7"/>'
             f'<path d="M22 78 L78 22" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>'
             f'<path d="M22 78 L78 22" stroke="{STOP}" stroke-width="7" stroke-linecap="round"/>')
    MENU.sprite("spr_disabled_icon_frame", 100, 100, slash, {"group": "UI", "origin": "center"})

    def vib(i):
        body = icon_circle(50, 50, 44)
        body += (f'<rect x="38" y="26" width="24" height="46" rx="5" fill="{WHITE}" {stroke(4)}/>'
                 f'<rect x="43" y="32" width="14" height="28" fill="{GLASS}"/>')
        if i == 1:
            body += (f'<path d="M28 36 L22 44 L28 52 L22 60 M72 36 L78 44 L72 52 L78 60" fill="none" stroke="{WHITE}" '
                     f'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
        return body

    MENU.sprite("spr_vibration_button", 200, 106, frames(2, 100, vib),
                {"group": "UI", "frames": 2, "size": [100, 106], "origin": [50, 50], "mask": "ellipse"})
    # the page toggle: a wide button with an icon at its left, the label to its right
    bw, bh = 250, 86

    def toggle(icon):
        b = (f'<rect x="4" y="10" width="{bw - 8}" height="{bh - 14}" rx="20" fill="{ACT_SH}" {stroke()}/>'
             f'<rect x="4" y="4" width="{bw - 8}" height="{bh - 14}" rx="20" fill="{ACT}" {stroke()}/>'
             f'<path d="M22 18 L{bw - 30} 18" stroke="{ACT_HI}" stroke-width="6" stroke-linecap="round"/>')
        return b + icon

    globe = (f'<circle cx="40" cy="40" r="22" fill="{GLASS}" {stroke(4)}/>'
             f'<path d="M18 40 L62 40 M40 18 Q28 40 40 62 M40 18 Q52 40 40 62" fill="none" stroke="{INK}" stroke-width="3"/>')
    speaker = (f'<path d="M22 32 L32 32 L44 22 L44 58 L32 48 L22 48 Z" fill="{WHITE}" {stroke(4)}/>'
               f'<path d="M52 30 Q60 40 52 50" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round"/>')
    MENU.sprite("spr_language_button", bw, bh, toggle(globe), {"group": "UI", "origin": [bw / 2, 40]})
    MENU.sprite("spr_sound_button", bw, bh, toggle(speaker), {"group": "UI", "origin": [bw / 2, 40]})


def make_comic_controls():
    skip = button_base(60, 56, 50, PANEL, PANEL_SH, PANEL_HI) + (
        f'<path d="M36 36 L60 56 L36 76 Z M60 36 L84 56 L60 76 Z" fill="{WHITE}" {stroke(4)}/>')
    MENU.sprite("spr_skip_button_full", 120, 120, skip, {"group": "UI", "origin": [60, 56], "mask": "ellipse"})
    MENU.sprite("spr_white_box_center", 10, 10, f'<rect width="10" height="10" fill="{WHITE}"/>',
                {"group": "UI", "origin": "center", "mask": "rectangle"})


# ---- skeletons of the map's marks ----------------------------------------------------------

def write_skeleton(name, parts_svg, pw, ph, skel):
    write_text(os.path.join(PARTS, name + "_parts.svg"), svg(pw, ph, parts_svg))
    skel["pages"] = [{"image": name + "_parts.png"}]
    write_json(os.path.join(SKELETONS, name + ".json"), skel, indent=1)


def region(name, x, y, w, h):
    return name, {"page": 0, "x": x, "y": y, "w": w, "h": h}


def make_helicopter():
    # parts side by side on one page: body, rotor, tail rotor, rocket
    body = (f'<path d="M20 60 Q20 20 80 20 L150 24 L260 44 L264 58 L150 70 Q90 104 40 92 Q20 86 20 60 Z" '
            f'fill="{STEEL}" {stroke(6)}/>'
            f'<path d="M40 50 Q46 30 80 30 L104 30 L104 60 L44 62 Z" fill="{GLASS}" {stroke(4)}/>'
            f'<path d="M60 100 L60 112 M130 96 L130 112 M40 114 L160 114" fill="none" {stroke(6)}/>'
            f'<path d="M120 36 L220 46" stroke="{STEEL_HI}" stroke-width="6" stroke-linecap="round"/>')
    rotor = (f'<rect x="282" y="6" width="240" height="14" rx="7" fill="{METAL_SH}" {stroke(4)}/>'
             f'<rect x="392" y="2" width="20" height="22" rx="4" fill="{METAL}" {stroke(4)}/>')
    tail = f'<rect x="290" y="40" width="14" height="64" rx="7" fill="{METAL_SH}" {stroke(4)}/>'
    rocket = (f'<path d="M330 60 L400 60 L418 70 L400 80 L330 80 Z" fill="{STOP}" {stroke(4)}/>'
              f'<path d="M330 60 L318 52 L318 88 L330 80" fill="{METAL}" {stroke(3)}/>')
    parts = body + rotor + tail + rocket
    regions = dict([region("body", 14, 14, 256, 106), region("rotor", 278, 0, 248, 26),
                    region("tail", 286, 36, 22, 72), region("rocket", 314, 48, 108, 44)])
    heli = {
        "regions": {k: v for k, v in regions.items() if k != "rocket"},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root"},
                  {"name": "rotor", "parent": "body", "x": -10, "y": -52},
                  {"name": "tail", "parent": "body", "x": 118, "y": -16}],
        "slots": [{"name": "tail", "bone": "tail", "attachment": "tail"},
                  {"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "rotor", "bone": "rotor", "attachment": "rotor"}],
        "skins": {"default": {
            "body": {"body": {"region": "body", "width": 256, "height": 106}},
            "rotor": {"rotor": {"region": "rotor", "width": 248, "height": 26}},
            "tail": {"tail": {"region": "tail", "width": 22, "height": 72}}}},
        "animations": {"action": {"frames": 12, "bones": {
            "rotor": {"scale": [{"frame": 0, "x": 1, "y": 1}, {"frame": 6, "x": 0.15, "y": 1}, {"frame": 12, "x": 1, "y": 1}]},
            "tail": {"rotate": [{"frame": 0, "angle": 0}, {"frame": 12, "angle": 720}]},
            "body": {"rotate": [{"frame": 0, "angle": -2}, {"frame": 6, "angle": 2}, {"frame": 12, "angle": -2}]}}}},
    }
    write_skeleton("skel_menu_helicopter", parts, 530, 124, heli)
    rock = {
        "regions": {"rocket": regions["rocket"]},
        "bones": [{"name": "root"}, {"name": "rocket", "parent": "root", "x": -30, "y": 60}],
        "slots": [{"name": "rocket", "bone": "rocket", "attachment": "rocket"}],
        "skins": {"default": {"rocket": {"rocket": {"region": "rocket", "width": 108, "height": 44}}}},
        "animations": {"rocket_closed": {"frames": 30, "bones": {
            "rocket": {"translate": [{"frame": 0, "x": 0, "y": 0}, {"frame": 15, "x": 0, "y": 3}, {"frame": 30, "x": 0, "y": 0}]}}}},
    }
    write_skeleton("skel_menu_helicopter_rocket", parts, 530, 124, rock)


def make_citizens():
    shirts = [("#E8463A", "#B02E2A"), ("#3D5A80", "#29405E"), ("#7A9A3C", "#556E25")]
    for k, (shirt, shirt_sh) in enumerate(shirts):
        parts = (f'<rect x="4" y="4" width="44" height="60" rx="12" fill="{shirt}" {stroke()}/>'
                 f'<rect x="30" y="8" width="14" height="52" rx="6" fill="{shirt_sh}"/>'
                 f'<circle cx="88" cy="34" r="26" fill="#F2C488" {stroke()}/>'
                 f'<path d="M64 26 Q88 {2 + 4 * k} 112 26" fill="{["#7A4A22", "#1F1A2E", "#E6CF8F"][k]}" {stroke(3)}/>'
                 f'<circle cx="80" cy="36" r="3" fill="{INK}"/><circle cx="96" cy="36" r="3" fill="{INK}"/>'
                 f'<path d="M82 46 Q88 50 94 46" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
                 f'<rect x="124" y="4" width="16" height="46" rx="8" fill="{shirt_sh}" {stroke(3)}/>'
                 f'<rect x="150" y="4" width="20" height="52" rx="8" fill="#4A4E5A" {stroke(3)}/>')
        skel = {
            "regions": dict([region("torso", 0, 0, 52, 68), region("head", 60, 4, 58, 58),
                             region("arm", 120, 0, 24, 54), region("leg", 146, 0, 28, 60)]),
            "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": -56},
                      {"name": "leg_l", "parent": "hip", "x": -8, "y": 26}, {"name": "leg_r", "parent": "hip", "x": 8, "y": 26},
                      {"name": "torso", "parent": "hip", "y": -20}, {"name": "head", "parent": "torso", "y": -52},
                      {"name": "arm_l", "parent": "torso", "x": -24, "y": -10}, {"name": "arm_r", "parent": "torso", "x": 24, "y": -10}],
            "slots": [{"name": "arm_l", "bone": "arm_l", "attachment": "arm"},
                      {"name": "leg_l", "bone": "leg_l", "attachment": "leg"}, {"name": "leg_r", "bone": "leg_r", "attachment": "leg"},
                      {"name": "torso", "bone": "torso", "attachment": "torso"}, {"name": "head", "bone": "head", "attachment": "head"},
                      {"name": "arm_r", "bone": "arm_r", "attachment": "arm"}],
            "skins": {"default": {
                "torso": {"torso": {"region": "torso", "width": 52, "height": 68}},
                "head": {"head": {"region": "head", "width": 58, "height": 58}},
                "arm_l": {"arm": {"region": "arm", "y": 18, "width": 24, "height": 54}},
                "arm_r": {"arm": {"region": "arm", "y": 18, "width": 24, "height": 54}},
                "leg_l": {"leg": {"region": "leg", "width": 28, "height": 60}},
                "leg_r": {"leg": {"region": "leg", "width": 28, "height": 60}}}},
            "animations": {"idle": {"frames": 40, "bones": {
                "arm_r": {"rotate": [{"frame": 0, "angle": 150}, {"frame": 10, "angle": 190}, {"frame": 20, "angle": 150},
                                     {"frame": 30, "angle": 190}, {"frame": 40, "angle": 150}]},
                "head": {"rotate": [{"frame": 0, "angle": -4}, {"frame": 20, "angle": 4}, {"frame": 40, "angle": -4}]},
                "hip": {"translate": [{"frame": 0, "x": 0, "y": 0}, {"frame": 10, "x": 0, "y": -6}, {"frame": 20, "x": 0, "y": 0},
                                      {"frame": 30, "x": 0, "y": -6}, {"frame": 40, "x": 0, "y": 0}]}}}},
        }
        write_skeleton(f"spr_character_desert_{k}", parts, 176, 70, skel)


# ---- the room layout -----------------------------------------------------------------------

def make_layout():
    rnd = random.Random(7)
    shelters, hills, back, front = [], [], [], []
    for i in range(9):
        x = 330 + i * 488
        y = 420 + (18 if i % 2 else 0)
        shelters.append({"type": "sprite", "sprite": f"spr_menu_shelter_{i % 3 + 1}", "x": x, "y": y})
    # hills run under the shelters, one copy wide with a piece before the first and past the last
    # Four hills make one copy; the one before the first is the previous copy's last.
    for j in range(-1, 4):
        hills.append({"type": "sprite", "sprite": f"spr_menu_hill_{j % 2 + 1}", "x": j * HILL_W, "y": 440,
                      "xscale": 1.0, "yscale": 1.0})
    props = ["spr_menu_tree", "spr_menu_rock", "spr_menu_tower", "spr_menu_wreck", "spr_menu_tree"]
    for i in range(9):
        x = 330 + i * 488 + 240
        back.append({"type": "sprite", "sprite": props[i % len(props)], "x": x + rnd.randint(-20, 20),
                     "y": 470 + rnd.randint(0, 10), "xscale": 1 if i % 2 else -1})
    # One copy's props end where the next copy's begin, so none stand twice over a join.
    for x in range(-800, 4576 - 800, 420):
        front.append({"type": "sprite", "sprite": "spr_menu_bush" if (x // 420) % 3 else "spr_menu_rock",
                      "x": x + rnd.randint(0, 80), "y": 712 + rnd.randint(0, 8),
                      "xscale": 0.9 + rnd.random() * 0.3, "yscale": 0.9 + rnd.random() * 0.3})
    for i in range(9):
        front.append({"type": "sprite", "sprite": "spr_menu_sign_post", "x": 330 + i * 488 - 200, "y": 640,
                      "angle": rnd.randint(-6, 6)})
    assert 4 * HILL_W == 4576, "the hills must tile one copy of the landscape"
    layout = {"room": "rm_main_menu", "width": 4576, "height": 720, "layers": [
        {"name": "FrontObjects", "depth": -20, "elements": front},
        {"name": "New_SHELTERS", "depth": 20, "elements": shelters},
        {"name": "BackObjects", "depth": 60, "elements": back},
        {"name": "New_Hills", "depth": 40, "elements": hills},
    ]}
    write_json(os.path.join(ROOMS, "rm_main_menu.json"), layout, indent=1)


if __name__ == "__main__":
    make_sky()

    make_far_strip()
    make_hills()
    make_shelters()
    make_props()
    make_play_btn()
    make_sign()
    make_stars()
    make_settings()
    make_comic_controls()
    make_helicopter()
    make_citizens()
    make_layout()
