"""The formats of points from mv72-host, on a closed traverse and on the examples, read by tools
nobody here wrote: GDAL's ogrinfo opens the DXF and the GeoJSON and finds every point where it
belongs (and the CRS where --crs named one); read with its blocks apart, the DXF's points are
blocks whose attributes (name, height, code) and places are the point list's, and drawn with
them inline they stay in place, their texts as high as --text-height says; xmllint finds the SVG well-formed and
rsvg-convert renders it, quickly even where a name is 100,000 characters long (the drawings
cut names, the lists keep them whole); without --crs, the GeoJSON's coordinates stay local
through ogr2ogr; the point list puts the traverse's closing point, computed from the
last station, within a millimetre of where the field book gives it; LandXML's zenith angles
follow --vertical.

Usage: Drawings.py HOST (run from the source folder)"""
import csv
import io
import math
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.etree import ElementTree

HOST = sys.argv[1]
TRAVERSE = "tests/data/traverse-closed.txt"
EXAMPLES = ["examples/traverse.txt", "examples/coordinates.txt"]

failures = []


def host(work, *arguments):
    done = subprocess.run([HOST, "--settings", str(work / "none.ini"), "import", *arguments],
                          capture_output=True, timeout=120)
    if done.returncode != 0:
        failures.append(f"{' '.join(arguments)}: status {done.returncode}: {done.stderr!r}")
    return done


def tool(*argv, timeout=120):
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        failures.append(f"{' '.join(argv)}: not done in {timeout} s")
        return ""
    if done.returncode != 0:
        failures.append(f"{' '.join(argv)}: status {done.returncode}: {done.stderr}")
    return done.stdout


def expect(text, *wanted, where):
    for what in wanted:
        if what not in text:
            failures.append(f"{where} lacks {what!r}")


def closing_point(work):
    """К7, measured by the field book and computed from Ст4, the traverse's last station."""
    rows = list(csv.DictReader(io.StringIO(host(work, "--format", "points", TRAVERSE)
                                           .stdout.decode())))
    k7 = {row["origin"]: row for row in rows if row["name"] == "К7"}
    if set(k7) != {"measured", "computed"}:
        failures.append(f"К7 in the point list: {k7}")
        return
    off = math.dist([float(k7["measured"][c]) for c in ("northing", "easting", "elevation")],
                    [float(k7["computed"][c]) for c in ("northing", "easting", "elevation")])
    if off > 0.001:
        failures.append(f"the closing point is {off * 1000:.2f} mm off")
    if k7["computed"]["station"] != "Ст4":
        failures.append(f"К7 computed from {k7['computed']['station']}")


def drawing(work):
    """15 points: 4 stations, 2 the field book gave, 9 computed; each a block's POINT and its
    three attributes' texts, and with sight lines a LINE from the station to each of the 11
    observed."""
    dxf = work / "traverse.dxf"
    dxf.write_bytes(host(work, "--format", "dxf", "--sight-lines", TRAVERSE).stdout)
    expect(tool("ogrinfo", "-ro", "-al", "-so", str(dxf)), "Feature Count: 71", where="the DXF")
    expect(tool("ogrinfo", "-ro", "-al", str(dxf)),
           "POINT Z (3217.891 5123.456 152.43)", "POINT Z (3352.891 5057.456 150.734)",
           "Layer (String) = STATIONS", "Text (String) = Ст1", "Text (String) = ПВ",
           "LINESTRING Z (3217.891 5123.456 152.43,3137.891 4973.456 150.112)",
           where="the DXF")


def features(text):
    """ogrinfo's features: each a dict of its fields, with its geometry as "geometry"."""
    found = []
    for line in text.splitlines():
        if line.startswith("OGRFeature("):
            found.append({})
        elif found and " = " in line and line.startswith("  ") and not line.startswith("  Style"):
            key, value = line[2:].split(" = ", 1)
            found[-1][key.split(" (")[0]] = value
        elif found and line.startswith("  ") and line.strip():
            found[-1]["geometry"] = line.strip()
    return found


def place(geometry):
    """The numbers of "POINT Z (x y z)"."""
    if not geometry.startswith("POINT Z ("):
        return None
    return tuple(float(n) for n in geometry[len("POINT Z ("):-1].split())


def blocks(work):
    """Each point of the point list an INSERT of its kind's block at its place (easting, northing,
    height), with its name, height and code as attributes, as GDAL reads blocks apart; drawn
    inline, a POINT in the same place and three texts, as high as --text-height says."""
    rows = list(csv.DictReader(io.StringIO(host(work, "--format", "points", TRAVERSE)
                                           .stdout.decode())))
    kind = {"measured": "MEASURED_POINT", "computed": "COMPUTED_POINT"}
    wanted = sorted(("STATION" if row["origin"] == "measured" and row["name"] == row["station"]
                     else kind[row["origin"]], row["name"], row["elevation"], row["code"],
                     (float(row["easting"]), float(row["northing"]),
                      float(row["elevation"] or 0))) for row in rows)
    for height, size in ((None, "s:1g"), ("0.25", "s:0.25g")):
        dxf = work / f"blocks-{height}.dxf"
        dxf.write_bytes(host(work, "--format", "dxf", *(["--text-height", height] if height
                                                        else []), TRAVERSE).stdout)
        inserts = []
        for feature in features(tool("ogrinfo", "--config", "DXF_INLINE_BLOCKS", "FALSE", "-ro",
                                     "-al", str(dxf))):
            if "BlockName" not in feature or "Block" in feature:  # not the blocks themselves
                continue
            listed = feature.get("BlockAttributes", "(0:)")
            attributes = dict((pair + " ").split(" ", 1) for pair in
                              listed[listed.index(":") + 1:-1].split(","))
            inserts.append((feature["BlockName"], attributes.get("NAME", "").strip(),
                            attributes.get("HEIGHT", "").strip(),
                            attributes.get("CODE", "").strip(), place(feature["geometry"])))
        if sorted(inserts) != wanted:
            failures.append(f"the DXF's blocks apart, with --text-height {height}: {inserts}, "
                            f"not the point list's {wanted}")
        drawn = tool("ogrinfo", "-ro", "-al", str(dxf))
        inline = features(drawn)
        points = sorted(place(f["geometry"]) for f in inline if "Text" not in f)
        if points != sorted(point[-1] for point in wanted):
            failures.append(f"the DXF's blocks inline, with --text-height {height}: {points}")
        texts = [f for f in inline if "Text" in f]
        if len(texts) != 3 * len(rows) or drawn.count(size) != len(texts):
            failures.append(f"the DXF's texts, with --text-height {height}: {len(texts)}, "
                            f"{drawn.count(size)} of them {size}")


def exchange(work):
    """The same 15 points as features, with and without a coordinate system."""
    local = work / "traverse.geojson"
    done = host(work, "--format", "geojson", TRAVERSE)
    local.write_bytes(done.stdout)
    expect(done.stderr.decode(), "local", where="standard error without --crs")
    expect(tool("ogrinfo", "-ro", "-al", "-so", str(local)), "Feature Count: 15",
           where="the GeoJSON")
    expect(tool("ogrinfo", "-ro", "-al", str(local)),
           "POINT Z (3217.891 5123.456 152.43)", "POINT Z (3352.891 5057.456 150.734)",
           "name (String) = К7", "origin (String) = computed", "station (String) = Ст4",
           where="the GeoJSON")
    # Local metres, not degrees: GDAL reads an engineering system, and ogr2ogr keeps it.
    gpkg = work / "traverse.gpkg"
    tool("ogr2ogr", "-f", "GPKG", str(gpkg), str(local))
    for where, path in (("the GeoJSON without --crs", local), ("its GeoPackage", gpkg)):
        srs = tool("ogrinfo", "-ro", "-al", "-so", str(path))
        expect(srs, 'ENGCRS["local coordinates of the field book"', where=where)
        for geographic in ("GEOGCRS", "GEOGCS", '"EPSG",4326', '"EPSG",4979', "WGS 84"):
            if geographic in srs:
                failures.append(f"{where} reads as {geographic}")
    named = work / "traverse-crs.geojson"
    named.write_bytes(host(work, "--format", "geojson", "--crs", "EPSG:28404", TRAVERSE).stdout)
    expect(tool("ogrinfo", "-ro", "-al", "-so", str(named)), "Feature Count: 15",
           'ID["EPSG",28404]', where="the GeoJSON with --crs")


def plan(work):
    """The plans of the traverse and of the examples, well-formed and rendered."""
    for name, books in (("traverse", [TRAVERSE]), ("examples", EXAMPLES)):
        svg = work / f"{name}.svg"
        svg.write_bytes(host(work, "--format", "svg", *books).stdout)
        tool("xmllint", "--noout", str(svg))
        png = work / f"{name}.png"
        tool("rsvg-convert", "-o", str(png), str(svg))
        if not png.exists() or png.read_bytes()[:4] != b"\x89PNG":
            failures.append(f"rsvg-convert made no PNG of the {name} plan")


def long_names(work):
    """A station's and a point's names of 100,000 characters: the plan and the drawing show
    them cut, ending in an ellipsis, and rsvg-convert renders the plan at once; the point list
    and the GeoJSON keep them whole."""
    station, point = "С" * 100000, "&" * 100000
    book = work / "long-names.txt"
    book.write_bytes(f"1|{station}|01111||1.5|100|200|10|\r\n2|{point}|22111||0|110|120|1|\r\n"
                     .encode("cp866"))
    svg = work / "long-names.svg"
    svg.write_bytes(host(work, "--format", "svg", str(book)).stdout)
    png = work / "long-names.png"
    tool("rsvg-convert", "-o", str(png), str(svg), timeout=30)
    if not png.exists():
        failures.append("rsvg-convert made no PNG of the plan with long names")
    dxf = work / "long-names.dxf"
    dxf.write_bytes(host(work, "--format", "dxf", str(book)).stdout)
    texts = [line.split(" = ", 1)[1] for line in tool("ogrinfo", "-ro", "-al", str(dxf))
             .splitlines() if "Text (String) = " in line]
    names = [t for t in texts if len(t) > 100]
    if len(names) != 2 or not all(t.endswith("…") and len(t) < 255 for t in names):
        failures.append(f"the DXF's long names: {[t[-20:] for t in names]}")
    rows = list(csv.DictReader(io.StringIO(host(work, "--format", "points", str(book))
                                           .stdout.decode())))
    if [row["name"] for row in rows] != [station, point]:
        failures.append("the point list lacks the long names whole")
    geojson = work / "long-names.geojson"
    geojson.write_bytes(host(work, "--format", "geojson", str(book)).stdout)
    expect(tool("ogrinfo", "-ro", "-al", str(geojson)), f"name (String) = {point}",
           where="the GeoJSON with long names")


def zenith_angles(work):
    """Read as elevations (--vertical elevation), the field book's vertical angles go into the
    LandXML document as the zenith angles they make: 90° less the elevation."""
    angles = {}
    for vertical in ("zenith", "elevation"):
        document = ElementTree.fromstring(
            host(work, "--format", "landxml", "--vertical", vertical, TRAVERSE).stdout)
        angles[vertical] = [float(o.get("zenithAngle")) for o in document.iter(
            "{http://www.landxml.org/schema/LandXML-1.2}RawObservation") if o.get("zenithAngle")]
    if not angles["zenith"] or len(angles["zenith"]) != len(angles["elevation"]):
        failures.append(f"zenith angles: {angles}")
    for read, made in zip(angles["zenith"], angles["elevation"]):
        if abs(made - (90 - read)) > 1e-9:
            failures.append(f"a vertical angle of {read} read as an elevation gave {made}")


def main():
    with tempfile.TemporaryDirectory(prefix="mv72-drawings-") as folder:
        for case in (closing_point, drawing, blocks, exchange, plan, long_names, zenith_angles):
            case(Path(folder))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
