"""The coordinate catalogue (--format catalogue) read by tools nobody here wrote: Python's csv
module and GDAL's CSV driver (ogrinfo). Each name comes once a file, a given place wins, the
computed places that agree are averaged as by hand, one beyond the tolerance is left out and
named on standard error, and --delimiter, --decimal-comma and --bom are honoured.

Usage: Catalogue.py HOST WORK (run from the source folder; WORK a folder of the build)"""
import csv
import io
import math
import subprocess
import sys
from pathlib import Path

HOST, WORK = sys.argv[1], Path(sys.argv[2])
MM = 1e-4
failures = []


def run(*arguments):
    done = subprocess.run([HOST, "--settings", str(WORK / "none.ini"), "import", "--format",
                           "catalogue", *arguments], capture_output=True, timeout=60)
    if done.returncode != 0:
        failures.append(f"{arguments}: status {done.returncode}: {done.stderr!r}")
    return done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def rows(text, delimiter=","):
    return list(csv.DictReader(io.StringIO(text), delimiter=delimiter))


def by_name(table, where):
    names = [row["name"] for row in table]
    if len(names) != len(set(names)):
        failures.append(f"{where}: a name more than once: {names}")
    return {row["name"]: row for row in table}


def near(what, text, expected, comma=False):
    value = float(text.replace(",", ".")) if comma else float(text)
    if not math.isclose(value, expected, rel_tol=0, abs_tol=MM):
        failures.append(f"{what}: {text}, by hand {expected}")


def mean_and_given():
    out, err = run("tests/data/catalogue.txt")
    table = by_name(rows(out), "catalogue.txt")
    # T from S: 100 m and 100.02 m north, heights 101 and 101.01; from S2 0.04 m south of
    # 1100, height 101. The 101 m sight lies 1 m off the first and is left out.
    t = table["T"]
    for column, expected in (("northing", (1100 + 1100.02 + 1099.96) / 3),
                             ("easting", 1000.0), ("height", (101 + 101.01 + 101) / 3),
                             ("spread", 0.04)):
        near(f"T {column}", t[column], expected)
    if (t["source"], t["positions"], t["code"]) != ("computed", "3", "K1"):
        failures.append(f"T: {t}")
    # U computed first, then given 1 cm north: the given place, as written, and its code.
    if [table["U"][c] for c in ("northing", "easting", "source", "positions", "code")] != \
            ["1000.01", "1050", "given", "1", "K2"]:
        failures.append(f"U: {table['U']}")
    # V's second sight agrees across but not in height: left out, the first kept.
    near("V height", table["V"]["height"], 100.0)
    if list(table) != ["S", "T", "U", "V", "S2"]:
        failures.append(f"order: {list(table)}")
    for named in ('"T" from station "S" (line 5) lies 1.0000 m',
                  '"V" from station "S" (line 8) lies 0.0100 m'):
        if f"point {named} from its first computed place" not in err:
            failures.append(f"standard error lacks {named}: {err}")


def blunder_and_files():
    # P has two computed places 1.96 m apart: the first is kept, the second named.
    out, err = run("tests/data/check-angle-blunder.txt")
    p = by_name(rows(out), "check-angle-blunder.txt")["P"]
    if (p["northing"], p["easting"], p["positions"]) != ("1150.0000", "1050.0000", "1"):
        failures.append(f"P: {p}")
    if 'point "P" from station "B" (line 10) lies 1.9575 m from its first computed' not in err:
        failures.append(f"P not named as left out: {err}")
    # With --tolerance 2 the two agree: their mean, the second read 1° off from B.
    b, true = (1100.123, 1150.456), (1150.0, 1050.0)
    turned = math.atan2(true[1] - b[1], true[0] - b[0]) + math.radians(1)
    reach = math.dist(b, true)
    second = (b[0] + reach * math.cos(turned), b[1] + reach * math.sin(turned))
    p = by_name(rows(run("--tolerance", "2", "tests/data/check-angle-blunder.txt")[0]), "2 m")["P"]
    near("P northing within 2 m", p["northing"], (true[0] + second[0]) / 2)
    near("P easting within 2 m", p["easting"], (true[1] + second[1]) / 2)
    near("P spread within 2 m", p["spread"], math.dist(true, second))
    # K given, then computed from D: the given place.
    k = by_name(rows(run("tests/data/check-traverse-clean.txt")[0]), "clean")["K"]
    if (k["northing"], k["easting"], k["source"]) != ("1340", "1560", "given"):
        failures.append(f"K: {k}")
    # Several files: each name once a file, with its file's number, as in LandXML.
    books = ["examples/traverse.txt", "examples/coordinates.txt", "tests/data/catalogue.txt"]
    table = by_name(rows(run(*books)[0]), "three files")
    for name in ("Ст1@1", "Ст10@2", "T@3"):
        if name not in table:
            failures.append(f"three files: no {name} in {list(table)}")


def delimited():
    path = WORK / "catalogue.csv"
    run("--delimiter", "semicolon", "--decimal-comma", "--bom", "-o", str(path),
        "tests/data/catalogue.txt")
    data = path.read_bytes()
    if not data.startswith(b"\xef\xbb\xbf"):
        failures.append("no byte-order mark")
    table = by_name(rows(data.decode("utf-8-sig"), ";"), "semicolons")
    near("T northing with a comma", table["T"]["northing"], 1099.99333, comma=True)
    if table["U"]["northing"] != "1000,01":
        failures.append(f"U with a comma: {table['U']['northing']}")
    # GDAL's CSV driver: every row a feature, every column a field.
    plain = WORK / "plain.csv"
    run("-o", str(plain), "tests/data/catalogue.txt")
    done = subprocess.run(["ogrinfo", "-ro", "-al", str(plain)], capture_output=True,
                          text=True, timeout=60)
    for wanted in ("Feature Count: 5", "name (String) = T", "northing (String) = 1099.9933",
                   "source (String) = given", "positions (String) = 3"):
        if wanted not in done.stdout:
            failures.append(f"ogrinfo lacks {wanted!r}: {done.stdout}{done.stderr}")


def dates():
    # The date of the record that gave the place, as 2024-06-14; none where it has none.
    out, _ = run("examples/coordinates.txt")
    table = by_name(rows(out), "dates")
    if table["Опора ЛЭП 1"]["date"] != "2024-07-20" or table["Колодец"]["date"] != "":
        failures.append(f"dates: {table}")


def main():
    WORK.mkdir(parents=True, exist_ok=True)
    for case in (mean_and_given, blunder_and_files, delimited, dates):
        case()
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
