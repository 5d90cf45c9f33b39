#!/usr/bin/env python3
"""Writes the jump and fire buttons' skeletons (data/skeletons/jump_button.json and
fire_button.json) and the pictures of their parts (art/buttons/*_parts.svg). Run again after a
change and commit all four.

    python3 tools/skeletons/make_button_skeletons.py

The skeletons are built at half the size the buttons show: the game draws them at twice the
button's scale. Their parts are painted at full size, so the doubled drawing stays sharp; each
attachment is half its region. Bone space is y-down, in half-size pixels, with the root at the
bottom centre of the button (where the touch sprite has its origin).

Animation "down" is the press going in, one key per game frame of the button's `anim_frame`:
the cap sinks and squashes onto its rim, the rim flattens, a halo swells, and the icon reacts
(the jump arrow coils and springs up with two sparks; the fire crosshair turns and locks on).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "common"))
sys.path.insert(0, os.path.join(HERE, "..", "artgen"))
from svgkit import (ACT_HI, GO, GO_HI, GO_SH, INK, LINE as LW, STOP, STOP_HI, STOP_SH, WHITE, arc,  # noqa: E402
                    svg, write_json, write_text)
# Placed where the race buttons stand, so these buttons match their neighbours.
from make_race_sprites import BOTTOM_ROW_ORIGIN  # noqa: E402

R = 80        # the cap's radius, full size
LIP = 6       # how far the dark lip shows under the cap
GAP = 4       # between cells of the parts picture


class Sheet:
    """Cells laid out left to right; each part is drawn around its cell's centre."""

    def __init__(self):
        self.x = 0
        self.h = 0
        self.body = []
        self.regions = {}

    def add(self, name, w, h, draw):
        cx, cy = self.x + w / 2, h / 2
        self.body.append(f'<g transform="translate({cx} {cy})">{draw}</g>')
        self.regions[name] = {"page": 0, "x": self.x, "y": 0, "w": w, "h": h}
        self.x += w + GAP
        self.h = max(self.h, h)

    def svg(self, note):
        w = self.x - GAP
        return svg(w, self.h, f"<!-- {note} -->\n" + "\n".join(self.body))


def cap_parts(sheet, base, shade, hi):
    """The lip under the cap, the cap with its highlight and shade band, and the halo."""
    size = 2 * R + LW + 4
    sheet.add("rim", size, size,
              f'<circle r="{R}" fill="{shade}" stroke="{INK}" stroke-width="{LW}"/>')
    sheet.add("cap", size, size,
              f'<circle r="{R}" fill="{base}" stroke="{INK}" stroke-width="{LW}"/>'
              f'<path d="{arc(0, 0, R * 0.8, -20, -75)}" fill="none" stroke="{shade}" '
              f'stroke-width="{R * 0.1:.1f}" stroke-linecap="round" opacity="0.7"/>'
              f'<path d="{arc(0, 0, R * 0.74, 170, 100)}" fill="none" stroke="{hi}" '
              f'stroke-width="{R * 0.13:.1f}" stroke-linecap="round"/>')
    g = R + 14
    sheet.add("glow", 2 * g, 2 * g,
              f'<circle r="{g - 7}" fill="none" stroke="{WHITE}" stroke-width="12" opacity="0.8"/>'
              f'<circle r="{g - 7}" fill="none" stroke="{ACT_HI}" stroke-width="5"/>')


def spark():
    s = 16
    return (f'<path d="M0 {-s} Q2 -2 {s} 0 Q2 2 0 {s} Q-2 2 {-s} 0 Q-2 -2 0 {-s} Z" '
            f'fill="{WHITE}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>')


def key(frame, **values):
    return {"frame": frame, **values}


def attachment(region, x=0, y=0):
    r = region
    return {"region": r["name"], "x": x, "y": y, "width": r["w"] / 2, "height": r["h"] / 2}


def skeleton(sheet, page, bones, slots, anim):
    regions = sheet.regions
    skin = {}
    for slot in slots:
        name, bone, region, x, y = slot
        reg = dict(regions[region], name=region)
        skin[name] = {region: attachment(reg, x, y)}
    return {
        "pages": [{"image": page}],
        "regions": regions,
        "bones": bones,
        "slots": [{"name": s[0], "bone": s[1], "attachment": s[2]} for s in slots],
        "skins": {"default": skin},
        "animations": {"down": anim},
    }


# Half-size layout shared by both buttons: the root is the touch sprite's origin and the cap's
# centre sits where the sprite has it (100 px down its frame), the lip 3 below it; the rim and the
# cap squash about their bottom edges, which sit on the bone.
H = R / 2
CENTRE = -(BOTTOM_ROW_ORIGIN[1] - 100) // 2
SHARED_BONES = [
    {"name": "root"},
    {"name": "base", "parent": "root", "x": 0, "y": CENTRE},
    {"name": "glow", "parent": "base"},
    {"name": "rim", "parent": "base", "x": 0, "y": LIP / 2 + H},
    {"name": "cap", "parent": "base", "x": 0, "y": H},
]
SHARED_SLOTS = [
    ("glow", "glow", "glow", 0, 0),
    ("rim", "rim", "rim", 0, -H),
    ("cap", "cap", "cap", 0, -H),
]


def press(last):
    """The cap's and rim's keys over frames 0..last; the halo shows from the second frame."""
    mid = last // 2
    return {
        "bones": {
            "cap": {"translate": [key(0, x=0, y=0), key(mid, x=0, y=2), key(last, x=0, y=2.5)],
                    "scale": [key(0, x=1, y=1), key(mid, x=1.03, y=0.95), key(last, x=1.02, y=0.96)]},
            "rim": {"scale": [key(0, x=1, y=1), key(last, x=1.03, y=0.94)]},
            "glow": {"scale": [key(0, x=0.92, y=0.92), key(last, x=1.06, y=1.06)]},
        },
        "slots": {"glow": {"attachment": [key(0, name=None), key(2, name="glow")]}},
    }


def make_jump():
    sheet = Sheet()
    cap_parts(sheet, GO, GO_SH, GO_HI)
    # The arrow around its box's centre (full-size points relative to the cap's centre).
    pts = [(0, -44), (38, 4), (16, 4), (16, 38), (-16, 38), (-16, 4), (-38, 4)]
    d = "M" + " L".join(f"{x} {y + 3}" for x, y in pts) + " Z"
    sheet.add("arrow", 84, 92,
              f'<path d="{d}" fill="{WHITE}" stroke="{INK}" stroke-width="{LW}" stroke-linejoin="round"/>')
    sheet.add("spark", 40, 40, spark())
    last = 8
    # The arrow coils about its foot (19 below the cap's centre) and then springs up.
    bones = SHARED_BONES + [
        {"name": "arrow", "parent": "cap", "x": 0, "y": -H + 19},
        {"name": "spark_left", "parent": "base", "x": -22, "y": -27},
        {"name": "spark_right", "parent": "base", "x": 24, "y": -17},
    ]
    slots = SHARED_SLOTS + [
        ("arrow", "arrow", "arrow", 0, -20.5),
        ("spark_left", "spark_left", "spark", 0, 0),
        ("spark_right", "spark_right", "spark", 0, 0),
    ]
    anim = press(last)
    anim["frames"] = last + 1
    anim["bones"]["arrow"] = {
        "translate": [key(0, x=0, y=0), key(4, x=0, y=1), key(last, x=0, y=-4)],
        "scale": [key(0, x=1, y=1), key(4, x=1.14, y=0.78), key(last, x=0.94, y=1.12)],
    }
    for side, dx in (("spark_left", -4), ("spark_right", 4)):
        anim["bones"][side] = {
            "rotate": [key(5, angle=0), key(last, angle=-40 if dx > 0 else 40)],
            "scale": [key(5, x=0.5, y=0.5), key(last, x=1.1, y=1.1)],
            "translate": [key(5, x=0, y=0), key(last, x=dx, y=-4)],
        }
        anim["slots"][side] = {"attachment": [key(0, name=None), key(5, name="spark")]}
    return sheet, skeleton(sheet, "jump_button_parts.png", bones, slots, anim)


def make_fire():
    sheet = Sheet()
    cap_parts(sheet, STOP, STOP_SH, STOP_HI)
    # The crosshair: white ring and cross with the ink outline painted behind them.
    ring, arm, w = 40, 56, 10
    lines = f"M0 {-arm} L0 {arm} M{-arm} 0 L{arm} 0"
    sheet.add("crosshair", 2 * arm + w + 2 * LW, 2 * arm + w + 2 * LW,
              f'<circle r="{ring}" fill="none" stroke="{INK}" stroke-width="{w + 2 * LW}"/>'
              f'<path d="{lines}" stroke="{INK}" stroke-width="{w + 2 * LW}" stroke-linecap="round"/>'
              f'<circle r="{ring}" fill="none" stroke="{WHITE}" stroke-width="{w}"/>'
              f'<path d="{lines}" stroke="{WHITE}" stroke-width="{w}" stroke-linecap="round"/>')
    sheet.add("dot", 28, 28,
              f'<circle r="9" fill="{ACT_HI}" stroke="{INK}" stroke-width="{LW}"/>')
    last = 7
    bones = SHARED_BONES + [
        {"name": "crosshair", "parent": "cap", "x": 0, "y": -H},
        {"name": "dot", "parent": "cap", "x": 0, "y": -H},
    ]
    slots = SHARED_SLOTS + [
        ("crosshair", "crosshair", "crosshair", 0, 0),
        ("dot", "dot", "dot", 0, 0),
    ]
    anim = press(last)
    anim["frames"] = last + 1
    # The sight turns an eighth and tightens, overshooting a little, while the bead appears.
    anim["bones"]["crosshair"] = {
        "rotate": [key(0, angle=0), key(5, angle=-50), key(last, angle=-45)],
        "scale": [key(0, x=1, y=1), key(4, x=0.84, y=0.84), key(last, x=0.9, y=0.9)],
    }
    anim["bones"]["dot"] = {"scale": [key(2, x=0.3, y=0.3), key(5, x=1.25, y=1.25), key(last, x=1, y=1)]}
    anim["slots"]["dot"] = {"attachment": [key(0, name=None), key(2, name="dot")]}
    return sheet, skeleton(sheet, "fire_button_parts.png", bones, slots, anim)


def main():
    for name, make, note in (("jump_button", make_jump, "The jump button's parts: lip, cap, halo, arrow, spark."),
                             ("fire_button", make_fire, "The fire button's parts: lip, cap, halo, crosshair, bead.")):
        sheet, skel = make()
        write_text(os.path.join(ROOT, "art", "buttons", name + "_parts.svg"), sheet.svg(note))
        write_json(os.path.join(ROOT, "data", "skeletons", name + ".json"), skel, indent=1)


if __name__ == "__main__":
    main()
