#!/usr/bin/env python3
"""Writes the explosion's skeleton (data/skeletons/skel_explosion.json) and the picture of its
parts (art/effects/skel_explosion_parts.svg). Run again after a change and commit both.

    python3 tools/skeletons/make_explosion_skeleton.py

Two animations of 30 frames, "blow" (a round fireball with a shock ring) and "blow2" (a taller
burst with a double flash); the one-shot effect picks one at random and turns it every way.
At scale 1 the fireball is about 260 px across; obstacles blow up at 1.1 to 1.9. Bone space is
y-down around the blast point. Puffs turn from fire to smoke and shrink away, so the effect
ends empty without fading.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from make_button_skeletons import Sheet, key  # noqa: E402
from svgkit import (ACT, ACT_HI, ACT_SH, ASPHALT, ASPHALT_HI, GOLD, GOLD_HI, GOLD_SH, INK, LINE as LW,  # noqa: E402
                    METAL, WHITE, write_json, write_text)

SMOKE, SMOKE_SH, SMOKE_HI = ASPHALT_HI, ASPHALT, METAL
FRAMES = 30


def puff(r, base, shade, hi, core=None):
    body = (f'<circle r="{r}" fill="{base}" stroke="{INK}" stroke-width="{LW}"/>'
            f'<circle cx="{r * 0.18:.1f}" cy="{r * 0.18:.1f}" r="{r * 0.72:.1f}" fill="{shade}" opacity="0.55"/>')
    if core:
        body += f'<circle cx="-{r * 0.12:.1f}" cy="-{r * 0.12:.1f}" r="{r * 0.5:.1f}" fill="{core}"/>'
    body += f'<circle cx="-{r * 0.38:.1f}" cy="-{r * 0.4:.1f}" r="{r * 0.16:.1f}" fill="{hi}"/>'
    return body


def star(r, points, inner, fill, stroke=True):
    p = []
    for k in range(points * 2):
        a = math.pi * k / points
        rr = r if k % 2 == 0 else r * inner
        p.append(f"{rr * math.cos(a):.1f},{rr * math.sin(a):.1f}")
    s = f' stroke="{INK}" stroke-width="{LW}" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{" ".join(p)}" fill="{fill}"{s}/>'


def parts():
    sheet = Sheet()
    sheet.add("fire", 100, 100, puff(44, ACT, ACT_SH, ACT_HI, core=GOLD))
    sheet.add("fire_hot", 100, 100, puff(44, GOLD, GOLD_SH, WHITE, core=GOLD_HI))
    sheet.add("smoke", 100, 100, puff(44, SMOKE, SMOKE_SH, SMOKE_HI))
    sheet.add("flash", 140, 140, star(66, 8, 0.45, GOLD_HI) + star(40, 8, 0.5, WHITE, stroke=False))
    sheet.add("ring", 140, 140, f'<circle r="60" fill="none" stroke="{WHITE}" stroke-width="10" opacity="0.9"/>')
    sheet.add("spark", 44, 20, f'<polygon points="-18,0 0,-7 20,0 0,7" fill="{GOLD}" stroke="{INK}" '
                               f'stroke-width="3" stroke-linejoin="round"/>')
    return sheet


def attachment(sheet, region):
    r = sheet.regions[region]
    return {"region": region, "x": 0, "y": 0, "width": r["w"], "height": r["h"]}


def layout(seed, puffs, tall):
    """Puff places (x, y, size) around the blast point and the sparks' directions."""
    rnd = random.Random(seed)
    out = []
    for k in range(puffs):
        a = 2 * math.pi * k / puffs + rnd.uniform(-0.3, 0.3)
        d = rnd.uniform(30, 62)
        out.append((d * math.cos(a), d * math.sin(a) * (1.3 if tall and math.sin(a) < 0 else 0.85),
                    rnd.uniform(0.85, 1.2)))
    sparks = [rnd.uniform(0, 360) for _ in range(8)]
    return out, sparks


def animation(seed, puffs, tall, ring):
    places, sparks = layout(seed, puffs, tall)
    bones, slots = {}, {}
    for k, (x, y, s) in enumerate(places):
        name = f"puff_{k}"
        t0 = k % 3  # puffs do not all start at once
        rise = -50 if tall else -30
        bones[name] = {
            "translate": [key(0, x=0, y=0), key(t0, x=x * 0.3, y=y * 0.3), key(10, x=x, y=y),
                          key(FRAMES - 1, x=x * 1.2, y=y + rise)],
            "scale": [key(0, x=0.1, y=0.1), key(t0 + 1, x=0.4 * s, y=0.4 * s), key(9, x=1.2 * s, y=1.2 * s),
                      key(18, x=1.35 * s, y=1.35 * s), key(FRAMES - 1, x=0.05, y=0.05)],
        }
        slots[name] = {"attachment": [key(0, name=None), key(t0, name="fire_hot"), key(4 + t0, name="fire"),
                                      key(15 + t0, name="smoke"), key(FRAMES - 1, name=None)]}
    bones["core"] = {"scale": [key(0, x=0.3, y=0.3), key(6, x=1.5, y=1.5), key(14, x=0.6, y=0.6)]}
    slots["core"] = {"attachment": [key(0, name="fire_hot"), key(8, name="fire"), key(14, name=None)]}
    flash = [key(0, x=0.5, y=0.5), key(3, x=1.6, y=1.6), key(6, x=0.8, y=0.8)]
    flash_keys = [key(0, name="flash"), key(6, name=None)]
    if not ring:
        flash += [key(8, x=0.4, y=0.4), key(10, x=1.3, y=1.3), key(13, x=0.6, y=0.6)]
        flash_keys = [key(0, name="flash"), key(6, name=None), key(8, name="flash"), key(13, name=None)]
    bones["flash"] = {"scale": flash, "rotate": [key(0, angle=0), key(13, angle=40)]}
    slots["flash"] = {"attachment": flash_keys}
    if ring:
        bones["ring"] = {"scale": [key(0, x=0.4, y=0.4), key(9, x=2.3, y=2.3)]}
        slots["ring"] = {"attachment": [key(0, name="ring"), key(9, name=None)]}
    else:
        slots["ring"] = {"attachment": [key(0, name=None)]}
    for k, a in enumerate(sparks):
        name = f"spark_{k}"
        d = 150 + 40 * (k % 3)
        dx, dy = d * math.cos(math.radians(a)), -d * math.sin(math.radians(a))
        bones[name] = {
            "rotate": [key(0, angle=a)],
            "translate": [key(0, x=0, y=0), key(14, x=dx, y=dy + (30 if tall else 15))],
            "scale": [key(0, x=1.2, y=1.2), key(14, x=0.3, y=0.3)],
        }
        slots[name] = {"attachment": [key(0, name="spark"), key(15, name=None)]}
    return {"frames": FRAMES, "bones": bones, "slots": slots}


def skeleton(sheet):
    puffs = 7
    bones = [{"name": "root"}]
    slot_list = []
    for k in range(puffs):
        bones.append({"name": f"puff_{k}", "parent": "root"})
        slot_list.append((f"puff_{k}", "fire"))
    for name, region in (("core", "fire_hot"), ("flash", "flash"), ("ring", "ring")):
        bones.append({"name": name, "parent": "root"})
        slot_list.append((name, region))
    for k in range(8):
        bones.append({"name": f"spark_{k}", "parent": "root"})
        slot_list.append((f"spark_{k}", "spark"))
    skin = {}
    for slot, _ in slot_list:
        # Every slot may show any part; the animations pick.
        skin[slot] = {r: attachment(sheet, r) for r in sheet.regions}
    return {
        "pages": [{"image": "skel_explosion_parts.png"}],
        "regions": sheet.regions,
        "bones": bones,
        "slots": [{"name": s, "bone": s} for s, _ in slot_list],
        "skins": {"default": skin},
        "animations": {"blow": animation(5, puffs, False, True), "blow2": animation(11, puffs, True, False)},
    }


def main():
    sheet = parts()
    write_text(os.path.join(ROOT, "art", "effects", "skel_explosion_parts.svg"),
               sheet.svg("The explosion's parts: fire, hot fire, smoke, flash, ring, spark."))
    write_json(os.path.join(ROOT, "data", "skeletons", "skel_explosion.json"), skeleton(sheet), indent=1)


if __name__ == "__main__":
    main()
