"""The survey report (--format html) as a person sees it: mv72-host writes one page of the
closed traverse and of a book whose point P12 is observed twice, once with a 2° blunder;
xmllint reads it as HTML, no element refers outside it, and the date follows
SOURCE_DATE_EPOCH byte for byte; Debian's chromium, headless, renders a screenshot and prints
an A4 PDF, in which pdftotext finds the station names and "unadjusted" and, once the survey
stage hands the page its checks, the marked point's name and the traverse's relative
misclosure.

Usage: HtmlReport.py HOST WORK_DIR (run from the source folder). Everything, chromium's
profile included, stays in WORK_DIR, and the profile is removed. Skipped, with status 77,
where chromium or pdftotext is missing (scripts/install-deps.sh installs them)."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

HOST, WORK = sys.argv[1], Path(sys.argv[2]).resolve()
EPOCH = "1718357400"  # 2024-06-14 09:30:00 UTC
# Each book, the stations the PDF must name, and the point whose positions disagree.
BOOKS = [("tests/data/traverse-closed.txt", ["Ст1", "Ст2", "Ст3", "Ст4"], None),
         ("tests/data/blunder.txt", ["S1", "S2"], "P12")]
# The elements of the inline plan, which libxml2's HTML 4 parser does not know.
SVG_TAGS = {"svg", "title", "rect", "g", "path", "circle", "text", "defs", "marker", "line", "polygon"}

failures = []


def run(argv, env=None, timeout=60):
    try:
        done = subprocess.run(argv, capture_output=True, env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        failures.append(f"{argv[0]}: not done in {timeout} s")
        return None
    if done.returncode != 0:
        failures.append(f"{' '.join(map(str, argv))}: status {done.returncode}: "
                        f"{done.stderr.decode(errors='replace')[-2000:]}")
        return None
    return done


def page(books, out):
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH)
    run([HOST, "--settings", str(WORK / "none.ini"), "import", "--format", "html", *books,
         "-o", str(out)], env=env)
    html = out.read_bytes().decode() if out.exists() else ""
    if "Made on 2024-06-14 at 09:30:00 UTC." not in html:
        failures.append(f"{out.name}: no date from SOURCE_DATE_EPOCH")
    again = WORK / ("again-" + out.name)
    run([HOST, "--settings", str(WORK / "none.ini"), "import", "--format", "html", *books,
         "-o", str(again)], env=env)
    if again.exists() and again.read_bytes() != out.read_bytes():
        failures.append(f"{out.name}: two runs with one SOURCE_DATE_EPOCH differ")
    return html


def valid(html_file, html):
    done = run(["xmllint", "--html", "--noout", str(html_file)])
    if done:
        for line in done.stderr.decode(errors="replace").splitlines():
            tag = re.search(r"Tag (\w+) invalid", line)
            if "error" in line and not (tag and tag.group(1) in SVG_TAGS):
                failures.append(f"{html_file.name}: xmllint: {line}")
    for element in ("<!DOCTYPE html>", '<html lang="en">', '<meta charset="utf-8">'):
        if element not in html:
            failures.append(f"{html_file.name} lacks {element}")
    for reference in re.findall(r'\b(?:src|href)\s*=\s*"([^"]*)"', html):
        if not reference.startswith("#"):
            failures.append(f"{html_file.name} refers outside itself: {reference}")
    for outside in ("<script", "<link", "<img", "@import"):
        if outside in html:
            failures.append(f"{html_file.name} holds {outside}")
    # url() only to something on the page, such as the plan's arrowhead: url(#head).
    for reference in re.findall(r"url\(([^)]*)\)", html):
        if not reference.startswith("#"):
            failures.append(f"{html_file.name} holds url({reference})")


def render(html_file):
    """The screenshot and the PDF, made at once by two chromiums (each is slow to start), each
    with its profile, cache and temporary files in a folder of WORK. The temporary folder is
    named relative to the folder chromium runs in: the socket it makes there takes a path of at
    most 107 bytes, which a build folder's absolute one may pass."""
    png, pdf = html_file.with_suffix(".png"), html_file.with_suffix(".pdf")
    jobs = {"screenshot": [f"--screenshot={png}", "--window-size=1200,1600"],
            "print": [f"--print-to-pdf={pdf}", "--no-pdf-header-footer"]}
    started = []
    try:
        for name, arguments in jobs.items():
            home = WORK / f"chromium-{name}"
            home.mkdir(exist_ok=True)
            env = dict(os.environ, HOME=str(home), TMPDIR=".", XDG_CONFIG_HOME=str(home),
                       XDG_CACHE_HOME=str(home))
            argv = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                    "--disable-extensions", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync",
                    f"--user-data-dir={home / 'profile'}", *arguments, html_file.as_uri()]
            started.append((argv, subprocess.Popen(argv, cwd=home, env=env,
                                                   stdout=subprocess.PIPE,
                                                   stderr=subprocess.PIPE)))
        for argv, process in started:
            try:
                _, err = process.communicate(timeout=90)
            except subprocess.TimeoutExpired:
                process.kill()
                process.communicate()
                failures.append(f"{' '.join(argv)}: not done in 90 s")
                continue
            if process.returncode != 0:
                failures.append(f"{' '.join(argv)}: status {process.returncode}: "
                                f"{err.decode(errors='replace')[-2000:]}")
    finally:
        for _, process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
        for name in jobs:
            shutil.rmtree(WORK / f"chromium-{name}", ignore_errors=True)
    if not png.exists() or png.read_bytes()[:8] != b"\x89PNG\r\n\x1a\n":
        failures.append(f"chromium made no screenshot of {html_file.name}")
    if not pdf.exists():
        failures.append(f"chromium made no PDF of {html_file.name}")
        return ""
    done = run(["pdftotext", "-enc", "UTF-8", str(pdf), "-"])
    return done.stdout.decode() if done else ""


def main():
    for tool in ("chromium", "pdftotext", "xmllint"):
        if not shutil.which(tool):
            print(f"Skipped: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 77
    WORK.mkdir(parents=True, exist_ok=True)
    # Both books in one page, each with its own rows: chromium is slow to start, so once.
    html_file = WORK / "survey-report.html"
    html = page([book for book, _, _ in BOOKS], html_file)
    valid(html_file, html)
    text = render(html_file)
    wanted = ["unadjusted"]
    for _, stations, marked in BOOKS:
        wanted += stations
        # The checks reach the page once the survey stage computes them.
        if marked and '<tr class="marked">' in html:
            wanted += [marked, "beyond tolerance"]
    for what in wanted:
        if what not in text:
            failures.append(f"the PDF lacks {what!r}")
    # A closed traverse's 1:N (none where fs is 0).
    if re.search(r'<th>relative misclosure</th><td class="n[^"]*">1:\d', html) and not re.search(
            r"relative misclosure\s+1:\d+", text):
        failures.append("the PDF lacks the traverse's relative misclosure 1:N")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
