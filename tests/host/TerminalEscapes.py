"""Control characters from a field book in csv and points: on a terminal they are shown as the
text format shows them (ESC as \\u001b), so that no field book can change the terminal; in a
pipe or a file (-o, also from a terminal) the report keeps their bytes."""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from TerminalProgress import on_terminal  # noqa: E402

# A station whose name sets the terminal's colour and whose note rings its bell, and an
# observation with a TAB in its name and an ESC in a value that does not convert.
BOOK = ("1|Ст\x1b[31mX|00211|\x07звонок|1.55|7000.000|3000.000|100.000|\r\n"
        "2|B\tC|21010||0|10.0000|9\x1b0.0000|0|\r\n").encode("cp866")

# Per format: what the terminal shows, and what the bytes hold.
CASES = [
    ("csv", ["Ст\\u001b[31mX", "\\u0007звонок", "B\\u0009C", 'refused ""9\\u001b0.0000""'],
     ["Ст\x1b[31mX", "\x07звонок", ",B\tC,", 'refused ""9\x1b0.0000""']),
    ("points", ["Ст\\u001b[31mX,7000,3000,100,,\\u0007звонок"],
     ["Ст\x1b[31mX,7000,3000,100,,\x07звонок"]),
]


def main():
    host = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="mv72-escapes-") as folder:
        book = Path(folder) / "book.txt"
        book.write_bytes(BOOK)
        report = Path(folder) / "report.csv"
        base = [host, "--settings", str(Path(folder) / "none.ini"), "import"]
        for form, shown, kept in CASES:
            argv = base + ["--format", form, str(book)]
            screen, status = on_terminal(argv)
            piped = subprocess.run(argv, capture_output=True, check=False).stdout
            _, written_status = on_terminal(argv + ["-o", str(report)])
            written = report.read_bytes() if report.exists() else b""
            if (status, written_status) != (0, 0):
                failures.append(f"{form}: exit statuses {status}, {written_status}")
            for text in shown:
                if text.encode() not in screen:
                    failures.append(f"{form}: the terminal lacks {text!r}")
            for name, output in (("a pipe", piped), ("a file", written)):
                for text in kept:
                    if text.encode() not in output:
                        failures.append(f"{form}: {name} lacks {text!r}")
            for raw in (b"\x1b[31m", b"\x07", b"\x1b0"):
                if raw in screen:
                    failures.append(f"{form}: the terminal got {raw!r}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
