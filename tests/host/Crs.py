"""Coordinate systems through PROJ: the Gauss-Kruger book tests/data/traverse-gk.txt (zone 7 of
Pulkovo 1942, EPSG:28407, near 55° N 39° E) transformed with --to-crs EPSG:4326 in `points` and
`geojson` and written as `kml`, each point where PROJ's own cs2cs puts it (within 1e-9
degrees); the same system as a code, a WKT file and a PROJ string giving the same places; a
ballpark transformation refused unless --allow-ballpark; the usage errors; the KML read by
GDAL with its fields; LandXML naming its system.

Usage: Crs.py HOST WORK_FOLDER (run from the source folder)"""
import csv
import io
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path
from xml.etree import ElementTree

HOST = sys.argv[1]
WORK = Path(sys.argv[2])
BOOK = "tests/data/traverse-gk.txt"
GK7 = "EPSG:28407"
GK7_STRING = "+proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 +ellps=krass +units=m"
# Two points the book gives: the station Ст1 and the closing point К7, northing and easting.
GIVEN = {"Ст1": (6105123.456, 7503217.891), "К7": (6105057.456, 7503352.891)}

failures = []


def host(*arguments, status=0):
    done = subprocess.run([HOST, "--settings", str(WORK / "none.ini"), "import", *arguments],
                          capture_output=True, timeout=120)
    if done.returncode != status:
        failures.append(f"{' '.join(arguments)}: status {done.returncode}, not {status}: "
                        f"{done.stderr.decode()}")
    return done.stdout.decode(errors="replace"), done.stderr.decode()


def tool(*argv, stdin=None):
    done = subprocess.run(argv, capture_output=True, text=True, input=stdin, timeout=120)
    if done.returncode != 0:
        failures.append(f"{' '.join(argv)}: status {done.returncode}: {done.stderr}")
    return done.stdout


def expect(text, *wanted, where):
    for what in wanted:
        if what not in text:
            failures.append(f"{where} lacks {what!r}: {text}")


def cs2cs():
    """PROJ's latitude and longitude of the given points: EPSG:28407 is northing first."""
    lines = tool("cs2cs", "-f", "%.12f", GK7, "EPSG:4326",
                 stdin="".join(f"{n} {e}\n" for n, e in GIVEN.values())).splitlines()
    return {name: tuple(float(v) for v in line.split()[:2])
            for name, line in zip(GIVEN, lines)}


def close(where, name, got, wanted):
    if any(abs(g - w) > 1e-9 for g, w in zip(got, wanted)):
        failures.append(f"{where}: {name} at {got}, cs2cs puts it at {wanted}")


def measured_rows(text):
    return {row["name"]: row for row in csv.DictReader(io.StringIO(text))
            if row["origin"] == "measured" and row["name"] in GIVEN}


def points_and_geojson(truth):
    out, err = host("--format", "points", "--crs", GK7, "--to-crs", "EPSG:4326", BOOK)
    expect(err, 'note: --crs is "Pulkovo 1942 / Gauss-Kruger zone 7"', 'note: --to-crs is "WGS 84"',
           "Pulkovo 1942 to WGS 84", "(accuracy ", where="standard error of points")
    expect(out.splitlines()[0], "name,latitude,longitude,elevation", where="the points' header")
    rows = measured_rows(out)
    for name, wanted in truth.items():
        row = rows.get(name)
        if not row:
            failures.append(f"points: no measured {name}")
            continue
        close("points", name, (float(row["latitude"]), float(row["longitude"])), wanted)

    out, _ = host("--format", "geojson", "--crs", GK7, "--to-crs", "EPSG:4326", BOOK)
    collection = json.loads(out)
    if "crs" in collection:
        failures.append("geojson on WGS 84 has a crs member")
    for feature in collection["features"]:
        p = feature["properties"]
        if p["origin"] != "measured" or p["name"] not in truth:
            continue
        lon_lat = feature["geometry"]["coordinates"]
        if len(lon_lat) != 2:
            failures.append(f"geojson: {p['name']} has {lon_lat}, not longitude and latitude")
        close("geojson", p["name"], (lon_lat[1], lon_lat[0]), truth[p["name"]])
        if p["name"] == "Ст1" and p.get("height") != 152.43:
            failures.append(f"geojson: Ст1's height property is {p.get('height')}")


def same_system_three_ways():
    """The code, its WKT in a file and the PROJ string: the same latitudes and longitudes on
    Pulkovo 1942, whatever order each declares its axes in."""
    wkt = WORK / "gk7.wkt"
    wkt.write_text(tool("projinfo", "-o", "WKT2_2019", "-q", GK7))
    by_code, _ = host("--format", "points", "--crs", GK7, "--to-crs", "EPSG:4284", BOOK)
    by_file, err = host("--format", "points", "--crs", str(wkt), "--to-crs", "EPSG:4284", BOOK)
    expect(err, 'note: --crs is "Pulkovo 1942 / Gauss-Kruger zone 7"', where="the WKT file's")
    by_string, _ = host("--format", "points", "--crs", GK7_STRING, "--to-crs",
                        "+proj=longlat +ellps=krass", BOOK)
    if not by_code.count("\n") > 10 or by_code != by_file or by_code != by_string:
        failures.append(f"the same system three ways:\n{by_code}\n{by_file}\n{by_string}")


def ballpark():
    """The PROJ string names no datum shift to WGS 84: only a ballpark one, refused unless
    taken."""
    out, err = host("--format", "geojson", "--crs", GK7_STRING, "--to-crs", "EPSG:4326", BOOK,
                    status=2)
    expect(err, "mv72-host: --to-crs: PROJ knows only a ballpark transformation",
           "Ballpark geographic offset", "--allow-ballpark takes it", where="the refusal")
    out, err = host("--format", "geojson", "--crs", GK7_STRING, "--to-crs", "EPSG:4326",
                    "--allow-ballpark", BOOK)
    expect(err, "note: the points transformed by", "Ballpark", where="the ballpark taken")
    expect(out, '"coordinates":[39.0', where="the ballpark GeoJSON")


USAGE = [
    (["--format", "points", "--crs", "EPSG:999999"],
     '--crs: "EPSG:999999" is no coordinate system PROJ knows'),
    (["--format", "points", "--crs", "+proj=nosuch"], '--crs: "+proj=nosuch" is no coordinate'),
    (["--format", "points", "--crs", "EPSG:15865"],
     '--crs: "EPSG:15865" names "Pulkovo 1942 to WGS 84 (16)", which is no coordinate system'),
    (["--format", "points", "--crs", "EPSG:4326"],
     '--crs: "WGS 84" is geographic (latitude and longitude), while the book\'s X and Y are'),
    (["--format", "points", "--crs", GK7, "--to-crs", "EPSG:7024"],
     '--to-crs: "EPSG:7024" names "Krassowsky 1940", which is no coordinate system'),
    (["--format", "points", "--to-crs", "EPSG:4326"], "--to-crs needs --crs"),
    (["--format", "dxf", "--crs", GK7, "--to-crs", "EPSG:4326"],
     '--format dxf needs a projected --to-crs; "WGS 84" is geographic'),
    (["--format", "kml"], "--format kml needs --crs"),
    (["--format", "kml", "--crs", GK7, "--to-crs", "EPSG:4326"], "--to-crs applies to"),
    (["--format", "csv", "--allow-ballpark"], "--allow-ballpark applies to"),
]


def usage_errors():
    for arguments, message in USAGE:
        out, err = host(*arguments, BOOK, status=2)
        expect(err, "mv72-host: " + message, where=" ".join(arguments))
        if out:
            failures.append(f"{' '.join(arguments)}: output {out!r}")


def kml(truth):
    path = WORK / "gk.kml"
    out, _ = host("--format", "kml", "--crs", GK7, BOOK)
    path.write_text(out, encoding="utf-8")
    read = tool("ogrinfo", "-ro", "-al", str(path))
    expect(read, "Feature Count: 15", "code (String) = ПВ", "note (String) = ориентир",
           "date (String) = 2024-06-20", "station (String) = Ст4", "origin (String) = computed",
           where="the KML read by ogrinfo")
    expect(read.lower(), "name (string) = к7", where="the KML's names")
    features = re.findall(r"OGRFeature\(.*?\):\d+\n(.*?)(?=\nOGRFeature|\Z)", read, re.S)
    found = set()
    for feature in features:
        name = re.search(r"^\s*name \(String\) = (.*)$", feature, re.M | re.I)
        origin = re.search(r"origin \(String\) = (\w+)", feature)
        place = re.search(r"POINT \(([-\d.]+) ([-\d.]+)\)", feature)
        if not (name and origin and place) or origin.group(1) != "measured":
            continue
        if name.group(1) in truth:
            found.add(name.group(1))
            close("kml", name.group(1), (float(place.group(2)), float(place.group(1))),
                  truth[name.group(1)])
    if found != set(truth):
        failures.append(f"the KML's measured points found: {found}")


def projected():
    """A projected target in every format of points; LandXML names it."""
    for name in ("points", "landxml", "dxf", "geojson", "svg"):
        out, _ = host("--format", name, "--crs", GK7, "--to-crs", "EPSG:32637", BOOK)
        expect(out, "61025", where=f"{name} in UTM zone 37")
    # A system without an EPSG code: its WKT, on one line, in GeoJSON's crs member.
    out, _ = host("--format", "geojson", "--crs", GK7_STRING, "--to-crs",
                  GK7_STRING.replace("+lon_0=39", "+lon_0=40"), BOOK)
    try:
        expect(json.loads(out)["crs"]["properties"]["name"], 'PROJECTION["Transverse_Mercator"]',
               where="the GeoJSON's WKT")
    except ValueError as error:
        failures.append(f"the GeoJSON with a WKT is no JSON: {error}")
    out, _ = host("--format", "landxml", "--crs", GK7, BOOK)
    systems = list(ElementTree.fromstring(out).iter(
        "{http://www.landxml.org/schema/LandXML-1.2}CoordinateSystem"))
    if len(systems) != 1 or systems[0].get("epsgCode") != "28407" or \
            systems[0].get("name") != "Pulkovo 1942 / Gauss-Kruger zone 7":
        failures.append(f"LandXML's CoordinateSystem: {[s.attrib for s in systems]}")


def unplaced():
    """A point 900,000 km east, which no projection's inverse places: left out and counted."""
    book = WORK / "far.txt"
    book.write_bytes(b"1|S1|01111||1.5|6105123.456|7503217.891|152.430|\r\n"
                     b"2|M1|22111||0|6105100|7503300|150|\r\n"
                     b"3|M2|22111||0|6105100|900000000|150|\r\n")
    out, err = host("--format", "points", "--crs", GK7, "--to-crs", "EPSG:4284", str(book))
    expect(err, '"Inverse of 6-degree Gauss-Kruger zone 7" (exact, on one datum)',
           "note: 1 point left out, which the transformation could not place", where="far.txt")
    if [line.split(",")[0] for line in out.splitlines()] != ["name", "S1", "M1"]:
        failures.append(f"far.txt's points: {out}")


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    truth = cs2cs()
    points_and_geojson(truth)
    same_system_three_ways()
    ballpark()
    usage_errors()
    kml(truth)
    projected()
    unplaced()
    shutil.rmtree(WORK, ignore_errors=True)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
