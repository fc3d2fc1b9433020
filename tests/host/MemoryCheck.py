"""A short import written with -o in each family of formats, under valgrind: every read and
write of memory is checked, also inside the C library, which the sanitizers do not instrument
(a stream used after the library freed it shows only here).

Usage: MemoryCheck.py HOST WORK_DIR (run from the source folder). Skipped, with status 77, where
valgrind is not installed (scripts/install-deps.sh installs it)."""
import concurrent.futures
import os
import shutil
import subprocess
import sys
from pathlib import Path

HOST, WORK = sys.argv[1], Path(sys.argv[2])
BOOK = Path("examples/traverse.txt").resolve()
FAMILIES = [["--format", name] for name in ("text", "json", "csv", "points", "catalogue",
                                            "landxml", "dxf", "geojson", "svg", "html")] + [["--trace"]]
# What valgrind finds ends the run with this status, told apart from the host's own.
FOUND = 99


def check(family):
    """The problem valgrind found in this family's run, or None."""
    name = family[-1].lstrip("-")
    report = WORK / f"report.{name}"
    done = subprocess.run(
        # Inline frames are not read: they double valgrind's start, and its stacks name the
        # functions all the same.
        ["valgrind", "--quiet", "--read-inline-info=no", f"--error-exitcode={FOUND}", HOST,
         "--settings", str(WORK / "none.ini"), "import", *family, "-o", str(report), str(BOOK)],
        capture_output=True, text=True, timeout=120,
        env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
    written = report.exists() and report.stat().st_size > 0
    report.unlink(missing_ok=True)
    # valgrind's own lines begin with ==PID==; the host's never do.
    if done.returncode != 0 or "==" in done.stderr or not written:
        return f"{name}: status {done.returncode}, report written: {written}\n{done.stderr}"
    return None


def main():
    if not shutil.which("valgrind"):
        print("Skipped: valgrind is not installed (scripts/install-deps.sh installs it)")
        return 77
    WORK.mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        found = [problem for problem in pool.map(check, FAMILIES) if problem]
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
