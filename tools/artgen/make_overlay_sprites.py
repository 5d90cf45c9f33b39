#!/usr/bin/env python3
"""Draws the race overlays' and pickups' sprites into art/sprites/overlays/: the damage flash,
the bonus badges and their icons, the parachute, the rescue panel, the floating balloons and
the money pickup (the citizens are the level map's skeletons). Run it again after changing it
and commit the output.

    python3 tools/artgen/make_overlay_sprites.py
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from svgkit import (ACT, ACT_HI, ACT_SH, GO, GO_HI, GO_SH, GOLD, GOLD_HI, INK, METAL, METAL_HI, PANEL, PANEL_HI,  # noqa: E402
                    PANEL_SH, PINK, PINK_HI, PINK_SH, SKIN, SKY, SKY_HI, SKY_SH, STOP, WHITE, SpriteFolder, frames)

OUT = SpriteFolder(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "sprites", "overlays"))


# ---- the damage flash ---------------------------------------------------------------------

def vignette():
    # White, clear in the middle and strong at the edges; the game tints it red.
    return ('<defs><radialGradient id="v" cx="0.5" cy="0.5" r="0.72">'
            '<stop offset="0.45" stop-color="#FFFFFF" stop-opacity="0"/>'
            '<stop offset="0.8" stop-color="#FFFFFF" stop-opacity="0.55"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="1"/></radialGradient></defs>'
            '<rect x="0" y="0" width="256" height="144" fill="url(#v)"/>')


# ---- bonus badges and their icons -----------------------------------------------------------

BADGES = [(SKY, SKY_SH, SKY_HI), (PINK, PINK_SH, PINK_HI), (ACT, ACT_SH, ACT_HI), (GO, GO_SH, GO_HI)]


def badge(i):
    base, sh, hi = BADGES[i]
    return (f'<circle cx="48" cy="48" r="42" fill="{sh}" stroke="{INK}" stroke-width="4"/>'
            f'<circle cx="48" cy="45" r="35" fill="{base}"/>'
            f'<path d="M22,36 A30,30 0 0 1 60,16" fill="none" stroke="{hi}" stroke-width="6" stroke-linecap="round"/>')


def icon(i):
    s = f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"'
    if i == 0:  # three cartridges
        out = ""
        for k, dx in enumerate((-13, 0, 13)):
            out += (f'<rect x="{26 + dx}" y="22" width="12" height="26" rx="2" fill="{GOLD}" {s}/>'
                    f'<path d="M{26 + dx},22 Q{32 + dx},8 {38 + dx},22 Z" fill="{METAL_HI}" {s}/>')
        return out
    if i == 1:  # a nitro bottle with a flame
        return (f'<path d="M32,52 Q20,44 26,34 Q28,42 32,38 Q30,28 38,22 Q36,34 42,38 Q46,46 32,52 Z" fill="{ACT}" {s}/>'
                f'<rect x="24" y="14" width="16" height="26" rx="5" fill="{STOP}" {s}/>'
                f'<rect x="28" y="8" width="8" height="7" fill="{METAL}" {s}/>')
    if i == 2:  # a clock
        return (f'<circle cx="32" cy="34" r="20" fill="{WHITE}" {s}/>'
                f'<rect x="28" y="8" width="8" height="6" fill="{METAL}" {s}/>'
                f'<path d="M32,34 L32,21 M32,34 L41,38" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
    # a wrench
    return (f'<path d="M18,48 L36,30 A10,10 0 1 1 44,22 L40,26 L42,30 L46,28 L48,24 A10,10 0 0 1 38,36 L22,52 Z" '
            f'fill="{METAL_HI}" {s}/>')


# ---- the parachute: open, then folding as the box lands -------------------------------------

def parachute(i):
    # Bottom middle (80, 118) is where the strings meet, just above the box.
    fold = [1.0, 0.85, 0.6, 0.35][i]
    w = 70 * fold
    top = 24 + (1 - fold) * 50
    cols = [STOP, WHITE, STOP, WHITE, STOP]
    body = ""
    for k in range(5):
        x0 = 80 - w + 2 * w * k / 5
        x1 = 80 - w + 2 * w * (k + 1) / 5
        y0 = top + 18 * (1 - abs(k - 2) / 2.5) * -1 + 18
        body += (f'<path d="M{x0:.1f},{top + 34:.1f} Q{(x0 + x1) / 2:.1f},{y0 - 16:.1f} {x1:.1f},{top + 34:.1f} Z" '
                 f'fill="{cols[k]}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    strings = "".join(f'<line x1="{80 - w + 2 * w * k / 5:.1f}" y1="{top + 34:.1f}" x2="80" y2="118" '
                      f'stroke="{INK}" stroke-width="2"/>' for k in range(6))
    return strings + body


# ---- the rescue panel ---------------------------------------------------------------------

PANEL_W = [192, 238, 304, 320, 378, 426]  # frames 0 to 5: 3 to 8 slots


def panel_frame(i, w):
    return (f'<rect x="2" y="6" width="{w - 4}" height="52" rx="24" fill="{PANEL}" stroke="{INK}" stroke-width="4"/>'
            f'<rect x="8" y="12" width="{w - 16}" height="40" rx="18" fill="none" stroke="{PANEL_HI}" stroke-width="4"/>')


def panel_face(i, w):
    # A small figure at the left end of the panel: "people to bring home".
    return (f'<circle cx="22" cy="24" r="7" fill="{SKIN}" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M12,46 Q12,32 22,32 Q32,32 32,46 Z" fill="{GOLD}" stroke="{INK}" stroke-width="3"/>')


def main():
    OUT.sprite("spr_vinyetka", 256, 144, vignette(), {"group": "UI", "origin": [0, 0]})
    OUT.sprite("spr_circle_bonus", 96 * 4, 96, frames(4, 96, badge), {"group": "Default", "frames": 4, "origin": "center", "mask": "ellipse"})
    OUT.sprite("spr_timer_active", 64 * 4, 64, frames(4, 64, icon), {"group": "UI", "frames": 4, "origin": "center"})
    OUT.sprite("spr_parachute", 160 * 4, 120, frames(4, 160, parachute), {"group": "Default", "frames": 4, "origin": [80, 118]})
    wmax = max(PANEL_W)
    OUT.sprite("spr_cityzen_frame", wmax * 6, 64,
               frames(6, wmax, lambda i: panel_frame(i, PANEL_W[i])),
               {"group": "UI", "frames": 6, "origin": [0, 32]})
    OUT.sprite("spr_cityzen", wmax * 6, 64,
               frames(6, wmax, lambda i: panel_face(i, PANEL_W[i])),
               {"group": "UI", "frames": 6, "origin": [0, 32]})
    OUT.sprite("spr_cityzen_slot_empty", 44, 44,
               f'<circle cx="22" cy="22" r="16" fill="{PANEL_SH}" stroke="{PANEL_HI}" stroke-width="4"/>',
               {"group": "UI", "origin": "center"})
    OUT.sprite("spr_cityzen_slot_full", 44, 44,
               f'<circle cx="22" cy="22" r="18" fill="{GO}" stroke="{INK}" stroke-width="4"/>'
               f'<path d="M13,23 L20,30 L32,15" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>',
               {"group": "UI", "origin": "center"})
    OUT.sprite("spr_citizen_active_icon", 56, 56,
               f'<circle cx="28" cy="28" r="25" fill="{GO}" stroke="{INK}" stroke-width="4"/>'
               f'<circle cx="28" cy="22" r="8" fill="{SKIN}" stroke="{INK}" stroke-width="3"/>'
               f'<path d="M15,44 Q15,31 28,31 Q41,31 41,44 Z" fill="{GOLD}" stroke="{INK}" stroke-width="3"/>',
               {"group": "UI", "origin": "center"})
    OUT.sprite("spr_citizen_cursor", 96, 96,
               f'<path d="M10,30 L58,30 L58,12 L90,48 L58,84 L58,66 L10,66 Z" fill="{GOLD}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>',
               {"group": "UI", "origin": "center"})
    OUT.sprite("spr_tip_citizen", 80, 100,
               f'<path d="M24,6 L56,6 L56,50 L76,50 L40,94 L4,50 L24,50 Z" fill="{GOLD}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
               f'<path d="M30,12 L30,50" stroke="{GOLD_HI}" stroke-width="5" stroke-linecap="round"/>',
               {"group": "Default", "origin": [40, 94]})

    def balloon(colour, shade, hi, inner):
        return (f'<path d="M60,150 Q56,170 64,186 Q58,200 60,214" fill="none" stroke="{INK}" stroke-width="3"/>'
                f'<ellipse cx="60" cy="78" rx="54" ry="70" fill="{colour}" stroke="{INK}" stroke-width="4"/>'
                f'<path d="M50,146 L70,146 L64,156 L56,156 Z" fill="{shade}" stroke="{INK}" stroke-width="3"/>'
                f'<path d="M24,50 Q30,24 54,16" fill="none" stroke="{hi}" stroke-width="8" stroke-linecap="round"/>'
                f'<g transform="translate(28 44)">{inner}</g>')
    OUT.sprite("spr_balloon_cartridges_spr", 120, 220, balloon(SKY, SKY_SH, SKY_HI, icon(0)), {"group": "Default", "origin": [60, 110]})
    OUT.sprite("spr_balloon_nitro_spr", 120, 220, balloon(PINK, PINK_SH, PINK_HI, icon(1)), {"group": "Default", "origin": [60, 110]})
    OUT.sprite("spr_baks_platform", 220, 120,
               f'<rect x="10" y="80" width="200" height="30" rx="10" fill="{METAL}" stroke="{INK}" stroke-width="5"/>'
               f'<rect x="30" y="40" width="70" height="44" rx="6" fill="{GO}" stroke="{INK}" stroke-width="5"/>'
               f'<rect x="110" y="30" width="80" height="54" rx="6" fill="{GO_SH}" stroke="{INK}" stroke-width="5"/>'
               f'<circle cx="150" cy="57" r="16" fill="{GOLD}" stroke="{INK}" stroke-width="4"/>'
               f'<text x="150" y="65" font-family="DejaVu Sans" font-weight="bold" font-size="22" text-anchor="middle" fill="{INK}">$</text>',
               {"group": "Default", "origin": [110, 110]})


if __name__ == "__main__":
    main()
