"""A report on the terminal that also shows the progress bar: what stays on the screen is the
report, every line whole and in order, as it would be in a file. Runs mv72-host with standard
output and error on one pseudo-terminal, as in an interactive shell, on a field book whose
report leaves in many pieces."""
import fcntl
import os
import pty
import re
import struct
import subprocess
import sys
import tempfile
import termios
from pathlib import Path

ESCAPE = re.compile(rb"\x1b\[[0-9;]*[A-Za-z]")


def on_terminal(argv):
    """Everything the program shows on a terminal of 100 columns, and its exit status."""
    leader, follower = pty.openpty()
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 100, 0, 0))
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=follower, stderr=follower,
                               env=dict(os.environ, TERM="xterm"))
    os.close(follower)
    shown = bytearray()
    while True:
        try:
            piece = os.read(leader, 1 << 16)
        except OSError:  # the terminal closed with the program
            break
        if not piece:
            break
        shown += piece
    os.close(leader)
    return bytes(shown), process.wait()


def left_on_screen(shown):
    """The lines as they stay: a carriage return goes back to the line's start, and what is
    written after it is what stays (the bar clears the rest of the line as it goes)."""
    lines = []
    for line in shown.split(b"\r\n"):
        visible = ESCAPE.sub(b"", line.split(b"\r")[-1])
        if visible:
            lines.append(visible)
    return lines


def main():
    host, fieldbook = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="mv72-terminal-") as folder:
        book = Path(folder) / "book.txt"
        subprocess.run([sys.executable, fieldbook, "30000", str(book)], check=True,
                       stdout=subprocess.DEVNULL)
        argv = [host, "--settings", str(Path(folder) / "none.ini"), "import", str(book)]
        in_files = subprocess.run(argv, capture_output=True, check=True)
        shown, status = on_terminal(argv)
    report = [line for line in in_files.stdout.split(b"\n") if line]
    status_lines = [line for line in in_files.stderr.split(b"\n") if line]
    screen = left_on_screen(shown)
    failures = []
    if status != 0:
        failures.append(f"exit status {status}")
    if shown.count(b"%]") + shown.count(b"% ") == 0:
        failures.append("no progress bar shown")
    if len(report) < 100000:
        failures.append(f"only {len(report)} report lines")
    # The status lines may come before the report's last piece; the report keeps its order.
    rest = [line for line in screen if line not in status_lines]
    if sorted(screen) != sorted(report + status_lines) or rest != report:
        wrong = next((s for s, r in zip(rest, report) if s != r), None)
        failures.append(f"the screen differs from the report, e.g. {wrong!r}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
