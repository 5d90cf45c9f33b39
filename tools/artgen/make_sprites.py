#!/usr/bin/env python3
"""Writes the SVG sheets and entries of the parametric sprites (digits, wheels, rims, buttons,
logo, loading circle, road; the cars come from art/cars) under art/sprites/. The SVGs are the sources the build
bakes; run this again after changing it and commit both. Colours and weights follow art/STYLE.md.

    python3 tools/artgen/make_sprites.py
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from svgkit import (ACT, ACT_HI, ACT_SH, ASPHALT, ASPHALT_HI, ASPHALT_SH, EARTH, EARTH_HI, EARTH_SH, GO, GO_HI, GO_SH,  # noqa: E402
                    GOLD, GOLD_HI, GOLD_SH, GRASS, GRASS_SH, INK, METAL, METAL_HI, METAL_SH, PAINT, PANEL, PANEL_HI,
                    PANEL_SH, RUBBER, RUBBER_HI, RUBBER_SH, SKY, SKY_HI, WHITE, SpriteFolder, frames, svg)
from svgkit import round_button as kit_round_button  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "sprites")

UI_LINE = 4      # outline in GUI art drawn at scale 1
CAR_LINE = 7.5   # outline in car art drawn at 0.54

DIGIT_FONT = "font-family=\"DejaVu Sans\" font-weight=\"bold\""


def write(area, name, text, entry):
    SpriteFolder(os.path.join(ROOT, area)).write(name, text, entry)


# ---- digits -------------------------------------------------------------------------------

def digit(ch, w, h, fill, shade, size):
    y = h * 0.80
    x = w / 2
    t = (f'<text x="{x}" y="{y}" text-anchor="middle" font-size="{size}" {DIGIT_FONT} '
         f'letter-spacing="0"')
    return (f'{t} fill="{INK}" stroke="{INK}" stroke-width="{UI_LINE * 2}" '
            f'stroke-linejoin="round">{ch}</text>'
            f'{t} fill="{shade}" transform="translate(0 2.5)">{ch}</text>'
            f'{t} fill="{fill}">{ch}</text>')


def small_coin(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{GOLD}" stroke="{INK}" '
            f'stroke-width="{UI_LINE}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.58}" fill="none" stroke="{GOLD_SH}" '
            f'stroke-width="{max(2, r * 0.14):.1f}"/>'
            f'<path d="M{cx - r * 0.62} {cy - r * 0.1} A{r * 0.64} {r * 0.64} 0 0 1 '
            f'{cx - r * 0.1} {cy - r * 0.62}" fill="none" stroke="{GOLD_HI}" '
            f'stroke-width="{max(2, r * 0.16):.1f}" stroke-linecap="round"/>')


def coin_icon():
    return svg(64, 64, f"""  <defs>
    <radialGradient id="face" cx="0.38" cy="0.34" r="0.75">
      <stop offset="0" stop-color="{GOLD_HI}"/>
      <stop offset="0.45" stop-color="{GOLD}"/>
      <stop offset="1" stop-color="{GOLD_SH}"/>
    </radialGradient>
  </defs>
  <circle cx="32" cy="32" r="28" fill="url(#face)" stroke="{INK}" stroke-width="{UI_LINE}"/>
  <circle cx="32" cy="32" r="19" fill="none" stroke="{GOLD_SH}" stroke-width="3"/>
  <path d="M32 19 L35.5 28.2 L45 28.6 L37.6 34.6 L40.2 44 L32 38.6 L23.8 44 L26.4 34.6 L19 28.6 L28.5 28.2 Z"
        fill="{GOLD_HI}" stroke="{GOLD_SH}" stroke-width="2" stroke-linejoin="round"/>
  <path d="M14 26 A19 19 0 0 1 26 13" fill="none" stroke="{WHITE}" stroke-width="3.5"
        stroke-linecap="round" opacity="0.85"/>""")


def make_digits():
    # Coin counter digits: white, with a gold shade, so they read over any background.
    w, h = 36, 48
    write("ui", "spr_numbers_race",
          svg(w * 10, h, frames(10, w, lambda i: digit(str(i), w, h, WHITE, GOLD_SH, 42))),
          {"group": "UI", "frames": 10, "origin": [0, 24]})
    # The counter's coin: left-middle origin like the digits, since the counter advances from
    # its left edge.
    write("ui", "spr_coin_icon", coin_icon(), {"group": "UI", "origin": [0, 32], "mask": "ellipse"})
    # Garage prices: neighbours overlap by 6 px, so the frames are wider than the glyphs.
    w, h = 42, 52
    write("ui", "spr_numbers_update",
          svg(w * 10, h, frames(10, w, lambda i: digit(str(i), w, h, GOLD, GOLD_SH, 44))),
          {"group": "UI", "frames": 10, "origin": [21, 26]})
    # The box-fitted number: ten digits and the coin sign as frame 10.
    w, h = 40, 52
    def money(i):
        return small_coin(w / 2, h / 2, 15) if i == 10 else digit(str(i), w, h, WHITE, GOLD_SH, 46)
    write("ui", "spr_money_numbers", svg(w * 11, h, frames(11, w, money)),
          {"group": "UI", "frames": 11, "origin": [20, 26]})
    # Floating damage numbers: white glyphs with an ink edge, tinted by the game from yellow to
    # red by the size of the hit; frame 10 is a plus, frame 11 the minus drawn before the digits.
    w, h = 48, 56
    def damage(i):
        return digit("0123456789+\u2212"[i], w, h, WHITE, METAL_HI, 48)
    write("ui", "spr_numbers_dammage", svg(w * 12, h, frames(12, w, damage)),
          {"group": "UI", "frames": 12, "origin": [24, 28]})
    write("ui", "spr_dollar_race_symbol", svg(40, 48, small_coin(20, 24, 15)),
          {"group": "UI", "origin": [0, 24]})
    write("ui", "spr_dollar_upgrade_symbol", svg(44, 52, small_coin(22, 26, 17)),
          {"group": "UI", "origin": [22, 26]})


# ---- buttons and panels -------------------------------------------------------------------

def round_button(cx, cy, r, base, shade, hi):
    return kit_round_button(cx, cy, r, base, shade, hi, highlight=f"M{cx - r * 0.72} {cy - r * 0.12} A{r * 0.74} "
                            f"{r * 0.74} 0 0 1 {cx - r * 0.12} {cy - r * 0.72}")


def make_buttons():
    # Pause: an orange round button with two white bars.
    s = 128
    c = s / 2 - 3
    bars = "".join(f'<rect x="{c + dx - 9}" y="{c - 24}" width="18" height="48" rx="5" '
                   f'fill="{WHITE}" stroke="{INK}" stroke-width="{UI_LINE}"/>' for dx in (-15, 15))
    write("ui", "spr_button_pause", svg(s, s, round_button(c + 3, c, 56, ACT, ACT_SH, ACT_HI) + bars),
          {"group": "UI", "origin": "center", "mask": "ellipse"})
    # Start (the big green play button of the pause menu and the garage). Its caption ("START",
    # "AGAIN") is drawn centred on the origin, so the origin sits low on the disc, in a clear
    # band, with the play mark above it.
    s = 276
    c = s / 2
    tri = (f'<path d="M{c - 20} {c - 108} L{c + 30} {c - 82} L{c - 20} {c - 56} Z" fill="{WHITE}" '
           f'stroke="{INK}" stroke-width="{UI_LINE + 1}" stroke-linejoin="round"/>')
    write("ui", "spr_start_button", svg(s, s, round_button(c, c - 6, 130, GO, GO_SH, GO_HI) + tri),
          {"group": "UI", "origin": [c, c + 18], "mask": "ellipse"})
    # The HUD's gauge housing: round and a little larger than the 150 px dials it holds, since
    # the dials are painted only where the panel already is.
    s = 184
    c = s / 2
    body = (f'<circle cx="{c}" cy="{c + 3}" r="{c - 6}" fill="{PANEL_SH}" stroke="{INK}" stroke-width="{UI_LINE}"/>'
            f'<circle cx="{c}" cy="{c - 1}" r="{c - 6}" fill="{PANEL}" stroke="{INK}" stroke-width="{UI_LINE}"/>'
            f'<circle cx="{c}" cy="{c - 1}" r="{c - 13}" fill="none" stroke="{PANEL_HI}" stroke-width="4"/>')
    write("ui", "spr_panel_empty", svg(s, s, body), {"group": "UI", "origin": "center"})


# ---- wheels -------------------------------------------------------------------------------

TYRES = {  # diameter (art px), tread lugs, lug depth, sidewall share
    1: (124, 0, 0, 0.20),
    2: (136, 18, 6, 0.22),
    3: (136, 14, 9, 0.24),
    4: (136, 12, 12, 0.25),
}


def tyre(k):
    d, lugs, depth, wall = TYRES[k]
    r = d / 2
    lw = CAR_LINE
    outer = r - lw / 2
    body = f'<g transform="translate({r} {r})">'
    if lugs:
        inner = outer - depth
        pts = []
        for i in range(lugs):
            a0 = 2 * math.pi * i / lugs
            for frac, rad in ((0.0, inner), (0.08, outer), (0.42, outer), (0.5, inner)):
                a = a0 + frac * 2 * math.pi / lugs
                pts.append(f"{rad * math.cos(a):.2f},{rad * math.sin(a):.2f}")
        pts_i = " ".join(pts)
        body += (f'<polygon points="{pts_i}" fill="{RUBBER}" stroke="{INK}" stroke-width="{lw}" '
                 f'stroke-linejoin="round"/>')
        body += f'<circle r="{inner - 1}" fill="{RUBBER}"/>'
    else:
        body += f'<circle r="{outer}" fill="{RUBBER}" stroke="{INK}" stroke-width="{lw}"/>'
    band = outer - (depth if lugs else 0) - r * wall
    body += f'<circle r="{band:.2f}" fill="none" stroke="{RUBBER_SH}" stroke-width="{r * 0.1:.1f}"/>'
    # Light from the upper left on the sidewall.
    hr = band + r * 0.11
    body += (f'<path d="M{-hr * 0.94:.2f} {-hr * 0.34:.2f} A{hr} {hr} 0 0 1 {-hr * 0.34:.2f} {-hr * 0.94:.2f}" '
             f'fill="none" stroke="{RUBBER_HI}" stroke-width="{r * 0.07:.1f}" stroke-linecap="round"/>')
    body += f'<circle r="{r * 0.56:.2f}" fill="{RUBBER_SH}" stroke="{INK}" stroke-width="{lw / 2}"/>'
    body += "</g>"
    return svg(d, d, body)


RIMS = {  # level: (base, shade, highlight, spokes, accent)
    1: (METAL, METAL_SH, METAL_HI, 0, None),
    2: (METAL, METAL_SH, METAL_HI, 5, None),
    3: (METAL_HI, METAL, WHITE, 6, None),
    4: (METAL_HI, METAL, WHITE, 6, PAINT),
    5: (GOLD, GOLD_SH, GOLD_HI, 8, None),
}


def rim(k, level):
    d = round(TYRES[k][0] * 0.56)
    r = d / 2
    base, shade, hi, spokes, accent = RIMS[level]
    lw = CAR_LINE / 2
    out = r - lw / 2
    b = f'<g transform="translate({r} {r})">'
    b += f'<circle r="{out:.2f}" fill="{shade}" stroke="{INK}" stroke-width="{lw}"/>'
    b += f'<circle r="{out - r * 0.12:.2f}" fill="{base}"/>'
    if spokes == 0:  # a plain steel disc with round holes
        for i in range(4):
            a = math.pi / 4 + i * math.pi / 2
            b += (f'<circle cx="{r * 0.5 * math.cos(a):.2f}" cy="{r * 0.5 * math.sin(a):.2f}" '
                  f'r="{r * 0.16:.2f}" fill="{RUBBER_SH}" stroke="{INK}" stroke-width="{lw / 2}"/>')
    else:  # spokes with dark windows between them
        win = []
        for i in range(spokes):
            a0 = 2 * math.pi * i / spokes + math.pi / spokes * 0.28
            a1 = 2 * math.pi * (i + 1) / spokes - math.pi / spokes * 0.28
            ri, ro = r * 0.34, out - r * 0.2
            win.append(f'<path d="M{ri * math.cos(a0):.2f} {ri * math.sin(a0):.2f} '
                       f'L{ro * math.cos(a0):.2f} {ro * math.sin(a0):.2f} '
                       f'A{ro:.2f} {ro:.2f} 0 0 1 {ro * math.cos(a1):.2f} {ro * math.sin(a1):.2f} '
                       f'L{ri * math.cos(a1):.2f} {ri * math.sin(a1):.2f} Z" fill="{RUBBER_SH}" '
                       f'stroke="{INK}" stroke-width="{lw / 2}" stroke-linejoin="round"/>')
        b += "".join(win)
    if accent:
        b += f'<circle r="{out - r * 0.06:.2f}" fill="none" stroke="{accent}" stroke-width="{r * 0.1:.2f}"/>'
    # Highlight on the upper-left edge, hub and nuts.
    hr = out - r * 0.08
    b += (f'<path d="M{-hr * 0.92:.2f} {-hr * 0.38:.2f} A{hr:.2f} {hr:.2f} 0 0 1 {-hr * 0.38:.2f} {-hr * 0.92:.2f}" '
          f'fill="none" stroke="{hi}" stroke-width="{r * 0.09:.2f}" stroke-linecap="round"/>')
    b += f'<circle r="{r * 0.26:.2f}" fill="{base}" stroke="{INK}" stroke-width="{lw / 2}"/>'
    for i in range(5 if level < 5 else 6):
        a = 2 * math.pi * i / (5 if level < 5 else 6)
        b += (f'<circle cx="{r * 0.15 * math.cos(a):.2f}" cy="{r * 0.15 * math.sin(a):.2f}" '
              f'r="{r * 0.045:.2f}" fill="{shade}"/>')
    b += f'<circle cx="{-r * 0.07:.2f}" cy="{-r * 0.07:.2f}" r="{r * 0.06:.2f}" fill="{hi}"/>'
    b += "</g>"
    return svg(d, d, b)


def make_wheels():
    for k in TYRES:
        write("cars/wheels", f"spr_wheel_tire_{k}", tyre(k),
              {"group": "cars", "origin": "center", "mask": "ellipse"})
        for level in RIMS:
            write("cars/wheels", f"spr_disk_{k}_level_{level}_upgrade", rim(k, level),
                  {"group": "cars", "origin": "center", "mask": "ellipse"})


# ---- road ground --------------------------------------------------------------------------

def make_road():
    w, h = 576, 320
    b = f'<rect width="{w}" height="{h}" fill="{EARTH}"/>'
    # Strata, then stones; all shapes stay inside the texture so it is fully opaque.
    b += f'<path d="M0 150 Q144 138 288 152 T576 150 L576 320 L0 320 Z" fill="{EARTH_SH}" opacity="0.55"/>'
    b += f'<path d="M0 250 Q160 236 300 252 T576 246 L576 320 L0 320 Z" fill="{EARTH_SH}" opacity="0.7"/>'
    stones = [(60, 96, 14), (170, 120, 9), (250, 84, 11), (330, 190, 16), (420, 110, 8),
              (510, 168, 13), (120, 210, 10), (460, 260, 12), (220, 286, 9), (30, 280, 11)]
    for x, y, r in stones:
        b += (f'<ellipse cx="{x}" cy="{y}" rx="{r * 1.3}" ry="{r}" fill="{EARTH_HI}" '
              f'stroke="{EARTH_SH}" stroke-width="3"/>')
        b += f'<ellipse cx="{x - r * 0.35}" cy="{y - r * 0.35}" rx="{r * 0.45}" ry="{r * 0.3}" fill="{GOLD_HI}" opacity="0.6"/>'
    # Gravel under the road, the road itself, its light top edge.
    b += f'<rect x="0" y="34" width="{w}" height="14" fill="{EARTH_SH}"/>'
    for i in range(24):
        b += f'<circle cx="{i * 24 + 8}" cy="{42 + (i * 7) % 5}" r="4" fill="{METAL_SH}"/>'
    b += f'<rect x="0" y="0" width="{w}" height="36" fill="{ASPHALT}"/>'
    b += f'<rect x="0" y="26" width="{w}" height="10" fill="{ASPHALT_SH}"/>'
    b += f'<rect x="0" y="0" width="{w}" height="6" fill="{ASPHALT_HI}"/>'
    b += f'<rect x="0" y="34" width="{w}" height="4" fill="{INK}"/>'
    write("world", "spr_road_ground", svg(w, h, b), {"group": "Default"})


# ---- start-up logo and loading circle -----------------------------------------------------

def ease_out_back(t):
    c1, c3 = 1.70158, 2.70158
    return 1 + c3 * (t - 1) ** 3 + c1 * (t - 1) ** 2


def logo_frame(i, n, size):
    c = size / 2
    pop = min(1.0, i / 6)
    s = 0.15 + 0.85 * ease_out_back(pop) if i < 6 else 1.0
    out = f'<g transform="translate({c} {c}) scale({s:.3f})">'
    r = 200
    out += f'<defs><clipPath id="disc{i}"><circle r="{r}"/></clipPath></defs>'
    out += f'<circle r="{r}" fill="{SKY}"/>'
    out += f'<g clip-path="url(#disc{i})">'
    out += f'<path d="M{-r} 44 Q0 -6 {r} 44 L{r} {r} L{-r} {r} Z" fill="{GRASS}" stroke="{INK}" stroke-width="6"/>'
    out += f'<path d="M{-r} 150 Q0 118 {r} 150 L{r} {r} L{-r} {r} Z" fill="{GRASS_SH}"/>'
    # The wheel rolls in from the left and settles, spinning.
    roll = min(1.0, max(0.0, (i - 3) / 7))
    wx = -260 + 260 * (1 - (1 - roll) ** 3)
    ang = -360 * (1 - roll)
    if i >= 3:
        out += f'<g transform="translate({wx:.1f} 40) rotate({ang:.1f})">'
        out += f'<circle r="96" fill="{RUBBER}" stroke="{INK}" stroke-width="10"/>'
        for k in range(10):
            a = 2 * math.pi * k / 10
            out += (f'<rect x="-12" y="-104" width="24" height="22" rx="5" fill="{RUBBER}" stroke="{INK}" '
                    f'stroke-width="6" transform="rotate({math.degrees(a):.1f})"/>')
        out += f'<circle r="52" fill="{GOLD}" stroke="{INK}" stroke-width="7"/>'
        for k in range(5):
            a = math.degrees(2 * math.pi * k / 5)
            out += f'<rect x="-7" y="-46" width="14" height="34" rx="6" fill="{GOLD_SH}" transform="rotate({a:.1f})"/>'
        out += f'<circle r="16" fill="{GOLD_HI}" stroke="{INK}" stroke-width="5"/>'
        out += "</g>"
    out += "</g>"
    out += f'<circle r="{r}" fill="none" stroke="{INK}" stroke-width="10"/>'
    out += f'<path d="M{-r * 0.7} {-r * 0.62} A{r * 0.94} {r * 0.94} 0 0 1 {-r * 0.02} {-r * 0.93}" fill="none" stroke="{SKY_HI}" stroke-width="18" stroke-linecap="round"/>'
    # Sparkles, then a shine across the disc in the last frames.
    if i >= 10:
        for k, (x, y, sz) in enumerate(((120, -110, 26), (150, -40, 16), (80, -150, 14))):
            g = min(1.0, (i - 10) / 2 + k * 0.2)
            out += (f'<path d="M{x} {y - sz * g} L{x + sz * 0.3 * g} {y} L{x} {y + sz * g} '
                    f'L{x - sz * 0.3 * g} {y} Z M{x - sz * g} {y} L{x} {y - sz * 0.3 * g} '
                    f'L{x + sz * g} {y} L{x} {y + sz * 0.3 * g} Z" fill="{WHITE}" stroke="{INK}" stroke-width="3"/>')
    out += "</g>"
    return out


def make_logo():
    n, size = 16, 480
    write("ui", "spr_start_logo", svg(size * n, size, frames(n, size, lambda i: logo_frame(i, n, size))),
          {"group": "MainMenu", "frames": n, "origin": "center", "own_page": True})
    # Loading circle: twelve dots that fade round the ring; drawn on white at 0.33 and spun by
    # the game, so its strokes are three times the usual weight (half weight: small dots).
    s = 240
    c = s / 2
    b = ""
    for k in range(12):
        a = 2 * math.pi * k / 12 - math.pi / 2
        shade = 0.25 + 0.75 * (k / 11)
        r = 12 + 10 * (k / 11)
        b += (f'<circle cx="{c + 88 * math.cos(a):.2f}" cy="{c + 88 * math.sin(a):.2f}" r="{r:.1f}" '
              f'fill="{PANEL_HI if k < 6 else PANEL}" stroke="{INK}" stroke-width="6" '
              f'opacity="{shade:.2f}"/>')
    write("ui", "spr_loading_circle", svg(s, s, b), {"group": "UI", "origin": "center"})


if __name__ == "__main__":
    make_digits()
    make_buttons()
    make_wheels()
    make_road()
    make_logo()
