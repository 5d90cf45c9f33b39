#!/usr/bin/env python3
"""Draws the sprites of the guns' shots and of the drone into art/sprites/combat/."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from svgkit import (INK, GOLD, WOOD, ASPHALT, ASPHALT_SH, ASPHALT_HI, GLASS, GLASS_HI, GLASS_SH, METAL_SH, RUBBER,  # noqa: E402
                    RUBBER_HI, RUBBER_SH, STEEL, STEEL_HI, STEEL_SH, STOP, STOP_HI, SpriteFolder)

OUT = SpriteFolder(os.path.join(os.path.dirname(__file__), "..", "..", "art", "sprites", "combat"))


def flash(cx, cy, length, spread, outer, inner, core, stroke=True):
    pts = [(cx, cy - spread * 0.55), (cx + length * 0.35, cy - spread), (cx + length * 0.45, cy - spread * 0.35),
           (cx + length, cy), (cx + length * 0.45, cy + spread * 0.35), (cx + length * 0.35, cy + spread),
           (cx, cy + spread * 0.55)]
    p = " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
    q = " ".join(f"{cx + (x - cx) * 0.62:.1f},{cy + (y - cy) * 0.62:.1f}" for x, y in pts)
    s = f' stroke="{INK}" stroke-width="4" stroke-linejoin="round"' if stroke else ""
    return (f'<polygon points="{p}" fill="{outer}"{s}/><polygon points="{q}" fill="{inner}"/>'
            f'<circle cx="{cx + 8}" cy="{cy}" r="{spread * 0.3:.1f}" fill="{core}"/>')


def electric_drone():
    """Drawn at 1.4, its underside to the truck: the coil that throws the bolts sits at (-2, 21)
    from the origin (60, 38), rotors on top."""
    rotors = "".join(f'<rect x="{x}" y="6" width="34" height="6" rx="3" fill="{METAL_SH}" stroke="{INK}" stroke-width="3"/>'
                     f'<path d="M{x + 17},12 V22" stroke="{INK}" stroke-width="4"/>' for x in (8, 78))
    hull = (f'<path d="M18,30 Q60,8 102,30 Q110,44 96,52 L24,52 Q10,44 18,30 Z" fill="{STEEL}" stroke="{INK}" '
            f'stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M26,46 Q60,56 94,46" fill="none" stroke="{STEEL_SH}" stroke-width="5"/>'
            f'<path d="M30,27 Q50,18 72,20" fill="none" stroke="{STEEL_HI}" stroke-width="3" stroke-linecap="round"/>')
    # Yellow warning stripes on the flanks, a blue eye, and the coil below.
    stripes = "".join(f'<path d="M{x},34 l6,-6 h5 l-6,6 Z" fill="{GOLD}" stroke="{INK}" stroke-width="1.5"/>'
                      for x in (22, 31, 84, 93))
    eye = f'<circle cx="60" cy="34" r="8" fill="{GLASS}" stroke="{INK}" stroke-width="3"/><circle cx="58" cy="32" r="3" fill="{GLASS_HI}"/>'
    coil = (f'<rect x="50" y="50" width="16" height="8" fill="{METAL_SH}" stroke="{INK}" stroke-width="3"/>'
            + "".join(f'<ellipse cx="58" cy="{60 + 4 * k}" rx="{9 - k}" ry="2.5" fill="{WOOD}" stroke="{INK}" stroke-width="1.5"/>'
                      for k in range(3))
            + f'<circle cx="58" cy="73" r="6" fill="{GLASS_HI}" stroke="{GLASS_SH}" stroke-width="2"/>'
            f'<circle cx="58" cy="73" r="10" fill="none" stroke="{GLASS}" stroke-width="2" opacity="0.6"/>')
    return rotors + hull + stripes + eye + coil


def big_drone_body(cx, cy):
    """The black drone's hull around (cx, cy): a heavy dark shell with a hatch underneath."""
    return (f'<path d="M{cx - 62},{cy - 4} Q{cx - 50},{cy - 40} {cx},{cy - 42} Q{cx + 50},{cy - 40} {cx + 62},{cy - 4} '
            f'Q{cx + 60},{cy + 22} {cx + 30},{cy + 26} L{cx - 30},{cy + 26} Q{cx - 60},{cy + 22} {cx - 62},{cy - 4} Z" '
            f'fill="{RUBBER}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M{cx - 50},{cy + 10} Q{cx},{cy + 24} {cx + 50},{cy + 10}" fill="none" stroke="{RUBBER_SH}" stroke-width="6"/>'
            f'<path d="M{cx - 40},{cy - 26} Q{cx - 10},{cy - 38} {cx + 22},{cy - 34}" fill="none" stroke="{RUBBER_HI}" '
            f'stroke-width="4" stroke-linecap="round"/>'
            f'<rect x="{cx - 20}" y="{cy + 18}" width="40" height="10" rx="3" fill="{ASPHALT}" stroke="{INK}" stroke-width="3"/>'
            f'<circle cx="{cx + 26}" cy="{cy - 12}" r="9" fill="{STOP}" stroke="{INK}" stroke-width="3"/>'
            f'<circle cx="{cx + 24}" cy="{cy - 14}" r="3" fill="{STOP_HI}"/>')


def big_drone_turbine(cx, cy):
    """The turbine's nozzle hanging below (cx, cy), pointing down."""
    return (f'<path d="M{cx - 14},{cy} L{cx + 14},{cy} L{cx + 10},{cy + 34} L{cx - 10},{cy + 34} Z" fill="{ASPHALT_SH}" '
            f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<rect x="{cx - 12}" y="{cy + 30}" width="24" height="8" rx="3" fill="{ASPHALT_HI}" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M{cx - 7},{cy + 40} Q{cx},{cy + 56} {cx + 7},{cy + 40} Z" fill="#FFC62E" opacity="0.85"/>')


def big_drone_icon():
    return big_drone_turbine(75, 66) + big_drone_body(75, 50)


def tar_ball():
    """A glossy blob of tar, lumpy at its edge, with drips."""
    import math
    pts = []
    for k in range(16):
        a = 2 * math.pi * k / 16
        r = 50 + (5 if k % 3 == 0 else -2 if k % 3 == 1 else 2)
        pts.append(f"{60 + r * math.cos(a):.1f},{60 + r * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{ASPHALT_SH}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M30,80 Q60,104 92,78" fill="none" stroke="{INK}" stroke-width="8" opacity="0.5"/>'
            f'<ellipse cx="44" cy="40" rx="16" ry="10" fill="{ASPHALT_HI}" transform="rotate(-30 44 40)"/>'
            f'<circle cx="38" cy="36" r="5" fill="#FFFFFF" opacity="0.8"/>'
            f'<path d="M74,104 q4,10 0,12 q-4,-2 0,-12 Z" fill="{ASPHALT_SH}" stroke="{INK}" stroke-width="3"/>')


def main():
    # Machine-gun muzzle flash (drawn over the barrel) and its softer glow on top.
    OUT.sprite("spr_machine_gun_flash_muzzle", 96, 64, flash(6, 32, 86, 26, "#FF9F1C", "#FFC62E", "#FFF3A8"),
               {"group": "Particles", "origin": [6, 32]})
    OUT.sprite("spr_machine_gun_flash", 96, 64,
               '<defs><radialGradient id="g" cx="0.2" cy="0.5" r="0.8"><stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
               '<stop offset="0.5" stop-color="#FFF3A8" stop-opacity="0.6"/><stop offset="1" stop-color="#FFC62E" stop-opacity="0"/>'
               '</radialGradient></defs><ellipse cx="40" cy="32" rx="40" ry="22" fill="url(#g)"/>',
               {"group": "Particles", "origin": [6, 32]})
    # A bullet trace, 40 px long: stretched to the hit.
    OUT.sprite("spr_machinegun_track", 40, 8,
               '<defs><linearGradient id="t" x1="0" x2="1"><stop offset="0" stop-color="#FFC62E" stop-opacity="0"/>'
               '<stop offset="1" stop-color="#FFF3A8" stop-opacity="1"/></linearGradient></defs>'
               '<rect x="0" y="2" width="40" height="4" rx="2" fill="url(#t)"/>',
               {"group": "Particles", "origin": [0, 4]})
    # The drone's turret flash.
    OUT.sprite("spr_turret_fire", 96, 64, flash(6, 32, 86, 24, "#F0453A", "#FF9F1C", "#FFF3A8"),
               {"group": "Particles", "origin": [6, 32]})
    # The guided rocket, drawn at 0.13: a long body pointing right.
    rocket = (f'<path d="M40,50 L300,50 Q380,60 300,70 L40,70 Z" fill="#9AA3AE" stroke="{INK}" stroke-width="16" stroke-linejoin="round"/>'
              f'<path d="M300,50 Q380,60 300,70 Z" fill="#F0453A" stroke="{INK}" stroke-width="12"/>'
              f'<path d="M40,50 L10,20 L90,50 Z M40,70 L10,100 L90,70 Z" fill="#F0453A" stroke="{INK}" stroke-width="12" stroke-linejoin="round"/>'
              '<rect x="120" y="52" width="120" height="6" fill="#D7DDE3"/>'
              '<polygon points="40,52 0,60 40,68" fill="#FFC62E"/>')
    OUT.sprite("spr_rocket", 400, 120, rocket, {"group": "Particles", "origin": [200, 60]})
    # Smoke puffs of the rocket's trail, four frames thinning out (tinted by the particle).
    frames = []
    for i in range(4):
        r = 20 - i * 3
        o = 0.9 - i * 0.18
        cx = 32 + 64 * i
        frames.append(f'<circle cx="{cx - 6}" cy="36" r="{r}" fill="#FFFFFF" fill-opacity="{o:.2f}"/>'
                      f'<circle cx="{cx + 8}" cy="28" r="{r - 3}" fill="#FFFFFF" fill-opacity="{o:.2f}"/>')
    OUT.sprite("spr_rocket_smoke", 256, 64, "".join(frames), {"group": "Particles", "frames": 4, "size": [64, 64], "origin": "center"})
    # Crosshairs: the launcher's next target (white) and a rocket's target (tinted red).
    def cross(cx, thin):
        w = 3 if thin else 4
        return (f'<circle cx="{cx}" cy="24" r="14" fill="none" stroke="#FFFFFF" stroke-width="{w}"/>'
                f'<path d="M{cx},2 V12 M{cx},36 V46 M{cx - 22},24 H{cx - 12} M{cx + 12},24 H{cx + 22}" stroke="#FFFFFF" stroke-width="{w}" stroke-linecap="round"/>'
                f'<circle cx="{cx}" cy="24" r="2.5" fill="#FFFFFF"/>')
    OUT.sprite("spr_rocket_crosshair", 96, 48, cross(24, False) + cross(72, True),
               {"group": "Particles", "frames": 2, "size": [48, 48], "origin": "center"})
    # The gun drone, drawn at 1.4 facing right; its gun point is (28, 26) from the centre.
    drone = (f'<rect x="14" y="10" width="32" height="6" rx="3" fill="#5E6670" stroke="{INK}" stroke-width="3"/>'
             f'<rect x="74" y="10" width="32" height="6" rx="3" fill="#5E6670" stroke="{INK}" stroke-width="3"/>'
             f'<path d="M30,16 V24 M90,16 V24" stroke="{INK}" stroke-width="4"/>'
             f'<path d="M62,52 L88,52 Q92,57 88,62 L62,62 Z" fill="#3B4E66" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
             f'<ellipse cx="60" cy="35" rx="38" ry="17" fill="#5A7390" stroke="{INK}" stroke-width="4"/>'
             '<path d="M30,40 Q60,54 94,38" fill="none" stroke="#3B4E66" stroke-width="5"/>'
             '<path d="M34,27 Q52,20 70,22" fill="none" stroke="#9DB5CF" stroke-width="3" stroke-linecap="round"/>'
             f'<circle cx="80" cy="33" r="7" fill="#F0453A" stroke="{INK}" stroke-width="3"/><circle cx="78" cy="31" r="2" fill="#FF8A7A"/>')
    OUT.sprite("spr_drone", 120, 70, drone, {"group": "Default", "origin": "center"})
    OUT.sprite("spr_electric_drone", 120, 84, electric_drone(), {"group": "Default", "origin": [60, 38]})
    OUT.sprite("spr_big_drone_icon", 150, 110, big_drone_icon(), {"group": "Default", "origin": [75, 50]})
    OUT.sprite("spr_ball", 120, 120, tar_ball(), {"group": "Default", "origin": "center"})

    # The bolt texture: across its width a bright core in a soft glow (the shader colours it).
    stops = [(0, 0), (0.2, 0.1), (0.38, 0.55), (0.5, 1), (0.62, 0.55), (0.8, 0.1), (1, 0)]
    grad = "".join(f'<stop offset="{o}" stop-color="#FFFFFF" stop-opacity="{a}"/>' for o, a in stops)
    OUT.sprite("spr_lightning_bolt", 32, 8, f'<defs><linearGradient id="b" x1="0" x2="1">{grad}</linearGradient></defs>'
               '<rect x="0" y="0" width="32" height="8" fill="url(#b)"/>', {"group": "Particles", "origin": [0, 4]})
    # The ball of electricity on the electro-gun: nine frames of a crackling glow.
    import math
    frames = []
    for i in range(9):
        cx = 24 + 48 * i
        arcs = []
        for k in range(3):
            a = (i * 40 + k * 120) * math.pi / 180
            x1, y1 = cx + 15 * math.cos(a), 24 + 15 * math.sin(a)
            x2, y2 = cx + 6 * math.cos(a + 1.1), 24 + 6 * math.sin(a + 1.1)
            arcs.append(f'M{cx:.1f},24 L{x2:.1f},{y2:.1f} L{x1:.1f},{y1:.1f}')
        frames.append(f'<circle cx="{cx}" cy="24" r="20" fill="url(#g)"/>'
                      f'<circle cx="{cx}" cy="24" r="9" fill="#E6FAFF" stroke="#4FA8D6" stroke-width="2"/>'
                      f'<path d="{" ".join(arcs)}" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>')
    OUT.sprite("spt_ball_of_electricity", 432, 48,
               '<defs><radialGradient id="g"><stop offset="0" stop-color="#A8E6FF" stop-opacity="0.9"/>'
               '<stop offset="0.6" stop-color="#7FD6F5" stop-opacity="0.35"/><stop offset="1" stop-color="#7FD6F5" stop-opacity="0"/>'
               '</radialGradient></defs>' + "".join(frames),
               {"group": "Particles", "frames": 9, "size": [48, 48], "origin": "center"})


if __name__ == "__main__":
    main()
