"""The drawing kit the by-hand art scripts share: the palette of art/STYLE.md, the SVG frame,
frames side by side, the ink stroke, round buttons, and writing a sprite source with its JSON
entry beside it. Each script keeps its own drawings; only what they all draw the same lives here.

A script finds it with

    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(HERE, "..", "common"))
    from svgkit import ...
"""
import json
import math
import os

# The palette (art/STYLE.md): base, shade (_SH) and highlight (_HI).
INK = "#1F1A2E"
WHITE = "#FFFFFF"
PAINT, PAINT_SH, PAINT_HI = "#E8463A", "#B02E2A", "#FF7A5C"
METAL, METAL_SH, METAL_HI = "#9AA3AE", "#5E6670", "#D7DDE3"
RUBBER, RUBBER_SH, RUBBER_HI = "#34303B", "#24212A", "#4F4A58"
GLASS, GLASS_SH, GLASS_HI = "#7FD6F5", "#4FA8D6", "#E6FAFF"
GOLD, GOLD_SH, GOLD_HI = "#FFC62E", "#E08E0B", "#FFF3A8"
GRASS, GRASS_SH, GRASS_HI = "#6CC644", "#3F8F2A", "#A5E06A"
EARTH, EARTH_SH, EARTH_HI = "#B9773C", "#7A4A22", "#D9A066"
ASPHALT, ASPHALT_SH, ASPHALT_HI = "#4A4E5A", "#363945", "#6B7080"
SKY, SKY_SH, SKY_HI = "#5EC8F2", "#3FA3D9", "#A8E6FF"
PANEL, PANEL_SH, PANEL_HI = "#2E3C8A", "#1F2A66", "#4A5BC4"
GO, GO_SH, GO_HI = "#4CD15A", "#2E9B3C", "#9BF07E"
ACT, ACT_SH, ACT_HI = "#FF9F1C", "#D9700B", "#FFD166"
STOP, STOP_SH, STOP_HI = "#F0453A", "#B32A22", "#FF8A7A"
WOOD, WOOD_SH, WOOD_HI = "#D69A55", "#9A6231", "#F2C488"
PLASTIC, PLASTIC_SH, PLASTIC_HI = "#2EC4B6", "#1B8A80", "#8AF0E4"
IRON, IRON_SH, IRON_HI = "#A4553A", "#6E3424", "#D08A66"
STONE, STONE_SH, STONE_HI = "#B5AC9C", "#7F7768", "#DDD6C8"
STEEL, STEEL_SH, STEEL_HI = "#5A7390", "#3B4E66", "#9DB5CF"
SKIN, SKIN_SH = "#F2C29B", "#C98E66"
PINK, PINK_SH, PINK_HI = "#F26BB5", "#B8408A", "#FFB3DD"

LINE = 4  # the outline of art drawn at scale 1


def svg(w, h, body, view=None, attrs="", sep="\n"):
    """A whole SVG file of w x h; `view` is its viewBox when the drawing's origin is not the
    top-left corner, `attrs` more attributes of the root."""
    vb = view or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}"{attrs}>'
            f"{sep}{body}{sep}</svg>\n")


def frames(n, w, draw, sep="\n"):
    """Frames side by side: draw(i) gives the body of frame i in its own 0..w box."""
    return sep.join(f'<g transform="translate({i * w} 0)">{draw(i)}</g>' for i in range(n))


def stroke(w=LINE):
    """The ink outline with round joins and caps, as attributes."""
    return f'stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def arc(cx, cy, r, a0, a1):
    """An arc path from a0 to a1 degrees (counter-clockwise on screen, y down)."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy - r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy - r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 0 if a1 > a0 else 1
    return f"M{x0:.2f} {y0:.2f} A{r} {r} 0 {large} {sweep} {x1:.2f} {y1:.2f}"


def round_button(cx, cy, r, base, shade, hi, outline=None, highlight=None, hi_width=0.13):
    """A round button: the dark lip below, the face, the highlight arc on its upper left.
    `outline` is the circles' stroke attributes, `highlight` the arc's path."""
    outline = outline or f'stroke="{INK}" stroke-width="{LINE}"'
    highlight = highlight or arc(cx, cy, r * 0.74, 170, 100)
    return (f'<circle cx="{cx}" cy="{cy + 6}" r="{r}" fill="{shade}" {outline}/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{base}" {outline}/>'
            f'<path d="{highlight}" fill="none" stroke="{hi}" '
            f'stroke-width="{r * hi_width:.1f}" stroke-linecap="round"/>')


def rounded(x, y, w, h, r, fill, stroke=INK, lw=LINE, extra=None):
    """A rectangle with round corners and an outline; `extra` is more attributes, written after
    a space even when empty."""
    tail = "" if extra is None else " " + extra
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{lw}"{tail}/>')


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def write_json(path, data, indent=None):
    write_text(path, json.dumps(data, indent=indent) + "\n")


class SpriteFolder:
    """A folder of sprite sources: NAME.svg with its entry NAME.json beside it. `group` is the
    texture group of entries that name none."""

    def __init__(self, path, group=None):
        self.path, self.group = path, group

    def write(self, name, text, entry):
        if self.group:
            entry.setdefault("group", self.group)
        write_text(os.path.join(self.path, name + ".svg"), text)
        write_json(os.path.join(self.path, name + ".json"), entry)

    def sprite(self, name, w, h, body, entry, view=None):
        self.write(name, svg(w, h, body, view), entry)
