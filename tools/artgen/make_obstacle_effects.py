#!/usr/bin/env python3
"""Writes the SVG sources of the obstacles' effect sprites under art/sprites/effects/: the
electro fire that burns on a shocked obstacle, the obstacle's health bar and the gun towers'
muzzle flash. Colours and weights follow art/STYLE.md; run again after a change and commit both.

    python3 tools/artgen/make_obstacle_effects.py
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from svgkit import ACT, GLASS_HI, GOLD, GOLD_HI, INK, WHITE, SpriteFolder  # noqa: E402

OUT = SpriteFolder(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "sprites", "effects"))


def flame_path(cx, base, w, h, phase, lean):
    """A flame as a closed polygon: a wide foot, two licks and a tip that sways with phase."""
    pts = []
    n = 14
    for k in range(n + 1):
        t = k / n  # 0 at the foot, 1 at the tip
        sway = lean * t * t + 6 * math.sin(phase + t * 5) * t
        half = w / 2 * (1 - t) ** 0.8 * (1 + 0.15 * math.sin(phase * 2 + t * 9))
        pts.append((cx - half + sway, base - h * t))
    right = []
    for k in range(n, -1, -1):
        t = k / n
        sway = lean * t * t + 6 * math.sin(phase + t * 5 + 0.6) * t
        half = w / 2 * (1 - t) ** 0.8 * (1 + 0.15 * math.sin(phase * 2 + t * 9 + 1.3))
        right.append((cx + half + sway, base - h * t))
    return pts + right[1:]


def poly(p, fill, stroke=None, sw=0):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{" ".join(f"{x:.1f},{y:.1f}" for x, y in p)}" fill="{fill}"{s}/>'


def fire():
    # 12 frames of 128 x 192, drawn at 0.35 over the obstacle; origin at the flame's foot.
    fw, fh, frames = 128, 192, 12
    body = []
    for i in range(frames):
        ph = 2 * math.pi * i / frames
        ox = i * fw
        parts = [
            poly(flame_path(ox + 64, 178, 100, 150 + 14 * math.sin(ph), ph, 10 * math.sin(ph * 2)), ACT, INK, 6),
            poly(flame_path(ox + 40, 178, 46, 90 + 12 * math.sin(ph + 2), ph + 2, -12), ACT, INK, 6),
            poly(flame_path(ox + 90, 178, 44, 84 + 12 * math.sin(ph + 4), ph + 4, 12), ACT, INK, 6),
            poly(flame_path(ox + 64, 176, 62, 100 + 10 * math.sin(ph + 1), ph + 1, 6 * math.sin(ph)), GOLD),
            poly(flame_path(ox + 64, 174, 28, 52 + 8 * math.sin(ph + 3), ph + 3, 0), GOLD_HI),
        ]
        # The electric crackle that lit it: a small blue bolt beside the flame.
        bx, by = ox + 64 + 34 * math.cos(ph * 3), 60 + 20 * math.sin(ph * 2)
        bolt = [(bx - 8, by - 16), (bx + 4, by - 2), (bx - 2, by), (bx + 8, by + 16), (bx - 4, by + 2), (bx + 2, by)]
        parts.append(poly(bolt, GLASS_HI, INK, 3))
        body.append("".join(parts))
    OUT.sprite("spr_fire_electro", fw * frames, fh, "\n".join(body),
               {"group": "Particles", "frames": frames, "size": [fw, fh], "origin": [64, 180], "mask": "rectangle"})


def health_bar():
    # Frame 0 is the bar's case, frame 1 its fill (white, tinted red and stretched by health);
    # origin at the left edge, as the bar is drawn from there.
    w, h = 40, 8
    case = f'<rect x="0.75" y="0.75" width="{w - 1.5}" height="{h - 1.5}" rx="3" fill="{INK}" stroke="{INK}" stroke-width="1.5"/>'
    fill = f'<rect x="{w + 2}" y="2" width="{w - 4}" height="{h - 4}" rx="2" fill="{WHITE}"/>'
    OUT.sprite("spr_obstacle_health_inicator", 2 * w, h, case + fill,
               {"group": "UI", "frames": 2, "size": [w, h], "origin": [0, 0], "mask": "rectangle"})


def muzzle_flash():
    # Points right, origin at the muzzle; fades out over its short life.
    w, h = 112, 80
    cy = h / 2
    def burst(scale):
        # Prongs fanned to the right around the muzzle, the middle one longest.
        p = []
        for ang, ln in ((-60, 0.35), (-38, 0.62), (-16, 0.5), (0, 1.0), (16, 0.5), (38, 0.62), (60, 0.35)):
            a = math.radians(ang)
            p.append((14 + ln * 92 * scale * math.cos(a), cy + ln * 92 * scale * math.sin(a)))
            a2 = math.radians(ang + 8 if ang < 60 else ang + 20)
            p.append((14 + 34 * scale * math.cos(a2), cy + 34 * scale * math.sin(a2)))
        return [(14 + 14 * scale * math.cos(math.radians(100)), cy - 14 * scale)] + p[:-1] + \
            [(14 + 14 * scale * math.cos(math.radians(100)), cy + 14 * scale), (14 - 16 * scale, cy)]
    body = poly(burst(1.0), ACT, INK, 4) + poly(burst(0.62), GOLD) + \
        f'<circle cx="16" cy="{cy}" r="11" fill="{GOLD_HI}"/>' + f'<circle cx="16" cy="{cy}" r="5" fill="{WHITE}"/>'
    OUT.sprite("spr_muzzle_flash", w, h, body, {"group": "Particles", "origin": [4, int(cy)], "mask": "rectangle"})


if __name__ == "__main__":
    fire()
    health_bar()
    muzzle_flash()
