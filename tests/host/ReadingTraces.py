"""The calls a host sees, held against those of the build that read every file whole: the trace
of each field book (mv72-host import --trace) must hash to what tests/data/reading-traces.sha256
records. The books are the examples, tests/data, a 100,000-line book and a few hundred books
made here from a fixed seed with odd lines: NUL bytes, lone CRs, 0x1A, lines longer than the
plug-in's reading window, line ends across its edges, no final LF, empty files, only newlines.

Usage: ReadingTraces.py WORK_DIR [--write] HOST [EMULATOR ARG...] (run from the source folder).
--write records the hashes instead of checking them; the records came from commit c2c7ad0, the
last that read every book whole, built for Linux; its Windows build under wine gave the same.
The books added to tests/data since were recorded by the build of 860e653, which reads the same
way and gives every one of the others' hashes.
"""
import hashlib
import random
import shutil
import subprocess
import sys
from pathlib import Path

RECORDS = Path("tests/data/reading-traces.sha256")
WINDOW = 1 << 20  # the plug-in's reading window: some books put line ends on its edges
STATION = b"S|A|00000||||||"
OBSERVATION = b"P|T|20000|||12\xf830|||"


def odd_line(dice):
    """One line's bytes (without its end) of one of the odd kinds."""
    kind = dice.randrange(10)
    if kind == 0:
        return b""
    if kind == 1:
        return STATION[:dice.randrange(len(STATION))] + b"\0" + STATION
    if kind == 2:
        return b"S|A\rB|00000||||||"
    if kind == 3:
        return b"S|" + bytes(dice.randrange(0x80, 0x100) for _ in range(8)) + b"|00000||||||"
    if kind == 4:
        return b"S|" + b"x" * dice.randrange(1, 5000) + b"|00000||||||"
    if kind == 5:
        return b"\0" * dice.randrange(1, 5000)
    if kind == 6:
        return b"\r"
    return dice.choice([STATION, OBSERVATION, b"header", b"P|Q|21000|||1|2|3|"])


def odd_book(dice):
    ends = [b"\n", b"\r\n", b"\r\n", b"\r\r\n", b"\n\r"]
    lines = [odd_line(dice) + dice.choice(ends) for _ in range(dice.randrange(0, 40))]
    book = b"".join(lines)
    if dice.random() < 0.3:
        book = book.rstrip(b"\n")
    if dice.random() < 0.1:
        at = dice.randrange(len(book) + 1)
        book = book[:at] + b"\x1a" + book[at:]
    return book


def edge_book(edge, middle):
    """Lines of stations padded so that `middle` begins `edge` bytes before the window's end."""
    pad = WINDOW + edge - len(middle) // 2
    filler = (STATION + b"\r\n") * (pad // (len(STATION) + 2))
    book = filler + b"N" * (pad - len(filler)) + b"\r\n"
    book = book[:WINDOW - edge] + middle + book[WINDOW - edge:]
    return book + (STATION + b"\r\n") * 3


def books(work):
    """(name, path relative to work) of every book, written into work."""
    made = []

    def write(name, data):
        (work / name).write_bytes(data)
        made.append(name)

    for folder in ("examples", "tests/data"):
        for path in sorted(Path(folder).glob("*.txt")):
            write(f"{folder.replace('/', '-')}-{path.name}", path.read_bytes())
    dice = random.Random(72)
    for i in range(300):
        write(f"odd-{i:03}.txt", odd_book(dice))
    for i, bytes_ in enumerate([b"", b"\n", b"\n" * 1000, b"\r\n" * 3, b"\r", b"\x1a",
                                b"\x1a" + STATION, b"\0", STATION]):
        write(f"plain-{i}.txt", bytes_)
    for edge in range(-2, 3):
        for j, middle in enumerate([b"\r\n", b"\0\r\n", b"\x1a", b"\r", b"\n\n"]):
            write(f"edge-{edge + 2}-{j}.txt", edge_book(edge, middle))
    write("long-last-line.txt", STATION + b"\n" + b"S|L" + b"y" * (3 * WINDOW) + b"|00000||||||")
    write("long-nul-line.txt", b"\0" * (3 * WINDOW) + b"\r\n" + STATION)
    subprocess.run([sys.executable, "benchmarks/fieldbook.py", "100000", str(work / "book.txt")],
                   check=True, stdout=subprocess.DEVNULL)
    made.append("book.txt")
    return made


def traces(host, work, names):
    """Each book's trace hash, from one run over all of them."""
    done = subprocess.run([*host, "--settings", "none.ini", "import", "--trace", *names],
                          cwd=work, capture_output=True, timeout=580)
    out = done.stdout.replace(b"\r\n", b"\n")
    starts = [0] if out.startswith(b"BeginFile(") else []
    at = out.find(b"\nBeginFile(")
    while at >= 0:
        starts.append(at + 1)
        at = out.find(b"\nBeginFile(", at + 1)
    hashes = [hashlib.sha256(out[a:b]) for a, b in zip(starts, starts[1:] + [len(out)])]
    if len(hashes) != len(names):
        sys.exit(f"{len(hashes)} traces for {len(names)} books; status {done.returncode}\n"
                 + done.stderr.decode(errors="replace"))
    return {name: h.hexdigest() for name, h in zip(names, hashes)}


def main():
    work, args = Path(sys.argv[1]), sys.argv[2:]
    write = args[:1] == ["--write"]
    host = args[1:] if write else args
    host = [str(Path(host[0]).resolve()) if Path(host[0]).exists() else host[0], *host[1:]]
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    try:
        got = traces(host, work, books(work))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if write:
        RECORDS.write_text("".join(f"{h}  {name}\n" for name, h in got.items()))
        return 0
    want = dict(line.split("  ")[::-1] for line in RECORDS.read_text().splitlines())
    differ = [name for name in want if got.get(name) != want[name]]
    differ += [name for name in got if name not in want]
    for name in differ:
        print(f"{name}: the trace differs from the recorded one", file=sys.stderr)
    print(f"{len(got)} books, {len(differ)} traces differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
