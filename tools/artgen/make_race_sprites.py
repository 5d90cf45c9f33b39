#!/usr/bin/env python3
"""Writes the SVG sources of the race controls' sprites (HUD panel, gauges, needles, progress
line, level digits, damage silhouette, race buttons, pause menu, shield) under
art/sprites/race/. Colours and weights follow art/STYLE.md; run again after a change and
commit both.

    python3 tools/artgen/make_race_sprites.py
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from svgkit import (ACT, ACT_HI, ACT_SH, GLASS, GLASS_HI, GO, GO_SH, GOLD, INK, LINE as LW, METAL, METAL_HI, METAL_SH,  # noqa: E402
                    PANEL, PANEL_HI, PANEL_SH, RUBBER, RUBBER_HI, STOP, STOP_HI, STOP_SH, WHITE, SpriteFolder, arc,
                    frames, round_button, rounded, svg)

OUT = SpriteFolder(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "sprites", "race"),
                   group="UI")
# The bottom-row buttons (pedal, nitro, jump, fire) are placed at the screen's bottom edge: their
# 200 x 200 frames have the origin 40 px below the picture, so they stand clear of the edge.
BOTTOM_ROW_ORIGIN = [100, 236]
FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def panel_box(x, y, w, h, r=24):
    return (rounded(x, y + 6, w, h, r, PANEL_SH) + rounded(x, y, w, h, r, PANEL) +
            f'<rect x="{x + 6}" y="{y + 6}" width="{w - 12}" height="{h - 12}" rx="{r - 6}" fill="none" '
            f'stroke="{PANEL_HI}" stroke-width="{LW}"/>')


# ---- HUD ------------------------------------------------------------------------------------

def make_hud():
    w, h = 700, 250
    def panel(i):
        if i == 0:  # the backing, tinted by the damage flash
            return rounded(16, 40, w - 32, h - 56, 60, PANEL_SH)
        return panel_box(30, 36, w - 60, h - 70, 50)
    OUT.write("spr_damage_screen_panel_new", svg(w * 2, h, frames(2, w, panel)),
              {"frames": 2, "size": [w, h], "origin": "center"})

    s = 150
    c = s / 2
    def level(i):
        if i == 0:
            return f'<path d="{arc(c, c, 58, 205, -65)}" fill="none" stroke="{PANEL_SH}" stroke-width="16" stroke-linecap="round"/>'
        return f'<path d="{arc(c, c, 58, 205, -65)}" fill="none" stroke="{ACT}" stroke-width="16" stroke-linecap="round"/>'
    OUT.write("spr_nitro_level", svg(s * 2, s, frames(2, s, level)), {"frames": 2, "size": [s, s], "origin": "center"})
    ticks = "".join(
        f'<line x1="{c + 44 * math.cos(math.radians(a)):.2f}" y1="{c - 44 * math.sin(math.radians(a)):.2f}" '
        f'x2="{c + 36 * math.cos(math.radians(a)):.2f}" y2="{c - 36 * math.sin(math.radians(a)):.2f}" '
        f'stroke="{WHITE}" stroke-width="3" stroke-linecap="round"/>' for a in range(-65, 206, 27))
    flame = (f'<path d="M{c} {c + 30} C{c - 16} {c + 22} {c - 12} {c + 4} {c} {c - 8} C{c + 12} {c + 4} '
             f'{c + 16} {c + 22} {c} {c + 30} Z" fill="{ACT}" stroke="{INK}" stroke-width="3"/>')
    OUT.write("spr_nitro_indicator", svg(s, s, ticks + flame + f'<circle cx="{c}" cy="{c}" r="8" fill="{INK}"/>'),
              {"origin": "center"})

    def electro(i):
        body = f'<path d="{arc(c, c, 58, 226, -69)}" fill="none" stroke="{PANEL_SH}" stroke-width="14" stroke-linecap="round"/>'
        if i > 0:
            end = 226 - 295 * i / 10
            body += f'<path d="{arc(c, c, 58, 226, end)}" fill="none" stroke="{GLASS}" stroke-width="14" stroke-linecap="round"/>'
        return body
    OUT.write("spr_electrogun_slots", svg(s * 11, s, frames(11, s, electro)),
              {"frames": 11, "size": [s, s], "origin": "center"})

    OUT.write("spr_arrow_red", svg(64, 16, f'<path d="M4 8 L60 4 L62 8 L60 12 Z" fill="{STOP}" stroke="{INK}" '
                                       f'stroke-width="2.5" stroke-linejoin="round"/><circle cx="8" cy="8" r="6" '
                                       f'fill="{INK}"/>'),
              {"origin": [8, 8]})

    def slot(i):
        if i == 0:
            return ""
        fill = ACT if i == 1 else PANEL_SH
        return rounded(4, 4, 16, 32, 7, fill, INK, 3)
    OUT.write("spr_cartrige_slots", svg(24 * 3, 40, frames(3, 24, slot)), {"frames": 3, "size": [24, 40], "origin": "center"})

    def icon(i):
        if i == 0:  # lightning
            return f'<path d="M34 6 L16 34 L28 34 L22 54 L44 24 L32 24 Z" fill="{GLASS}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
        return (f'<path d="M30 6 L40 20 L40 44 L20 44 L20 20 Z" fill="{WHITE}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
                f'<path d="M20 44 L14 54 L24 48 M40 44 L46 54 L36 48" fill="{STOP}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    OUT.write("spr_race_ammo_icons", svg(60 * 2, 60, frames(2, 60, icon)), {"frames": 2, "size": [60, 60], "origin": "center"})

    levels = [METAL, GO, GLASS, ACT, STOP]
    def mag_bg(i):
        return rounded(6, 4, 48, 192, 14, PANEL_SH, INK, LW)
    def mag(i):
        return (rounded(6, 4, 48, 192, 14, "none", INK, LW) +
                f'<rect x="10" y="180" width="40" height="12" rx="5" fill="{levels[i]}" stroke="{INK}" stroke-width="3"/>')
    OUT.write("spr_new_cartrige_bg", svg(60 * 5, 200, frames(5, 60, mag_bg)), {"frames": 5, "size": [60, 200], "origin": [30, 190]})
    OUT.write("spr_new_cartrige", svg(60 * 5, 200, frames(5, 60, mag)), {"frames": 5, "size": [60, 200], "origin": [30, 190]})
    OUT.write("spr_new_cartrige_bullet", svg(40, 12, f'<path d="M2 2 L30 2 L38 6 L30 10 L2 10 Z" fill="{GOLD}" stroke="{INK}" stroke-width="2"/>'),
              {"origin": "center"})

    def line(i):
        fill = PANEL_SH if i == 0 else GO
        return f'<rect x="0" y="2" width="260" height="16" rx="7" fill="{fill}" stroke="{INK}" stroke-width="3"/>'
    OUT.write("spr_indicator_destroyng_line", svg(260 * 2, 20, frames(2, 260, line)),
              {"frames": 2, "size": [260, 20], "origin": [0, 10]})

    # One pixel wide: the HUD stretches them to their length in pixels.
    OUT.write("spr_progress_line_bg", svg(1, 14, f'<rect x="0" y="0" width="1" height="14" fill="{PANEL_SH}"/>'
                                             f'<rect x="0" y="0" width="1" height="3" fill="{INK}"/><rect x="0" y="11" width="1" height="3" fill="{INK}"/>'),
              {"origin": [0, 7]})
    OUT.write("spr_progress_line_main", svg(1, 14, f'<rect x="0" y="3" width="1" height="8" fill="{GOLD}"/>'), {"origin": [0, 7]})

    def mark(i):
        fill = [WHITE, GOLD, WHITE][i]
        return f'<path d="M4 4 L24 4 L14 22 Z" fill="{fill}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
    OUT.write("spr_progress_bar_arrow", svg(28 * 3, 28, frames(3, 28, mark)), {"frames": 3, "size": [28, 28], "origin": [14, 26]})
    OUT.write("spr_detail_front", svg(24, 32, rounded(3, 3, 18, 26, 8, METAL, INK, 3)), {"origin": "center"})
    OUT.write("spr_detail_back", svg(24, 32, rounded(3, 3, 18, 26, 8, GO, INK, 3) +
                                  f'<rect x="9" y="8" width="6" height="16" fill="{WHITE}"/>'), {"origin": "center"})

    dw, dh = 64, 80
    def digit(i):
        return (f'<text x="{dw / 2}" y="{dh * 0.8}" text-anchor="middle" font-size="72" {FONT} fill="{WHITE}">{i}</text>')
    OUT.write("spr_main_menu_numbers", svg(dw * 10, dh, frames(10, dw, digit)), {"frames": 10, "size": [dw, dh], "origin": "center"})

    # Damage silhouette: white shapes the HUD tints by each region's health.
    parts = {
        "spr_indicator_hood": (96, 44, '<path d="M4 40 L10 8 Q14 4 30 4 L92 14 L92 40 Z"/>'),
        "spr_indicator_gun": (70, 32, '<rect x="4" y="10" width="40" height="18" rx="6"/><rect x="40" y="14" width="28" height="8" rx="3"/>'),
        "spr_indicator_trunk": (96, 56, '<path d="M4 52 L4 12 Q4 4 14 4 L92 4 L92 52 Z"/>'),
        "spr_indicator_door": (74, 64, '<path d="M4 60 L4 14 L20 4 L70 4 L70 60 Z"/>'),
        "spr_indicator_back_wheel": (56, 56, '<circle cx="28" cy="28" r="24"/>'),
        "spr_indicator_front_wheel": (56, 56, '<circle cx="28" cy="28" r="24"/>'),
        "spr_indicator_front_bumper": (34, 44, '<rect x="4" y="4" width="26" height="36" rx="8"/>'),
    }
    for name, (pw, ph, shape) in parts.items():
        OUT.write(name, svg(pw, ph, f'<g fill="{WHITE}" stroke="{INK}" stroke-width="3" stroke-linejoin="round">{shape}</g>'),
                  {"origin": "center"})


# ---- race buttons ---------------------------------------------------------------------------

GW, GH = 160, 240


def gas_pedal(i):
    """The forward pedal: a ribbed rubber plate on a metal frame, hinged at the bottom. Pressed
    (frame 1) the plate tips away and looks shorter."""
    cx, bottom = GW / 2, GH - 10
    top = 14 + i * 34
    w, h = 116, bottom - 26 - top
    x = cx - w / 2
    hinge = (f'<rect x="{cx - 46}" y="{bottom - 24}" width="92" height="22" rx="8" fill="{METAL}" stroke="{INK}" stroke-width="{LW}"/>'
             f'<circle cx="{cx - 28}" cy="{bottom - 13}" r="4" fill="{METAL_SH}"/><circle cx="{cx + 28}" cy="{bottom - 13}" r="4" fill="{METAL_SH}"/>')
    frame = (f'<rect x="{x}" y="{top + 6}" width="{w}" height="{h}" rx="{w / 4}" fill="{METAL_SH}" stroke="{INK}" stroke-width="{LW}"/>'
             f'<rect x="{x}" y="{top}" width="{w}" height="{h}" rx="{w / 4}" fill="{METAL}" stroke="{INK}" stroke-width="{LW}"/>'
             f'<path d="M{x + 12} {top + w / 4} Q{x + 12} {top + 10} {x + w / 4 + 6} {top + 10}" fill="none" '
             f'stroke="{METAL_HI}" stroke-width="5" stroke-linecap="round"/>')
    pad_x, pad_y, pad_w, pad_h = x + 14, top + 16, w - 28, h - 32
    pad = f'<rect x="{pad_x}" y="{pad_y}" width="{pad_w}" height="{pad_h}" rx="{pad_w / 5}" fill="{RUBBER}" stroke="{INK}" stroke-width="2"/>'
    ribs = ""
    n = 7 if i == 0 else 5
    for k in range(n):
        ry = pad_y + 14 + k * (pad_h - 28) / (n - 1)
        ribs += (f'<path d="M{pad_x + 12} {ry:.1f} L{pad_x + pad_w - 12} {ry:.1f}" stroke="{RUBBER_HI}" '
                 f'stroke-width="5" stroke-linecap="round"/>')
    # A green chevron on the plate: up is forward, and a swipe up is the nitro.
    ay = pad_y + pad_h / 2
    arrow = (f'<path d="M{cx - 22} {ay + 10:.1f} L{cx} {ay - 12:.1f} L{cx + 22} {ay + 10:.1f}" fill="none" stroke="{INK}" '
             f'stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'
             f'<path d="M{cx - 22} {ay + 10:.1f} L{cx} {ay - 12:.1f} L{cx + 22} {ay + 10:.1f}" fill="none" stroke="{GO}" '
             f'stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    return hinge + frame + pad + ribs + arrow


def make_buttons():
    s = 200
    c = s / 2
    def pedal(i):
        if i == 0:  # brake and reverse
            return (round_button(c, c - 4, 80, STOP, STOP_SH, STOP_HI) +
                    f'<rect x="{c - 36}" y="{c - 40}" width="72" height="72" rx="14" fill="{WHITE}" stroke="{INK}" stroke-width="{LW}"/>'
                    f'<path d="M{c - 20} {c - 4} L{c + 20} {c - 24} L{c + 20} {c + 16} Z" fill="{STOP}"/>')
        if i == 1 or i == 3:  # pressed glow
            return f'<circle cx="{c}" cy="{c - 4}" r="84" fill="none" stroke="{WHITE}" stroke-width="8" opacity="0.8"/>'
        return (round_button(c, c - 4, 80, ACT, ACT_SH, ACT_HI) +
                f'<text x="{c}" y="{c + 18}" text-anchor="middle" font-size="60" {FONT} fill="{WHITE}" '
                f'stroke="{INK}" stroke-width="3">N₂O</text>')
    OUT.write("spr_nitro_and_back_gas", svg(s * 4, s, frames(4, s, pedal)),
              {"frames": 4, "size": [s, s], "origin": BOTTOM_ROW_ORIGIN, "mask": "ellipse"})
    OUT.write("spr_gas_main_pedal", svg(GW * 2, GH, frames(2, GW, gas_pedal)),
              {"frames": 2, "size": [GW, GH], "origin": [GW // 2, GH - 6], "mask": "rectangle"})
    def jump(i):
        d = i * 1.5  # the press sinks the face towards its lip
        return (f'<circle cx="{c}" cy="{c + 6}" r="80" fill="{GO_SH}" stroke="{INK}" stroke-width="{LW}"/>'
                f'<circle cx="{c}" cy="{c + d}" r="80" fill="{GO}" stroke="{INK}" stroke-width="{LW}"/>'
                f'<path d="M{c} {c - 44 + d} L{c + 38} {c + 4 + d} L{c + 16} {c + 4 + d} L{c + 16} {c + 38 + d} '
                f'L{c - 16} {c + 38 + d} L{c - 16} {c + 4 + d} L{c - 38} {c + 4 + d} Z" fill="{WHITE}" stroke="{INK}" stroke-width="{LW}" stroke-linejoin="round"/>')
    # The jump button's touch sprite holds the flip button's place above it too: a press there
    # must reach the jump button, which decides between a flip and nothing. The race touches it
    # at 0.8, so the flip point (60, 260) px up-left of the origin is (75, 325) here, and the
    # flip's 50 px are 62.5. The face keeps its place over the origin.
    jw, jh = s + 40, s + 200
    ox, oy = BOTTOM_ROW_ORIGIN[0] + 40, BOTTOM_ROW_ORIGIN[1] + 200
    def jump_full(i):
        return (f'<g transform="translate(40 200)">{jump(i)}</g>'
                f'<circle cx="{ox - 75}" cy="{oy - 325}" r="63" fill="{INK}" fill-opacity="0.2"/>')
    OUT.write("spr_jump_button_full", svg(jw * 9, jh, frames(9, jw, jump_full)),
              {"frames": 9, "size": [jw, jh], "origin": [ox, oy], "mask": "precise"})
    def weapon(i):
        d = i * 1.5
        return (f'<circle cx="{c}" cy="{c + 6}" r="80" fill="{STOP_SH}" stroke="{INK}" stroke-width="{LW}"/>'
                f'<circle cx="{c}" cy="{c + d}" r="80" fill="{STOP}" stroke="{INK}" stroke-width="{LW}"/>'
                f'<circle cx="{c}" cy="{c + d}" r="40" fill="none" stroke="{WHITE}" stroke-width="10"/>'
                f'<path d="M{c} {c - 56 + d} L{c} {c + 56 + d} M{c - 56} {c + d} L{c + 56} {c + d}" stroke="{WHITE}" stroke-width="10" stroke-linecap="round"/>')
    OUT.write("spr_weapon_button_full", svg(s * 8, s, frames(8, s, weapon)),
              {"frames": 8, "size": [s, s], "origin": BOTTOM_ROW_ORIGIN, "mask": "ellipse"})
    shield_shape = (f'<path d="M{c} {c - 46} L{c + 38} {c - 30} Q{c + 36} {c + 22} {c} {c + 46} Q{c - 36} {c + 22} '
                    f'{c - 38} {c - 30} Z" fill="{GLASS}" stroke="{INK}" stroke-width="{LW}" stroke-linejoin="round"/>')
    OUT.write("spr_shield_button_full", svg(s, s, round_button(c, c - 4, 80, PANEL_HI, PANEL, GLASS_HI) + shield_shape),
              {"origin": "center", "mask": "ellipse"})
    f = 110
    def flip(i):
        base, shade, hi = (ACT, ACT_SH, ACT_HI) if i == 1 else (METAL, METAL_SH, METAL_HI)
        return (round_button(f / 2, f / 2 - 4, 46, base, shade, hi) +
                f'<path d="{arc(f / 2, f / 2 - 4, 24, 200, -70)}" fill="none" stroke="{WHITE}" stroke-width="8" stroke-linecap="round"/>'
                f'<path d="M{f / 2 + 14} {f / 2 + 10} L{f / 2 + 30} {f / 2 + 12} L{f / 2 + 20} {f / 2 - 2} Z" fill="{WHITE}"/>')
    OUT.write("spr_btn_jump_flip", svg(f * 2, f, frames(2, f, flip)), {"frames": 2, "size": [f, f], "origin": "center", "mask": "ellipse"})


# ---- pause menu and shield ------------------------------------------------------------------

def make_pause_menu():
    OUT.write("spr_pause_frame_full", svg(360, 360, panel_box(10, 10, 340, 334, 60)), {"origin": "center"})
    s = 240
    def side(i):
        base, shade, hi = (ACT, ACT_SH, ACT_HI) if i == 0 else (PANEL_HI, PANEL, GLASS_HI)
        icon = (f'<path d="M{s / 2 - 44} {s / 2 - 4} L{s / 2} {s / 2 - 44} L{s / 2 + 44} {s / 2 - 4} L{s / 2 + 44} {s / 2 + 40} '
                f'L{s / 2 - 44} {s / 2 + 40} Z" fill="{WHITE}" stroke="{INK}" stroke-width="{LW}" stroke-linejoin="round"/>')
        if i == 0:  # garage door
            icon += "".join(f'<line x1="{s / 2 - 30}" y1="{s / 2 + y}" x2="{s / 2 + 30}" y2="{s / 2 + y}" stroke="{INK}" stroke-width="3"/>' for y in (8, 18, 28))
        else:  # house door
            icon += f'<rect x="{s / 2 - 10}" y="{s / 2 + 12}" width="20" height="28" fill="{PANEL}"/>'
        # The caption is drawn centred on the origin: the icon keeps to the upper part.
        return (rounded(14, 20, s - 28, s - 34, 50, shade) + rounded(14, 14, s - 28, s - 34, 50, base) +
                f'<g transform="translate(0 -52)">{icon}</g>')
    OUT.write("spr_pause_sides_buttons", svg(s * 2, s, frames(2, s, side)),
              {"frames": 2, "size": [s, s], "origin": [s // 2, 152], "mask": "rectangle"})
    x = 100
    OUT.write("spr_end_game_close_window", svg(x, x, round_button(x / 2, x / 2 - 4, 40, STOP, STOP_SH, STOP_HI) +
                                             f'<path d="M{x / 2 - 16} {x / 2 - 20} L{x / 2 + 16} {x / 2 + 12} M{x / 2 + 16} {x / 2 - 20} '
                                             f'L{x / 2 - 16} {x / 2 + 12}" stroke="{WHITE}" stroke-width="9" stroke-linecap="round"/>'),
              {"origin": "center", "mask": "ellipse"})
    w, h = 620, 440
    def shield(i):
        if i == 1:  # the glow
            return (f'<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0.55" stop-color="{GLASS}" stop-opacity="0"/>'
                    f'<stop offset="0.9" stop-color="{GLASS}" stop-opacity="0.55"/><stop offset="1" stop-color="{GLASS_HI}" stop-opacity="0.9"/>'
                    f'</radialGradient></defs><ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 6}" ry="{h / 2 - 6}" fill="url(#g)"/>')
        return f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 6}" ry="{h / 2 - 6}" fill="{GLASS_HI}"/>'
    OUT.write("spr_sheild_full", svg(w * 2, h, frames(2, w, shield)),
              {"frames": 2, "size": [w, h], "origin": [w / 2, h / 2 + 40], "mask": "ellipse", "group": "Boost_parts"})


if __name__ == "__main__":
    make_hud()
    make_buttons()
    make_pause_menu()
