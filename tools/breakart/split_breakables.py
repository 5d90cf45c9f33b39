#!/usr/bin/env python3
"""Cuts the breakable drawings art/breakables/NAME.svg into the whole sprite NAME, the piece
sprites it falls apart into and the break-apart table, so that the table always agrees with
the art.

    python3 tools/breakart/split_breakables.py [--check]

A drawing is drawn in sprite pixels around the whole sprite's origin (0, 0). Its root carries
data-group (texture group of the whole sprite) and data-piece-group (of its pieces). Every row
of the table is one group, in drawing order (back to front):

  <g data-piece="PIECE" transform="translate(X Y)">...</g>

drawn around the piece's own origin, which lands at (X, Y): the row is [PIECE, X, Y, 0]. A
piece may come back in other rows and other drawings; each time it must be drawn the same.
A row with data-tower="1" is a gun-tower piece: a sprite of its own that the tower carries,
left out of the whole picture and, with data-debris="0", out of the table too.

Writes art/sprites/breakables/NAME.svg and .json, art/sprites/breakable_parts/PIECE.svg and
.json and data/break_apart.json. With --check it writes nothing and fails when a committed
output differs from a fresh cut.
"""
import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "carart"))
from split_cars import NS, ArtError, clip_boxes, group_box, num, sync, tag  # noqa: E402

TRANSLATE = re.compile(r"^\s*translate\(\s*(-?[\d.]+)[\s,]+(-?[\d.]+)\s*\)\s*$")


def inner_text(g):
    text = "".join(ET.tostring(e, encoding="unicode") for e in g)
    return text.replace(' xmlns:ns0="http://www.w3.org/2000/svg"', "").replace("ns0:", "")


def svg_file(inner, box, x_margin=1):
    """An SVG of `inner` (drawn around the origin) framed by `box`; returns it and the origin."""
    x0, y0 = math.floor(box[0]) - x_margin, math.floor(box[1]) - x_margin
    x1, y1 = math.ceil(box[2]) + x_margin, math.ceil(box[3]) + x_margin
    w, h = x1 - x0, y1 - y0
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="{x0} {y0} {w} {h}">\n{inner}\n</svg>\n')
    return svg, [-x0, -y0]


def entry(group, origin):
    return json.dumps({"group": group, "origin": origin, "mask": "rectangle"}) + "\n"


def split_drawing(path, pieces):
    """The table rows of one drawing and its whole picture; records its pieces in `pieces`
    (name -> (content, box, group, drawing))."""
    root = ET.parse(path).getroot()
    name = os.path.splitext(os.path.basename(path))[0]
    group, piece_group = root.get("data-group"), root.get("data-piece-group")
    if not group or not piece_group:
        raise ArtError("the root needs data-group and data-piece-group")
    clips = clip_boxes(root)
    rows, whole, box = [], [], None
    for g in root.iter(NS + "g"):
        piece = g.get("data-piece")
        if piece is None:
            continue
        m = TRANSLATE.match(g.get("transform", ""))
        if not m:
            raise ArtError(f"{piece}: a row needs transform=\"translate(X Y)\"")
        x, y = num(m.group(1)), num(m.group(2))
        if x != int(x) or y != int(y):
            raise ArtError(f"{piece} at ({x}, {y}): a piece's origin must be on whole pixels")
        content = inner_text(g)
        pbox = group_box(g, clips)
        if pbox is None:
            raise ArtError(f"{piece}: draws nothing")
        tower = g.get("data-tower") == "1"
        kind = root.get("data-tower-group", group) if tower else piece_group
        if piece in pieces:
            seen = pieces[piece]
            if seen[0] != content or seen[2] != kind:
                raise ArtError(f"{piece}: drawn differently here and in {seen[3]}")
        else:
            pieces[piece] = (content, pbox, kind, name)
        if not tower:
            whole.append(f'<g transform="translate({x} {y})">{content}</g>')
            b = [pbox[0] + x, pbox[1] + y, pbox[2] + x, pbox[3] + y]
            box = b if box is None else [min(box[0], b[0]), min(box[1], b[1]), max(box[2], b[2]), max(box[3], b[3])]
        if g.get("data-debris", "1") != "0":
            rows.append([piece, int(x), int(y), 0])
    if box is None:
        raise ArtError("no pieces")
    if not rows:
        raise ArtError("no rows for the table")
    svg, origin = svg_file("\n".join(whole), box)
    return name, rows, (svg, entry(group, origin))


def outputs(root_dir):
    art = os.path.join(root_dir, "art", "breakables")
    out_whole = os.path.join(root_dir, "art", "sprites", "breakables")
    out_parts = os.path.join(root_dir, "art", "sprites", "breakable_parts")
    files, table, pieces = {}, {}, {}
    for f in sorted(os.listdir(art)):
        if not f.endswith(".svg"):
            continue
        path = os.path.join(art, f)
        try:
            name, rows, (svg, ent) = split_drawing(path, pieces)
        except (ArtError, KeyError, ValueError, TypeError, AttributeError, ET.ParseError) as err:
            raise SystemExit(f"{path}: {err}")
        if name in pieces:
            raise SystemExit(f"{path}: {name} is also a piece of {pieces[name][3]}")
        table[name] = rows
        files[os.path.join(out_whole, name + ".svg")] = svg
        files[os.path.join(out_whole, name + ".json")] = ent
    for piece, (content, box, group, _) in pieces.items():
        svg, origin = svg_file(content, box)
        files[os.path.join(out_parts, piece + ".svg")] = svg
        files[os.path.join(out_parts, piece + ".json")] = entry(group, origin)
    lines = ",\n".join(f" {json.dumps(k)}: {json.dumps(v)}" for k, v in table.items())
    files[os.path.join(root_dir, "data", "break_apart.json")] = "{\n" + lines + "\n}\n"
    return files, [out_whole, out_parts]


def main():
    files, folders = outputs(ROOT)
    return sync(ROOT, files, folders, "--check" in sys.argv[1:], "art/breakables",
                "tools/breakart/split_breakables.py")


if __name__ == "__main__":
    sys.exit(main())
