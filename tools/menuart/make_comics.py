#!/usr/bin/env python3
"""Writes the four story comics: per comic one picture per page (art/comics/comics_N/pN.svg, a
1024 x 575 panel drawn from the cast and sets below), the skeleton that shows each page's
picture from its time with a slow push-in (data/comics/comics_N.json), and the effects track
as a score (art/sounds/comics_N_effects.json), a few seconds longer than the last page time.

    python3 tools/menuart/make_comics.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from svgkit import INK, stroke, svg, write_json, write_text  # noqa: E402

TOP = os.path.join(HERE, "..", "..")
W, H = 1024, 575

# Page times (seconds) as the comic room shows them; the last page runs to the track's end.
TIMES = {1: [0, 23.78, 26.88, 42.35, 47.12, 56.46, 60.93, 64.36],
         2: [0, 55.01, 67.58, 100.49, 111.1, 117.77],
         3: [0, 12.1, 40.28, 62.09, 68.12, 82.16],
         4: [0, 7.14, 20.81, 43.86]}
TAIL = 6  # seconds after the last page time

# What each page shows: (set, [cast...]) where a cast entry is (who, x, scale, mirrored).
PAGES = {
    1: [("road", [("drone", 300, 1, 0), ("drone", 600, 0.8, 1), ("drone", 820, 1.1, 0)]),
        ("road", [("racer", 420, 1, 0), ("drone", 760, 0.9, 1)]),
        ("desert", [("racer", 300, 1, 0), ("robot_down", 640, 1, 0)]),
        ("desert", [("racer", 330, 1, 1), ("robot", 640, 1, 1)]),
        ("desert", [("racer", 420, 1, 0), ("robot", 580, 1, 0), ("truck", 820, 0.8, 0)]),
        ("garage", [("robot_down", 520, 1, 0)]),
        ("garage", [("racer", 380, 1, 0), ("robot", 620, 1, 1)]),
        ("garage", [("robot", 400, 1.1, 0), ("racer", 660, 1, 1)])],
    2: [("garage", [("robot", 330, 1, 0), ("racer", 660, 1, 1)]),
        ("garage", [("cover", 520, 1, 0), ("robot", 820, 0.9, 1)]),
        ("garage", [("truck", 520, 1, 0), ("racer", 850, 0.9, 1)]),
        ("garage", [("racer", 420, 1, 0), ("robot", 600, 1, 1)]),
        ("garage", [("racer", 520, 1.2, 0)]),
        ("road", [("truck", 560, 1, 0)])],
    3: [("garage", [("truck", 420, 0.9, 0), ("robot", 760, 1, 1)]),
        ("kitchen", [("young", 380, 1, 0), ("mother", 640, 1, 1)]),
        ("kitchen", [("young", 520, 1.1, 0)]),
        ("kitchen", [("racer", 430, 1, 0), ("mother", 590, 1, 1)]),
        ("garage", [("robot", 360, 1, 0), ("truck", 700, 0.9, 1)]),
        ("garage", [("robot", 400, 1, 0), ("racer", 620, 1, 1)])],
    4: [("bunker", []),
        ("bunker", [("robot", 360, 1, 0), ("racer", 640, 1, 1)]),
        ("bunker", [("racer", 420, 1.1, 0), ("robot", 660, 1, 1)]),
        ("road", [("truck_broken", 520, 1, 0), ("racer", 800, 0.9, 1)])],
}

SETS = {
    "road": ("#5EC8F2", "#A8E6FF", "#B9773C", "#4A4E5A"),
    "desert": ("#FFD166", "#FFF3A8", "#D9A066", "#B9773C"),
    "garage": ("#4A4E5A", "#6B7080", "#363945", "#5E6670"),
    "kitchen": ("#F2C488", "#FFF3A8", "#9A6231", "#D69A55"),
    "bunker": ("#29405E", "#3D5A80", "#1F2A66", "#363945"),
}


def backdrop(name):
    sky, sky_hi, ground, road = SETS[name]
    b = (f'<rect width="{W}" height="{H}" fill="{sky}"/>'
         f'<rect width="{W}" height="180" fill="{sky_hi}" opacity="0.6"/>')
    if name in ("road", "desert"):
        b += f'<circle cx="840" cy="110" r="54" fill="#FFF3A8" {stroke()}/>'
        for i, x in enumerate(range(-40, W, 260)):
            b += f'<path d="M{x} 420 L{x + 130} {300 - (i % 2) * 40} L{x + 260} 420 Z" fill="{ground}" opacity="0.55"/>'
        b += f'<rect y="410" width="{W}" height="{H - 410}" fill="{ground}" {stroke()}/>'
        if name == "road":
            b += f'<rect y="470" width="{W}" height="60" fill="{road}"/>'
            b += "".join(f'<rect x="{x}" y="496" width="60" height="8" fill="#FFF3A8"/>' for x in range(20, W, 120))
    elif name == "garage":
        b += "".join(f'<rect x="{x}" y="0" width="8" height="{H}" fill="#363945"/>' for x in range(60, W, 160))
        b += f'<rect x="60" y="60" width="280" height="150" fill="#7FD6F5" {stroke()}/><path d="M200 60 L200 210 M60 135 L340 135" {stroke()}/>'
        b += f'<rect x="700" y="90" width="220" height="24" fill="#D69A55" {stroke()}/>'
        b += "".join(f'<rect x="{x}" y="60" width="20" height="30" fill="#9AA3AE" {stroke(2)}/>' for x in (720, 770, 830, 880))
        b += f'<rect y="440" width="{W}" height="{H - 440}" fill="{road}" {stroke()}/>'
    elif name == "kitchen":
        b += f'<rect x="90" y="70" width="220" height="160" fill="#7FD6F5" {stroke()}/><path d="M200 70 L200 230" {stroke()}/>'
        b += f'<rect x="640" y="260" width="340" height="180" fill="#D69A55" {stroke()}/><rect x="640" y="240" width="340" height="26" fill="#F2C488" {stroke()}/>'
        b += f'<rect y="440" width="{W}" height="{H - 440}" fill="{road}" {stroke()}/>'
    elif name == "bunker":
        b += f'<path d="M0 0 Q{W / 2} 120 {W} 0 Z" fill="#1F2A66"/>'
        b += "".join(f'<circle cx="{x}" cy="80" r="16" fill="#FFD166" {stroke(3)}/>' for x in (220, 512, 800))
        b += f'<rect y="440" width="{W}" height="{H - 440}" fill="{road}" {stroke()}/>'
    return b


def person(x, s, mirror, shirt, skin="#F2C488", hair="#7A4A22", cap=None, down=False):
    g = f'<g transform="translate({x} 470) scale({-s if mirror else s} {s})">'
    if down:
        g += (f'<rect x="-90" y="-40" width="120" height="40" rx="16" fill="{shirt}" {stroke()}/>'
              f'<circle cx="60" cy="-26" r="28" fill="{skin}" {stroke()}/>')
        return g + "</g>"
    g += (f'<rect x="-26" y="-90" width="20" height="90" rx="8" fill="#34303B" {stroke()}/>'
          f'<rect x="6" y="-90" width="20" height="90" rx="8" fill="#34303B" {stroke()}/>'
          f'<rect x="-40" y="-200" width="80" height="120" rx="22" fill="{shirt}" {stroke()}/>'
          f'<rect x="34" y="-190" width="20" height="90" rx="9" fill="{shirt}" {stroke()}/>'
          f'<circle cx="0" cy="-240" r="40" fill="{skin}" {stroke()}/>'
          f'<path d="M-40 -250 Q0 -300 40 -250 Q20 -270 -40 -250 Z" fill="{hair}" {stroke(3)}/>'
          f'<circle cx="14" cy="-242" r="5" fill="{INK}"/>'
          f'<path d="M6 -220 Q18 -214 28 -222" fill="none" {stroke(3)}/>')
    if cap:
        g += f'<path d="M-42 -262 Q0 -300 42 -262 L60 -258 L-42 -254 Z" fill="{cap}" {stroke(3)}/>'
    return g + "</g>"


def robot(x, s, mirror, down=False):
    g = f'<g transform="translate({x} 470) scale({-s if mirror else s} {s})' + (' rotate(-80)' if down else '') + '">'
    g += (f'<rect x="-30" y="-80" width="22" height="80" rx="6" fill="#5E6670" {stroke()}/>'
          f'<rect x="8" y="-80" width="22" height="80" rx="6" fill="#5E6670" {stroke()}/>'
          f'<rect x="-50" y="-200" width="100" height="124" rx="18" fill="#9AA3AE" {stroke()}/>'
          f'<rect x="-34" y="-180" width="68" height="50" rx="8" fill="#5A7390" {stroke(3)}/>'
          f'<rect x="-44" y="-276" width="88" height="70" rx="16" fill="#D7DDE3" {stroke()}/>'
          f'<rect x="-30" y="-256" width="60" height="26" rx="10" fill="#1F1A2E"/>'
          f'<circle cx="-12" cy="-243" r="7" fill="#4CD15A"/><circle cx="14" cy="-243" r="7" fill="#4CD15A"/>'
          f'<path d="M0 -276 L0 -300" {stroke()}/><circle cx="0" cy="-304" r="7" fill="#F0453A" {stroke(3)}/>')
    return g + "</g>"


def drone(x, s, mirror):
    y = 170 + (x % 3) * 30
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<rect x="-70" y="-8" width="140" height="12" rx="6" fill="#5E6670" {stroke()}/>'
            f'<ellipse cx="-70" cy="-14" rx="36" ry="7" fill="#D7DDE3" {stroke(3)}/>'
            f'<ellipse cx="70" cy="-14" rx="36" ry="7" fill="#D7DDE3" {stroke(3)}/>'
            f'<rect x="-34" y="-4" width="68" height="44" rx="14" fill="#5A7390" {stroke()}/>'
            f'<circle cx="0" cy="18" r="11" fill="#F0453A" {stroke(3)}/></g>')


def truck(x, s, mirror, broken=False, cover=False):
    g = f'<g transform="translate({x} 470) scale({-s if mirror else s} {s})">'
    if cover:
        return g + (f'<path d="M-230 -10 Q-220 -170 -60 -180 Q120 -190 230 -90 L236 -10 Z" fill="#9A6231" {stroke()}/>'
                    f'<path d="M-150 -120 Q0 -150 150 -100" fill="none" stroke="#F2C488" stroke-width="8"/></g>')
    paint = "#A4553A" if broken else "#E8463A"
    g += (f'<path d="M-220 -40 L-220 -110 L-60 -110 L-20 -170 L110 -170 L150 -110 L220 -100 L220 -40 Z" fill="{paint}" {stroke()}/>'
          f'<path d="M-10 -160 L100 -160 L130 -115 L-40 -115 Z" fill="#7FD6F5" {stroke(3)}/>'
          f'<circle cx="-140" cy="-30" r="44" fill="#34303B" {stroke()}/><circle cx="-140" cy="-30" r="20" fill="#9AA3AE" {stroke(3)}/>'
          f'<circle cx="140" cy="-30" r="44" fill="#34303B" {stroke()}/><circle cx="140" cy="-30" r="20" fill="#9AA3AE" {stroke(3)}/>')
    if broken:
        g += (f'<path d="M-60 -160 Q-80 -240 -20 -260 Q20 -300 60 -250" fill="none" stroke="#5E6670" stroke-width="20" opacity="0.7"/>'
              f'<path d="M40 -110 L80 -80 L60 -60" fill="none" {stroke(5)}/>')
    return g + "</g>"


def cast(who, x, s, m):
    if who == "racer":
        return person(x, s, m, "#3D5A80", cap="#E8463A")
    if who == "young":
        return person(x, s * 0.82, m, "#7A9A3C", hair="#1F1A2E")
    if who == "mother":
        return person(x, s * 0.95, m, "#FF9F1C", hair="#E6CF8F")
    if who == "robot":
        return robot(x, s, m)
    if who == "robot_down":
        return robot(x, s, m, down=True)
    if who == "drone":
        return drone(x, s, m)
    if who == "truck":
        return truck(x, s, m)
    if who == "truck_broken":
        return truck(x, s, m, broken=True)
    if who == "cover":
        return truck(x, s, m, cover=True)
    raise ValueError(who)


def panel(setname, people):
    body = backdrop(setname) + "".join(cast(*p) for p in people)
    if not people:  # the dark before the eyes open
        body += f'<rect width="{W}" height="{H}" fill="{INK}" opacity="0.75"/>'
    body += f'<rect x="6" y="6" width="{W - 12}" height="{H - 12}" fill="none" stroke="{INK}" stroke-width="12"/>'
    return svg(W, H, body, sep="")


def skeleton(n):
    times = TIMES[n]
    end = times[-1] + TAIL
    frames = int(round(end * 30))
    pages = [{"image": f"p{i + 1}.png"} for i in range(len(times))]
    regions = {f"p{i + 1}": {"page": i, "x": 0, "y": 0, "w": W, "h": H} for i in range(len(times))}
    slots, skins, slot_keys, bone_keys = [], {}, {}, {}
    bones = [{"name": "root"}]
    for i, t in enumerate(times):
        name = f"p{i + 1}"
        bones.append({"name": name, "parent": "root"})
        slots.append({"name": name, "bone": name, "attachment": name if i == 0 else ""})
        skins[name] = {name: {"region": name, "width": W, "height": H}}
        start = int(round(t * 30))
        stop = int(round(times[i + 1] * 30)) if i + 1 < len(times) else frames
        keys = [{"frame": 0, "name": name if i == 0 else None}]
        if i > 0:
            keys.append({"frame": start, "name": name})
        if i + 1 < len(times):
            keys.append({"frame": stop, "name": None})
        slot_keys[name] = {"attachment": keys}
        # A slow push-in and drift across the page's time.
        drift = 14 if i % 2 else -14
        bone_keys[name] = {"scale": [{"frame": start, "x": 1.0, "y": 1.0}, {"frame": stop, "x": 1.06, "y": 1.06}],
                           "translate": [{"frame": start, "x": 0, "y": 0}, {"frame": stop, "x": drift, "y": -6}]}
    return {"pages": pages, "regions": regions, "bones": bones, "slots": slots, "skins": {"default": skins},
            "animations": {"action": {"frames": frames, "bones": bone_keys, "slots": slot_keys}}}


def effects_score(n):
    """A low wind bed and a soft pulse under the pictures, as long as the comic."""
    seconds = TIMES[n][-1] + TAIL
    bars = int(math.ceil(seconds / 4))
    return {
        "tempo": 60, "bars": bars, "beats_per_bar": 4, "loop": False, "channels": 2, "peak": 0.5,
        "instruments": {
            "wind": {"legato": 1.0, "layers": [
                {"wave": "noise", "attack": 1.5, "release": 1.5, "gain": 0.1, "lowpass": 700, "highpass": 120}]},
            "drone": {"legato": 1.0, "layers": [
                {"wave": "triangle", "attack": 1.2, "release": 1.2, "gain": 0.12, "lowpass": 900}]},
            "tick": {"layers": [
                {"wave": "sine", "freq": 90, "to": 50, "sweep_time": 0.2, "attack": 0.01, "hold": 0.05,
                 "release": 0.3, "gain": 0.2}]}},
        "tracks": [
            {"instrument": "wind", "pan": -0.2, "notes": f"[x:4]*{bars}"},
            {"instrument": "drone", "notes": " | ".join(["A2:4", "F2:4", "C3:4", "G2:4"][i % 4] for i in range(bars))},
            {"instrument": "tick", "pan": 0.2, "notes": f"[x:2 r:2]*{bars}"}],
    }


def main():
    for n in TIMES:
        folder = os.path.join(TOP, "art", "comics", f"comics_{n}")
        for i, (setname, people) in enumerate(PAGES[n]):
            write_text(os.path.join(folder, f"p{i + 1}.svg"), panel(setname, people))
        write_json(os.path.join(TOP, "data", "comics", f"comics_{n}.json"), skeleton(n), indent=1)
        write_json(os.path.join(TOP, "art", "sounds", f"comics_{n}_effects.json"), effects_score(n), indent=1)


if __name__ == "__main__":
    main()
