#!/usr/bin/env python3
"""Splits the gun drawings art/guns/KIND.svg into the sprites the guns are composed of and the
gun art tables, so that the tables always agree with the art.

    python3 tools/gunart/split_guns.py [--check]

A gun drawing shows the gun at each level 0..5 side by side, drawn in gun art pixels around
the gun's origin (its mount point). It holds one <g id="level_N"> per level (a transform on
it only spreads the sheet out; rows are read in the level's own coordinates). In a level, in
drawing order:

  <g id="SPRITE" data-pivot="x,y" data-layer="L">   draws a picture for the first time; its
                                                     origin is the pivot
  <use href="#SPRITE" x="dx" y="dy"/>               the same picture again, moved by (dx, dy)

Every row of a level is one table row [SPRITE, x, y(, layer)] with (x, y) the picture's
origin from the gun's origin. The rocket launcher is one picture and has no layers; in the
others a level lists its rows by layer, lowest first, so the sheet looks as the composed gun.

Writes art/sprites/guns/KIND/SPRITE.svg and .json and data/gun_tables.json.
With --check it writes nothing and fails when a committed output differs from a fresh split.
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.dont_write_bytecode = True  # no cache files beside the car cutter
sys.path.insert(0, os.path.join(HERE, "..", "carart"))
from split_cars import NS, XLINK, ArtError, clip_boxes, num, pair, sprite_files, sync, tag  # noqa: E402

# Kind, whether its rows carry a layer, and the layers it may use.
KINDS = [("machine_gun", (-1, 0, 1, 2)), ("rocket_gun", None), ("electro_gun", (0, 1))]
LEVELS = 6


def split_gun(path, layers):
    root = ET.parse(path).getroot()
    clips = clip_boxes(root)
    groups = {g.get("id"): g for g in root if tag(g) == "g"}
    files, pivots, layer_of, table = {}, {}, {}, {}
    for level in range(LEVELS):
        g = groups.get(f"level_{level}")
        if g is None:
            raise ArtError(f"no group \"level_{level}\"")
        rows = []
        for e in g:
            t = tag(e)
            if t == "use":
                name = (e.get("href") or e.get(XLINK) or "").lstrip("#")
                if name not in pivots:
                    raise ArtError(f"level {level}: <use> of {name}: no earlier row draws it")
                p = pivots[name]
                x, y = num(p[0] + float(e.get("x", 0))), num(p[1] + float(e.get("y", 0)))
            elif t == "g":
                name = e.get("id")
                if name in pivots:
                    raise ArtError(f"{name}: drawn twice; repeat a picture with <use>")
                p = pair(e.get("data-pivot"))
                pivots[name] = p
                files[name] = sprite_files(name, e, p, clips, group="Weapons")
                if layers is not None:
                    layer_of[name] = int(e.get("data-layer", 0))
                    if layer_of[name] not in layers:
                        raise ArtError(f"{name}: layer {layer_of[name]} is not one of {list(layers)}")
                x, y = p
            else:
                raise ArtError(f"level {level}: <{t}>: only groups and <use> stand for rows")
            row = [name, x, y]
            if layers is not None:
                if rows and layer_of[name] < rows[-1][3]:
                    raise ArtError(f"level {level}: {name} on layer {layer_of[name]} comes after layer {rows[-1][3]}")
                row.append(layer_of[name])
            rows.append(row)
        table[str(level)] = rows
    return table, files


def outputs(root_dir):
    tables, files = {}, {}
    for kind, layers in KINDS:
        path = os.path.join(root_dir, "art", "guns", f"{kind}.svg")
        try:
            tables[kind], gun_files = split_gun(path, layers)
        except (ArtError, KeyError, ValueError, TypeError, AttributeError, OSError, ET.ParseError) as err:
            raise SystemExit(f"{path}: {err}")
        for name, (svg, entry) in gun_files.items():
            base = os.path.join(root_dir, "art", "sprites", "guns", kind, name)
            files[base + ".svg"] = svg
            files[base + ".json"] = entry
    files[os.path.join(root_dir, "data", "gun_tables.json")] = json.dumps(tables, indent=1) + "\n"
    return files


def main():
    folders = [os.path.join(ROOT, "art", "sprites", "guns", kind) for kind, _ in KINDS]
    return sync(ROOT, outputs(ROOT), folders, "--check" in sys.argv[1:], "art/guns",
                "tools/gunart/split_guns.py")


if __name__ == "__main__":
    sys.exit(main())
