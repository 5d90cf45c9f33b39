#!/usr/bin/env python3
"""Writes the enemy robot's skeleton (data/skeletons/spr_enemy_robot_anim.json) and the sprites
of its physical legs (art/sprites/robot_enemy/spr_robot_leg_*). Run again after the robot's
breakable drawing changes (tools/breakart/) and commit the outputs.

    python3 tools/skeletons/make_robot_skeleton.py

The skeleton is built from the very pieces the robot breaks into (its rows in
data/break_apart.json, each piece sprite a page of its own), so the debris is what was on
screen. Bone space is y-down with the root on the soles; the drawing faces left. Bones the game
reads: "side2" and "back2" (where the legs hang in "atack_1" and "atack_2"), "back30" (its
angle turns the legs). In the attacks the drawn legs give way to the physical ones and the body
drops onto the panel it clings to; each strike of the arm raises the event "hit".

The physical legs are drawn at 0.6 while the robot stands at about 0.65, so their sprites are the
robot's own leg pieces at 0.65 / 0.6; the upper leg hangs from its origin (the hip) and carries
the lower leg at (4, 58), the knee.
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from svgkit import INK, SpriteFolder, write_json  # noqa: E402

NAME = "spr_enemy_robot_anim"
PARTS = os.path.join(ROOT, "art", "sprites", "breakable_parts")
LEGS = SpriteFolder(os.path.join(ROOT, "art", "sprites", "robot_enemy"), "ObstaklesParts")
K = 0.46           # the breakable drawing's size against its first sketch (draw_breakables.py)
HIP = 250 * K      # the hip above the soles
LEG_SHRINK = 0.65 / 0.6
KNEE = (4, 58)     # where the game joints the lower leg, in upper-leg sprite pixels

VIEWBOX = re.compile(r'viewBox="(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)"')


def piece(name):
    """(width, height, origin x, origin y, inner svg) of a piece sprite."""
    with open(os.path.join(PARTS, name + ".svg")) as f:
        text = f.read()
    vx, vy, w, h = (float(v) for v in VIEWBOX.search(text).groups())
    inner = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    return w, h, -vx, -vy, inner


def rows():
    with open(os.path.join(ROOT, "data", "break_apart.json")) as f:
        table = json.load(f)
    return [(r[0], r[1], r[2]) for r in table[NAME]]


# Each piece row by its index in the table: (slot, bone). Offsets come from the table.
# Legs: thigh, shin, foot, knee cap per side; then the six body plates, the head, the arms,
# the shoulders, the gun and the antenna light.
def layout(table):
    names = [r[0] for r in table]
    slots = []
    for side, base in (("l", 0), ("r", 4)):
        slots += [(f"thigh_{side}", f"thigh_{side}", base), (f"shin_{side}", f"shin_{side}", base + 1),
                  (f"foot_{side}", f"shin_{side}", base + 2), (f"knee_{side}", f"shin_{side}", base + 3)]
    for k in range(6):
        slots.append((f"plate_{k}", "body", 8 + k))
    slots += [("head", "neck", 14), ("arm_l", "shoulder_l", 15), ("arm_r", "shoulder_r", 16),
              ("shoulder_l", "shoulder_l", 17), ("shoulder_r", "shoulder_r", 18), ("gun", "shoulder_r", 19),
              ("antenna", "neck", 20)]
    assert len(names) == 21, names
    return slots


BONES = [(name, parent, x * K, y * K, r) for name, parent, x, y, r in [
    ("root", None, 0, 0, 0),
    ("body", "root", 0, -250, 0),
    ("back30", "body", 0, 0, 90),
    ("side2", "body", 0, 10, 0),
    ("back2", "body", 0, 10, 0),
    ("thigh_l", "body", -60, 10, 0),
    ("shin_l", "thigh_l", 0, 100, 0),
    ("thigh_r", "body", 60, 10, 0),
    ("shin_r", "thigh_r", 0, 100, 0),
    ("neck", "body", 0, -120, 0),
    ("shoulder_l", "body", -112, -104, 0),
    ("shoulder_r", "body", 112, -104, 0),
]]
LEG_SLOTS = ["thigh_l", "shin_l", "foot_l", "knee_l", "thigh_r", "shin_r", "foot_r", "knee_r"]


def world_of(bone):
    """The setup-pose position of a bone in root space (no setup rotations above the leaves)."""
    by = {b[0]: b for b in BONES}
    x = y = 0
    while bone:
        _, parent, bx, by_, _ = by[bone]
        x += bx
        y += by_
        bone = parent
    return x, y


def key(frame, **v):
    return {"frame": frame, **v}


def rot(*pairs):
    return {"rotate": [key(f, angle=a) for f, a in pairs]}


def move(*triples):
    """Translations in the first sketch's pixels."""
    return {"translate": [key(f, x=round(x * K, 2), y=round(y * K, 2)) for f, x, y in triples]}


def merge(*parts):
    out = {}
    for p in parts:
        out.update(p)
    return out


def animations():
    hidden = {s: {"attachment": [key(0, name=None)]} for s in LEG_SLOTS}
    run = {
        "body": merge(move((0, 0, 0), (4, 0, -10), (8, 0, 0), (12, 0, -10), (16, 0, 0)), rot((0, 8), (16, 8))),
        "thigh_l": rot((0, -32), (8, 30), (16, -32)),
        "thigh_r": rot((0, 30), (8, -32), (16, 30)),
        "shin_l": rot((0, 10), (4, 50), (8, 20), (12, 5), (16, 10)),
        "shin_r": rot((0, 20), (4, 5), (8, 10), (12, 50), (16, 20)),
        "shoulder_l": rot((0, 28), (8, -28), (16, 28)),
        "shoulder_r": rot((0, -28), (8, 28), (16, -28)),
        "neck": rot((0, -3), (8, 3), (16, -3)),
    }
    fly = {
        "body": rot((0, 12), (8, 16), (16, 12)),
        "thigh_l": rot((0, -40), (8, -30), (16, -40)),
        "thigh_r": rot((0, -20), (8, -30), (16, -20)),
        "shin_l": rot((0, 70), (16, 70)),
        "shin_r": rot((0, 55), (16, 55)),
        "shoulder_l": rot((0, -120), (8, -135), (16, -120)),
        "shoulder_r": rot((0, 120), (8, 135), (16, 120)),
    }
    idle = {
        "body": move((0, 0, 0), (20, 0, -5), (40, 0, 0)),
        "shoulder_l": rot((0, 4), (20, -4), (40, 4)),
        "shoulder_r": rot((0, -4), (20, 4), (40, -4)),
        "neck": rot((0, -4), (20, 4), (40, -4)),
        "shin_l": rot((0, 0), (20, 4), (40, 0)),
        "shin_r": rot((0, 0), (20, 4), (40, 0)),
    }
    hang = {
        "body": rot((0, -4), (20, 4), (40, -4)),
        "shoulder_l": rot((0, 170), (20, 176), (40, 170)),
        "shoulder_r": rot((0, -170), (20, -176), (40, -170)),
        "thigh_l": rot((0, -8), (20, 8), (40, -8)),
        "thigh_r": rot((0, 6), (20, -6), (40, 6)),
        "shin_l": rot((0, 12), (20, 4), (40, 12)),
        "shin_r": rot((0, 4), (20, 12), (40, 4)),
        "neck": rot((0, 6), (20, -6), (40, 6)),
    }
    release = {
        "body": move((0, 0, 0), (10, 0, -20)),
        "shoulder_l": rot((0, 170), (10, 40)),
        "shoulder_r": rot((0, -170), (10, -40)),
        "thigh_l": rot((0, 0), (10, -45)),
        "thigh_r": rot((0, 0), (10, -35)),
        "shin_l": rot((0, 0), (10, 80)),
        "shin_r": rot((0, 0), (10, 70)),
    }
    fall = {
        "shoulder_l": rot((0, 140), (5, 165), (10, 140), (15, 165), (20, 140)),
        "shoulder_r": rot((0, -165), (5, -140), (10, -165), (15, -140), (20, -165)),
        "thigh_l": rot((0, -20), (10, -28), (20, -20)),
        "thigh_r": rot((0, 22), (10, 28), (20, 22)),
        "shin_l": rot((0, 25), (20, 25)),
        "shin_r": rot((0, 35), (20, 35)),
    }
    land = {
        "body": move((0, 0, 0), (4, 0, 45), (12, 0, 0)),
        "thigh_l": rot((0, 0), (4, -40), (12, 0)),
        "thigh_r": rot((0, 0), (4, -34), (12, 0)),
        "shin_l": rot((0, 0), (4, 80), (12, 0)),
        "shin_r": rot((0, 0), (4, 70), (12, 0)),
        "shoulder_l": rot((0, 60), (4, -25), (12, 0)),
        "shoulder_r": rot((0, -60), (4, 25), (12, 0)),
    }

    def attack(striker, holder, sign, hits):
        # The body sits down onto the panel it clings to; one arm grips, the other hammers.
        up, down = 165 * sign, 15 * sign
        keys = [(0, down)]
        for h in hits:
            keys += [(h - 5, up), (h, down)]
        keys.append((24, down))
        return {
            "bones": {
                "body": merge(move((0, 0, 200), (24, 0, 200)), rot((0, 6), (12, 2), (24, 6))),
                striker: rot(*keys),
                holder: rot((0, 40 * -sign), (12, 46 * -sign), (24, 40 * -sign)),
                "neck": rot((0, 8), (12, -4), (24, 8)),
            },
            "slots": hidden,
            "events": [key(h, name="hit") for h in hits],
        }

    out = {}
    for name, frames, bones in (("idle", 40, idle), ("hang", 40, hang), ("release", 10, release), ("fall", 20, fall),
                                ("land", 12, land), ("run", 16, run), ("fly", 16, fly)):
        out[name] = {"frames": frames, "bones": bones}
    out["atack_1"] = dict(attack("shoulder_l", "shoulder_r", -1, [10, 20]), frames=24)
    out["atack_2"] = dict(attack("shoulder_r", "shoulder_l", 1, [8, 18]), frames=24)
    return out


def skeleton():
    table = rows()
    pages, page_of, regions = [], {}, {}
    for name, _, _ in table:
        if name in page_of:
            continue
        w, h, _, _, _ = piece(name)
        page_of[name] = len(pages)
        pages.append({"sprite": name})
        regions[name] = {"page": page_of[name], "x": 0, "y": 0, "w": w, "h": h}
    slots, skin = [], {}
    for slot, bone, k in layout(table):
        name, px, py = table[k]
        w, h, ox, oy, _ = piece(name)
        bx, by = world_of(bone)
        skin[slot] = {name: {"region": name, "x": px - bx + w / 2 - ox, "y": py - by + h / 2 - oy,
                             "width": w, "height": h}}
        slots.append({"name": slot, "bone": bone, "attachment": name})
    bones = []
    for name, parent, x, y, r in BONES:
        b = {"name": name}
        if parent:
            b.update(parent=parent, x=x, y=y)
        if r:
            b["rotation"] = r
        bones.append(b)
    return {"pages": pages, "regions": regions, "bones": bones, "slots": slots,
            "skins": {"default": skin}, "animations": animations()}


def legs():
    table = rows()
    k = LEG_SHRINK
    thigh, shin, foot, cap = (piece(table[i][0]) for i in range(4))
    # Upper leg: the thigh hanging from the hip, its origin 5 px below the top.
    tw, th = thigh[0] * k, thigh[1] * k
    body = f'<g transform="translate({tw / 2:.2f} 0) scale({k:.4f}) translate(0 {thigh[1] / 2:.2f})">{thigh[4]}</g>'
    LEGS.sprite("spr_robot_leg_1", round(tw), round(th), body, {"origin": [round(tw / 2), 5]})
    # What the game measures the upper leg's body by: hip to knee, a touch narrower.
    cw, ch = round(tw * 0.7), KNEE[1] + 10
    LEGS.sprite("spr_robot_leg_1_collision", cw, ch,
                f'<rect x="0" y="0" width="{cw}" height="{ch}" fill="{INK}" opacity="0.5"/>',
                {"origin": [cw // 2, 5]})
    # Lower leg: knee cap on its origin (the knee), the shin below, the foot at the bottom.
    ox, oy = 45 * K * k, 18 * K * k
    parts = [(shin, 0, 50), (foot, 10, 124), (cap, 0, 2)]
    inner = "".join(f'<g transform="translate({ox + x * K * k:.2f} {oy + y * K * k:.2f}) scale({k:.4f})">{p[4]}</g>'
                    for p, x, y in parts)
    w, h = round(112 * K * k), round(166 * K * k)
    LEGS.sprite("spr_robot_leg_2", w, h, inner, {"origin": [round(ox), round(oy)]})


def main():
    write_json(os.path.join(ROOT, "data", "skeletons", NAME + ".json"), skeleton(), indent=1)
    legs()
    return 0


if __name__ == "__main__":
    sys.exit(main())
