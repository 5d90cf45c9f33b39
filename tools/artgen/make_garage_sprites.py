#!/usr/bin/env python3
"""Writes the garage's art: the garage pictures the scene loads as files (art/garage/), and
the gate, its broken wood, the upgrade panels and the upgrade window (art/sprites/garage/).
Run by hand after changing it; its outputs are committed."""
import functools
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools", "common"))
from svgkit import (ASPHALT as ASPH, ASPHALT_HI as ASPH_HI, ASPHALT_SH as ASPH_SH, GO, GO_HI, GOLD, GOLD_HI, GOLD_SH,  # noqa: E402
                    INK, METAL, METAL_HI, METAL_SH, PANEL, PANEL_HI, PANEL_SH, STOP, WHITE, WOOD, WOOD_HI, WOOD_SH,
                    SpriteFolder, frames, rounded, svg, write_text as write)

GARAGE = SpriteFolder(os.path.join(ROOT, "art", "sprites", "garage"))


def sheet(name, fw, fh, bodies, meta):
    """Frames side by side; `bodies` is a list of bodies drawn in a frame of fw x fh."""
    meta = dict(meta)
    meta.update({"frames": len(bodies), "size": [fw, fh]})
    GARAGE.sprite(name, fw * len(bodies), fh, frames(len(bodies), fw, bodies.__getitem__, sep=""), meta)


# The garage's rectangles carry an empty attribute slot (a space before "/>"); kept, so its
# committed pictures stay as they are.
rrect = functools.partial(rounded, extra="")


def star(cx, cy, r, fill):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'


# --- the garage pictures (loaded as files) ----------------------------------------------------

def garage_background():
    # 1700 x 812, origin (750, 425) at scale 0.62: the floor lies at picture y 651, the
    # foundation below it runs to the bottom edge; the doorway with the gate is at the right.
    w, h, floor = 1700, 812, 651
    b = []
    b.append(f'<rect x="0" y="0" width="{w}" height="{floor}" fill="{PANEL_SH}"/>')
    # back wall panels
    for i in range(0, w, 150):
        b.append(f'<rect x="{i + 6}" y="40" width="138" height="{floor - 120}" fill="{PANEL}" '
                 f'stroke="{INK}" stroke-width="3" opacity="0.9"/>')
        b.append(f'<line x1="{i + 10}" y1="44" x2="{i + 140}" y2="44" stroke="{PANEL_HI}" stroke-width="3"/>')
    # lamp light pools
    for cx in (300, 750, 1200):
        b.append(f'<path d="M{cx} 60 L{cx - 170} {floor} L{cx + 170} {floor} Z" fill="{GOLD_HI}" opacity="0.12"/>')
        b.append(f'<path d="M{cx - 40} 60 L{cx + 40} 60 L{cx + 25} 40 L{cx - 25} 40 Z" fill="{METAL_SH}" stroke="{INK}" stroke-width="4"/>')
        b.append(f'<ellipse cx="{cx}" cy="62" rx="30" ry="8" fill="{GOLD_HI}"/>')
    # tool board and shelves, left
    b.append(rrect(60, 200, 300, 200, 6, WOOD_SH))
    for i, (x, y) in enumerate([(90, 230), (150, 240), (210, 230), (270, 250), (110, 310), (200, 320)]):
        b.append(f'<rect x="{x}" y="{y}" width="{14 + i % 3 * 6}" height="{50 + i % 2 * 20}" rx="4" '
                 f'fill="{METAL}" stroke="{INK}" stroke-width="3"/>')
    # tyre stack
    for i in range(3):
        y = floor - 40 - i * 46
        b.append(f'<ellipse cx="1280" cy="{y}" rx="90" ry="26" fill="#34303B" stroke="{INK}" stroke-width="4"/>')
        b.append(f'<ellipse cx="1280" cy="{y}" rx="42" ry="11" fill="#24212A"/>')
    # crates
    b.append(rrect(40, floor - 120, 120, 120, 4, WOOD))
    b.append(f'<path d="M44 {floor - 116} L156 {floor - 4} M156 {floor - 116} L44 {floor - 4}" stroke="{WOOD_SH}" stroke-width="6"/>')
    b.append(rrect(170, floor - 80, 80, 80, 4, WOOD_HI))
    # the level number's plate on the back wall (the digits stand at garage y - 60)
    b.append(rrect(580, 265, 340, 200, 18, PANEL_SH, INK, 6))
    b.append(rrect(592, 277, 316, 176, 12, "none", PANEL_HI, 3))
    # the doorway, right: daylight behind the gate
    b.append(f'<rect x="1420" y="160" width="{w - 1420}" height="{floor - 160}" fill="#A8E6FF" stroke="{INK}" stroke-width="4"/>')
    b.append(f'<rect x="1400" y="150" width="30" height="{floor - 150}" fill="{METAL_SH}" stroke="{INK}" stroke-width="4"/>')
    # floor and foundation
    b.append(f'<rect x="0" y="{floor}" width="{w}" height="{h - floor}" fill="{ASPH_SH}"/>')
    b.append(f'<rect x="0" y="{floor}" width="{w}" height="16" fill="{ASPH_HI}" stroke="{INK}" stroke-width="4"/>')
    for i in range(0, w, 100):
        b.append(f'<line x1="{i}" y1="{floor + 18}" x2="{i + 50}" y2="{h}" stroke="{ASPH}" stroke-width="6"/>')
    b.append(f'<path d="M0 {floor + 20} L{w} {floor + 20}" stroke="#FFC62E" stroke-width="6" stroke-dasharray="60 40"/>')
    b.append(f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" fill="none" stroke="{INK}" stroke-width="4"/>')
    return svg(w, h, "\n".join(b))


def garage_roof():
    # origin (1191, 71); spans the garage's whole width and the front wall over the doorway
    w, h = 1790, 150
    b = [f'<path d="M0 150 L0 60 L{w} 60 L{w} 150 Z" fill="{STOP}" stroke="{INK}" stroke-width="6"/>',
         f'<path d="M0 60 L40 0 L{w - 40} 0 L{w} 60 Z" fill="#B32A22" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>']
    for i in range(0, w, 80):
        b.append(f'<line x1="{i + 40}" y1="64" x2="{i + 40}" y2="146" stroke="#B32A22" stroke-width="4"/>')
    b.append(f'<rect x="4" y="64" width="{w - 8}" height="10" fill="#FF8A7A"/>')
    return svg(w, h, "\n".join(b))


def garage_wall():
    # origin (79, 432): the front wall from the roof down over the doorway, to picture y 266
    w, h = 160, 270
    b = [rrect(4, 4, 152, 262, 6, METAL),
         f'<rect x="8" y="8" width="16" height="254" fill="{METAL_HI}"/>',
         f'<rect x="120" y="8" width="32" height="254" fill="{METAL_SH}"/>',
         f'<path d="M10 230 L150 230" stroke="{GOLD}" stroke-width="14" stroke-dasharray="22 18"/>']
    return svg(w, h, "\n".join(b))


def write_garage_pictures():
    d = os.path.join(ROOT, "art", "garage")
    write(os.path.join(d, "spr_garage_bg.svg"), garage_background())
    write(os.path.join(d, "spr_roof.svg"), garage_roof())
    write(os.path.join(d, "spr_wall_garage.svg"), garage_wall())


# --- gate and its broken wood -----------------------------------------------------------------

def gate_sprites():
    # 100 x 390, origin (50, 153): at 0.62 it closes the doorway from above the truck down to
    # the floor.
    w, h = 100, 390
    b = [rrect(6, 4, 88, h - 8, 6, WOOD)]
    for y in range(30, h - 10, 60):
        b.append(f'<line x1="10" y1="{y}" x2="90" y2="{y}" stroke="{WOOD_SH}" stroke-width="3"/>')
    b.append(f'<path d="M12 20 L88 {h - 20} M88 20 L12 {h - 20}" stroke="{WOOD_SH}" stroke-width="10"/>')
    b.append(f'<rect x="10" y="8" width="8" height="{h - 16}" fill="{WOOD_HI}"/>')
    GARAGE.sprite("spr_gate_lay_full", w, h, "\n".join(b), {"group": "Decoration", "origin": [50, 153], "mask": "rectangle"})
    shapes = [(44, 56), (40, 50), (46, 60), (40, 56), (44, 62), (40, 52), (46, 58), (40, 56), (90, 30), (90, 30)]
    for i, (pw, ph) in enumerate(shapes, start=1):
        body = (f'<path d="M4 6 L{pw - 6} 4 L{pw - 4} {ph - 10} L{pw // 2} {ph - 4} L6 {ph - 6} Z" fill="{WOOD}" '
                f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                f'<line x1="8" y1="{ph // 2}" x2="{pw - 8}" y2="{ph // 2 - 4}" stroke="{WOOD_SH}" stroke-width="3"/>')
        GARAGE.sprite(f"spr_gate_piece_{i}", pw, ph, body, {"group": "Decoration", "origin": "center", "mask": "rectangle"})


# --- upgrade panels ---------------------------------------------------------------------------

ICON_DRAW = [
    # engine
    lambda: (rrect(-34, -20, 68, 44, 6, METAL) + rrect(-20, -34, 40, 16, 3, METAL_SH)
             + f'<circle cx="0" cy="2" r="12" fill="{METAL_SH}" stroke="{INK}" stroke-width="3"/>'),
    # wheels
    lambda: (f'<circle r="36" fill="#34303B" stroke="{INK}" stroke-width="4"/>'
             f'<circle r="18" fill="{METAL}" stroke="{INK}" stroke-width="3"/>'),
    # nitro
    lambda: (rrect(-14, -36, 28, 72, 10, "#2EC4B6") + f'<path d="M-6 -12 L8 -12 L-2 4 L8 4 L-8 28 L-2 8 L-10 8 Z" fill="{WHITE}"/>'),
    # gun
    lambda: (rrect(-36, -10, 50, 22, 5, METAL_SH) + rrect(8, -6, 32, 10, 3, METAL) + rrect(-22, 10, 14, 20, 3, METAL_SH)),
    # armour
    lambda: (f'<path d="M0 -36 L30 -24 L26 12 L0 36 L-26 12 L-30 -24 Z" fill="{METAL}" stroke="{INK}" stroke-width="4"/>'
             f'<path d="M0 -26 L20 -18 L17 8 L0 24 Z" fill="{METAL_HI}"/>'),
    # body
    lambda: (f'<path d="M-38 10 L-38 -4 L-18 -6 L-8 -24 L18 -24 L26 -6 L38 -2 L38 10 Z" fill="{STOP}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
             f'<circle cx="-20" cy="14" r="9" fill="#34303B" stroke="{INK}" stroke-width="3"/>'
             f'<circle cx="22" cy="14" r="9" fill="#34303B" stroke="{INK}" stroke-width="3"/>'),
]


def panel_sprites():
    fw, fh = 172, 230
    GARAGE.sprite("spr_bbox_upgrade_panel", fw, fh, f'<rect x="0" y="0" width="{fw}" height="{fh}" fill="{WHITE}" opacity="0.01"/>',
                  {"group": "UI", "origin": "center", "mask": "rectangle"})
    # 0/1 foreground (cannot / can afford), 2 background tinted by tier, 3 finished background
    fg_grey = (rrect(4, 4, fw - 8, fh - 8, 18, "none", INK, 6)
               + f'<rect x="10" y="{fh - 58}" width="{fw - 20}" height="46" rx="12" fill="{ASPH}" stroke="{INK}" stroke-width="4"/>')
    fg_go = (rrect(4, 4, fw - 8, fh - 8, 18, "none", INK, 6)
             + f'<rect x="10" y="{fh - 58}" width="{fw - 20}" height="46" rx="12" fill="{GO}" stroke="{INK}" stroke-width="4"/>'
             + f'<rect x="16" y="{fh - 54}" width="{fw - 32}" height="8" rx="4" fill="{GO_HI}"/>')
    bg = (rrect(4, 4, fw - 8, fh - 8, 18, WHITE, INK, 0)
          + f'<rect x="4" y="4" width="{fw - 8}" height="40" rx="18" fill="#FFFFFF" opacity="0.35"/>')
    done = rrect(4, 4, fw - 8, fh - 8, 18, GOLD_SH, INK, 0) + f'<rect x="4" y="4" width="{fw - 8}" height="40" rx="18" fill="{GOLD_HI}" opacity="0.4"/>'
    sheet("spr_car_upgrade_frame", fw, fh, [fg_grey, fg_go, bg, done], {"group": "UI", "origin": "center"})
    sheet("spr_car_upgrade_frame_icon", 90, 90, [f'<g transform="translate(45 45)">{f()}</g>' for f in ICON_DRAW],
          {"group": "UI", "origin": "center"})
    bubbles = []
    for n in range(6):
        col = [METAL_HI, METAL_HI, "#5EC8F2", GOLD, "#FF9F1C", STOP][n]
        bubbles.append(f'<circle cx="18" cy="18" r="15" fill="{col}" stroke="{INK}" stroke-width="3"/>'
                       f'<text x="18" y="25" font-family="DejaVu Sans" font-weight="bold" font-size="19" '
                       f'text-anchor="middle" fill="{INK}">{n}</text>')
    sheet("spr_upgrade_bubble_number", 36, 36, bubbles, {"group": "UI", "origin": "center"})
    sheet("spr_car_upgrade_frame_stars", 24, 24, [star(12, 12, 10, ASPH), star(12, 12, 10, GOLD)],
          {"group": "UI", "origin": "center"})
    GARAGE.sprite("spr_car_upgrade_max_text", 110, 40,
                  rrect(2, 2, 106, 36, 12, GOLD) + f'<text x="55" y="29" font-family="DejaVu Sans" font-weight="bold" '
                  f'font-size="24" text-anchor="middle" fill="{INK}">MAX</text>', {"group": "UI", "origin": "center"})
    GARAGE.sprite("spr_info_icon", 24, 24, f'<circle cx="12" cy="12" r="10" fill="{PANEL_HI}" stroke="{INK}" stroke-width="3"/>'
                  f'<rect x="10.5" y="10" width="3" height="8" fill="{WHITE}"/><circle cx="12" cy="7" r="1.8" fill="{WHITE}"/>',
                  {"group": "UI", "origin": "center"})


# --- upgrade window ---------------------------------------------------------------------------

def window_sprites():
    w, h = 900, 560
    b = [rrect(6, 6, w - 12, h - 12, 30, PANEL, INK, 6),
         f'<rect x="14" y="14" width="{w - 28}" height="24" rx="12" fill="{PANEL_HI}"/>',
         rrect(40, 70, 330, 222, 20, PANEL_SH, INK, 4),
         rrect(390, 70, 470, 222, 20, PANEL_SH, INK, 4),
         # the description's 82 px above the buttons, then the buttons
         rrect(40, 298, 820, 222, 20, PANEL_SH, INK, 4)]
    GARAGE.sprite("spr_upgrade_full_frame", w, h, "\n".join(b), {"group": "UI", "origin": "center", "mask": "rectangle"})
    GARAGE.sprite("spr_green_arrow", 40, 44, f'<path d="M20 2 L38 22 L28 22 L28 42 L12 42 L12 22 L2 22 Z" fill="{GO}" '
                  f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>', {"group": "UI", "origin": "center"})
    sheet("spr_inactive_star", 30, 30, [star(15, 15, 13, ASPH), star(15, 15, 13, GOLD)], {"group": "UI", "origin": "center"})
    # bar: origin at the left end; frame 0 the frame, frame 1 the fill (stretched by the fill)
    bw, bh = 340, 26
    sheet("spr_upgrade_bar_frame", bw, bh,
          [f'<rect x="2" y="2" width="{bw - 4}" height="{bh - 4}" rx="11" fill="none" stroke="{INK}" stroke-width="4"/>',
           f'<rect x="0" y="0" width="{bw}" height="{bh}" rx="12" fill="{WHITE}"/>'],
          {"group": "UI", "origin": [0, bh // 2]})
    gw, gh = 250, 96
    grey = rrect(4, 4, gw - 8, gh - 8, 26, ASPH, INK, 4) + f'<rect x="14" y="10" width="{gw - 28}" height="14" rx="7" fill="{ASPH_HI}"/>'
    green = rrect(4, 4, gw - 8, gh - 8, 26, GO, INK, 4) + f'<rect x="14" y="10" width="{gw - 28}" height="14" rx="7" fill="{GO_HI}"/>'
    sheet("spr_green_button", gw, gh, [grey, green], {"group": "UI", "origin": "center", "mask": "rectangle"})
    coin = lambda fill, shade: (f'<circle cx="20" cy="20" r="17" fill="{fill}" stroke="{INK}" stroke-width="4"/>'
                                f'<circle cx="20" cy="20" r="10" fill="none" stroke="{shade}" stroke-width="3"/>')
    GARAGE.sprite("spr_coins_icon", 40, 40, coin(GOLD, GOLD_SH), {"group": "UI", "origin": "center"})
    GARAGE.sprite("spr_coins_icon_2", 40, 40, coin(METAL, METAL_SH), {"group": "UI", "origin": "center"})
    aw, ah = 260, 110
    GARAGE.sprite("spr_ads_button", aw, ah, rrect(4, 4, aw - 8, ah - 8, 28, "#FF9F1C", INK, 4)
                  + f'<rect x="16" y="10" width="{aw - 32}" height="14" rx="7" fill="#FFD166"/>'
                  + f'<path d="M{aw - 40} 34 L{aw - 20} 46 L{aw - 40} 58 Z" fill="{WHITE}" stroke="{INK}" stroke-width="3"/>',
                  {"group": "UI", "origin": "center", "mask": "rectangle"})
    film = lambda fill: (f'<rect x="3" y="5" width="34" height="26" rx="5" fill="{fill}" stroke="{INK}" stroke-width="3"/>'
                         f'<path d="M16 11 L26 18 L16 25 Z" fill="{INK}"/>')
    sheet("spr_ads_marks", 40, 36, [film(METAL_SH), film(GO)], {"group": "UI", "origin": "center"})
    # The loading dots and the no-network sign are the reward offers' own (art/sprites/ui).


if __name__ == "__main__":
    write_garage_pictures()
    gate_sprites()
    panel_sprites()
    window_sprites()
