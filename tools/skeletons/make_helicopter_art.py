#!/usr/bin/env python3
"""Writes the helicopter boss's own art: the bomb and rocket hatch skeletons drawn on the boss,
the shelter-destruction animation played over the whole view when the boss wins, and the
sprites of the bomb, the rocket, the off-screen marker and the laser bar. Run again after a
change and commit what it writes:

    python3 tools/skeletons/make_helicopter_art.py

Skeletons go to data/skeletons/NAME.json with their parts in art/effects/NAME_parts.svg; the
sprites to art/sprites/combat/. Hatch bones are placed in the boss picture's own pixels (the
picture's origin is the boss's centre, y down): the bomb bay under the cabin, the rocket pod on
its flank where the rockets ride (-63, 41).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from make_button_skeletons import GAP, Sheet, key  # noqa: E402
from svgkit import (ACT, ACT_HI, ACT_SH, ASPHALT, ASPHALT_HI, ASPHALT_SH, EARTH, EARTH_HI, EARTH_SH,  # noqa: E402
                    GLASS, GLASS_HI, GOLD, GOLD_HI, GRASS, GRASS_HI, GRASS_SH, INK, METAL, METAL_HI, METAL_SH,
                    RUBBER, RUBBER_HI, SKY, SKY_HI, STEEL, STEEL_HI, STEEL_SH, STOP, STOP_HI, STOP_SH, WHITE,
                    SpriteFolder, stroke, svg, write_json, write_text)

LW = 4


def att(sheet, region, x=0, y=0, scale=1):
    r = sheet.regions[region]
    return {"region": region, "x": x, "y": y, "width": r["w"] * scale, "height": r["h"] * scale}


class RowSheet(Sheet):
    """A Sheet that starts a new row at `width`, for parts baked into one sprite of a page."""

    def __init__(self, width):
        super().__init__()
        self.width, self.y, self.row_h, self.right = width, 0, 0, 0

    def add(self, name, w, h, draw):
        if self.x + w > self.width:
            self.x, self.y, self.row_h = 0, self.y + self.row_h + GAP, 0
        cx, cy = self.x + w / 2, self.y + h / 2
        self.body.append(f'<g transform="translate({cx} {cy})">{draw}</g>')
        self.regions[name] = {"page": 0, "x": self.x, "y": self.y, "w": w, "h": h}
        self.x += w + GAP
        self.row_h = max(self.row_h, h)
        self.right = max(self.right, self.x - GAP)
        self.h = self.y + self.row_h

    def svg(self, note):
        return svg(self.right, self.h, f"<!-- {note} -->\n" + "\n".join(self.body))


def write_skeleton(name, sheet, note, bones, slots, animations, scale=None, sprite=False):
    """slots: (slot, bone, region or None, x, y); `scale` maps a region to its drawn scale. With
    `sprite` the parts are a sprite of the same name (art/sprites/effects/) instead of a picture
    of their own beside the skeleton."""
    scale = scale or {}
    skin = {}
    for slot, _bone, region, x, y in slots:
        skin[slot] = {r: att(sheet, r, x, y, scale.get(r, 1)) for r in sheet.regions}
    data = {
        "pages": [{"sprite": name} if sprite else {"image": name + "_parts.png"}],
        "regions": sheet.regions,
        "bones": bones,
        "slots": [dict({"name": s, "bone": b}, **({"attachment": r} if r else {})) for s, b, r, _x, _y in slots],
        "skins": {"default": skin},
        "animations": animations,
    }
    if sprite:
        SpriteFolder(os.path.join(ROOT, "art", "sprites", "effects")).write(
            name, sheet.svg(note), {"group": "Default", "origin": [0, 0], "own_page": True})
    else:
        write_text(os.path.join(ROOT, "art", "effects", name + "_parts.svg"), sheet.svg(note))
    write_json(os.path.join(ROOT, "data", "skeletons", name + ".json"), data, indent=1)


# --- the hatches -------------------------------------------------------------------------

def door(w, h):
    return (f'<rect x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" rx="4" fill="{STEEL}" {stroke(LW)}/>'
            f'<path d="M{-w / 2 + 6} {-h / 2 + 5} H{w / 2 - 6}" stroke="{STEEL_HI}" stroke-width="3" '
            f'stroke-linecap="round"/>'
            f'<circle cx="{-w / 2 + 7}" cy="0" r="2.5" fill="{INK}"/><circle cx="{w / 2 - 7}" cy="0" r="2.5" '
            f'fill="{INK}"/>')


def make_bomb_hatch():
    sheet = Sheet()
    sheet.add("door", 52, 16, door(48, 12))
    sheet.add("bay", 96, 26, f'<rect x="-46" y="-11" width="92" height="22" rx="6" fill="{RUBBER}" '
                             f'stroke="{INK}" stroke-width="{LW}"/><circle cx="0" cy="0" r="8" fill="{STOP}" '
                             f'stroke="{INK}" stroke-width="3"/>')
    # The doors hang under the cabin's floor and swing down from their outer hinges.
    bones = [{"name": "root"},
             {"name": "bay", "parent": "root", "x": -22, "y": 66},
             {"name": "hinge_l", "parent": "root", "x": -68, "y": 70},
             {"name": "hinge_r", "parent": "root", "x": 24, "y": 70}]
    slots = [("bay", "bay", "bay", 0, 0), ("door_l", "hinge_l", "door", 24, 0), ("door_r", "hinge_r", "door", -24, 0)]
    anim = {"frames": 10,
            "bones": {"hinge_l": {"rotate": [key(0, angle=0), key(9, angle=-80)]},
                      "hinge_r": {"rotate": [key(0, angle=0), key(9, angle=80)]},
                      "bay": {"translate": [key(0, x=0, y=-8), key(4, x=0, y=6), key(9, x=0, y=6)]}},
            "slots": {}}
    write_skeleton("skel_helicopter_bomb_hatch", sheet, "The bomb bay and its two doors.", bones, slots,
                   {"bomb_open": anim})


def make_rocket_hatch():
    sheet = Sheet()
    sheet.add("pod", 112, 44, f'<path d="M-52 -16 H40 Q54 -16 54 0 Q54 16 40 16 H-52 Z" fill="{STEEL_SH}" '
                              f'{stroke(LW)}/><path d="M-44 -9 H36" stroke="{STEEL}" stroke-width="4" '
                              f'stroke-linecap="round"/>')
    sheet.add("cover", 104, 40, f'<path d="M-48 -15 H36 Q50 -15 50 0 Q50 15 36 15 H-48 Z" fill="{STEEL}" '
                                f'{stroke(LW)}/><path d="M-40 -8 H32" stroke="{STEEL_HI}" stroke-width="4" '
                                f'stroke-linecap="round"/><rect x="-12" y="-5" width="24" height="10" rx="3" '
                                f'fill="{STOP}" stroke="{INK}" stroke-width="3"/>')
    # The cover closes over the rocket riding the pod and swings up and back off it.
    bones = [{"name": "root"},
             {"name": "pod", "parent": "root", "x": -63, "y": 41},
             {"name": "hinge", "parent": "root", "x": -111, "y": 27}]
    slots = [("cover", "hinge", "cover", 48, 14)]
    anim = {"frames": 12,
            "bones": {"hinge": {"rotate": [key(0, angle=0), key(7, angle=100), key(11, angle=112)],
                                "translate": [key(0, x=0, y=0), key(11, x=-6, y=-4)]}},
            "slots": {}}
    write_skeleton("skel_helicopter_rocket_hatch", sheet, "The rocket pod's cover.", bones, slots,
                   {"rocket_open": anim})


# --- the shelter's destruction ------------------------------------------------------------

def heli_side(s=1.0):
    """The boss in profile, nose right, about 300 x 120 at s = 1."""
    def p(v):
        return f"{v * s:.1f}"
    return (f'<path d="M{p(-150)} {p(-14)} L{p(-40)} {p(-22)} L{p(-40)} {p(4)} L{p(-150)} {p(0)} Z" '
            f'fill="{STEEL}" {stroke(LW)}/>'
            f'<rect x="{p(-166)}" y="{p(-46)}" width="{p(22)}" height="{p(56)}" rx="{p(6)}" fill="{STEEL_SH}" '
            f'{stroke(LW)}/>'
            f'<path d="M{p(-50)} {p(-40)} Q{p(-50)} {p(-60)} {p(20)} {p(-60)} L{p(90)} {p(-56)} Q{p(150)} '
            f'{p(-30)} {p(140)} {p(10)} Q{p(120)} {p(44)} {p(40)} {p(44)} L{p(-40)} {p(40)} Q{p(-60)} {p(0)} '
            f'{p(-50)} {p(-40)} Z" fill="{STEEL}" {stroke(LW)}/>'
            f'<path d="M{p(60)} {p(-50)} L{p(98)} {p(-48)} Q{p(132)} {p(-26)} {p(130)} {p(0)} L{p(60)} {p(0)} Z" '
            f'fill="{GLASS}" {stroke(LW)}/>'
            f'<path d="M{p(72)} {p(-40)} L{p(96)} {p(-38)}" stroke="{GLASS_HI}" stroke-width="4" '
            f'stroke-linecap="round"/>'
            f'<path d="M{p(-30)} {p(-30)} H{p(40)}" stroke="{STEEL_HI}" stroke-width="4" stroke-linecap="round"/>'
            f'<rect x="{p(-30)}" y="{p(-72)}" width="{p(40)}" height="{p(14)}" rx="{p(4)}" fill="{METAL_SH}" '
            f'{stroke(LW)}/>'
            f'<path d="M{p(-60)} {p(60)} H{p(110)} M{p(-20)} {p(44)} V{p(60)} M{p(70)} {p(44)} V{p(60)}" '
            f'stroke="{INK}" stroke-width="{p(8)}" stroke-linecap="round"/>'
            f'<path d="M{p(-60)} {p(60)} H{p(110)}" stroke="{METAL}" stroke-width="{p(4)}" '
            f'stroke-linecap="round"/>'
            f'<circle cx="{p(-10)}" cy="{p(8)}" r="{p(12)}" fill="{STOP}" {stroke(3)}/>')


def make_shelter_destruction():
    sheet = RowSheet(2040)
    # The backdrop at half size, drawn at twice its size: flat colours stay crisp.
    sheet.add("sky", 560, 316, f'<rect x="-280" y="-158" width="560" height="316" fill="{SKY}"/>'
                               f'<rect x="-280" y="20" width="560" height="60" fill="{SKY_HI}" opacity="0.6"/>'
                               f'<path d="M-280 90 Q-200 40 -120 80 Q-40 30 40 76 Q130 26 200 70 Q250 50 280 62 '
                               f'V158 H-280 Z" fill="{GRASS_HI}" opacity="0.7"/>')
    sheet.add("ground", 1100, 150, f'<rect x="-550" y="-75" width="1100" height="150" fill="{EARTH}"/>'
                                   f'<rect x="-550" y="-75" width="1100" height="26" fill="{GRASS}" '
                                   f'stroke="{INK}" stroke-width="{LW}"/>'
                                   f'<path d="M-550 -49 H550" stroke="{GRASS_SH}" stroke-width="6"/>'
                                   f'<path d="M-480 10 h60 M-200 30 h90 M120 0 h70 M380 34 h80" '
                                   f'stroke="{EARTH_SH}" stroke-width="8" stroke-linecap="round"/>'
                                   f'<path d="M-550 -8 H550" stroke="{ASPHALT}" stroke-width="30"/>'
                                   f'<path d="M-520 -8 h50 M-380 -8 h50 M-240 -8 h50 M-100 -8 h50 M40 -8 h50 '
                                   f'M180 -8 h50 M320 -8 h50 M460 -8 h50" stroke="{GOLD_HI}" stroke-width="5"/>')
    sheet.add("wall", 300, 170, f'<rect x="-140" y="-80" width="280" height="160" fill="{METAL}" {stroke(LW)}/>'
                                f'<rect x="-70" y="-20" width="140" height="100" fill="{ASPHALT_SH}" {stroke(LW)}/>'
                                f'<path d="M-70 10 H70 M-70 40 H70" stroke="{ASPHALT}" stroke-width="6"/>'
                                f'<path d="M-130 -70 V70 M130 -70 V70" stroke="{METAL_HI}" stroke-width="5"/>')
    sheet.add("roof_l", 180, 90, f'<path d="M-84 36 L76 -40 L84 -26 L-76 40 Z" fill="{STOP}" {stroke(LW)}/>'
                                 f'<path d="M-66 28 L66 -34" stroke="{STOP_HI}" stroke-width="5" '
                                 f'stroke-linecap="round"/>')
    sheet.add("roof_r", 180, 90, f'<path d="M84 36 L-76 -40 L-84 -26 L76 40 Z" fill="{STOP_SH}" {stroke(LW)}/>'
                                 f'<path d="M66 28 L-66 -34" stroke="{STOP}" stroke-width="5" '
                                 f'stroke-linecap="round"/>')
    sheet.add("plank", 90, 30, f'<rect x="-40" y="-10" width="80" height="20" rx="4" fill="{METAL}" {stroke(LW)}/>')
    sheet.add("ruin", 320, 90, f'<path d="M-150 40 L-120 -10 L-80 10 L-50 -34 L-10 0 L30 -20 L70 8 L110 -26 '
                               f'L150 40 Z" fill="{ASPHALT_HI}" {stroke(LW)}/>'
                               f'<path d="M-96 20 L-60 -4 M20 14 L60 -6" stroke="{METAL_SH}" stroke-width="8" '
                               f'stroke-linecap="round"/>')
    sheet.add("heli", 340, 150, heli_side())
    sheet.add("rotor", 320, 18, f'<rect x="-156" y="-5" width="312" height="10" rx="5" fill="{RUBBER}" '
                                f'stroke="{INK}" stroke-width="3"/>')
    sheet.add("bomb", 40, 52, f'<ellipse cx="0" cy="4" rx="14" ry="19" fill="{RUBBER}" {stroke(3)}/>'
                              f'<path d="M-10 -14 L0 -24 L10 -14 Z" fill="{METAL_SH}" {stroke(3)}/>'
                              f'<circle cx="-5" cy="-2" r="3" fill="{RUBBER_HI}"/>')
    sheet.add("fire", 110, 110, f'<path d="M0 -50 Q30 -20 36 6 Q44 46 0 50 Q-44 46 -36 6 Q-30 -20 0 -50 Z" '
                                f'fill="{ACT}" {stroke(LW)}/><path d="M0 -22 Q18 0 18 16 Q18 36 0 36 Q-18 36 '
                                f'-18 16 Q-18 0 0 -22 Z" fill="{GOLD}"/><circle cx="0" cy="22" r="8" '
                                f'fill="{GOLD_HI}"/>')
    sheet.add("smoke", 120, 120, f'<circle r="52" fill="{ASPHALT}" stroke="{INK}" stroke-width="{LW}" '
                                 f'opacity="0.85"/><circle cx="-16" cy="-18" r="16" fill="{ASPHALT_HI}"/>')
    sheet.add("blast", 150, 150, f'<circle r="66" fill="{ACT}" stroke="{INK}" stroke-width="{LW}"/>'
                                 f'<circle r="44" fill="{GOLD}"/><circle r="22" fill="{WHITE}"/>'
                                 f'<circle cx="-20" cy="-24" r="10" fill="{ACT_HI}"/>')

    ground_y, shelter_x = 200, 60
    bones = [{"name": "root"},
             {"name": "sky", "parent": "root"},
             {"name": "ground", "parent": "root", "y": ground_y + 30},
             {"name": "wall", "parent": "root", "x": shelter_x, "y": ground_y - 80},
             {"name": "roof_l", "parent": "root", "x": shelter_x - 74, "y": ground_y - 194},
             {"name": "roof_r", "parent": "root", "x": shelter_x + 74, "y": ground_y - 194},
             {"name": "ruin", "parent": "root", "x": shelter_x, "y": ground_y - 26}]
    planks = [(-110, -140), (-40, -180), (40, -170), (120, -130), (150, -60), (-150, -70)]
    for k in range(len(planks)):
        bones.append({"name": f"plank_{k}", "parent": "root", "x": shelter_x, "y": ground_y - 90})
    bones.append({"name": "heli", "parent": "root", "x": -760, "y": -170})
    bones.append({"name": "rotor", "parent": "heli", "x": -10, "y": -80})
    bombs = [(-40, 30, 40), (50, 36, 46), (140, 42, 52)]
    for k in range(len(bombs)):
        bones.append({"name": f"bomb_{k}", "parent": "root"})
    blasts = [(-30, ground_y - 110, 56), (70, ground_y - 150, 62), (150, ground_y - 90, 68),
              (10, ground_y - 60, 74)]
    for k in range(len(blasts)):
        bones.append({"name": f"blast_{k}", "parent": "root", "x": blasts[k][0] + shelter_x, "y": blasts[k][1]})
    fires = [(-90, ground_y - 60), (0, ground_y - 80), (90, ground_y - 56), (-30, ground_y - 40)]
    for k in range(len(fires)):
        bones.append({"name": f"fire_{k}", "parent": "root", "x": fires[k][0] + shelter_x, "y": fires[k][1]})
        bones.append({"name": f"smoke_{k}", "parent": "root", "x": fires[k][0] + shelter_x, "y": fires[k][1] - 60})

    slots = [("sky", "sky", "sky", 0, 0), ("ground", "ground", "ground", 0, 0), ("ruin", "ruin", None, 0, 0),
             ("wall", "wall", "wall", 0, 0), ("roof_l", "roof_l", "roof_l", 0, 0),
             ("roof_r", "roof_r", "roof_r", 0, 0)]
    slots += [(f"plank_{k}", f"plank_{k}", None, 0, 0) for k in range(len(planks))]
    slots += [(f"smoke_{k}", f"smoke_{k}", None, 0, 0) for k in range(len(fires))]
    slots += [(f"fire_{k}", f"fire_{k}", None, 0, 0) for k in range(len(fires))]
    slots += [(f"bomb_{k}", f"bomb_{k}", None, 0, 0) for k in range(len(bombs))]
    slots += [(f"blast_{k}", f"blast_{k}", None, 0, 0) for k in range(len(blasts))]
    slots += [("heli", "heli", "heli", 0, 0), ("rotor", "rotor", "rotor", 0, 0)]

    last = 150
    bone_keys = {
        "sky": {"scale": [key(0, x=2, y=2)]},
        # In from the left, slowing over the shelter, then away to the right.
        "heli": {"translate": [key(0, x=0, y=0), key(40, x=700, y=40), key(75, x=860, y=30),
                               key(last, x=1700, y=-60)],
                 "rotate": [key(0, angle=-14), key(40, angle=-6), key(75, angle=-4), key(100, angle=-16)]},
        "rotor": {"scale": [key(k, x=1 if k % 4 == 0 else 0.2, y=1) for k in range(0, last + 1, 2)]},
    }
    slot_keys = {"ruin": {"attachment": [key(0, name=None), key(62, name="ruin")]}}
    # Bombs fall from the boss onto the shelter, each becoming a blast.
    for k, (bx, t0, t1) in enumerate(bombs):
        hx = -760 + 700 + (t0 - 40) * 4.6 + bx * 0.1
        bone_keys[f"bomb_{k}"] = {"translate": [key(t0, x=hx - 10, y=-120),
                                                key(t1 + 12, x=shelter_x + bx, y=ground_y - 110)],
                                  "rotate": [key(t0, angle=0), key(t1 + 12, angle=-30)]}
        slot_keys[f"bomb_{k}"] = {"attachment": [key(0, name=None), key(t0, name="bomb"), key(t1 + 12, name=None)]}
    for k, (_x, _y, t) in enumerate(blasts):
        bone_keys[f"blast_{k}"] = {"scale": [key(t, x=0.3, y=0.3), key(t + 5, x=1.7, y=1.7), key(t + 12, x=2.2, y=2.2),
                                             key(t + 16, x=0.2, y=0.2)]}
        slot_keys[f"blast_{k}"] = {"attachment": [key(0, name=None), key(t, name="blast"), key(t + 16, name=None)]}
    # The shelter comes apart under the first blasts.
    bone_keys["roof_l"] = {"translate": [key(58, x=0, y=0), key(78, x=-180, y=-160), key(100, x=-300, y=140)],
                           "rotate": [key(58, angle=0), key(100, angle=150)]}
    bone_keys["roof_r"] = {"translate": [key(62, x=0, y=0), key(82, x=200, y=-190), key(104, x=330, y=150)],
                           "rotate": [key(62, angle=0), key(104, angle=-170)]}
    bone_keys["wall"] = {"translate": [key(64, x=0, y=0), key(80, x=0, y=60), key(90, x=0, y=200)],
                         "scale": [key(64, x=1, y=1), key(80, x=1.05, y=0.6), key(90, x=1.1, y=0.1)]}
    slot_keys["wall"] = {"attachment": [key(0, name="wall"), key(90, name=None)]}
    slot_keys["roof_l"] = {"attachment": [key(0, name="roof_l"), key(100, name=None)]}
    slot_keys["roof_r"] = {"attachment": [key(0, name="roof_r"), key(104, name=None)]}
    for k, (px, py) in enumerate(planks):
        t = 60 + 2 * k
        bone_keys[f"plank_{k}"] = {"translate": [key(t, x=0, y=0), key(t + 18, x=px * 1.6, y=py),
                                                 key(t + 40, x=px * 2.4, y=160)],
                                   "rotate": [key(t, angle=0), key(t + 40, angle=(k % 2 * 2 - 1) * 260)]}
        slot_keys[f"plank_{k}"] = {"attachment": [key(0, name=None), key(t, name="plank"), key(t + 40, name=None)]}
    for k in range(len(fires)):
        t = 70 + 6 * k
        bone_keys[f"fire_{k}"] = {"scale": [key(t, x=0.2, y=0.2), key(t + 10, x=1, y=1.1),
                                            key(t + 16, x=0.9, y=0.95), key(t + 22, x=1.05, y=1.15),
                                            key(last, x=1, y=1)]}
        bone_keys[f"smoke_{k}"] = {"translate": [key(t, x=0, y=30), key(last, x=40, y=-80)],
                                   "scale": [key(t, x=0.3, y=0.3), key(last, x=1.6, y=1.6)]}
        slot_keys[f"fire_{k}"] = {"attachment": [key(0, name=None), key(t, name="fire")]}
        slot_keys[f"smoke_{k}"] = {"attachment": [key(0, name=None), key(t + 4, name="smoke")]}
    action = {"frames": last, "bones": bone_keys, "slots": slot_keys}

    # The ruins burning on: the flames flicker, the smoke climbs and starts again.
    idle_bones = {"sky": {"scale": [key(0, x=2, y=2)]}}
    idle_slots = {"wall": {"attachment": [key(0, name=None)]}, "roof_l": {"attachment": [key(0, name=None)]},
                  "roof_r": {"attachment": [key(0, name=None)]}, "ruin": {"attachment": [key(0, name="ruin")]},
                  "heli": {"attachment": [key(0, name=None)]}, "rotor": {"attachment": [key(0, name=None)]}}
    for k in range(len(fires)):
        o = k * 3
        idle_bones[f"fire_{k}"] = {"scale": [key(0, x=1, y=1), key(5 + o % 5, x=0.9, y=1.15), key(12, x=1.05, y=0.92),
                                             key(18 + o % 4, x=0.95, y=1.12), key(30, x=1, y=1)]}
        idle_bones[f"smoke_{k}"] = {"translate": [key(0, x=0, y=30), key(30, x=30, y=-60)],
                                    "scale": [key(0, x=0.6, y=0.6), key(30, x=1.5, y=1.5)]}
        idle_slots[f"fire_{k}"] = {"attachment": [key(0, name="fire")]}
        idle_slots[f"smoke_{k}"] = {"attachment": [key(0, name="smoke")]}
    idle = {"frames": 30, "bones": idle_bones, "slots": idle_slots}
    write_skeleton("spr_helicopter_destroy_shelter_anim", sheet,
                   "The shelter's destruction: backdrop, shelter pieces, the boss, bombs, blasts, fire.",
                   bones, slots, {"action": action, "idle": idle}, sprite=True)


# --- sprites ------------------------------------------------------------------------------

def make_sprites():
    out = SpriteFolder(os.path.join(ROOT, "art", "sprites", "combat"), group="Default")
    out.sprite("spr_helicopter_bomb", 56, 72,
               f'<path d="M28 6 L40 18 H16 Z" fill="{METAL_SH}" {stroke(3)}/>'
               f'<rect x="18" y="12" width="20" height="10" fill="{METAL}" {stroke(3)}/>'
               f'<ellipse cx="28" cy="42" rx="20" ry="25" fill="{RUBBER}" {stroke(LW)}/>'
               f'<path d="M12 40 Q28 48 44 40" stroke="{STOP}" stroke-width="5" fill="none"/>'
               f'<circle cx="21" cy="32" r="5" fill="{RUBBER_HI}"/>',
               {"origin": "center"})
    out.sprite("spr_helicopter_rocket", 96, 30,
               f'<path d="M6 6 L20 10 V20 L6 24 Z" fill="{STOP_SH}" {stroke(3)}/>'
               f'<path d="M16 8 H70 Q90 8 92 15 Q90 22 70 22 H16 Z" fill="{METAL}" {stroke(LW)}/>'
               f'<path d="M70 8 Q90 8 92 15 Q90 22 70 22 Z" fill="{STOP}" {stroke(3)}/>'
               f'<path d="M24 12 H64" stroke="{METAL_HI}" stroke-width="3" stroke-linecap="round"/>',
               {"origin": "center"})
    out.sprite("spr_helicopter_marker", 104, 80,
               f'<path d="M22 10 A30 30 0 1 0 22 70 L30 62 A22 22 0 1 1 30 18 Z" fill="{STOP}" {stroke(3)}/>'
               f'<path d="M68 24 L98 40 L68 56 Z" fill="{STOP}" {stroke(LW)}/>',
               {"origin": [40, 40]})
    out.sprite("spr_helicopter_mark_enemy", 64, 64,
               f'<circle cx="32" cy="32" r="27" fill="{STOP}" {stroke(LW)}/>'
               f'<circle cx="32" cy="32" r="20" fill="{STOP_SH}"/>'
               f'<g transform="translate(33 35)">'
               f'<path d="M-18 -2 L-6 -4 V2 L-18 1 Z M-6 -8 Q2 -12 10 -8 Q16 -2 12 6 Q4 10 -6 6 Z" fill="{WHITE}"/>'
               f'<path d="M-14 -14 H16 M1 -14 V-9 M-8 10 H10" stroke="{WHITE}" stroke-width="3" '
               f'stroke-linecap="round"/></g>',
               {"origin": "center"})
    out.sprite("spr_white_box_center_top", 6, 10, f'<rect width="6" height="10" fill="{WHITE}"/>',
               {"origin": [3, 0]})


def main():
    make_bomb_hatch()
    make_rocket_hatch()
    make_shelter_destruction()
    make_sprites()


if __name__ == "__main__":
    main()
