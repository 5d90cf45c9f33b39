#!/usr/bin/env python3
"""Autopilot: plays levels the way a player does, through the real game run headless.

Each level is one run of build/game in the race room (--room 0 --level N) on the player's save:
taps on the garage's upgrade panels spend the coins (cheapest step first), a tap on Start, the
fire button held, nitro held, and the jump tapped where the truck stalled on an earlier try.
The game's --dump files, read while it runs, say where the truck is, how fast it goes and how
the race ends; a stall ends the try and the next try jumps there. A won race is closed with
"next" on the results screen, which pays the prize into the save for the next level.

    autopilot.py [--game build/game] [--levels 1-40] [--data DIR] [--save DIR] [--stock] [--table FILE]
                 [--work DIR] [--saves DIR] [--fps 60]

--stock buys nothing. The table (Markdown) has one row per level: won or lost and why, stars,
seconds left, health left, coins earned and spent, the upgrade state after the garage.
"""
import argparse
import csv
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# GUI points of the race room (its view is 1433 x 805 whatever the window).
START = (180, 705)
FIRE = (1338, 760)
JUMP = (1198, 700)
BOOST = (280, 770)
NEXT = (976, 634)
PANEL_Y = 225  # lower half of the upgrade panels: a tap there buys the next step
PANELS = {part: (1433 / 2 - 380 + 190 * i, PANEL_Y) for i, part in enumerate(["body", "wheels", "engine", "nitro", "gun"])}
MAX_STEP = {"body": 19, "wheels": 17, "engine": 17, "nitro": 17, "gun": 17}

DUMP_EVERY = 10  # frames between dumps
GARAGE_FIRST_TAP = 40
GARAGE_TAP_GAP = 24
STALL_DUMPS = 6  # dumps without progress that make a stall
STUCK_DUMPS = 60  # dumps without progress that make a stall even with the clock stopped
MAX_TRIES = 12


def load_prices():
    with open(os.path.join(ROOT, "data", "price_details.csv"), newline="") as f:
        return [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]


def part_step(save, part):
    """The upgrade state index of a part, as the garage computes it."""
    p = save.get(part, {}) or {}
    if part in ("wheels", "engine", "nitro"):
        return int(p.get("level", 0)) * 6 + int(p.get("intermediate", 0))
    if part == "gun":
        return int(p.get("number", 0)) * 6 + int(p.get("level", 0))
    number, level = int(p.get("number", 1)), int(p.get("level", 0))
    return level if number == 1 else (number - 2) * 6 + level + 2


def apply_step(save, part):
    p = save.setdefault(part, {})
    if part in ("wheels", "engine", "nitro"):
        if p.get("intermediate", 0) < 5:
            p["intermediate"] = p.get("intermediate", 0) + 1
        else:
            p["level"], p["intermediate"] = p.get("level", 0) + 1, 0
    elif part == "gun":
        if p.get("level", 0) < 5:
            p["level"] = p.get("level", 0) + 1
        else:
            p["number"], p["level"] = p.get("number", 0) + 1, 0
    else:
        number, level = p.get("number", 1), p.get("level", 0)
        if level < (1 if number == 1 else 5):
            p["level"] = level + 1
        else:
            p["number"], p["level"] = number + 1, 0


def plan_purchases(save, prices):
    """A sensible player's shopping: the cheapest next step of any part while the coins last;
    the truck's parts stay even because each step costs more than the one before."""
    save = json.loads(json.dumps(save))
    money = float(save.get("money", 0))
    bought = []
    while True:
        best = None
        for part in PANELS:
            i = part_step(save, part)
            if i >= MAX_STEP[part] or i >= len(prices):
                continue
            price = prices[i][part]
            if price <= money and (best is None or price < best[1]):
                best = (part, price)
        if best is None:
            return bought, money
        bought.append(best[0])
        money -= best[1]
        apply_step(save, best[0])


def upgrade_state(save):
    def part(name):
        p = save.get(name, {}) or {}
        if name == "body":
            return "%d.%d" % (p.get("number", 1), p.get("level", 0))
        if name == "gun":
            return "%d.%d" % (p.get("number", 0), p.get("level", 0))
        return "%d.%d" % (p.get("level", 0), p.get("intermediate", 0))
    return " ".join("%s %s" % (k[0].upper(), part(k)) for k in ["body", "wheels", "engine", "nitro", "gun"])


class Try:
    """One run of the game: its input script, and what its dumps showed."""

    def __init__(self, purchases, jumps, start_frame):
        self.purchases = purchases
        self.jumps = sorted(jumps)
        self.start_frame = start_frame

    def script(self, next_taps):
        lines = []

        def tap(frame, dev, at, hold=2):
            lines.append("%d down %d %d %d" % (frame, dev, at[0], at[1]))
            lines.append("%d up %d %d %d" % (frame + hold, dev, at[0], at[1]))

        for i, part in enumerate(self.purchases):
            tap(GARAGE_FIRST_TAP + GARAGE_TAP_GAP * i, 0, PANELS[part])
        tap(self.start_frame, 0, START)
        # Fire held on finger 1 and nitro on finger 3 for the whole race; both lift for a few
        # frames around each tap on "next", since a window's button refuses a press while
        # another control holds a finger.
        fire_on = self.start_frame + 20
        held = [(1, FIRE), (3, BOOST)]
        for dev, at in held:
            lines.append("%d down %d %d %d" % (fire_on, dev, at[0], at[1]))
        for f in self.jumps:
            tap(f, 2, JUMP, 8)
        for f in next_taps:
            for dev, at in held:
                lines.append("%d up %d %d %d" % (f - 2, dev, at[0], at[1]))
            tap(f, 0, NEXT)
            for dev, at in held:
                lines.append("%d down %d %d %d" % (f + 4, dev, at[0], at[1]))
        lines.sort(key=lambda l: int(l.split()[0]))
        return "\n".join(lines) + "\n"


def read_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def run_try(args, level, save_dir, attempt, work, next_taps, max_frames):
    """Runs the game until the race's outcome is known; returns (outcome, dumps seen)."""
    script = os.path.join(work, "input.txt")
    with open(script, "w") as f:
        f.write(attempt.script(next_taps))
    dumps = os.path.join(work, "dumps")
    shutil.rmtree(dumps, ignore_errors=True)
    os.makedirs(dumps)
    cmd = [args.game, "--headless", "--size", "320x180", "--fps", str(args.fps), "--room", "0", "--level", str(level),
           *data_args(args), "--save", save_dir, "--input", script, "--frames", str(max_frames), "--log", os.path.join(work, "log.txt")]
    frames = list(range(DUMP_EVERY, max_frames + 1, DUMP_EVERY))
    for fr in frames:
        cmd += ["--dump", "%d:%s/%d.json" % (fr, dumps, fr)]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", LP_NUM_THREADS="2")
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = []
    left_at = lost_at = None
    log = os.path.join(work, "log.txt")
    try:
        for fr in frames:
            path = os.path.join(dumps, "%d.json" % fr)
            nxt = os.path.join(dumps, "%d.json" % (fr + DUMP_EVERY))
            while True:
                # A dump is whole once the next one exists or the game has ended.
                done = proc.poll() is not None
                if os.path.exists(nxt) or (done and os.path.exists(path)):
                    break
                if done:
                    return "exited", seen
                time.sleep(0.02)
            d = read_json(path)
            if d is None:
                continue
            seen.append(d)
            if left_at is not None:
                # The results screen pays the prize in frame by frame: wait until it has landed.
                money = [e.get("save", {}).get("money", 0) for e in seen[-5:]]
                screen = d.get("instances", {}).get("end_game_background", 0)
                if (len(seen) - left_at >= 5 and len(set(money)) == 1 and not screen) or len(seen) - left_at > 80:
                    return "left", seen
                continue
            if lost_at is not None:
                # The results name the reason a few frames after the race ends.
                if race_end_reason(log) is not None or len(seen) - lost_at > 30:
                    return "lost", seen
                continue
            verdict = judge(level, attempt, seen)
            if verdict == "left":
                left_at = len(seen)
            elif verdict == "lost":
                lost_at = len(seen)
            elif verdict:
                return verdict, seen
        return "frames", seen
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        proc.wait()


def g(d, name, default=0.0):
    v = d.get("globals", {}).get(name, default)
    return v if isinstance(v, (int, float)) else default


def stars_of(d, level):
    s = d.get("save", {}).get("menu_levels_stars", [])
    return s[level - 1] if isinstance(s, list) and len(s) >= level else -1


def judge(level, attempt, seen):
    d = seen[-1]
    if d.get("room") != 0 or g(d, "level_selected") != level:
        return "left"  # the results' "next" has led on: the prize is in the save
    if d["frame"] <= attempt.start_frame + 60 or g(d, "now_in_garage") > 0.5:
        return None
    if g(d, "show_end_screen") > 0.5:
        return None if stars_of(d, level) > 0 else "lost"
    if d.get("instances", {}).get("end_game_background", 0):
        return "lost"  # results with no race end: the boss reached the shelter first
    if g(d, "show_destroy_car_screen") > 0.5 or g(d, "track_timer_value", 1) <= 0:
        return "lost"
    # A stall: the truck has not moved on over the last dumps while the clock ran (the race
    # stands still, clock and all, while the robot explains a bonus box).
    if len(seen) > STALL_DUMPS:
        window = seen[-STALL_DUMPS:]
        xs = [g(e, "car_pos_x") for e in window]
        clock = g(window[0], "track_timer_value") - g(window[-1], "track_timer_value")
        if max(xs) - xs[0] < 40 and clock > 0.5:
            return "stall"
    # The clock also stops once every citizen is aboard: a truck stuck on its way to the shelter
    # then waits for ever, so a long enough wait is a stall whatever the clock says.
    if len(seen) > STUCK_DUMPS:
        xs = [g(e, "car_pos_x") for e in seen[-STUCK_DUMPS:]]
        if max(xs) - min(xs) < 40:
            return "stall"
    return None


def play_level(args, level, save_dir, prices, work, log):
    start_save = os.path.join(work, "save_before")
    shutil.rmtree(start_save, ignore_errors=True)
    shutil.copytree(save_dir, start_save)
    if args.saves:
        # Kept so a later run can start here after this level is mended.
        keep = os.path.join(args.saves, "before_%d" % level)
        shutil.rmtree(keep, ignore_errors=True)
        shutil.copytree(save_dir, keep)
    before = read_save(args, level, save_dir, work)
    purchases, _ = ([], 0) if args.stock else plan_purchases(before, prices)
    start_frame = GARAGE_FIRST_TAP + GARAGE_TAP_GAP * len(purchases) + 20
    timer = None
    jumps = set()
    row = {"level": level, "result": "lost", "why": "", "stars": "", "left_s": "", "health": "",
           "earned": 0, "spent": 0, "upgrades": ""}
    outcome = ""
    for attempt_n in range(MAX_TRIES):
        shutil.rmtree(save_dir)
        shutil.copytree(start_save, save_dir)
        attempt = Try(purchases, jumps, start_frame)
        fps = args.fps
        max_frames = int(start_frame + (timer or 400) * fps + 60 * fps)
        # "next" tapped every second from a little after Start: it leads on only once the
        # results screen of a won race shows it; nothing else in the race stands there.
        taps = list(range(start_frame + 3 * fps, max_frames, fps))
        outcome, seen = run_try(args, level, save_dir, attempt, work, taps, max_frames)
        if not seen:
            row["why"] = "the game gave no dump (%s)" % outcome
            break
        last = seen[-1]
        if timer is None:
            timer = g(seen[min(len(seen) - 1, 2)], "track_timer_value")
        after_garage = next((d for d in seen if d["frame"] >= start_frame - 5), last)
        bought_money = float(before.get("money", 0)) - float(after_garage["save"].get("money", 0))
        row["spent"] = int(round(bought_money))
        row["upgrades"] = upgrade_state(after_garage["save"])
        log("level %d try %d: %s at frame %d, x %.0f" % (level, attempt_n + 1, outcome, last["frame"], g(last, "car_pos_x")))
        if outcome == "stall":
            # Jump where the truck stopped, a little before it came to rest.
            xs = [g(e, "car_pos_x") for e in seen]
            f0 = seen[-STALL_DUMPS]["frame"]
            for e, x in zip(seen, xs):
                if x >= xs[-1] - 40:
                    f0 = e["frame"]
                    break
            f = max(start_frame + 40, f0 - 20)
            # A jump already tried there changed nothing: try a little later each time, or
            # every further try would replay the last one.
            while f in jumps:
                f += 15
            jumps.add(f)
            continue
        if outcome == "lost" or outcome in ("frames", "exited"):
            row["why"] = loss_reason(last, outcome, race_end_reason(os.path.join(work, "log.txt")))
            row["left_s"] = "%.0f" % g(last, "track_timer_value")
            row["health"] = "%.0f%%" % (100 * g(last, "health_precent"))
            break
        # Won, and "next" on the results screen has led on: the prize is in the save.
        won = next((d for d in seen if g(d, "show_end_screen") > 0.5), last)
        row.update(result="won", stars=stars_of(won, level), left_s="%.0f" % g(won, "track_timer_value"),
                   health="%.0f%%" % (100 * g(won, "health_precent")))
        if outcome != "left":
            row.update(result="lost", why="the results' next button did not lead on")
            break
        paid = read_save(args, level + 1, save_dir, work)
        row["earned"] = int(round(float(paid.get("money", 0)) - float(before.get("money", 0)) + row["spent"]))
        break
    else:
        row["why"] = "stalled %d times" % MAX_TRIES
    return row


def race_end_reason(log):
    """The reason the results gave for the last race that ended, from the game's log."""
    try:
        with open(log, errors="replace") as f:
            ends = [l for l in f if "race end: stars" in l]
    except OSError:
        return None
    if not ends:
        return None
    m = re.search(r'reason "([^"]*)"', ends[-1])
    return m.group(1) if m else None


# The results' reasons, as the table words them.
REASONS = {"helicopter": "helicopter", "broken": "wrecked", "time": "time ran out"}


def loss_reason(d, outcome, reason=None):
    if outcome in ("frames", "exited"):
        return "the race never ended (%s)" % outcome
    if reason in REASONS:
        return REASONS[reason]
    if g(d, "health_precent") <= 0.001 or g(d, "car_destroy") < 0.5:
        return "wrecked"
    if g(d, "track_timer_value") <= 0.5:
        return "time ran out"
    if g(d, "now_collect_charachers") > 0.5 and g(d, "charachers_collected") < g(d, "charachers_nember"):
        return "citizens left behind (%d of %d)" % (g(d, "charachers_collected"), g(d, "charachers_nember"))
    return "lost"


def data_args(args):
    return ["--data", args.data] if args.data else []


def read_save(args, level, save_dir, work):
    """The save as the game sees it, read through a short run of the garage (it fills defaults)."""
    dump = os.path.join(work, "save_probe.json")
    if os.path.exists(dump):
        os.remove(dump)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", LP_NUM_THREADS="2")
    # A copy: the probe must not change the player's save.
    probe = os.path.join(work, "save_probe")
    shutil.rmtree(probe, ignore_errors=True)
    shutil.copytree(save_dir, probe)
    subprocess.run([args.game, "--headless", "--size", "320x180", "--room", "0", "--level", str(level), *data_args(args),
                    "--save", probe,
                    "--frames", "3", "--dump", "3:" + dump], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    d = read_json(dump)
    return d.get("save") if d else None


def parse_levels(text):
    a, _, b = text.partition("-")
    return list(range(int(a), int(b or a) + 1))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "game"))
    ap.add_argument("--levels", default="1-40")
    ap.add_argument("--data", help="the game's data folder (default: the build's bundle)")
    ap.add_argument("--save", help="the player's save folder to start from (default: a fresh one)")
    ap.add_argument("--stock", action="store_true", help="buy nothing")
    ap.add_argument("--table", help="write the Markdown table here too")
    ap.add_argument("--saves", help="keep the save each level starts from here (DIR/before_N)")
    ap.add_argument("--work", help="scratch folder (default: a temporary one)")
    ap.add_argument("--fps", type=int, default=60)
    ap.add_argument("--keep-going", action="store_true", help="go on to the next level after a loss")
    args = ap.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="autopilot_")
    os.makedirs(work, exist_ok=True)
    save_dir = os.path.join(work, "save")
    shutil.rmtree(save_dir, ignore_errors=True)
    if args.save:
        shutil.copytree(args.save, save_dir)
    else:
        os.makedirs(save_dir)
    prices = load_prices()
    log = lambda s: print(s, file=sys.stderr, flush=True)
    rows = []
    header = "| level | result | why | stars | seconds left | health left | coins earned | coins spent | upgrades (body, wheels, engine, nitro, gun) |\n|---|---|---|---|---|---|---|---|---|"
    print(header, flush=True)
    for level in parse_levels(args.levels):
        row = play_level(args, level, save_dir, prices, work, log)
        rows.append(row)
        print("| {level} | {result} | {why} | {stars} | {left_s} | {health} | {earned} | {spent} | {upgrades} |".format(**row),
              flush=True)
        if row["result"] != "won" and not args.keep_going:
            break
    if args.table:
        with open(args.table, "w") as f:
            f.write(header + "\n")
            for row in rows:
                f.write("| {level} | {result} | {why} | {stars} | {left_s} | {health} | {earned} | {spent} | {upgrades} |\n"
                        .format(**row))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if rows and all(r["result"] == "won" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
