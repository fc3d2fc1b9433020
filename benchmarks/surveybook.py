#!/usr/bin/env python3
"""Writes a large field book whose survey has much to check, the same for the same arguments:
one long traverse (each station backsights the one before and sights the next), and from each
station about 40 detail points, every one of which the next station observes again, so that
names repeat and every station has a backsight. Readings and distances are exact to the
instrument's resolution, with a few blunders (one sight in 500 a decimetre long), so that the
checks find something to mark. Code page 866, CR LF.

Usage: surveybook.py LINES FILE"""
import math
import random
import sys

IH, TH = 1.5, 1.6


def main():
    lines, path = int(sys.argv[1]), sys.argv[2]
    dice = random.Random(72)
    out = ["Ход для проверки: станции с обратными визирами, пикеты с двух станций"]
    station = (5000.0, 3000.0, 150.0)
    back = (4900.0, 3000.0, 149.0)
    out.append(f"1|R0|22011||0|{back[0]:.3f}|{back[1]:.3f}|{back[2]:.3f}|")
    details = []  # the last station's detail points, which the next one sees again
    n = 0
    while len(out) < lines:
        n += 1
        name = f"Ст{n}"
        zero = dice.uniform(0, 360)
        record = len(out) + 1
        out.append(f"{record}|{name}|00011||{IH}|{station[0]:.3f}|{station[1]:.3f}|{station[2]:.3f}|")

        def sight(target, label, blunder=0.0):
            dx, dy = target[0] - station[0], target[1] - station[1]
            reading = (math.degrees(math.atan2(dy, dx)) - zero) % 360.0
            hd = math.hypot(dx, dy) + blunder
            dh = target[2] - station[2] - IH + TH
            out.append(f"{len(out) + 1}|{label}|23011||{TH}|{reading:.6f}|90|{hd:.3f}|{hd:.3f}|"
                       f"{dh:.3f}")

        sight(back, f"Ст{n - 1}" if n > 1 else "R0")
        for point, label in details:
            sight(point, label, 0.1 if dice.random() < 0.002 else 0.0)
        details = []
        for i in range(40):
            angle, distance = dice.uniform(0, 2 * math.pi), dice.uniform(10, 150)
            point = (station[0] + distance * math.cos(angle), station[1] + distance * math.sin(angle),
                     station[2] + dice.uniform(-3, 3))
            label = f"П{n}.{i}"
            details.append((point, label))
            sight(point, label)
        angle = dice.uniform(0, 2 * math.pi)
        following = (station[0] + 200 * math.cos(angle), station[1] + 200 * math.sin(angle),
                     station[2] + dice.uniform(-2, 2))
        following = tuple(round(v, 3) for v in following)
        sight(following, f"Ст{n + 1}")
        back, station = station, following
    with open(path, "wb") as f:
        f.write("\r\n".join(out[:lines]).encode("cp866") + b"\r\n")


main()
