#!/usr/bin/env python3
"""Every format's document, byte for byte the same from every build: mv72-host of the Linux
build, and mv72-host.exe of the Windows builds under wine (as their tests run them), import
the bundled examples, tests/data/*.txt and a field book of 100,000 lines from
benchmarks/fieldbook.py, in every format, with the same arguments, relative paths and
SOURCE_DATE_EPOCH, and their outputs and exit statuses are compared.

Usage: tests/host/CrossBuild.py LINUX_BUILD WINDOWS_BUILD [--windows-x86 BUILD [--x86-book]] [--lines N]
The outputs go to LINUX_BUILD/cross-build. The 32-bit build runs through an emulator where the
kernel runs no 32-bit programs, which makes each run slow: it imports the examples and
tests/data only, unless --x86-book is given (as ./test.sh does)."""

import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "benchmarks"))
from run import PersistentWineServer, wine_for  # noqa: E402  (the benchmark's wine, reused)

FORMATS = ["text", "json", "csv", "points", "catalogue", "landxml", "dxf", "geojson", "svg", "html"]
EPOCH = "1718357400"


def books(work, lines):
    """The field books, as paths relative to the repository's root."""
    found = sorted(ROOT.glob("examples/*.txt")) + sorted(ROOT.glob("tests/data/*.txt"))
    small = [str(p.relative_to(ROOT)) for p in found]
    book = work / "book.txt"
    if not book.exists() or book.stat().st_size == 0:
        subprocess.run([sys.executable, ROOT / "benchmarks" / "fieldbook.py", str(lines), book],
                       check=True, stdout=subprocess.DEVNULL)
    return small, str(book.relative_to(ROOT))


def run_all(name, start, work, paths):
    """Runs every format on every book; the outputs go to work/name, named after book and
    format. Returns {(book, format): exit status}."""
    out_dir = work / name
    out_dir.mkdir(parents=True, exist_ok=True)
    settings = str((work / "no-such-settings.ini").relative_to(ROOT))
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH)

    def run(path, fmt):
        # Standard output to a file, which gets the bytes as they are on every system, also
        # from a run that fails (where -o would leave nothing).
        args = start + ["--settings", settings, "import", "--format", fmt, path]
        with open(out_dir / (Path(path).name + "." + fmt), "wb") as output:
            return subprocess.run(args, cwd=ROOT, env=env, stdin=subprocess.DEVNULL,
                                  stdout=output, stderr=subprocess.DEVNULL).returncode

    # Each run is one process, mostly the wait for wine or the emulator to start: as many at
    # once as there are processors, the large book's first so that none is left to run alone.
    runs = sorted(((path, fmt) for path in paths for fmt in FORMATS),
                  key=lambda key: -(ROOT / key[0]).stat().st_size)
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        started = {key: pool.submit(run, *key) for key in runs}
    return {key: future.result() for key, future in started.items()}


def compare(work, reference, other, statuses, paths):
    """The differences between two builds' outputs, as lines to print."""
    problems = []
    for path in paths:
        for fmt in FORMATS:
            name = Path(path).name + "." + fmt
            a, b = work / reference / name, work / other / name
            status_a, status_b = statuses[reference][(path, fmt)], statuses[other][(path, fmt)]
            if status_a != status_b:
                problems.append(f"{path} --format {fmt}: exit status {status_a} on {reference}, "
                                f"{status_b} on {other}")
            bytes_a, bytes_b = a.read_bytes(), b.read_bytes()
            if not bytes_a:
                problems.append(f"{path} --format {fmt}: no output on {reference}")
            if bytes_a == bytes_b:
                continue
            # The first line that differs (a full diff of large documents would take minutes).
            lines_a, lines_b = bytes_a.splitlines(), bytes_b.splitlines()
            at = next((i for i, (x, y) in enumerate(zip(lines_a, lines_b)) if x != y),
                      min(len(lines_a), len(lines_b)))
            problems.append(f"{path} --format {fmt}: {reference} and {other} differ from line "
                            f"{at + 1} on")
            for name, lines in ((reference, lines_a), (other, lines_b)):
                text = lines[at].decode("utf-8", "replace") if at < len(lines) else "(the end)"
                problems.append(f"    {name}: {text[:200]}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("linux", type=Path)
    parser.add_argument("windows", type=Path)
    parser.add_argument("--windows-x86", type=Path)
    parser.add_argument("--x86-book", action="store_true",
                        help="the 32-bit build imports the large field book too")
    parser.add_argument("--lines", type=int, default=100000)
    options = parser.parse_args()

    work = (options.linux / "cross-build").resolve()
    work.mkdir(parents=True, exist_ok=True)
    small, book = books(work, options.lines)
    everything = small + [book]
    statuses = {"linux": run_all("linux", [str(options.linux.resolve() / "bin" / "mv72-host")],
                                 work, everything)}
    builds = [("windows-x64", options.windows, "win64", everything)]
    if options.windows_x86:
        builds.append(("windows-x86", options.windows_x86, "win32",
                       everything if options.x86_book else small))
    problems = []
    for name, build, arch, paths in builds:
        wine = wine_for(build.resolve(), arch)
        start = ["env"] + wine.environment + wine.loader + [
            str(build.resolve() / "bin" / "mv72-host.exe")]
        with PersistentWineServer(wine):
            statuses[name] = run_all(name, start, work, paths)
        problems += compare(work, "linux", name, statuses, paths)
        print(f"{name}: {len(paths)} field books in {len(FORMATS)} formats compared with Linux"
              + ("" if paths is everything else f" (not {book}: --x86-book adds it)"))
    for line in problems:
        print(line)
    if problems:
        print(f"the builds' documents differ (see {work})")
        return 1
    # The large book's documents are some 300 MB: gone once they agree.
    for output in work.glob("*/" + Path(book).name + ".*"):
        output.unlink()
    print("every document the same, byte for byte")
    return 0


if __name__ == "__main__":
    sys.exit(main())
