#!/usr/bin/env python3
"""Writes the road recipes of levels 4 to 40 (tools/levels/recipes/lvl_N.json) from one set of
rules, so the levels grow harder together: longer roads, higher hills, denser obstacles, more
drones, a tighter clock. Each set piece is met first alone on a calm stretch of the level that
introduces it, and later in mixes. Levels 1 to 3 are written by hand.

    python3 tools/levels/make_recipes.py            # writes the recipes
    for n in $(seq 4 40); do build/bin/level_tool write tools/levels/recipes/lvl_$n.json \\
        data/levels/lvl_${n}_for_KV.txt; done       # builds and checks the level files

The same seed per level makes the same recipe every time.
"""
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIRST, LAST = 4, 40

# How far behind the start the boss waits, as a share of the road: it flies faster than the
# truck while behind, so a truck kept near its top speed reaches the shelter first.
HELICOPTER_BEHIND = 2.0
# From this level on the mixes slow the truck more: the boss waits farther behind.
HELICOPTER_FARTHER, HELICOPTER_BEHIND_LATE = 25, 3.5
# The legged robot is met first alone on this level (a plain stretch cleared for it), then in
# mixes with the black and the electric drone, met on levels 2 and 3. From MIX_HARDER on the
# mixes grow past what the early levels teach: more of the drones are black or electric, more
# robots stand by the road and more gun towers guard it, so the fully upgraded truck still
# takes damage on the last levels.
ROBOT_FIRST, MIX_HARDER, MIX_LATE = 5, 12, 25
# The last level with a repair box.
REPAIRS_LAST = 32
HELICOPTER_LEVELS = {12, 16, 20, 22, 25, 29, 30, 33, 35, 37, 39, 40}
RESCUE_LEVELS = [15, 17, 19, 21, 23, 26, 28, 31, 32, 34, 38]

# The level that introduces each set piece; from then on it joins the mixes.
INTRODUCED = {
    "springboard": 2, "mud": 2, "see_saw": 2, "press": 3, "bridge": 3, "towers": 3,
    "barn": 4, "planks": 5, "cliff": 6, "rocks": 7,
}

LIGHT = ["spr_barrier_1_lvl_%d" % i for i in range(1, 10)] + [
    "spr_aexample_plastic_box", "spr_aexample_horizontal_wooden_box_2", "spr_aexample_gas_barrel_1",
    "spr_aexample_gas_barrel_2", "spr_aexample_gas_barrel_3"]
MEDIUM = ["spr_barrier_2_lvl_1", "spr_barrier_2_lvl_2", "spr_barrier_2_lvl_3", "spr_aexample_iron_barrel_1",
          "spr_aexample_iron_barrel_2", "spr_aexample_metal_barrel_2", "spr_aexample_metal_barrel_3",
          "spr_aexample_iron_box", "spr_aexample_makeshift_barrier_2", "aexample_makeshift_barrier_1"]
HEAVY = ["spr_barrier_3_lvl_1", "spr_aexample_stone_wall", "spr_aexample_stone_wall_2", "spr_aexample_stone_wall_3",
         "spr_aexample_horizontal_stone_box_4", "spr_aexample_horizontal_metall_box_3", "spr_barrier_full_1"]
# Gun-tower bases stand sunk in the road, their guns above it: [sprite, lift].
TOWERS = [["spr_tower_base_1", -118], ["spr_tower_base_2", -123], ["spr_tower_base_3", -122],
          ["spr_tower_base_4", -130]]
# Pieces of broken obstacles lying by the road.
TRASH = ["spr_aexample_gas_barrel_1_part_1", "spr_aexample_gas_barrel_2_part_3", "spr_aexample_gas_barrel_3_can",
         "spr_aexample_horizontal_metall_box_3_part_2", "spr_aexample_horizontal_stone_box_4_part_1",
         "aexample_makeshift_barrier_1_drum", "aexample_makeshift_barrier_1_bag"]


def snap(v):
    return int(round(v / 128.0)) * 128


class Level:
    def __init__(self, n):
        self.n = n
        self.t = (n - FIRST) / float(LAST - FIRST)  # 0 on level 4, 1 on level 40
        self.rng = random.Random(1000 + n)
        self.x = 512  # the road's x so far (the start stretch under the garage ends here)
        self.road = [["flat", 2560]]
        self.obstacles = []
        self.on_road = {}
        self.calm = []  # x ranges where no obstacle is put

    def add(self, kind, entry):
        self.on_road.setdefault(kind, []).append(entry)

    def shape(self, piece, calm=False):
        length = snap(piece[1])
        piece = [piece[0], length] + piece[2:]
        self.road.append(piece)
        if calm:
            self.calm.append((self.x - 200, self.x + length + 200))
        self.x += length
        return self.x - length

    # Terrain between the pieces.
    def terrain(self):
        r, t = self.rng, self.t
        k = r.random()
        if k < 0.45:
            length, height = r.choice([1536, 2048, 2560, 3072]), int(50 + 140 * t + r.randint(-15, 25))
            wavelength = r.choice([512, 768, 1024, 1536])
            if self.n >= 38:
                # The last levels' hills are the highest: short waves stay low enough to climb.
                height = min(height, wavelength // 3)
            self.shape(["hills", length, height, wavelength])
        elif k < 0.75:
            self.shape(["slope", r.choice([768, 1024, 1280]), int(r.choice([-1, 1]) * (110 + 220 * t))])
        elif k < 0.9:
            self.shape(["kicker", r.choice([640, 768, 896]), int(70 + 90 * t)])
        else:
            self.shape(["flat", r.choice([768, 1024])])

    # Set pieces, each on a stretch made for it.
    def piece(self, name):
        r = self.rng
        if name == "barn":
            x0 = self.shape(["flat", 2304], calm=True)
            self.add("barn", [x0 + 800, 84, 20])
        elif name == "press":
            x0 = self.shape(["flat", 1536], calm=True)
            self.add("press", [x0 + 600, -374, 20, 300, round(0.03 + 0.02 * self.t, 3), 0])
        elif name == "see_saw":
            x0 = self.shape(["flat", 1536], calm=True)
            self.add("rotate_platform", [x0 + 600, 146, -8, 8, 5, 220, 5])
        elif name == "bridge":
            x0 = self.shape(["flat", 3072], calm=True)
            if r.random() < 0.5:
                self.add("bridges", [x0 + 900, 38, 2, 20, [[2, 48], [4, 48], [6, 48], [8, 48]]])
            else:
                self.add("bridges", [x0 + 900, 38, 0, 20, [[2, 48], [4, 48], [5, 48], [7, 48], [8, 48], [10, 48]]])
        elif name == "springboard":
            x0 = self.shape(["flat", 1536], calm=True)
            self.add("springboard", [x0 + 300, 48, 0, 5, 0, 0.5])
            self.obstacles.append([x0 + 720, r.choice(MEDIUM), 0.6, 65])
        elif name == "mud":
            x0 = self.shape(["flat", 1280], calm=True)
            for i in range(r.randint(2, 3)):
                self.add("dirt", [x0 + 300 + 320 * i, 44, 5, r.randint(0, 1), 0])
        elif name == "planks":
            # A hollow with a steep wall each side, crossed on planks at the rim's height on
            # pillars standing on its floor.
            drop = 260
            x0 = self.shape(["slope", 128, drop], calm=True)
            floor = self.shape(["flat", 1792], calm=True)
            self.shape(["slope", 128, -drop], calm=True)
            for i in range(7):
                self.add("bridge_one_part", [floor + 256 * i, -drop, 15, 0, 1 if i % 2 else 0, 0])
            for i in range(3):
                self.add("one_part_beam_support", [floor + 384 + 512 * i, -drop + 40, 25, drop - 20, 0])
            del x0
        elif name == "cliff":
            # A ledge the truck drives off: the rock wall stands at its edge.
            x0 = self.shape(["flat", 768], calm=True)
            self.shape(["slope", 128, 240 + int(80 * self.t)], calm=True)
            self.add("cliff", [x0 + 768, 0, 1, 15])
            self.shape(["flat", 768], calm=True)
        elif name == "rocks":
            x0 = self.shape(["flat", 1536], calm=True)
            # Sunk into the road and tipped up to the right: a hump the truck climbs and jumps
            # from, slowed hard while it is on the rocks.
            self.add("springboard_rock", [x0 + 700, 45, r.choice([6, 9, 12]), 0.5, [0, 0], 5])
        elif name == "towers":
            x0 = self.shape(["flat", 1280], calm=True)
            sprite, lift = r.choice(TOWERS)
            self.obstacles.append([x0 + 640, sprite, 0.6, lift, -10])

    def scatter(self, length):
        r, t = self.rng, self.t
        # Obstacles along the ordinary road, closer and heavier with the level.
        gap = 820 - 420 * t
        x = 800
        while x < self.x - 1400:
            if not any(a <= x <= b for a, b in self.calm):
                k = r.random()
                pool = HEAVY if k < 0.08 + 0.3 * t else MEDIUM if k < 0.4 + 0.3 * t else LIGHT
                self.obstacles.append([x, r.choice(pool), 0.6, 65])
            x += int(gap * r.uniform(0.7, 1.3))
        # Drones, more of them later on.
        drones = 2 + int(round(9 * t))
        for i in range(drones):
            dx = int(3000 + (self.x - 5000) * (i + r.random() * 0.5) / drones)
            self.add("drone", [dx, -420, "spr_drone", [r.randint(-400, -200), r.randint(140, 230)], -20])
        # Bonus boxes: ammunition, nitro, extra time and repair in turn.
        kinds = [0, 1, 2, 3]
        for i, bx in enumerate(range(2600, self.x - 2000, 3600)):
            kind = kinds[i % 4]
            if kind == 3 and self.n > MIX_LATE and (i % 8 != 3 or self.n > REPAIRS_LAST):
                kind = 0  # repairs grow rare on the last levels: ammunition in their place
            if kind == 1:
                self.add("bonuses", [bx, -420, 1, -15, 1])
            elif kind == 2:
                self.add("bonuses", [bx, -80, 2, -15, 0, 15 - 5 * round(t)])
            else:
                self.add("bonuses", [bx, -60, kind, -15])
        # Broken pieces by the road.
        for tx in range(1500, self.x - 1500, 1700):
            e = [tx + r.randint(-200, 200), 18, r.choice(TRASH), r.randint(-30, 30), round(r.uniform(0.5, 0.8), 2), 5]
            if r.random() < 0.5:
                e += [r.choice([0xB0B0B0, 0xC8D8E0, 0xFFFFFF]), r.randint(0, 1)]
            self.add("trash", e)

    def enemies(self):
        # A generator of its own, so the road, obstacles and drones stay what they were.
        r, n = random.Random(5000 + self.n), self.n
        if n < ROBOT_FIRST:
            return
        if n > ROBOT_FIRST:
            share = min(0.75, 0.15 + 0.03 * (n - ROBOT_FIRST))
            for d in self.on_road.get("drone", []):
                k = r.random()
                if k < share:
                    d[2] = "spr_big_drone" if k < share / 2 else "spr_electric_drone"
        guarded = []
        if n >= MIX_HARDER:
            # Extra drones and towers of their own generator's choosing, off the set pieces.
            extra = (n - MIX_HARDER) // 4
            # Past the level where the truck's body can be bought to the top, the mixes thicken
            # faster, so the last levels still cost it health.
            late = max(0, n - MIX_LATE) // 2
            end = self.x - 4000
            for i in range(extra + late):
                dx = int(4000 + (end - 4000) * (i + r.random() * 0.8) / max(1, extra + late))
                sprite = r.choice(["spr_big_drone", "spr_electric_drone"])
                self.add("drone", [dx, -420, sprite, [r.randint(-400, -200), r.randint(140, 230)], -20])
            towers = extra // 2 + late
            for i in range(towers):
                tx = snap(4000 + (end - 4000) * (i + 0.3 + r.random() * 0.4) / max(1, towers))
                if not any(a <= tx <= b for a, b in self.calm):
                    sprite, lift = r.choice(TOWERS)
                    self.obstacles = [o for o in self.obstacles if abs(o[0] - tx) > 300]
                    self.obstacles.append([tx, sprite, 0.6, lift, -10])
                    # Kept off the robots' stretches only: the citizens stand where they did.
                    guarded.append((tx - 300, tx + 300))
        flats, x = [], 512
        for piece in self.road[1:]:
            if piece[0] == "flat" and piece[1] >= 768 and x > 4000 and x + piece[1] < self.x - 3000 and not any(
                    a <= x + piece[1] // 2 <= b for a, b in self.calm + guarded):
                flats.append(x + piece[1] // 2)
            elif piece[0] == "hills" and n > MIX_LATE and 4000 < x < self.x - 3000 and not any(
                    a <= x + 64 <= b for a, b in self.calm + guarded):
                # The last levels' robots also wait where the hills begin.
                flats.append(x + 64)
            x += piece[1]
        robots = 1 if n == ROBOT_FIRST else 1 + (n - ROBOT_FIRST) // 3
        for rx in sorted(r.sample(flats, min(robots, len(flats)))):
            # Standing just above the road; alone on its first level, nothing in its way there.
            self.add("enemy_robot", [rx, -40, -10, 0.65, "idle", 1])
            if n == ROBOT_FIRST:
                self.obstacles = [o for o in self.obstacles if abs(o[0] - rx) > 700]

    def citizens(self, count):
        spots = []
        lo, hi = 1500, self.x - 2500
        for i in range(count):
            cx = int(lo + (hi - lo) * (i + 0.5) / count)
            # Off the set pieces, where the truck drives on the road itself.
            while any(a <= cx <= b for a, b in self.calm):
                cx += 256
            spots.append(cx)
        for i, cx in enumerate(spots):
            self.add("charchers_city", [cx, 0, -20, i % 3])
        # No obstacle right at a citizen.
        self.obstacles = [o for o in self.obstacles if all(abs(o[0] - cx) > 260 for cx in spots)]


def recipe(n):
    lv = Level(n)
    r, t = lv.rng, lv.t
    length = snap(21000 + 17000 * t)
    unlocked = [k for k, v in INTRODUCED.items() if v < n]
    new = [k for k, v in INTRODUCED.items() if v == n]
    # The new piece first, after a stretch of plain road to get going.
    lv.terrain()
    for name in new:
        lv.shape(["flat", 768], calm=True)
        lv.piece(name)
    pieces = 2 + int(round(5 * t))
    while lv.x < length - 2560:
        lv.terrain()
        if pieces > 0 and r.random() < 0.6:
            lv.piece(r.choice(unlocked))
            pieces -= 1
    lv.shape(["flat", 2560])
    # Gun towers along the way, more of them later on.
    for i in range(int(round(4 * t))):
        tx = snap(4000 + (lv.x - 8000) * (i + 0.5) / max(1, int(round(4 * t))))
        if not any(a <= tx <= b for a, b in lv.calm):
            sprite, lift = r.choice(TOWERS)
            lv.obstacles.append([tx, sprite, 0.6, lift, -10])
            lv.calm.append((tx - 300, tx + 300))
    lv.scatter(length)
    lv.enemies()
    if n in RESCUE_LEVELS:
        lv.citizens(3 + RESCUE_LEVELS.index(n) * 5 // (len(RESCUE_LEVELS) - 1))
    if n == 9:
        # The robot's hint on wheel upgrades once more, where the hills start to bite.
        lv.add("sensor", [1200, -190, 0, 200, 260, "upgrade_wheel_voice"])
    # The clock: the road's length at a pace that rises with the level.
    # From level 16 on the clock tightens faster, as the truck the player has by then is faster.
    pace = 330 + 420 * t + 400 * max(0.0, t - (15 - FIRST) / float(LAST - FIRST))
    timer = int(round((lv.x + 2048) / pace / 5.0)) * 5
    rec = {
        "track_timer": timer,
        "start": [-2048, 140],
        "step": 128,
        "segment_columns": 40,
        "draw_shadow": 1,
        "road_depth": 10,
        "road": lv.road,
        "finish": {"before_end": 1024, "above_road": 280, "depth": 50},
        "obstacles": sorted(lv.obstacles, key=lambda o: o[0]),
        "on_road": lv.on_road,
    }
    if n in HELICOPTER_LEVELS:
        # The boss starts far behind the start: a boss that wakes ahead of the truck always
        # reaches the shelter first, one behind it can be outrun by a truck driven well.
        rec["entries"] = {"helicopter": [[-2048 - snap((HELICOPTER_BEHIND if n < HELICOPTER_FARTHER else HELICOPTER_BEHIND_LATE) * lv.x), -300, -100, 4]]}
    return rec


def write(n, folder):
    path = os.path.join(folder, "lvl_%d.json" % n)
    rec = recipe(n)
    lines = ["{"]
    keys = list(rec)
    for i, k in enumerate(keys):
        v = rec[k]
        end = "," if i + 1 < len(keys) else ""
        if k in ("road", "obstacles"):
            body = ",\n".join("    " + json.dumps(e) for e in v)
            lines.append('  "%s": [\n%s\n  ]%s' % (k, body, end))
        elif k == "on_road":
            kinds = []
            for kind, entries in v.items():
                body = ",\n".join("      " + json.dumps(e) for e in entries)
                kinds.append('    "%s": [\n%s\n    ]' % (kind, body))
            lines.append('  "on_road": {\n%s\n  }%s' % (",\n".join(kinds), end))
        else:
            lines.append("  %s: %s%s" % (json.dumps(k), json.dumps(v), end))
    lines.append("}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    # --out DIR writes the recipes elsewhere (the test compares them with the committed ones).
    out = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == "--out" else os.path.join(HERE, "recipes")
    for level in range(FIRST, LAST + 1):
        write(level, out)
