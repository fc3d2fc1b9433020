#!/usr/bin/env python3
"""Speed and memory of a large import, all figures measured in one run.

Writes a field book (benchmarks/fieldbook.py), then runs each program on it as a process and
reports its wall time and peak memory (the largest resident set) and both as a multiple of the
plug-in alone: the plug-in alone (mv72-bench), mv72-host in every format writing to a file,
iconv decoding the same file, and the same work in plain Python (benchmarks/baseline.py).
Each row runs --repeat times, in rounds, and shows its median wall time; every run starts once
what was written before it is on the disk.
mv72-bench and the baseline must deliver exactly the counts the field book was written with.
With --windows (and --windows-x86), the Windows build (and the 32-bit one) runs under wine too,
in a table of its own that also compares each row with its Linux figures; its wall times
include wine's start-up, shown in its first row (mv72-bench.exe on an empty file).

With --instructions, each Linux row also runs once under valgrind's callgrind on a field book
of --instruction-lines lines (100,000 by default, small enough to run quickly), and a table
gives the instructions it ran in all threads together and on its busiest thread, per line and
as multiples of the plug-in alone's (or of --against instructions a line, a figure recorded
before a change). This machine's wall times move by half from run to run;
instruction counts do not, and they are what targets are set in.

A row whose processes together grow beyond --memory-limit is stopped and shown as such.
Exit status 0 when every row ran and delivered what it should.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # leave no cache beside the sources
import fieldbook  # noqa: E402

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
MIB = 1024 * 1024
TIME = "/usr/bin/time"  # GNU time
FORMATS = ("text", "json", "csv", "points", "catalogue", "landxml", "dxf", "geojson", "svg", "html")
ROW_NAMES = ("plugin",) + FORMATS + ("trace", "iconv", "python")


@dataclass
class Row:
    name: str  # as --rows names it
    label: str  # as the table shows it
    argv: list
    counted: bool = False  # prints mv72-bench's counts, which must match the field book's


@dataclass
class Result:
    seconds: float = 0.0
    peak_mib: float = 0.0
    failure: str = ""  # why the row has no figures


def host_rows(host, settings, book):
    """mv72-host in every format, each writing to a file."""
    rows = []
    for name, options in [(name, ["--format", name] if name != "text" else [])
                          for name in FORMATS] + [("trace", ["--trace"])]:
        label = f"{Path(host[-1]).name} import {' '.join(options + ['FILE'])} > out"
        rows.append(Row(name, label, host + ["--settings", settings, "import"] + options + [book]))
    return rows


def session_rss_mib(session):
    """The resident memory of every process in a session, in MiB."""
    pages = 0
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            with open(f"/proc/{entry.name}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # gone meanwhile
        if int(fields[3]) == session:
            pages += int(fields[21])
    return pages * os.sysconf("SC_PAGE_SIZE") / MIB


def measure(argv, stdout, limit_mib):
    """Runs argv in a session of its own; wall time, peak memory and failure, if any.

    GNU time reads the peak memory: a process forked from this script would count the
    script's own memory as its peak."""
    peak, errors = Path(stdout).with_suffix(".peak"), Path(stdout).with_suffix(".err")
    # What the field book's writing or an earlier row left for the disk goes there first, so
    # that no row pays for another's writes.
    os.sync()
    start = time.perf_counter()
    # Files, not pipes: wine's services inherit them and would hold a pipe open after the end.
    with open(stdout, "wb") as out, open(errors, "wb") as err:
        process = subprocess.Popen([TIME, "-f", "%M", "-o", peak] + argv, stdout=out,
                                   stderr=err, start_new_session=True)
    stopped = threading.Event()
    over = []

    def watch():
        while not stopped.wait(0.2):
            if session_rss_mib(process.pid) > limit_mib:
                over.append(True)
                os.killpg(process.pid, signal.SIGKILL)
                return

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    process.wait()
    seconds = time.perf_counter() - start
    stopped.set()
    watcher.join()
    result = Result(seconds)
    if over:
        result.failure = f"stopped above {limit_mib / 1024:.0f} GiB"
    elif process.returncode != 0:
        last = errors.read_text(errors="replace").strip().splitlines()[-1:] or [""]
        result.failure = f"exit status {process.returncode} {last[0]}".strip()
    else:
        result.peak_mib = int(peak.read_text().split()[-1]) / 1024
    peak.unlink(missing_ok=True)
    errors.unlink()
    return result


def check_counts(output, counts):
    """Whether mv72-bench's or the baseline's counts are the field book's."""
    expected = (f"records {counts.records} values {counts.values} texts {counts.texts} "
                f"messages {int(counts.records == 0)}")
    found = re.search(r"records \d+ values \d+ texts \d+ messages \d+", output)
    if found and found.group(0) == expected:
        return ""
    return f"counted '{found.group(0) if found else output.strip()}', expected '{expected}'"


def run_rows(rows, counts, work, limit_mib, repeat):
    """Each row's result, by row name: every row runs `repeat` times, in rounds, and keeps its
    median wall time and its largest peak memory. A shared machine's noise comes and goes;
    rounds spread it over the rows, and the median leaves out its worst. Each round begins one
    row further on: what a run leaves behind (memory to put together again into large pages,
    for one) weighs on the next, and no row should always come first."""
    runs = {row.name: [] for row in rows}
    for round_ in range(repeat):
        start = round_ % len(rows)
        for row in rows[start:] + rows[:start]:
            print(f"  {row.label} ({round_ + 1} of {repeat}) ...", file=sys.stderr, flush=True)
            out = work / "out"
            result = measure(row.argv, out, limit_mib)
            if row.counted and not result.failure:
                result.failure = check_counts(out.read_text(errors="replace"), counts)
            out.unlink()
            runs[row.name].append(result)
    results = {}
    for name, done in runs.items():
        failed = [result for result in done if result.failure]
        if failed:
            results[name] = failed[0]
            continue
        seconds = sorted(result.seconds for result in done)
        results[name] = Result(seconds[(len(seconds) - 1) // 2],
                               max(result.peak_mib for result in done))
    return results


def count_instructions(argv, work):
    """The instructions argv runs under callgrind, in all its threads and on the busiest one;
    or why there are none."""
    for old in work.glob("callgrind.out*"):
        old.unlink()
    done = subprocess.run(["valgrind", "--tool=callgrind", "--separate-threads=yes",
                           f"--callgrind-out-file={work / 'callgrind.out'}"] +
                          [str(arg) for arg in argv],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    threads = []
    for output in work.glob("callgrind.out*"):
        for line in output.read_text(errors="replace").splitlines():
            if line.startswith(("summary:", "totals:")):
                threads.append(int(line.split()[1]))
                break
        output.unlink()
    if done.returncode != 0 or not threads:
        last = done.stderr.decode(errors="replace").strip().splitlines()[-1:] or [""]
        return None, None, f"exit status {done.returncode} {last[0]}".strip()
    return sum(threads), max(threads), ""


def instruction_lines(rows, work, lines, against=None):
    """Runs each row under callgrind on a field book of `lines` lines: the table's lines, and
    whether any failed. Ratios are against `against` instructions a line where given (a figure
    recorded earlier, so that a faster plug-in does not move the host's targets), else against
    the plug-in alone's."""
    book = work / "instructions.txt"
    fieldbook.write(lines, book)
    counted = {}
    for row in rows:
        if row.name == "python" or "@" in row.name:
            continue  # Python's interpreter and pinned copies say nothing more here
        print(f"  {row.label} under callgrind ...", file=sys.stderr, flush=True)
        argv = [book if arg == row.argv[-1] else arg for arg in row.argv]
        counted[row.name] = (row.label,) + count_instructions(argv, work)
    plugin = counted.get("plugin")
    base = against * lines if against else (plugin[1] if plugin and not plugin[3] else None)
    body = []
    for label, total, busiest, failure in counted.values():
        if failure:
            body.append([label, failure, "", "", "", ""])
            continue
        times = ["", ""]
        if base:
            times = [f"{total / base:.2f}", f"{busiest / base:.2f}"]
        body.append([label, f"{total:,}", f"{total / lines:,.0f}", f"{busiest:,}"] + times)
    return body, any(failure for *_, failure in counted.values())


def figures(result):
    """Wall time and peak memory, or why there are none."""
    if result.failure:
        return [result.failure, ""]
    memory = f"{result.peak_mib:,.0f}" if result.peak_mib >= 100 else f"{result.peak_mib:.1f}"
    return [f"{result.seconds:.2f} s", f"{memory} MiB"]


def ratios(result, reference):
    """Wall time and peak memory as multiples of the reference's."""
    if result.failure or not reference or reference.failure:
        return ["", ""]
    return [f"{result.seconds / reference.seconds:.2f}",
            f"{result.peak_mib / reference.peak_mib:.2f}"]


def table(title, header, lines):
    print(f"\n{title}\n")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for line in lines:
        print("| " + " | ".join(line) + " |")


def pinned(rows, cores):
    """The rows again, each on the first `cores` processors only (taskset), as on a machine of
    that size: named NAME@CORES, so that they compare with the plug-in alone on as many."""
    if not cores:
        return rows
    processors = ["taskset", "-c", f"0-{cores - 1}"]
    return rows + [Row(f"{row.name}@{cores}", f"{row.label}, on {cores} cores",
                       processors + row.argv, row.counted) for row in rows]


def reference_for(name, results):
    """The plug-in alone on as many processors as the row."""
    return results.get("plugin" + (name[name.index("@"):] if "@" in name else ""))


def linux_rows(build, book, settings, wanted):
    bin_dir = build / "bin"
    rows = [Row("plugin", "the plug-in alone (mv72-bench FILE)", [bin_dir / "mv72-bench", book],
                counted=True)]
    rows += host_rows([bin_dir / "mv72-host"], settings, book)
    rows += [Row("iconv", "iconv -f cp866 -t utf-32le FILE > /dev/null",
                 ["iconv", "-f", "cp866", "-t", "utf-32le", book]),
             Row("python", "plain Python (benchmarks/baseline.py FILE)",
                 [sys.executable, HERE / "baseline.py", book], counted=True)]
    return [row for row in rows if row.name in wanted]


@dataclass
class Wine:
    """How the Windows tests run a build's programs (cmake/wine-run.sh --env)."""
    loader: list  # the command that starts a program, before the program
    server: str
    environment: list  # NAME=value


def wine_for(build, arch):
    """The build's wine, after making sure its prefix is ready."""
    lines = subprocess.run([ROOT / "cmake" / "wine-run.sh", build / "wine", arch, "--env"],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    wine = Wine([], "", [])
    for line in lines:
        name, value = line.split("=", 1)
        if name == "LOADER":
            wine.loader.append(value)
        elif name == "SERVER":
            wine.server = value
        else:
            wine.environment.append(line)
    return wine


class PersistentWineServer:
    """Keeps the prefix's wineserver, and with it wine's own services, running from the
    first Windows row to the last, as a Windows system's are: otherwise a row that starts
    after the server has gone pays for starting them all again."""

    def __init__(self, wine):
        self.command = ["env"] + wine.environment + [wine.server]

    def __enter__(self):
        # One that is running already must go first: it would not stay. The last program's
        # goes within seconds; one told to stay (`wineserver -p`) never does, and is stopped.
        if subprocess.run(self.command + ["-p"], stderr=subprocess.DEVNULL).returncode != 0:
            try:
                subprocess.run(self.command + ["-w"], check=False, timeout=10)
            except subprocess.TimeoutExpired:
                subprocess.run(self.command + ["-k"], check=False)
            subprocess.run(self.command + ["-p"], check=True)
        return self

    def __exit__(self, *exception):
        subprocess.run(self.command + ["-k"], check=False)


def windows_rows(build, book, settings, empty, wanted, wine):
    bin_dir = build / "bin"
    # As the Windows tests run, without the checks of cmake/wine-run.sh for every row.
    start_program = ["env"] + wine.environment + wine.loader

    def windows(path):
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    start = Row("start", "wine start-up (mv72-bench.exe on an empty file)",
                start_program + [bin_dir / "mv72-bench.exe", windows(empty)])
    rows = [Row("plugin", "the plug-in alone (mv72-bench.exe FILE)",
                start_program + [bin_dir / "mv72-bench.exe", windows(book)], counted=True)]
    rows += host_rows(start_program + [bin_dir / "mv72-host.exe"], windows(settings),
                      windows(book))
    return start, [row for row in rows if row.name in wanted]


def main():
    memory_mib = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE") / MIB
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lines", type=int, default=1000000,
                        help="lines of the field book (default 1,000,000)")
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "linux",
                        help="Linux build folder (default build/linux)")
    parser.add_argument("--windows", type=Path, metavar="BUILD",
                        help="also run this Windows build under wine (e.g. build/windows)")
    parser.add_argument("--windows-x86", type=Path, metavar="BUILD",
                        help="also run this 32-bit Windows build under 32-bit wine (e.g. "
                        "build/windows-x86)")
    parser.add_argument("--rows", default=",".join(ROW_NAMES),
                        help=f"rows to run, of {','.join(ROW_NAMES)} (default all)")
    parser.add_argument("--memory-limit", type=float, metavar="GIB",
                        default=memory_mib / 2 / 1024,
                        help="stop a row whose processes grow beyond this (default half the "
                        f"memory, {memory_mib / 2 / 1024:.0f} GiB)")
    parser.add_argument("--repeat", type=int, default=3,
                        help="runs of each row, in rounds; the table shows the median wall time "
                        "(default 3)")
    parser.add_argument("--cores", type=int, metavar="N",
                        help="also run every row on the first N processors only (taskset), as "
                        "on a machine of N cores")
    parser.add_argument("--instructions", action="store_true",
                        help="also count each Linux row's instructions with valgrind's callgrind")
    parser.add_argument("--instruction-lines", type=int, default=100000, metavar="N",
                        help="lines of the field book the instructions are counted on (default "
                        "100,000)")
    parser.add_argument("--against", type=float, metavar="PER_LINE",
                        help="instructions a line the instruction ratios are taken against, such "
                        "as the plug-in alone's recorded before a change (default: the plug-in "
                        "alone's in this run)")
    parser.add_argument("--work", type=Path, help="folder for the field book and the outputs, "
                        "made when missing (default a new temporary folder)")
    args = parser.parse_args()
    wanted = args.rows.split(",")
    unknown = set(wanted) - set(ROW_NAMES)
    if unknown:
        parser.error(f"unknown rows: {', '.join(sorted(unknown))}")
    limit_mib = args.memory_limit * 1024
    if args.work:
        args.work.mkdir(parents=True, exist_ok=True)

    with tempfile.TemporaryDirectory(prefix="mv72-bench-", dir=args.work) as folder:
        work = Path(folder)
        book, settings, empty = work / "fieldbook.txt", work / "no-settings.ini", work / "empty.txt"
        empty.touch()
        started = time.perf_counter()
        counts = fieldbook.write(args.lines, book)
        size = book.stat().st_size
        print(f"Field book: {args.lines:,} lines, {size / MIB:,.1f} MiB "
              f"({size / max(args.lines, 1):.1f} bytes a line), "
              f"written in {time.perf_counter() - started:.1f} s", flush=True)

        rows = pinned(linux_rows(args.build.resolve(), book, settings, wanted), args.cores)
        linux = run_rows(rows, counts, work, limit_mib, args.repeat)
        windows = []  # (title, start row, rows, results)
        for title, build, arch in (
                ("Windows build under wine", args.windows, "win64"),
                ("Windows x86 build under 32-bit wine", args.windows_x86, "win32")):
            if not build:
                continue
            build = build.resolve()
            wine = wine_for(build, arch)
            start, windows_only = windows_rows(build, book, settings, empty, wanted, wine)
            windows_only = pinned(windows_only, args.cores)
            with PersistentWineServer(wine):
                measure(start.argv, work / "out", limit_mib)  # wine's services, started
                results = run_rows([start] + windows_only, counts, work, limit_mib, args.repeat)
            windows.append((title, start, windows_only, results))
        counted, counting_failed = (instruction_lines(rows, work, args.instruction_lines,
                                                      args.against)
                                    if args.instructions else ([], False))

    header = ["what", "wall time", "peak memory", "time × plug-in", "memory × plug-in"]
    table("Linux", header, [[row.label] + figures(linux[row.name]) +
                            ratios(linux[row.name], reference_for(row.name, linux))
                            for row in rows])
    for title, start, windows_only, results in windows:
        lines = [[start.label] + figures(results["start"]) + [""] * 4]
        for row in windows_only:
            result = results[row.name]
            lines.append([row.label] + figures(result) +
                         ratios(result, reference_for(row.name, results)) +
                         ratios(result, linux.get(row.name)))
        table(f"{title} (wall times include wine's start-up)",
              header + ["time × Linux", "memory × Linux"], lines)
    if args.instructions:
        base = (f"{args.against:,.0f} instructions a line" if args.against
                else "the plug-in alone's total")
        table(f"Instructions (callgrind, {args.instruction_lines:,} lines; both ratios against "
              f"{base})", ["what", "instructions", "a line", "busiest thread",
                                             "total × plug-in", "busiest × plug-in"], counted)
    every = [*linux.values()] + [result for *_, results in windows for result in results.values()]
    failed = [result for result in every if result.failure]
    return 1 if failed or counting_failed else 0


if __name__ == "__main__":
    sys.exit(main())
