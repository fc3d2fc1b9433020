"""The plug-in's memory does not grow with a field book, and an endless input ends.

- A device that gives zeros without end (one endless line) ends the import with message 101
  within 10 s, in under 100 MiB.
- The plug-in alone (mv72-bench) on a book of 1,000,000 lines peaks less than 8 MiB above what
  it takes on the first 1,000 of them: the reading window and the longest line, not the book.

Usage: BoundedReading.py WORK_DIR DEVICE HOST BENCH [EMULATOR ARG...] (run from the source
folder); with an EMULATOR, HOST and BENCH run through it. MV72_DEVICE_SECONDS, when set, gives
the device more time (the 32-bit Windows build may run under an emulator of the processor)."""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

CANNOT_OPEN = "Ошибка при открытии файла"


def endless_device(run, host, device):
    """The problem with importing the device, or None."""
    seconds_allowed = float(os.environ.get("MV72_DEVICE_SECONDS", "10"))
    began = time.monotonic()
    # In a group of its own, so that all of it ends when it runs too long.
    with subprocess.Popen([*run, host, "--settings", "none.ini", "import", "--trace", device],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          start_new_session=True) as child:
        try:
            out = child.communicate(timeout=seconds_allowed)[0]
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.communicate()
            return f"{device}: still importing after {seconds_allowed:g} s"
    seconds = time.monotonic() - began
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    trace = out.decode(errors="replace").replace("\r\n", "\n")
    print(f"{device}: {seconds:.2f} s, peak {peak:.1f} MiB")
    if f'ReportError("{CANNOT_OPEN}")' not in trace or "SetCurrentLine" in trace:
        return f"{device}: no message 101 alone\n{trace[:2000]}"
    if peak >= 100:
        return f"{device}: peak memory {peak:.1f} MiB"
    return None


def bench(run, program, book):
    """(records, peak MiB) of the plug-in alone on the book."""
    out = subprocess.run([*run, program, book], capture_output=True, text=True, check=True,
                         timeout=280).stdout
    records = int(re.search(r"records (\d+)", out).group(1))
    return records, float(re.search(r"peak memory ([\d.]+) MiB", out).group(1))


def million_lines(run, program, work):
    small, large = work / "small.txt", work / "large.txt"
    subprocess.run([sys.executable, "benchmarks/fieldbook.py", "1000", str(small)], check=True,
                   stdout=subprocess.DEVNULL)
    block = small.read_bytes()
    with open(large, "wb") as out:
        for _ in range(1000):
            out.write(block)
    records, base = bench(run, program, str(small))
    many, peak = bench(run, program, str(large))
    print(f"1,000 lines: peak {base:.1f} MiB; 1,000,000 lines: peak {peak:.1f} MiB")
    if many != 1000 * records:
        return f"{many} records of 1,000,000 lines, not {1000 * records}"
    if peak - base >= 8:
        return f"1,000,000 lines take {peak - base:.1f} MiB more than 1,000"
    return None


def main():
    work, device, host, program, run = (Path(sys.argv[1]), sys.argv[2], sys.argv[3],
                                        sys.argv[4], sys.argv[5:])
    # A program started from here would inherit this interpreter's peak memory as its own: one
    # started by a small shell starts from the shell's.
    run = run or ["/bin/sh", "-c", '"$@"; exit $?', "sh"]
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    try:
        # The device first: the children's peak is then its own.
        problems = [endless_device(run, host, device), million_lines(run, program, work)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    problems = [p for p in problems if p]
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
