#!/usr/bin/env python3
"""Writes the field books of the survey checks' tests (tests/data/check-*.txt) from true
coordinates: every reading and distance is what a perfect instrument would record (decimal
degrees to 1e-10, metres to 1e-6), and then one known error is put in. Run it from anywhere;
the books are committed, this says how they were made.

The traverse A - B - C - D closes on K: A is known and oriented on R, each further station
backsights the one before, D sights K. Instrument heights 1.5 m, target heights 1.6 m."""

import math
from pathlib import Path

HERE = Path(__file__).resolve().parent
IH, TH = 1.5, 1.6
TRUE = {
    "R": (900.0, 1000.0, 99.0),
    "A": (1000.0, 1000.0, 100.0),
    "B": (1100.123, 1150.456, 101.5),
    "C": (1180.789, 1320.321, 99.8),
    "D": (1250.5, 1480.25, 100.9),
    "K": (1340.0, 1560.0, 101.2),
    "Q": (1060.0, 940.0, 100.4),
    "P": (1150.0, 1050.0, 100.7),
}
ZERO = {"A": 10.0, "B": 123.4567, "C": 250.0, "D": 77.7, "S": 33.3}


def azimuth(a, b):
    return math.degrees(math.atan2(b[1] - a[1], b[0] - a[0])) % 360.0


def distance(a, b):
    return math.hypot(b[0] - a[0], b[1] - a[1])


def station(n, name, place=None, azimuth_=None):
    x, y, z = (f"{v:.6f}" for v in place) if place else ("", "", "")
    tail = f"#{azimuth_:.10f}" if azimuth_ is not None else ""
    return f"{n}|{name}|00011|{tail}|{IH}|{x}|{y}|{z}|"


def given(n, name, place):
    return f"{n}|{name}|22011||0|{place[0]:.6f}|{place[1]:.6f}|{place[2]:.6f}|"


def sight(n, at, name, zero, target, turn=0.0, longer=0.0):
    """A reduced observation (kind 3): reading, horizontal distance, height difference."""
    reading = (azimuth(at, target) - zero + turn) % 360.0
    hd = distance(at, target) + longer
    dh = target[2] - at[2] - IH + TH
    return f"{n}|{name}|23011||{TH}|{reading:.10f}|90|{hd:.6f}|{hd:.6f}|{dh:.6f}"


def traverse(recorded=True, shift=(0.0, 0.0, 0.0), b_off=(0.0, 0.0)):
    t = TRUE
    k_given = tuple(t["K"][i] + shift[i] for i in range(3))
    b_record = (t["B"][0] + b_off[0], t["B"][1] + b_off[1], t["B"][2])
    lines = [
        station(1, "A", t["A"]),
        given(2, "R", t["R"]),
        sight(3, t["A"], "R", ZERO["A"], t["R"]),
        sight(4, t["A"], "B", ZERO["A"], t["B"]),
        station(5, "B", b_record if recorded else None),
        sight(6, t["B"], "A", ZERO["B"], t["A"]),
        sight(7, t["B"], "C", ZERO["B"], t["C"]),
        station(8, "C", t["C"] if recorded else None),
        sight(9, t["C"], "B", ZERO["C"], t["B"]),
        sight(10, t["C"], "D", ZERO["C"], t["D"]),
        station(11, "D", t["D"]),
        sight(12, t["D"], "C", ZERO["D"], t["C"]),
        given(13, "K", k_given),
        sight(14, t["D"], "K", ZERO["D"], t["K"]),
    ]
    return lines


def loop():
    """A - B - C - D and back to A: D's last sight closes on the first station."""
    t = TRUE
    lines = traverse()[:12]
    return lines + [sight(13, t["D"], "A", ZERO["D"], t["A"])]


def radial(check_longer=0.0, p_turn=0.0, azimuth_off=None, q_turn=0.0):
    """S = A oriented on R: a check shot to the known Q, and P seen from A and from B."""
    t = TRUE
    tail = ZERO["A"] + azimuth_off / 3600.0 if azimuth_off is not None else None
    return [
        station(1, "A", t["A"], tail),
        given(2, "R", t["R"]),
        given(3, "Q", t["Q"]),
        sight(4, t["A"], "R", ZERO["A"], t["R"]),
        sight(5, t["A"], "Q", ZERO["A"], t["Q"], turn=q_turn / 3600.0, longer=check_longer),
        sight(6, t["A"], "P", ZERO["A"], t["P"]),
        station(7, "B", t["B"]),
        sight(8, t["B"], "R", ZERO["B"], t["R"]),
        sight(9, t["B"], "P", ZERO["B"], t["P"], turn=p_turn),
    ]


BOOKS = {
    "check-traverse-clean": ("clean traverse A-B-C-D closing on K", traverse()),
    "check-traverse-misclosure": ("K given 3 cm north, 5 cm west, 2 cm up of the true place",
                                  traverse(shift=(0.03, -0.05, 0.02))),
    "check-station-off": ("B's record 0.43 m north and 0.41 m east of its true place",
                          traverse(b_off=(0.43, 0.41))),
    "check-no-coordinates": ("B and C without X and Y", traverse(recorded=False)),
    "check-distance-blunder": ("the check shot to Q 0.10 m long", radial(check_longer=0.10)),
    "check-angle-blunder": ("P read 1 degree off from B", radial(p_turn=1.0)),
    "check-azimuth-and-backsight": ("A's azimuth 120 seconds off its backsight on R",
                                    radial(azimuth_off=120.0)),
    "check-traverse-loop": ("A-B-C-D closing on A again", loop()),
    "check-two-backsights": ("A oriented on R, and Q read 60 seconds off", radial(q_turn=60.0)),
}

for name, (title, lines) in BOOKS.items():
    text = title + "\n" + "\n".join(lines) + "\n"
    (HERE / (name + ".txt")).write_bytes(text.encode("cp866"))
