#!/usr/bin/env python3
"""Prints the per-level damage table (data/car_destroy_config.json).

A level's factor v makes the truck take 1 + 9 v times the damage. It is chosen so that a
player whose body has kept pace with the levels (body state about (level - 1) / 2) feels
the hits grow gently, from the first body's damage at level 1 to half as much again at
level 40, while a truck that lags behind in armour feels them sooner.

From level 12 on the factor grows faster than that, to 1 + LATE_RISE times it at level 40:
a truck with every upgrade bought would otherwise shrug off the late levels' drones, towers
and robots, and the levels must still get harder once the garage has nothing left to sell.
"""
import json

BODY_DAMAGE_TAKEN = [0.08, 0.048, 0.047, 0.045, 0.044, 0.042, 0.041, 0.039, 0.038, 0.036,
                     0.035, 0.033, 0.032, 0.03, 0.029, 0.027, 0.026, 0.024, 0.022, 0.02]
LEVELS = 40
LATE_FROM = 11
LATE_RISE = 9
LATE_POWER = 2


def factor(level):
    if level <= 1:
        return 0.0
    state = min(19, round((level - 1) * 19 / (LEVELS - 1)))
    target = BODY_DAMAGE_TAKEN[0] * (1 + 0.5 * (level - 1) / (LEVELS - 1))
    v = max(0.0, (target / BODY_DAMAGE_TAKEN[state] - 1) / 9)
    if level > LATE_FROM:
        v = round(v, 3) * (1 + LATE_RISE * ((level - LATE_FROM) / (LEVELS - LATE_FROM)) ** LATE_POWER)
    return round(v, 3)


def main():
    table = {str(n): [factor(n)] for n in range(0, LEVELS + 1)}
    print(json.dumps(table, indent=1))


if __name__ == "__main__":
    main()
