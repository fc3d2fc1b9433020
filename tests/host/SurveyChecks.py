"""The survey's checks from mv72-host against figures computed by hand, on the field books
tests/data/make-checks.py writes from true coordinates with one known error each: the JSON
document's traverses, orientations and pairs carry the figures within 0.1 mm and 0.1", each
book with an error fails --strict with a warning of its kind, the clean ones pass, and stations
without X and Y take the place the traverse carries them to.

Usage: SurveyChecks.py HOST (run from the source folder)"""
import json
import math
import subprocess
import sys
import tempfile
from pathlib import Path

HOST = sys.argv[1]
MM, SECOND = 1e-4, 0.1  # a tenth of a millimetre, of a second
failures = []

# The true legs of the traverse A - B - C - D - K, from the coordinates in make-checks.py.
LEGS = [180.7252695806538, 188.04553113807302, 174.4617681957856, 119.87623826263486]
LENGTH = sum(LEGS)  # [S] = 663.1088072 m


def run(work, book, *arguments):
    return subprocess.run([HOST, "--settings", str(work / "none.ini"), "import", *arguments,
                           f"tests/data/{book}.txt"], capture_output=True, timeout=60)


def near(what, actual, expected, within):
    if actual is None or not math.isclose(actual, expected, rel_tol=0, abs_tol=within):
        failures.append(f"{what}: {actual}, by hand {expected}")


def pair(checks, name, station):
    found = [p for p in checks if p["name"] == name and p["second"]["station"] == station]
    if len(found) != 1:
        failures.append(f"{len(found)} pairs of {name} from {station}")
        return None
    return found[0]


def check_pair(book, checks, name, station, marked, **figures):
    p = pair(checks, name, station)
    if p is None:
        return
    if p["marked"] != marked:
        failures.append(f"{book}: {name} from {station} marked {p['marked']}")
    for key, value in figures.items():
        near(f"{book}: {name} from {station} {key}", p[key],
             value, SECOND if key == "directionDifference" else MM)


def traverse_clean(book, f):
    (t,) = f["traverses"]
    c = t["closure"]
    if [s["name"] for s in t["stations"]] != ["A", "B", "C", "D"] or c["point"] != "K":
        failures.append(f"{book}: traverse {t}")
    for leg, expected in zip(t["legs"], LEGS):
        near(f"{book}: leg {leg['from']}-{leg['to']}", leg["distance"], expected, MM)
        if leg["backDistance"] is not None:
            near(f"{book}: leg {leg['from']}-{leg['to']} back", leg["backDistance"], expected, MM)
    near(f"{book}: [S]", c["length"], LENGTH, MM)
    if c["n"] != 4 or c["marked"]:
        failures.append(f"{book}: n {c['n']}, marked {c['marked']}")
    return c


def clean(book, f):
    c = traverse_clean(book, f)
    for key in ("fx", "fy", "fh", "fs"):
        near(f"{book}: {key}", c[key], 0.0, MM)
    near(f"{book}: fβ", c["angular"], 0.0, SECOND)


def misclosure(book, f):
    # K given 3 cm north, 5 cm west and 2 cm up of where the traverse carries it.
    c = traverse_clean(book, f)
    near(f"{book}: fx", c["fx"], -0.03, MM)
    near(f"{book}: fy", c["fy"], 0.05, MM)
    near(f"{book}: fh", c["fh"], -0.02, MM)
    near(f"{book}: fs", c["fs"], math.hypot(0.03, 0.05), MM)  # 0.0583095 m
    if c["ratio"] != 11372:  # floor(663.1088072 / 0.0583095)
        failures.append(f"{book}: 1:{c['ratio']}, by hand 1:11372")
    # The azimuth D -> K carried, less the azimuth D -> K from the given coordinates: the
    # given K lies 0.03 m north and 0.05 m west, seen from D at 119.876 m.
    near(f"{book}: fβ", c["angular"], 98.58184029687322, SECOND)
    near(f"{book}: fβ limit", c["angularLimit"], 120.0, SECOND)
    check_pair(book, f["checks"], "K", "D", True, dx=-0.03, dy=0.05, dz=-0.02,
               distance=math.hypot(0.03, 0.05))


def station_off(book, f):
    # B's record 0.43 m north and 0.41 m east of where A's foresight puts it; the traverse
    # carries the true place and still closes.
    c = traverse_clean(book, f)
    near(f"{book}: fs", c["fs"], 0.0, MM)
    check_pair(book, f["checks"], "B", "A", True, dx=-0.43, dy=-0.41,
               distance=math.hypot(0.43, 0.41))


def no_coordinates(book, f):
    clean(book, f)
    carried = {s["name"]: s["carried"] for s in f["traverses"][0]["stations"]}
    near(f"{book}: B north", carried["B"][0], 1100.123, MM)
    near(f"{book}: C east", carried["C"][1], 1320.321, MM)


def distance_blunder(book, f):
    # The check shot to the known Q measured 0.10 m long: a distance, not a direction.
    check_pair(book, f["checks"], "Q", "A", True, distance=0.10, distanceDifference=0.10,
               directionDifference=0.0)


def angle_blunder(book, f):
    # P read 1° off from B, 139.85 m away: the chord 2·139.85·sin 0.5°, the distance the same.
    check_pair(book, f["checks"], "P", "B", True, distance=1.9574786696923048,
               distanceDifference=0.0, directionDifference=3600.0)


def azimuth_and_backsight(book, f):
    # A's azimuth 120" more than its backsight on R, 100 m away, gives.
    (o,) = f["orientations"]
    near(f"{book}: orientation angle", o["angle"], -120.0, SECOND)
    near(f"{book}: orientation offset", o["offset"], -0.05817764173314432, MM)
    near(f"{book}: orientation distance", o["distance"], 100.0, MM)
    if not o["marked"] or o["kind"] != "azimuth-and-backsight" or o["backsight"] != "R":
        failures.append(f"{book}: orientation {o}")


def loop(book, f):
    # Back on A: four legs, the last D - A, 541.655 m between the true places.
    (t,) = f["traverses"]
    c = t["closure"]
    if c["point"] != "A" or not c["loop"] or c["n"] != 4 or c["marked"]:
        failures.append(f"{book}: closure {c}")
    near(f"{book}: [S]", c["length"], sum(LEGS[:3]) + 541.6551601341946, MM)
    near(f"{book}: fs", c["fs"], 0.0, MM)
    near(f"{book}: fβ", c["angular"], 0.0, SECOND)


def two_backsights(book, f):
    # Q read 60" more than R's orientation gives: 60" less by Q, 84.853 m away.
    (o,) = f["orientations"]
    near(f"{book}: orientation angle", o["angle"], -60.0, SECOND)
    near(f"{book}: orientation offset", o["offset"], -0.024682682989768702, MM)
    if o["marked"] or o["kind"] != "two-backsights" or o["backsight"] != "Q":
        failures.append(f"{book}: orientation {o}")
    check_pair(book, f["checks"], "Q", "A", False, directionDifference=60.0,
               distanceDifference=0.0)


# The book, its hand-computed figures, and the kinds of warning --strict must fail on.
CASES = [
    ("check-traverse-clean", clean, set()),
    ("check-traverse-misclosure", misclosure, {"check"}),
    ("check-station-off", station_off, {"check"}),
    ("check-no-coordinates", no_coordinates, set()),
    ("check-distance-blunder", distance_blunder, {"check"}),
    ("check-angle-blunder", angle_blunder, {"check"}),
    ("check-azimuth-and-backsight", azimuth_and_backsight, {"orientation", "check"}),
    ("check-traverse-loop", loop, set()),
    ("check-two-backsights", two_backsights, set()),
    ("traverse-closed", None, set()),
]

with tempfile.TemporaryDirectory() as folder:
    work = Path(folder)
    for book, figures, kinds in CASES:
        done = run(work, book, "--format", "json")
        if done.returncode != 0:
            failures.append(f"{book}: json status {done.returncode}: {done.stderr!r}")
            continue
        (f,) = json.loads(done.stdout)["files"]
        if figures:
            figures(book, f)
        strict = run(work, book, "--format", "points", "--strict")
        warned = strict.stderr.decode()
        if (strict.returncode == 1) != bool(kinds):
            failures.append(f"{book}: --strict status {strict.returncode}: {warned}")
        for kind, words in (("check", ") lies "), ("orientation", "\" is oriented "),
                            ("misclosure", "traverse ")):
            if (kind in kinds) != (words in warned):
                failures.append(f"{book}: a {kind} warning {'missing' if kind in kinds else 'too many'}: {warned}")

    # Stations without X and Y get a row of their own, computed, on their backsight's line.
    rows = run(work, "check-no-coordinates", "--format", "points").stdout.decode().splitlines()
    for name, north in (("B", "1100.1230"), ("C", "1180.7890")):
        if not any(r.startswith(f"{name},{north},") and r.endswith(f",computed,{name}") for r in rows):
            failures.append(f"no computed row of station {name} at {north}: {rows}")

    # The tolerances move the marks: 0.6 m lets the station's 0.59 m pass.
    if run(work, "check-station-off", "--format", "points", "--strict",
           "--tolerance", "0.6").returncode != 0:
        failures.append("--tolerance 0.6 still fails on a 0.59 m pair")
    # 1:20000 marks the misclosure's 1:11372, and 90" marks its 98.6".
    loose = run(work, "check-traverse-misclosure", "--format", "points", "--strict",
                "--tolerance", "0.1", "--ratio", "20000", "--angle-tolerance", "45")
    said = loose.stderr.decode()
    if loose.returncode != 1 or "1:11372, beyond 1:20000" not in said or \
            "fβ +98.6\" on \"K\" is beyond 45.0\"" not in said:
        failures.append(f"--ratio and --angle-tolerance mark nothing: {loose.stderr!r}")
    bad = run(work, "check-station-off", "--format", "points", "--tolerance", "0,1")
    if bad.returncode != 2 or b"--tolerance takes H or H,V" not in bad.stderr:
        failures.append(f"--tolerance 0,1: {bad.returncode} {bad.stderr!r}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
