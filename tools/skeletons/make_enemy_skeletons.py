#!/usr/bin/env python3
"""Writes the skeletons of the black drone (data/skeletons/spr_big_drone.json) and of the tar
spot a tar ball leaves (data/skeletons/spr_back_spot_anim.json), with the sprites of their parts,
named as the skeletons (art/sprites/combat/spr_big_drone.svg, spr_back_spot_anim.svg). Run again
after a change and commit them all.

    python3 tools/skeletons/make_enemy_skeletons.py

The black drone: "idle" (a slow bob, rotors blurring, a blinking eye) and "action" (the hatch
opens and the hull kicks up as a ball drops). Its bone "turbine" carries the nozzle pointing
along the bone, so the game turns it with the flight (270 points down). The tar spot: "action_N"
(the splash: the blob spreads, drops fly out and land) and "idle_N" (the spot lying still), in
two variants N = 0, 1. Bone space is y-down around the drone's centre and the spot's contact.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "common"))
sys.path.insert(0, os.path.join(HERE, "..", "artgen"))
from make_button_skeletons import Sheet, key  # noqa: E402
from svgkit import (ASPHALT, ASPHALT_HI, ASPHALT_SH, GOLD, GOLD_HI, INK, METAL_SH, RUBBER, RUBBER_HI,  # noqa: E402
                    RUBBER_SH, STOP, STOP_HI, SpriteFolder, write_json)

SPRITES = SpriteFolder(os.path.join(ROOT, "art", "sprites", "combat"))


def att(sheet, region, x=0, y=0, rotation=0):
    r = sheet.regions[region]
    a = {"region": region, "x": x, "y": y, "width": r["w"], "height": r["h"]}
    if rotation:
        a["rotation"] = rotation
    return a


def write_skeleton(name, sheet, parts_sprite, bones, slots, skin, animations, note):
    SPRITES.sprite(parts_sprite, sheet.x, sheet.h, f"<!-- {note} -->\n" + "\n".join(sheet.body),
                   {"group": "Default", "origin": [0, 0]})
    write_json(os.path.join(ROOT, "data", "skeletons", name + ".json"), {
        "pages": [{"sprite": parts_sprite}],
        "regions": sheet.regions,
        "bones": bones,
        "slots": slots,
        "skins": {"default": skin},
        "animations": animations,
    }, indent=1)


# --- the black drone -------------------------------------------------------------------------

def hull():
    return (f'<path d="M-62,-4 Q-50,-40 0,-42 Q50,-40 62,-4 Q60,22 30,26 L-30,26 Q-60,22 -62,-4 Z" fill="{RUBBER}" '
            f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M-50,10 Q0,24 50,10" fill="none" stroke="{RUBBER_SH}" stroke-width="6"/>'
            f'<path d="M-40,-26 Q-10,-38 22,-34" fill="none" stroke="{RUBBER_HI}" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="M-58,-6 H58" stroke="{RUBBER_SH}" stroke-width="3"/>'
            + "".join(f'<circle cx="{x}" cy="-6" r="2.5" fill="{RUBBER_HI}"/>' for x in (-44, -30, 30, 44)))


def drone_parts():
    s = Sheet()
    s.add("hull", 132, 76, hull())
    s.add("hatch", 48, 16, f'<rect x="-20" y="-5" width="40" height="10" rx="3" fill="{ASPHALT}" stroke="{INK}" stroke-width="3"/>')
    s.add("eye", 24, 24, f'<circle r="9" fill="{STOP}" stroke="{INK}" stroke-width="3"/><circle cx="-2" cy="-2" r="3" fill="{STOP_HI}"/>')
    s.add("eye_lit", 32, 32, f'<circle r="13" fill="{STOP_HI}" opacity="0.45"/><circle r="9" fill="{STOP_HI}" stroke="{INK}" '
                             f'stroke-width="3"/><circle cx="-2" cy="-2" r="3" fill="#FFFFFF"/>')
    s.add("mast", 12, 22, f'<rect x="-3" y="-9" width="6" height="18" fill="{METAL_SH}" stroke="{INK}" stroke-width="2.5"/>')
    s.add("rotor", 64, 12, f'<rect x="-29" y="-3.5" width="58" height="7" rx="3.5" fill="{ASPHALT_HI}" stroke="{INK}" stroke-width="3"/>')
    # The nozzle points right from its root at the cell's left; the flame is a part of its own.
    s.add("nozzle", 56, 34, f'<path d="M-26,-13 L20,-10 L20,10 L-26,13 Z" fill="{ASPHALT_SH}" stroke="{INK}" '
                            f'stroke-width="4" stroke-linejoin="round"/><rect x="14" y="-12" width="10" height="24" rx="3" '
                            f'fill="{ASPHALT_HI}" stroke="{INK}" stroke-width="3"/>')
    s.add("flame", 40, 24, f'<path d="M-18,-8 Q6,-10 18,0 Q6,10 -18,8 Z" fill="{GOLD}"/><path d="M-16,-4 Q2,-5 10,0 Q2,5 -16,4 Z" '
                           f'fill="{GOLD_HI}"/>')
    return s


def big_drone():
    s = drone_parts()
    bones = [{"name": "root"}, {"name": "body", "parent": "root"},
             {"name": "turbine", "parent": "body", "x": 0, "y": 18, "rotation": 270},
             {"name": "hatch", "parent": "body", "x": -20, "y": 26},
             {"name": "eye", "parent": "body", "x": 26, "y": -14},
             {"name": "mast_l", "parent": "body", "x": -36, "y": -42}, {"name": "mast_r", "parent": "body", "x": 36, "y": -42},
             {"name": "rotor_l", "parent": "mast_l", "x": 0, "y": -9}, {"name": "rotor_r", "parent": "mast_r", "x": 0, "y": -9}]
    order = [("turbine", "nozzle"), ("flame", "flame"), ("mast_l", "mast"), ("mast_r", "mast"), ("body", "hull"),
             ("hatch", "hatch"), ("eye", "eye"), ("rotor_l", "rotor"), ("rotor_r", "rotor")]
    slots = [{"name": n, "bone": "turbine" if n == "flame" else n, "attachment": a} for n, a in order]
    skin = {n: {a: att(s, a)} for n, a in order}
    skin["turbine"] = {"nozzle": att(s, "nozzle", x=28)}
    skin["flame"] = {"flame": att(s, "flame", x=70)}
    skin["hatch"] = {"hatch": att(s, "hatch", x=20)}
    skin["eye"]["eye_lit"] = att(s, "eye_lit")
    skin["mast_l"] = {"mast": att(s, "mast", y=0)}
    skin["mast_r"] = {"mast": att(s, "mast", y=0)}
    spin = [key(f, x=(1 if f % 4 == 0 else 0.25), y=1) for f in range(0, 17, 2)]
    idle = {"frames": 16, "bones": {
        "body": {"translate": [key(0, x=0, y=0), key(8, x=0, y=-4), key(16, x=0, y=0)]},
        "rotor_l": {"scale": spin}, "rotor_r": {"scale": [key(f, x=(0.25 if f % 4 == 0 else 1), y=1) for f in range(0, 17, 2)]}},
        "slots": {"eye": {"attachment": [key(0, name="eye"), key(12, name="eye_lit"), key(15, name="eye")]}}}
    action = {"frames": 20, "bones": {
        "body": {"translate": [key(0, x=0, y=0), key(3, x=0, y=-12), key(10, x=0, y=-4), key(20, x=0, y=0)],
                 "rotate": [key(0, angle=0), key(3, angle=-4), key(12, angle=2), key(20, angle=0)]},
        "hatch": {"rotate": [key(0, angle=0), key(3, angle=-70), key(14, angle=-70), key(20, angle=0)]},
        "rotor_l": {"scale": spin}, "rotor_r": {"scale": spin}},
        "slots": {"eye": {"attachment": [key(0, name="eye_lit"), key(14, name="eye")]}}}
    write_skeleton("spr_big_drone", s, "spr_big_drone", bones, slots, skin, {"idle": idle, "action": action},
                   "The black drone's parts: hull, hatch, eye, lit eye, mast, rotor, nozzle, flame.")


# --- the tar spot ----------------------------------------------------------------------------

def blob(rx, ry, bumps, seed):
    pts = []
    for k in range(bumps * 2):
        a = math.pi * k / bumps
        r = 1 + (0.18 if k % 2 == 0 else -0.05) * (1 + 0.4 * math.sin(seed + k))
        pts.append(f"{rx * r * math.cos(a):.1f},{ry * r * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{ASPHALT_SH}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<ellipse cx="{-rx * 0.3:.1f}" cy="{-ry * 0.35:.1f}" rx="{rx * 0.3:.1f}" ry="{ry * 0.2:.1f}" fill="{ASPHALT_HI}" opacity="0.8"/>')


def spot_parts():
    s = Sheet()
    s.add("spot_0", 120, 40, blob(52, 14, 7, 1))
    s.add("spot_1", 120, 40, blob(50, 15, 6, 4))
    s.add("drop", 20, 20, f'<circle r="6" fill="{ASPHALT_SH}" stroke="{INK}" stroke-width="3"/>')
    return s


def back_spot():
    s = spot_parts()
    drops = [(-60, -10), (-34, -30), (8, -36), (40, -26), (64, -8)]
    bones = [{"name": "root"}, {"name": "spot", "parent": "root"}]
    bones += [{"name": f"drop_{k}", "parent": "root"} for k in range(len(drops))]
    slots = [{"name": "spot", "bone": "spot", "attachment": "spot_0"}]
    slots += [{"name": f"drop_{k}", "bone": f"drop_{k}", "attachment": "drop"} for k in range(len(drops))]
    skin = {"spot": {"spot_0": att(s, "spot_0"), "spot_1": att(s, "spot_1")}}
    skin.update({f"drop_{k}": {"drop": att(s, "drop")} for k in range(len(drops))})
    anims = {}
    for n in (0, 1):
        spread = {"spot": {"scale": [key(0, x=0.3, y=0.6), key(4, x=1.15, y=1.2), key(9, x=1, y=1)]}}
        drop_slots = {}
        for k, (dx, dy) in enumerate(drops):
            dx *= 1 if n == 0 else -0.8
            spread[f"drop_{k}"] = {"translate": [key(0, x=0, y=0), key(5, x=dx * 0.7, y=dy), key(10, x=dx, y=2)],
                                   "scale": [key(0, x=0.6, y=0.6), key(5, x=1.2, y=1.2), key(10, x=1, y=0.6)]}
            drop_slots[f"drop_{k}"] = {"attachment": [key(0, name="drop")]}
        anims[f"action_{n}"] = {"frames": 12, "bones": spread,
                                "slots": {"spot": {"attachment": [key(0, name=f"spot_{n}")]}, **drop_slots}}
        still = {f"drop_{k}": {"translate": [key(0, x=dx * (1 if n == 0 else -0.8), y=2)], "scale": [key(0, x=1, y=0.6)]}
                 for k, (dx, dy) in enumerate(drops)}
        anims[f"idle_{n}"] = {"frames": 1, "bones": still, "slots": {"spot": {"attachment": [key(0, name=f"spot_{n}")]}}}
    write_skeleton("spr_back_spot_anim", s, "spr_back_spot_anim", bones, slots, skin, anims,
                   "The tar spot's parts: two spots and a drop.")


def main():
    big_drone()
    back_spot()


if __name__ == "__main__":
    main()
