#!/usr/bin/env python3
"""Prints the price and health table (data/price_details.csv).

Each price starts from the older stepwise rule of its part (first price, factor per
intermediate step, factor per new level) and is pulled towards a fair share of what a player
earns around the level where that step usually comes: the geometric mean of the two, rounded
to a tidy figure. Run it again after changing the rules or the earnings model, and commit the
table it prints.
"""
import math

# part: (first price, factor per intermediate step, factor per new level, states, weight)
RULES = {
    "body":   (1600, 1.16, 5.5, 20, 1.3),
    "engine": (550, 1.44, 4.2, 18, 1.0),
    "gun":    (1200, 1.39, 4.2, 18, 1.1),
    "nitro":  (630, 1.44, 4.2, 18, 0.9),
    "wheels": (590, 1.44, 4.2, 18, 0.95),
}
LEVELS = 40
HEALTH = 1000  # the damage numbers show a hit as a thousandth of full health


def earnings(level):
    """Coins of one won race: the prize plus about 25 obstacles of grade 1 to 2."""
    k = level - 1
    return 800 + 150 * k * (k + 1) / 2 + 25 * 60 * 1.12 ** k * 1.1


def old_rule(part, state):
    price, inter, new_level, states, _ = RULES[part]
    if part == "body":
        # car 1 has two states, cars 2 to 4 six each
        car, level = (0, state) if state < 2 else (1 + (state - 2) // 6, (state - 2) % 6)
        return price * inter ** level * new_level ** car
    return price * inter ** (state % 6) * new_level ** (state // 6)


def fair(part, state):
    _, _, _, states, weight = RULES[part]
    level = 1 + state * (LEVELS - 1) / (states - 1)
    steps_per_level = sum(r[3] - 1 for r in RULES.values()) / LEVELS
    return weight * earnings(level) / steps_per_level


def tidy(x):
    step = 10 if x < 2000 else 50 if x < 20000 else 100 if x < 100000 else 500
    return int(round(x / step) * step)


def main():
    cols = list(RULES)
    print(",".join(cols + ["health"]))
    last = {c: 0 for c in cols}
    for state in range(20):
        row = []
        for c in cols:
            states = RULES[c][3]
            s = min(state, states - 1)  # rows past a part's last state repeat it (never paid)
            p = tidy(math.sqrt(old_rule(c, s) * fair(c, s)))
            if s == state:  # each real step costs more than the one before
                p = max(p, tidy(last[c] * 1.08))
            else:
                p = last[c]
            last[c] = p
            row.append(str(p))
        print(",".join(row + [str(HEALTH)]))


if __name__ == "__main__":
    main()
