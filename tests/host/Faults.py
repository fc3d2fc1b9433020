"""mv72-host under faults, as a user or an attacker meets them: what -o names that is no
regular file, inputs that are pipes or endless devices, a temporary folder that takes no more,
interruptions, a tight address-space limit and a system without threads to spare. Nothing may
hang, be lost, be left behind or be replaced that is not a regular file.

Usage: Faults.py HOST FAKE_PLUGIN FIELDBOOK_SCRIPT [NO_THREADS_LIBRARY]
(run from the source folder; NO_THREADS_LIBRARY is left out where the host is built with
sanitizers, which neither take a preloaded library nor a limit on the address space)."""
import os
import pty
import re
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HOST, FAKE_PLUGIN, FIELDBOOK = sys.argv[1], sys.argv[2], sys.argv[3]
NO_THREADS = sys.argv[4] if len(sys.argv) > 4 else None
TRAVERSE = Path("examples/traverse.txt").resolve()
COORDINATES = Path("examples/coordinates.txt").resolve()
# A hang guard, far beyond what any case takes when it works.
PATIENCE = 120

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def host(work, *arguments, plugin=None, before=(), **run):
    """Runs mv72-host in `work` without settings of the user's, and returns the process;
    `before` is a command that runs it."""
    argv = [*before, HOST, "--settings", str(work / "none.ini")]
    if plugin:
        argv += ["--plugin", plugin]
    run.setdefault("capture_output", True)
    run.setdefault("timeout", PATIENCE)
    return subprocess.run(argv + list(arguments), cwd=work, **run)


def files_in(folder):
    return sorted(p.name for p in Path(folder).iterdir())


def expected_csv(work, book):
    return host(work, "import", "--format", "csv", str(book)).stdout


def output_destinations(work):
    """-o writes through what is no regular file, follows links, and replaces only a regular
    file, keeping its permissions; a write-protected file and a failed run leave it as it was."""
    csv = expected_csv(work, TRAVERSE)

    # A terminal (a device): written through, and still the device afterwards.
    leader, follower = pty.openpty()
    device = os.ttyname(follower)
    shown = bytearray()
    reader = threading.Thread(target=lambda: shown.extend(read_all(leader)))
    reader.start()
    done = host(work, "import", "--format", "csv", "-o", device, str(TRAVERSE))
    os.close(follower)
    reader.join()
    os.close(leader)
    check(done.returncode == 0, f"-o {device}: status {done.returncode}: {done.stderr!r}")
    check(stat.S_ISCHR(os.stat(device).st_mode) if os.path.exists(device) else True,
          f"-o {device}: the device was replaced")
    check(bytes(shown).replace(b"\r\n", b"\n") == csv, f"-o {device}: the terminal lacks the report")

    # A link to the terminal, and the terminal's /dev/fd name: the same.
    leader, follower = pty.openpty()
    link = work / "to-terminal"
    link.symlink_to(os.ttyname(follower))
    reader = threading.Thread(target=lambda: read_all(leader))
    reader.start()
    done = host(work, "import", "--format", "csv", "-o", str(link), str(TRAVERSE))
    os.close(follower)
    reader.join()
    os.close(leader)
    check(done.returncode == 0 and link.is_symlink(), f"-o link to a terminal: {done.stderr!r}")
    link.unlink()

    # A FIFO with a reader, and a pipe named /dev/fd/N: the reader gets every byte.
    fifo = work / "report.fifo"
    os.mkfifo(fifo)
    got = bytearray()
    reader = threading.Thread(target=lambda: got.extend(Path(fifo).read_bytes()))
    reader.start()
    done = host(work, "import", "--format", "csv", "-o", str(fifo), str(TRAVERSE))
    reader.join(PATIENCE)
    check(done.returncode == 0 and bytes(got) == csv and stat.S_ISFIFO(os.stat(fifo).st_mode),
          f"-o FIFO: status {done.returncode}, {len(got)} bytes: {done.stderr!r}")
    fifo.unlink()
    read_end, write_end = os.pipe()
    got = bytearray()
    reader = threading.Thread(target=lambda: got.extend(read_all(read_end)))
    reader.start()
    done = host(work, "import", "--format", "csv", "-o", f"/dev/fd/{write_end}", str(TRAVERSE),
                pass_fds=(write_end,))
    os.close(write_end)
    reader.join(PATIENCE)
    os.close(read_end)
    check(done.returncode == 0 and bytes(got) == csv,
          f"-o /dev/fd/N of a pipe: status {done.returncode}, {len(got)} bytes: {done.stderr!r}")

    # A link to a regular file: the file is replaced, keeping its permissions; the link stays.
    real = work / "real.csv"
    real.write_text("old\n")
    real.chmod(0o640)
    link = work / "link.csv"
    link.symlink_to("real.csv")
    done = host(work, "import", "--format", "csv", "-o", "link.csv", str(TRAVERSE))
    check(done.returncode == 0 and link.is_symlink() and real.read_bytes() == csv,
          f"-o link to a file: {done.stderr!r}")
    check(stat.S_IMODE(real.stat().st_mode) == 0o640,
          f"-o: permissions {oct(stat.S_IMODE(real.stat().st_mode))} instead of 0o640")
    # A link whose target does not exist yet: the target is made.
    dangling = work / "dangling.csv"
    dangling.symlink_to("made.csv")
    done = host(work, "import", "--format", "csv", "-o", "dangling.csv", str(TRAVERSE))
    check(done.returncode == 0 and dangling.is_symlink() and (work / "made.csv").read_bytes() == csv,
          f"-o dangling link: {done.stderr!r}")

    # A write-protected file is refused; a run that imports nothing keeps the old file.
    kept = work / "kept.csv"
    kept.write_text("old\n")
    kept.chmod(0o444)
    done = host(work, "import", "-o", "kept.csv", str(TRAVERSE))
    check(done.returncode == 1 and b"kept.csv: it is read-only" in done.stderr and kept.read_text() == "old\n",
          f"-o write-protected: status {done.returncode}: {done.stderr!r}")
    kept.chmod(0o644)
    done = host(work, "import", "-o", "kept.csv", "missing.txt")
    check(done.returncode == 1 and kept.read_text() == "old\n" and b"kept.csv left as it was" in done.stderr,
          f"-o after a failed run: status {done.returncode}: {done.stderr!r}")
    check(not [n for n in files_in(work) if n.endswith(".tmp")], f"-o left {files_in(work)}")

    # A folder that takes no new file is named as what refuses the report. Root writes in any
    # folder, so as root the run goes without the capabilities that let it.
    folder = work / "read-only"
    folder.mkdir()
    folder.chmod(0o555)
    unprivileged = []
    if os.geteuid() == 0:
        unprivileged = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search",
                        "--inh-caps", "-dac_override,-dac_read_search"]
        if subprocess.run(unprivileged + ["true"], capture_output=True).returncode != 0:
            unprivileged = None
    if unprivileged is None:
        print("Skipped, -o in a read-only folder: running as root, and setpriv cannot drop the "
              "capabilities that let root write in any folder")
    else:
        done = host(work, "import", "-o", "read-only/report.txt", str(TRAVERSE),
                    before=unprivileged)
        check(done.returncode == 1 and done.stderr ==
              b"mv72-host: cannot write in the folder read-only: Permission denied\n" and
              files_in(folder) == [],
              f"-o in a read-only folder: status {done.returncode}: {done.stderr!r}")
    folder.chmod(0o755)


class WaitingWriter:
    """A writer of a FIFO that waits in its opening, as `cat book > pipe &` does, so that it is
    there before the reader opens the pipe; then it writes `data` and, unless `hold`, closes."""

    def __init__(self, fifo, data, hold=False):
        self.fifo, self.data, self.hold = fifo, data, hold
        self.fd = None
        self.opened = threading.Event()
        self.tid = []
        self.thread = threading.Thread(target=self._write, daemon=True)
        self.thread.start()
        end = time.monotonic() + PATIENCE
        while not waits_in_open(self.tid) and time.monotonic() < end:
            time.sleep(0.01)

    def _write(self):
        self.tid.append(threading.get_native_id())
        fd = os.open(self.fifo, os.O_WRONLY)
        self.opened.set()
        try:
            os.write(fd, self.data)
        except BrokenPipeError:  # the reader went at once
            pass
        if self.hold:
            self.fd = fd
        else:
            os.close(fd)

    def finish(self):
        if not self.opened.is_set():  # nobody opened the pipe: free the writer
            os.close(os.open(self.fifo, os.O_RDONLY | os.O_NONBLOCK))
        self.thread.join(PATIENCE)
        check(not self.thread.is_alive(), f"the writer of {self.fifo} never finished")
        if self.fd is not None:
            os.close(self.fd)


def waits_in_open(tid):
    """Whether the thread (its id in the list, once it runs) waits in a system call to open."""
    if not tid:
        return False
    try:
        call = Path(f"/proc/self/task/{tid[0]}/syscall").read_text().split()[0]
    except OSError:
        return False
    return call in ("2", "257")  # open, openat on x86-64


def read_all(fd, data=None):
    """What comes from `fd` until its end, gathered in `data` as it comes."""
    data = bytearray() if data is None else data
    while True:
        try:
            piece = os.read(fd, 1 << 16)
        except OSError:  # a terminal whose other side closed
            break
        if not piece:
            break
        data += piece
    return bytes(data)


def pipes_and_devices_as_input(work):
    """A FIFO without a writer reads as empty; one whose writer waits gives the plug-in every
    record; an endless device ends when the plug-in gives up on it."""
    fifo = work / "book.fifo"
    os.mkfifo(fifo)
    done = host(work, "import", str(fifo))
    check(done.returncode == 1 and b"no field book records found" in done.stderr,
          f"FIFO without a writer: status {done.returncode}: {done.stderr!r}")

    writer = WaitingWriter(fifo, TRAVERSE.read_bytes())
    done = host(work, "import", "--format", "csv", str(fifo))
    writer.finish()
    check(done.returncode == 0 and done.stdout == expected_csv(work, TRAVERSE).replace(
        str(TRAVERSE).encode(), str(fifo).encode()),
        f"FIFO with a writer: status {done.returncode}: {done.stderr!r}")

    # A reader that closes the pipe: the host ends at once, by the signal, saying nothing.
    book = work / "long.txt"
    book.write_bytes(TRAVERSE.read_bytes() * 3000)
    reader = subprocess.Popen(["head", "-c", "100"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL)
    done = host(work, "import", "--format", "csv", str(book), stdout=reader.stdin,
                capture_output=False, stderr=subprocess.PIPE)
    reader.stdin.close()
    reader.wait()
    check(done.returncode == -signal.SIGPIPE and done.stderr == b"",
          f"a closed pipe: status {done.returncode}: {done.stderr!r}")

    # The stand-in plug-in reads nothing; the host must not read the device either.
    done = host(work, "import", "/dev/zero", plugin=FAKE_PLUGIN)
    check(done.returncode == 0, f"/dev/zero: status {done.returncode}: {done.stderr!r}")


def full_temporary_folder(work):
    """LandXML keeps its points in a scratch file; when the folder takes no more the run fails
    and names the folder, instead of writing a document without points."""
    book = work / "points.txt"
    book.write_bytes(COORDINATES.read_bytes() * 200)
    scratch = work / "scratch"
    scratch.mkdir()

    def small_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write beyond the limit then fails
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

    done = host(work, "import", "--format", "landxml", str(book), preexec_fn=small_files,
                env=dict(os.environ, TMPDIR=str(scratch)))
    check(done.returncode == 1 and f"scratch file in {scratch}".encode() in done.stderr,
          f"a full temporary folder: status {done.returncode}: {done.stderr!r}")
    check(files_in(scratch) == [], f"the scratch folder keeps {files_in(scratch)}")

    # Standard input is copied there too: a failure to do so is no usage error.
    with open(book, "rb") as piped:
        done = host(work, "import", "-", stdin=piped, preexec_fn=small_files,
                    env=dict(os.environ, TMPDIR=str(scratch)))
    check(done.returncode == 1 and
          f"cannot copy standard input to a temporary file in {scratch}".encode() in done.stderr,
          f"standard input into a full temporary folder: status {done.returncode}: {done.stderr!r}")
    check(files_in(scratch) == [], f"the scratch folder keeps {files_in(scratch)}")


def interruptions(work):
    """A run interrupted while the plug-in waits for a pipe ends by the signal, leaves no file
    in the temporary folder or beside -o, and the old report file stays as it was."""
    scratch = work / "interrupted-tmp"
    scratch.mkdir()
    report = work / "interrupted.xml"
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGKILL):
        report.write_text("old\n")
        fifo = work / "waits.fifo"
        os.mkfifo(fifo)
        # The plug-in begins the second file and waits for the rest of it.
        writer = WaitingWriter(fifo, b"1|", hold=True)
        with open(TRAVERSE, "rb") as given:
            process = subprocess.Popen(
                [HOST, "--settings", str(work / "none.ini"), "import", "--format", "landxml",
                 "-o", str(report), "-", str(fifo)], cwd=work, stdin=given,
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                env=dict(os.environ, TMPDIR=str(scratch)))
        check(writer.opened.wait(PATIENCE), f"{sig.name}: the plug-in never opened the pipe")
        process.send_signal(sig)
        try:
            process.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            check(False, f"{sig.name}: the host did not end")
        writer.finish()
        check(process.returncode == -sig, f"{sig.name}: ended with {process.returncode}")
        check(process.stderr.read() == b"", f"{sig.name}: said something")
        process.stderr.close()
        fifo.unlink()
        check(report.read_text() == "old\n", f"{sig.name}: the report file changed")
        check(files_in(scratch) == [], f"{sig.name}: left {files_in(scratch)} in the temporary folder")
        check(not [n for n in files_in(work) if n.startswith("interrupted.xml.")],
              f"{sig.name}: left {files_in(work)}")

    # On a terminal the progress bar of the first file leaves the screen.
    book = work / "bar.txt"
    subprocess.run([sys.executable, FIELDBOOK, "20000", str(book)], check=True,
                   stdout=subprocess.DEVNULL)
    fifo = work / "waits.fifo"
    os.mkfifo(fifo)
    writer = WaitingWriter(fifo, b"1|", hold=True)
    leader, follower = pty.openpty()
    process = subprocess.Popen([HOST, "--settings", str(work / "none.ini"), "import", "-o",
                                str(work / "bar.out"), str(book), str(fifo)], cwd=work,
                               stdin=subprocess.DEVNULL, stdout=follower, stderr=follower,
                               env=dict(os.environ, TERM="xterm"))
    os.close(follower)
    shown = bytearray()
    reader = threading.Thread(target=read_all, args=(leader, shown))
    reader.start()
    writer.opened.wait(PATIENCE)
    end = time.monotonic() + PATIENCE
    while b"%" not in shown and time.monotonic() < end:  # the bar shows a little behind
        time.sleep(0.01)
    process.send_signal(signal.SIGINT)
    process.wait(PATIENCE)
    reader.join(PATIENCE)
    os.close(leader)
    writer.finish()
    last = bytes(shown).split(b"\r")[-1]
    check(b"%" in shown and re.sub(rb"\x1b\[K", b"", last) == b"",
          f"the progress bar stays on the screen: {bytes(shown)[-120:]!r}")


def address_space_limit(work):
    """Under a tight limit on the address space the run is a normal one."""
    book = work / "limited.txt"
    subprocess.run([sys.executable, FIELDBOOK, "20000", str(book)], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, SOURCE_DATE_EPOCH="1718357400")
    unlimited = host(work, "import", "--format", "landxml", str(book), env=env)

    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (100000 * 1024, 100000 * 1024))

    done = host(work, "import", "--format", "landxml", str(book), env=env, preexec_fn=limited)
    check(done.returncode == 0 and done.stdout == unlimited.stdout,
          f"under a 100000 KiB limit: status {done.returncode}: {done.stderr[-300:]!r}")


def no_threads(work):
    """A system that starts no thread: the same report, on one thread."""
    env = dict(os.environ, LD_PRELOAD=NO_THREADS)
    for form in ("text", "csv", "landxml"):
        args = ["import", "--format", form, str(TRAVERSE), str(COORDINATES)]
        usual = host(work, *args, env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
        done = host(work, *args, env=dict(env, SOURCE_DATE_EPOCH="0"))
        check(done.returncode == usual.returncode and done.stdout == usual.stdout and
              done.stderr == usual.stderr, f"without threads, {form}: {done.stderr!r}")


def main():
    cases = [output_destinations, pipes_and_devices_as_input, full_temporary_folder, interruptions]
    if NO_THREADS:
        cases += [address_space_limit, no_threads]
    only = os.environ.get("MV72_FAULTS_ONLY")  # one case by name, when looking into it
    cases = [case for case in cases if not only or case.__name__ == only]
    with tempfile.TemporaryDirectory(prefix="mv72-faults-") as folder:
        for case in cases:
            work = Path(folder) / case.__name__
            work.mkdir()
            try:
                case(work)
            except subprocess.TimeoutExpired as e:
                failures.append(f"{case.__name__}: no end after {e.timeout} s: {e.cmd}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
