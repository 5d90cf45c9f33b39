#!/usr/bin/env python3
"""Splits the car drawings art/cars/car_N.svg into the sprites the game draws and the car
assembly tables it builds the truck from, so that the tables always agree with the art.

    python3 tools/carart/split_cars.py [--check]

A car drawing is drawn in car art pixels around the car origin and holds three groups:

  rows    one <g id="SPRITE" data-pivot="x,y"> per body row, in drawing order. The frame
          picture has data-frame="1"; a panel has data-region (0 back, 1 center, 2 front) and
          data-factor (the share of health it can lose before it falls off) when it can break,
          and data-indicator (1 front bumper, 3 hood, 4 trunk, 5 door). A <use href="#SPRITE"
          x="dx" y="dy" data-row="1"/> repeats an earlier row's picture at another place.
  plates  one <g id="SPRITE" data-plate-for="PANEL" data-level="L" data-pivot="x,y"> per armour
          plate; data-repeat="2" lists the plate twice.
  layout  hidden markers: wheel_back, wheel_front, wheel_middle, driver, gun_0..2, smoke_0..2,
          exhaust, sparks, shadow (data-scale), rolldown_<name> (data-flag) and the hull polygons
          hull_0 and hull_1; the root carries data-size and data-garage.

Writes art/sprites/cars/car_N/SPRITE.svg and .json (origin at the pivot) and data/car_tables.json.
With --check it writes nothing and fails when a committed output differs from a fresh split.
Only polygon, polyline, rect, circle, line and clipPath elements may draw a sprite.
"""
import json
import math
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CARS = [1, 2, 3, 4]
NS = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}href"


class ArtError(Exception):
    pass


def num(text):
    v = float(text)
    return int(v) if v == int(v) else v


def pair(text):
    a, b = text.split(",")
    return [num(a), num(b)]


def points(text):
    return [pair(p) for p in text.split()]


def tag(e):
    return e.tag.replace(NS, "")


def element_box(e, clips):
    """Bounding box of what an element paints, stroke included, or None."""
    t = tag(e)
    if t in ("polygon", "polyline"):
        p = points(e.get("points"))
    elif t == "rect":
        x, y = float(e.get("x", 0)), float(e.get("y", 0))
        p = [[x, y], [x + float(e.get("width")), y + float(e.get("height"))]]
    elif t == "circle":
        cx, cy, r = float(e.get("cx", 0)), float(e.get("cy", 0)), float(e.get("r"))
        p = [[cx - r, cy - r], [cx + r, cy + r]]
    elif t == "line":
        p = [[float(e.get("x1")), float(e.get("y1"))], [float(e.get("x2")), float(e.get("y2"))]]
    elif t in ("clipPath", "title", "desc"):
        return None
    elif t == "g":
        return group_box(e, clips)
    else:
        raise ArtError(f"<{t}> cannot be measured; use polygon, polyline, rect, circle or line")
    stroke = e.get("stroke")
    w = float(e.get("stroke-width", 1)) / 2 if stroke and stroke != "none" else 0
    box = [min(q[0] for q in p) - w, min(q[1] for q in p) - w,
           max(q[0] for q in p) + w, max(q[1] for q in p) + w]
    clip = e.get("clip-path")
    if clip:
        cid = clip[len("url(#"):-1]
        if cid not in clips:
            raise ArtError(f"clip path {cid} is not defined")
        c = clips[cid]
        box = [max(box[0], c[0]), max(box[1], c[1]), min(box[2], c[2]), min(box[3], c[3])]
    return box


def group_box(g, clips):
    box = None
    for e in g:
        b = element_box(e, clips)
        if b is None:
            continue
        box = b if box is None else [min(box[0], b[0]), min(box[1], b[1]),
                                     max(box[2], b[2]), max(box[3], b[3])]
    return box


def clip_boxes(root):
    out = {}
    for c in root.iter(NS + "clipPath"):
        box = group_box(c, {})
        if box:
            out[c.get("id")] = box
    return out


def sprite_files(name, g, pivot, clips, group="cars"):
    box = group_box(g, clips)
    if box is None:
        raise ArtError(f"{name}: draws nothing")
    x0, y0 = math.floor(box[0]) - 1, math.floor(box[1]) - 1
    x1, y1 = math.ceil(box[2]) + 1, math.ceil(box[3]) + 1
    if not (x0 <= pivot[0] <= x1 and y0 <= pivot[1] <= y1):
        # The pivot may lie outside the picture (a plate hung off its panel); keep it whole.
        pass
    w, h = x1 - x0, y1 - y0
    ox, oy = pivot[0] - x0, pivot[1] - y0
    if ox != int(ox) or oy != int(oy):
        raise ArtError(f"{name}: the pivot must be on whole pixels")
    inner = "".join(ET.tostring(e, encoding="unicode") for e in g)
    inner = inner.replace(' xmlns:ns0="http://www.w3.org/2000/svg"', "").replace("ns0:", "")
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="{x0} {y0} {w} {h}">\n{inner}\n</svg>\n')
    entry = {"group": group, "origin": [int(ox), int(oy)], "mask": "rectangle"}
    return svg, json.dumps(entry) + "\n"


def split_car(n, path):
    tree = ET.parse(path)
    root = tree.getroot()
    clips = clip_boxes(root)
    groups = {g.get("id"): g for g in root if tag(g) == "g"}
    for need in ("rows", "plates", "layout"):
        if need not in groups:
            raise ArtError(f"no group \"{need}\"")
    files = {}
    body, regions, indicators, pivots = [], [], [], {}
    frame = None
    for e in groups["rows"]:
        t = tag(e)
        if t == "use":
            ref = (e.get("href") or e.get(XLINK) or "").lstrip("#")
            if ref not in pivots:
                raise ArtError(f"<use> of {ref}: no earlier row draws it")
            p = pivots[ref]
            body.append([ref, num(p[0] + float(e.get("x", 0))), num(p[1] + float(e.get("y", 0)))])
            continue
        if t != "g":
            raise ArtError(f"<{t}> in rows: only groups and <use> stand for rows")
        name = e.get("id")
        pivot = pair(e.get("data-pivot"))
        if name in pivots:
            raise ArtError(f"{name}: drawn twice; repeat a row with <use>")
        pivots[name] = pivot
        files[name] = sprite_files(name, e, pivot, clips)
        body.append([name, pivot[0], pivot[1]])
        if e.get("data-frame") == "1":
            if frame:
                raise ArtError("two frame pictures")
            frame = name
    if not frame:
        raise ArtError("no frame picture (data-frame=\"1\")")
    meta = {}
    for e in groups["rows"].iter(NS + "g"):
        if e.get("id") in pivots:
            meta[e.get("id")] = e
    breakable = []
    for name, x, y in body:
        if name == frame:
            continue
        e = meta[name]
        if e.get("data-region") is not None:
            region, factor = int(e.get("data-region")), num(e.get("data-factor"))
            if not (0 <= region <= 2 and factor < 0.96):
                raise ArtError(f"{name}: a breakable panel needs region 0..2 and a factor below 0.96")
            breakable.append((name, x, y))
        else:
            region, factor = 3, num(e.get("data-factor", 1))
            if factor < 0.96:
                raise ArtError(f"{name}: a static panel's factor must be 0.96 or more")
        regions.append([name, region, factor])
    ind_of = {}
    for name, x, y in body:
        e = meta.get(name)
        if e is not None and e.get("data-indicator") is not None:
            ind_of[name] = int(e.get("data-indicator"))
    for name, _, _ in breakable:
        if name not in ind_of:
            raise ArtError(f"{name}: a breakable panel needs data-indicator")
    for name, x, y in body:
        if name == frame:
            continue
        if name not in ind_of:
            # A static panel counts for nothing on the indicator; it takes its nearest
            # breakable neighbour's region so the table stays whole.
            near = min(breakable, key=lambda b: (b[1] - x) ** 2 + (b[2] - y) ** 2)
            ind_of[name] = ind_of[near[0]]
        indicators.append([name, ind_of[name]])

    plates = {str(lv): [] for lv in range(1, 6)}
    for g in groups["plates"]:
        name = g.get("id")
        panel = g.get("data-plate-for")
        if panel not in pivots or panel == frame:
            raise ArtError(f"{name}: plate for {panel}, which is not a panel")
        level = int(g.get("data-level"))
        if not 1 <= level <= 5:
            raise ArtError(f"{name}: level {level} outside 1..5")
        pivot = pair(g.get("data-pivot"))
        files[name] = sprite_files(name, g, pivot, clips)
        for _ in range(int(g.get("data-repeat", 1))):
            plates[str(level)].append([panel, name, pivot[0], pivot[1]])

    marks = {}
    for e in groups["layout"]:
        marks[e.get("id")] = e

    def mark(name):
        if name not in marks:
            raise ArtError(f"layout marker {name} is missing")
        e = marks[name]
        return [num(float(e.get("cx"))), num(float(e.get("cy")))]

    wheels = [mark("wheel_back"), mark("wheel_front")] + ([mark("wheel_middle")] if "wheel_middle" in marks else [])
    shadow = mark("shadow") + pair(marks["shadow"].get("data-scale"))
    rolldown = []
    for name in ("engine", "armor", "nitro", "gun", "wheel", "body"):
        e = marks.get("rolldown_" + name)
        if e is None:
            raise ArtError(f"layout marker rolldown_{name} is missing")
        rolldown.append(mark("rolldown_" + name) + [name, int(e.get("data-flag"))])
    hull = [points(marks[f"hull_{k}"].get("points")) for k in (0, 1)]
    table = {
        "frame": frame,
        "body": body,
        "regions": regions,
        "indicators": indicators,
        "plates": plates,
        "wheels": wheels,
        "driver": mark("driver"),
        "guns": [mark(f"gun_{k}") for k in range(3)],
        "shadow": shadow,
        "size": pair(root.get("data-size")),
        "garage": pair(root.get("data-garage")),
        "rolldown": rolldown,
        "hull": hull,
        "smoke": [mark(f"smoke_{k}") for k in range(3)],
        "exhaust": mark("exhaust"),
        "sparks": mark("sparks"),
    }
    return table, files


def outputs(root_dir):
    tables, files = {}, {}
    for n in CARS:
        path = os.path.join(root_dir, "art", "cars", f"car_{n}.svg")
        try:
            tables[str(n)], car_files = split_car(n, path)
        except (ArtError, KeyError, ValueError, TypeError, AttributeError) as err:
            raise SystemExit(f"{path}: {err}")
        for name, (svg, entry) in car_files.items():
            base = os.path.join(root_dir, "art", "sprites", "cars", f"car_{n}", name)
            files[base + ".svg"] = svg
            files[base + ".json"] = entry
    text = json.dumps(tables, indent=1) + "\n"
    files[os.path.join(root_dir, "data", "car_tables.json")] = text
    return files


def sync(root, files, folders, check, source, command):
    """Writes the changed outputs and removes files the cut no longer makes from `folders`;
    with `check` it only reports them. Returns the exit code."""
    stale = []
    for path, text in files.items():
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(os.path.relpath(path, root))
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
    for folder in folders:
        if os.path.isdir(folder):
            for f in os.listdir(folder):
                p = os.path.join(folder, f)
                if p not in files:
                    stale.append(os.path.relpath(p, root))
                    if not check:
                        os.remove(p)
    if check and stale:
        print(f"out of date with {source} (run {command}):", *stale, sep="\n  ")
        return 1
    return 0


def main():
    folders = [os.path.join(ROOT, "art", "sprites", "cars", f"car_{n}") for n in CARS]
    return sync(ROOT, outputs(ROOT), folders, "--check" in sys.argv[1:], "art/cars",
                "tools/carart/split_cars.py")


if __name__ == "__main__":
    sys.exit(main())
