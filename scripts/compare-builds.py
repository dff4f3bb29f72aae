#!/usr/bin/env python3
"""Runs two builds of bulletix and xebcfg on the same boards and compares
everything a sysop sees, byte for byte.

    scripts/compare-builds.py OLD_DIR NEW_DIR [--quick] [--jobs N] [--list] [--show TEXT]

Each DIR holds the programs bulletix and xebcfg (a build directory, or a
directory of installed binaries). Every case builds a scratch board, runs the
old build's programs in it, keeps what they left (exit statuses, standard
output, standard error, and every file with its mode and bytes), builds the
same board again at the same path, runs the new build's programs, and
compares. Each build's bulletix finds host records made by that build's
xebcfg. The old and new runs of a case follow each other within a second, so
both see the same date; a case that straddles midnight is run again.

It prints one line for each case that differs, naming the first difference
(the run and stream, or the file, and the offset), then a summary, and exits
with status 1 when any case differs (2 when it cannot run at all).

The cases: the sample board (examples/board) as shipped and run twice, in
every style, with clear screens and US dates on and off, in a few colour sets,
with and without maintenance, on a pipe and on a terminal, in a UTF-8 and the
C locale, with NO_COLOR unset and set; the fuzz corpora and regressions of
the bulletins, maintenance and control file targets, each turned into the
board its target makes of it; 1 MB of news from bench/generate_news.sh in
styles 1, 2 and 5 with and without maintenance (--quick leaves those out);
and edge boards (empty and missing news files, Ctrl-Z, Unix and lone-CR line
ends, very long lines, items without an expiry date, items expiring around
today, a missing control file, each format disabled in turn, bad styles,
missing host records, other nodes).
"""

import argparse
import concurrent.futures
import dataclasses
import datetime
import os
import pty
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time
import tty
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
PROGRAMS = ("bulletix", "xebcfg")
RUN_TIMEOUT = 120  # seconds; a run that takes longer counts as status "timeout"

# The environment of every run: nothing from the caller's, so that both builds
# see exactly the same. A value of None leaves the variable out.
BASE_ENV = {"PATH": "/usr/local/bin:/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TERM": "dumb"}


@dataclasses.dataclass
class Run:
    args: list = dataclasses.field(default_factory=list)
    env: dict = dataclasses.field(default_factory=dict)
    program: str = "bulletix"
    terminal: bool = False  # standard error on a pseudo-terminal instead of a pipe
    cwd: str = "board"


@dataclasses.dataclass
class Case:
    name: str
    files: dict  # path below the case directory -> bytes
    runs: list
    host: bool = True  # copy this build's host records into host/ (XEB names it)
    # Map drives C: and Z: to the case directory, for control files whose
    # paths could otherwise name any file of the machine.
    contained: bool = False
    modes: dict = dataclasses.field(default_factory=dict)  # path below the case directory -> mode


# ---------------------------------------------------------------------------
# Boards


def crlf(*lines):
    return b"".join(line.encode("latin-1") + b"\r\n" for line in lines)


def date_text(day, us=False):
    return day.strftime("%m-%d-%Y" if us else "%d-%m-%Y")


def days_from_today(days, us=False):
    return date_text(datetime.date.today() + datetime.timedelta(days=days), us)


def with_settings(control, settings):
    """The control file with each KEYWORD line set to its value (None drops
    the line, "" leaves the keyword alone); missing ones are added."""
    lines = control.split(b"\r\n")
    for keyword, value in settings.items():
        key = keyword.encode()
        line = None if value is None else (key + (b" " + value.encode("latin-1") if value else b""))
        found = [i for i, text in enumerate(lines) if text == key or text.startswith(key + b" ")]
        if found:
            for i in reversed(found[1:]):
                del lines[i]
            if line is None:
                del lines[found[0]]
            else:
                lines[found[0]] = line
        elif line is not None:
            lines.insert(len(lines) - 1 if lines and lines[-1] == b"" else len(lines), line)
    return b"\r\n".join(lines)


def sample_board():
    board = REPO / "examples" / "board"
    return {"board/" + p.name: p.read_bytes() for p in sorted(board.iterdir()) if p.is_file()}


def sample_with(settings):
    files = sample_board()
    files["board/bulletix.ctl"] = with_settings(files["board/bulletix.ctl"], settings)
    return files


def sample_cases():
    cases = [
        Case("sample board", sample_board(), [Run()]),
        Case("sample board, second run", sample_board(), [Run(), Run()]),
        Case("sample board, C locale", sample_board(), [Run(env={"LC_ALL": "C"})]),
        Case("sample board, NO_COLOR set", sample_board(), [Run(env={"NO_COLOR": "1"})]),
        Case("sample board, on a terminal", sample_board(), [Run(terminal=True)]),
        Case("sample board, on a terminal, NO_COLOR set", sample_board(),
             [Run(terminal=True, env={"NO_COLOR": "1"})]),
        Case("sample board, on a terminal, NO_COLOR empty", sample_board(),
             [Run(terminal=True, env={"NO_COLOR": ""})]),
        Case("sample board, on a terminal, C locale", sample_board(),
             [Run(terminal=True, env={"LC_ALL": "C"})]),
        Case("sample board, BULLETIX_NAME_CASE=upper", sample_board(),
             [Run(env={"BULLETIX_NAME_CASE": "upper"}), Run(env={"BULLETIX_NAME_CASE": "upper"})]),
        Case("sample board, -CFG option", sample_board(), [Run(args=["-cfgbulletix.ctl"])]),
        Case("sample board, --help and --version", sample_board(),
             [Run(args=["--help"]), Run(args=["--version"])]),
        Case("sample board, node 3 by TASK and -N7", sample_board(),
             [Run(program="xebcfg", args=["--node", "3", "--force", "../host"]), Run(env={"TASK": "3"}),
              Run(args=["-N7"])]),
    ]
    for maintain in ("YES", "NO"):
        for style in range(1, 8):
            for clear in ("YES", "NO"):
                for us in ("YES", "NO"):
                    settings = {"STYLE": str(style), "USECLEAR": clear, "USEUSDATE": us, "RUNMAINT": maintain}
                    name = "sample board, STYLE %d USECLEAR %s USEUSDATE %s RUNMAINT %s" % (style, clear, us,
                                                                                          maintain)
                    cases.append(Case(name, sample_with(settings), [Run()]))
    colour_sets = {
        "all black": dict.fromkeys(COLOUR_KEYWORDS, "0"),
        "bright and blinking": {"BOXCOLOUR": "142", "HEADERCOLOUR": "143", "TITLECOLOUR": "206",
                                "MAINTEXTCOLOUR": "139", "PAUSEFGCOLOUR": "128", "LINE1BGCOLOUR": "7",
                                "LINE2BGCOLOUR": "4"},
        "out of range": {"BOXCOLOUR": "255", "HEADERCOLOUR": "300", "TITLECOLOUR": "-1",
                         "MAINTEXTCOLOUR": "16", "PAUSEFGCOLOUR": "abc", "LINE1BGCOLOUR": "15",
                         "LINE2BGCOLOUR": "99"},
        "left out": dict.fromkeys(COLOUR_KEYWORDS, None),
    }
    for label, colours in colour_sets.items():
        for style in (1, 2, 6):
            settings = dict(colours, STYLE=str(style))
            cases.append(Case("sample board, colours %s, STYLE %d" % (label, style), sample_with(settings),
                              [Run(), Run(terminal=True)]))
    return cases


COLOUR_KEYWORDS = ("PAUSEFGCOLOUR", "BOXCOLOUR", "LINE1BGCOLOUR", "LINE2BGCOLOUR", "HEADERCOLOUR", "TITLECOLOUR",
                   "MAINTEXTCOLOUR")

# ---------------------------------------------------------------------------
# The fuzz corpora, each input made into the board its target makes of it
# (fuzz/bulletins_fuzz.cpp, fuzz/maintenance_fuzz.cpp with fuzz/news_items.h,
# fuzz/control_file_fuzz.cpp).

READ_BUFFER_SIZE = 64 * 1024
FUZZ_TODAY = datetime.date(2026, 12, 20)  # the maintenance targets' fixed today
MAINTAINED_CONTROL = (b"ASCPATH news\r\nASCEXT\r\nNEWSPATH news.txt\r\nSTYLE 1\r\nSEPARATOR *****\r\n"
                      b"USEUSDATE NO\r\nRUNMAINT YES\r\n")


def filler(before):
    """An item of filler lines that makes the news after it start `before`
    bytes ahead of the end of the reader's first buffer."""
    text = b"01-12-2026\r\n31-12-2099\r\nFiller\r\n"
    line = b"." * 70 + b"\r\n"
    length = READ_BUFFER_SIZE - before
    while len(text) + len(line) + 2 <= length:
        text += line
    text += b"." * (length - len(text) - 2)
    return text + b"\r\n"


def bulletins_target_board(data):
    if len(data) < 9:
        return None
    rest = data[9:]

    def take_text():
        nonlocal rest
        lf = rest.find(b"\n")
        text, rest = (rest, b"") if lf < 0 else (rest[:lf], rest[lf + 1:])
        return bytes(c + 32 if 65 <= c <= 90 else c for c in text if c not in (13, 26))

    def line(keyword, value):
        return keyword.encode() + b" " + value + b"\r\n"

    control = (b"ANSPATH news\r\nASCPATH news\r\nASLPATH news\r\nAVTPATH news\r\n"
               b"ANSEXT\r\nASCEXT\r\nASLEXT\r\nAVTEXT\r\nNEWSPATH news.txt\r\nBBSNAME Fuzz Board\r\n")
    control += line("STYLE", str(data[0]).encode())
    control += line("USECLEAR", b"YES" if data[1] & 1 else b"NO")
    control += line("USEUSDATE", b"YES" if data[1] & 2 else b"NO")
    for i, keyword in enumerate(COLOUR_KEYWORDS):
        control += line(keyword, str(data[2 + i]).encode())
    for keyword in ("SEPARATOR", "TITLESTR", "PAUSESTR"):
        control += line(keyword, take_text())
    control += b"PAUSECODE @PAUSE@\r\n"
    news = filler(data[1] >> 3) + rest if data[1] & 4 else rest
    return {"board/bulletix.ctl": control, "board/news.txt": news}


def moved_dates(data, days):
    """The input with every DD-MM-YYYY date in it moved by `days`."""

    def move(match):
        try:
            day = datetime.date(int(match[3]), int(match[2]), int(match[1]))
            return date_text(day + datetime.timedelta(days=days)).encode()
        except (ValueError, OverflowError):
            return match[0]

    return re.sub(rb"(\d\d)-(\d\d)-(\d\d\d\d)", move, data)


def corpus_files(target):
    files = []
    for kind in ("corpus", "regressions"):
        directory = REPO / "fuzz" / kind / target
        if directory.is_dir():
            files += [(kind, p) for p in sorted(directory.iterdir()) if p.is_file() and not p.name.startswith(".")]
    return files


def corpus_cases():
    cases = []
    for kind, path in corpus_files("bulletins"):
        board = bulletins_target_board(path.read_bytes())
        if board is not None:
            cases.append(Case("fuzz %s bulletins/%s" % (kind, path.name), board, [Run()]))
    # The maintenance target fixes today; on a real run it is today's date, so
    # each input also runs with its dates moved to keep their distance from today.
    shift = (datetime.date.today() - FUZZ_TODAY).days
    for kind, path in corpus_files("maintenance"):
        data = path.read_bytes()
        variants = [("", data)]
        if shift != 0:
            variants.append((", dates moved to today", moved_dates(data, shift)))
        for label, news in variants:
            board = {"board/bulletix.ctl": MAINTAINED_CONTROL, "board/news.txt": news}
            cases.append(Case("fuzz %s maintenance/%s%s" % (kind, path.name, label), board, [Run()]))
    news = (REPO / "examples" / "board" / "NEWS.TXT").read_bytes()
    for kind, path in corpus_files("control_file"):
        board = {"board/bulletix.ctl": path.read_bytes(), "board/NEWS.TXT": news, "bbs/news.txt": news}
        cases.append(Case("fuzz %s control_file/%s" % (kind, path.name), board, [Run()], contained=True))
    return cases


# ---------------------------------------------------------------------------
# Generated news


def generated_cases(scratch):
    news_file = Path(scratch) / "generated-news.txt"
    generator = REPO / "bench" / "generate_news.sh"
    if subprocess.run(["bash", str(generator), "1000000", str(news_file)]).returncode != 0:
        fail("%s could not write the news" % generator)
    news = news_file.read_bytes()
    news_file.unlink()
    control = (REPO / "examples" / "board" / "bulletix.ctl").read_bytes()
    cases = []
    for style in (1, 2, 5):
        for maintain in ("YES", "NO"):
            board = {"board/bulletix.ctl": with_settings(control, {"STYLE": str(style), "RUNMAINT": maintain}),
                     "board/NEWS.TXT": news}
            runs = [Run(), Run()] if maintain == "YES" else [Run()]
            cases.append(Case("1 MB of generated news, STYLE %d RUNMAINT %s" % (style, maintain), board, runs))
    return cases


# ---------------------------------------------------------------------------
# Edge boards

EDGE_CONTROL = crlf("SYSOP Ann Example", "BBSNAME Edge BBS", "NEWSPATH news.txt", "ANSPATH news", "ASCPATH news",
                    "ASLPATH news", "AVTPATH news", "ANSEXT", "ASCEXT", "ASLEXT", "AVTEXT", "STYLE 3",
                    "TITLESTR @BBS@ News", "PAUSESTR Press [ENTER]", "PAUSECODE @PAUSE@", "SEPARATOR *****",
                    "USECLEAR NO", "USEUSDATE NO", "RUNMAINT YES", "BOXCOLOUR 9", "HEADERCOLOUR 15")


def edge_board(news, settings=None, name="board/news.txt", extra=None):
    files = {"board/bulletix.ctl": with_settings(EDGE_CONTROL, settings or {})}
    if news is not None:
        files[name] = news
    files.update(extra or {})
    return files


def item(shown, expiry, *body, separator="*****"):
    return crlf(shown, expiry, *body, *([separator] if separator is not None else []))


def around_today(us=False):
    return b"".join(
        item(days_from_today(-3, us), days_from_today(days, us), "Expires in %d days" % days, "Body line.")
        for days in (-400, -1, 0, 1, 2, 365))


def edge_cases():
    current = item(days_from_today(-2), days_from_today(30), "Current item", "It stays.")
    expired = item(days_from_today(-9), days_from_today(-1), "Expired item", "It goes.")
    both = current + expired + current
    long_line = "Long " + "x" * 300
    cases = []

    def add(name, files, runs=None, **kwargs):
        cases.append(Case("edge: " + name, files, runs or [Run()], **kwargs))

    for maintain in ("YES", "NO"):
        add("empty news file, RUNMAINT " + maintain, edge_board(b"", {"RUNMAINT": maintain}))
        add("missing news file, RUNMAINT " + maintain, edge_board(None, {"RUNMAINT": maintain}))
        add("expired and current items, RUNMAINT " + maintain, edge_board(both, {"RUNMAINT": maintain}),
            [Run(), Run()])
    add("items expiring around today", edge_board(around_today()), [Run(), Run()])
    add("items expiring around today, US dates", edge_board(around_today(True), {"USEUSDATE": "YES"}),
        [Run(), Run()])
    add("Ctrl-Z at the end", edge_board(both + b"\x1a"))
    add("Ctrl-Z in the middle", edge_board(current + b"\x1a" + expired))
    add("Ctrl-Z inside a line", edge_board(crlf(days_from_today(0), days_from_today(9), "Half") + b"way\x1arest"))
    add("Ctrl-Z and bytes after it, RUNMAINT NO", edge_board(both + b"\x1atrailing\r\n", {"RUNMAINT": "NO"}))
    add("Unix line ends", edge_board(both.replace(b"\r\n", b"\n")))
    add("Unix line ends, control file too", {**edge_board(both.replace(b"\r\n", b"\n")),
                                              "board/bulletix.ctl": EDGE_CONTROL.replace(b"\r\n", b"\n")})
    add("lone CR line ends", edge_board(both.replace(b"\r\n", b"\r")))
    add("mixed line ends", edge_board(current.replace(b"\r\n", b"\n") + expired + current.replace(b"\r\n", b"\r")))
    add("no line end at the end", edge_board(both[:-2]))
    add("no separator after the last item", edge_board(current + item(days_from_today(0), days_from_today(5),
                                                                          "Last", separator=None)))
    add("empty lines at the end", edge_board(both + b"\r\n" * 5))
    add("empty lines only", edge_board(b"\r\n" * 3))
    for length in (79, 80, 81, 255, 256, 300, 5000, 70000):
        news = item(days_from_today(0), days_from_today(9), "H" * length, "B" * length, "C" * (length // 2))
        add("lines of %d characters" % length, edge_board(news + expired), [Run(), Run()])
    add("a long line across the read buffer", edge_board(filler(7) + both))
    add("item without an expiry line", edge_board(current + crlf(days_from_today(0))))
    add("item with an empty expiry line", edge_board(current + item(days_from_today(0), "", "No expiry", "Body")))
    add("items with bad expiry dates", edge_board(b"".join(
        item(days_from_today(0), expiry, "Expiry " + expiry) for expiry in
        ("31-02-2026", "00-00-0000", "1-1-2001", "99-99-9999", "2001-01-01", "soon", "01/01/2001"))))
    add("a heading only", edge_board(crlf("Just a heading")))
    add("code page 437 and control bytes", edge_board(
        item(days_from_today(0), days_from_today(9), "Caf\x82 \xb0\xb1\xb2\xdb \xc9\xcd\xbb", "Tab\there",
             "Esc \x1b[31m and \x16\x01\x0c avatar \x19x\x05", "Bell \x07 NUL \x00 end")))
    add("separator-like lines", edge_board(
        item(days_from_today(0), days_from_today(9), "Seps", "****", "******", " *****", "***** ")))
    add("@BBS@ and long texts", edge_board(both, {
        "TITLESTR": "@bbs@ @BBS@ " + "t" * 90, "PAUSESTR": "p" * 40, "PAUSECODE": "c" * 20,
        "SEPARATOR": "=" * 30, "SYSOP": "s" * 50, "BBSNAME": "b" * 50}))
    add("empty separator", edge_board(both, {"SEPARATOR": ""}))
    for fmt in ("ANSEXT", "ASCEXT", "ASLEXT", "AVTEXT"):
        add("format %s disabled" % fmt, edge_board(both, {fmt: None}))
    add("every format disabled", edge_board(both, dict.fromkeys(("ANSEXT", "ASCEXT", "ASLEXT", "AVTEXT"), None)))
    add("RIPEXT and RIPPATH", edge_board(both, {"RIPPATH": "news", "RIPEXT": ""}))
    add("a format without its path", edge_board(both, {"AVTPATH": None}))
    for style in ("0", "8", "99", "-1", "abc", "", "2 ; blue", "300"):
        add("bad STYLE %r" % style, edge_board(both, {"STYLE": style}))
    add("no STYLE", edge_board(both, {"STYLE": None}))
    add("missing control file", {"board/news.txt": both})
    add("-CFG naming a missing file", edge_board(both), [Run(args=["-CFGnothere.ctl"])])
    add("-CFG without a dot", edge_board(both), [Run(args=["-CFGNEWSCTL"])])
    add("unknown options", edge_board(both), [Run(args=["-x", "foo", "--bogus"])])
    add("control file in a subdirectory", {"board/cfg/night.ctl": EDGE_CONTROL, "board/news.txt": both},
        [Run(args=["-CFGcfg/night.ctl"])])
    add("upper-case names", edge_board(both, {"NEWSPATH": "NEWS.TXT"}, name="board/NEWS.TXT", extra={
        "board/NEWS.ANS": b"old\r\n", "board/NEWS.OLD": b"archived\r\n"}))
    add("archive ending in Ctrl-Z", edge_board(both, extra={"board/news.old": b"old item\r\n*****\r\n\x1a"}),
        [Run(), Run()])
    add("news file read-only", edge_board(both), modes={"board/news.txt": 0o444})
    add("a leftover maintained copy", edge_board(both, extra={"board/news.tmp": b"stale\r\n"}))
    add("a directory at a bulletin's name", edge_board(both, extra={"board/news.asc/x": b""}))
    add("news file a directory", edge_board(None, extra={"board/news.txt/x": b""}))
    add("XEB unset", edge_board(both), [Run(env={"XEB": None})])
    add("XEB naming an empty directory", edge_board(both, extra={"empty/.keep": b""}),
        [Run(env={"XEB": "{case}/empty"})])
    add("XEB naming a missing directory", edge_board(both), [Run(env={"XEB": "{case}/nowhere"})])
    add("only CONFIG.XEB", edge_board(both), [Run(program="rm", args=["../host/CONSTANT.XEB"]), Run()])
    add("a short CONFIG.XEB", edge_board(both), [Run(program="truncate", args=["-s", "100", "../host/CONFIG.XEB"]),
                                                Run()])
    add("node 2 without its CONFIG.2", edge_board(both), [Run(env={"TASK": "2"})])
    add("bad TASK values", edge_board(both), [Run(env={"TASK": task}) for task in ("0", "251", "x", "-3", "")])
    add("drive letters", edge_board(both, {"NEWSPATH": "Q:\\NEWS.TXT", "ASCPATH": "Q:\\OUT\\NEWS"},
                                    extra={"q/NEWS.TXT": both, "q/out/.keep": b""}),
        [Run(env={"BULLETIX_DRIVE_Q": "{case}/q"}), Run()])
    return cases


def xebcfg_cases():
    def run(*args, **kwargs):
        return Run(program="xebcfg", args=list(args), cwd=".", **kwargs)

    return [
        Case("xebcfg: host records", {"host/.keep": b""}, [run("host")], host=False),
        Case("xebcfg: again, --force, --node", {"host/.keep": b""}, [
            run("host"), run("host"), run("--force", "host"), run("--node", "7", "host"),
            run("--node", "251", "--force", "host"), run("--node", "x", "host")], host=False),
        Case("xebcfg: XEB and the current directory", {"host/.keep": b""}, [
            run(env={"XEB": "host"}), run(), run("--help"), run("--version"), run("a", "b"), run("missing/dir")],
             host=False),
    ]


# ---------------------------------------------------------------------------
# Running a case


def run_program(binaries, run, case_dir, env):
    if run.program in binaries:
        command = [binaries[run.program]] + run.args
    else:
        command = [shutil.which(run.program) or run.program] + run.args  # a helper step of the case
    cwd = os.path.join(case_dir, run.cwd)
    if not run.terminal:
        try:
            done = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=RUN_TIMEOUT)
            return (done.returncode, done.stdout, done.stderr)
        except subprocess.TimeoutExpired as expired:
            return ("timeout", expired.stdout or b"", expired.stderr or b"")
    # Standard error on a terminal: raw mode, so the bytes come through as written.
    master, slave = pty.openpty()
    tty.setraw(slave)
    received = []

    def read_terminal():
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            received.append(chunk)

    reader = threading.Thread(target=read_terminal)
    try:
        process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=slave)
    finally:
        os.close(slave)
    reader.start()
    try:
        stdout, _ = process.communicate(timeout=RUN_TIMEOUT)
        status = process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        stdout, _ = process.communicate()
        status = "timeout"
    reader.join()
    os.close(master)
    return (status, stdout, b"".join(received))


def snapshot(case_dir):
    """Every entry below the case directory: its kind, mode and bytes."""
    entries = {}
    for root, dirs, files in os.walk(case_dir):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, case_dir)
            info = os.lstat(path)
            mode = stat.S_IMODE(info.st_mode)
            if stat.S_ISLNK(info.st_mode):
                entries[rel] = ("link", mode, os.readlink(path).encode())
            elif stat.S_ISDIR(info.st_mode):
                entries[rel] = ("directory", mode, b"")
            elif stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    entries[rel] = ("file", mode, f.read())
            else:
                entries[rel] = ("other", mode, b"")
    return entries


def run_side(binaries, host_records, case, case_dir):
    shutil.rmtree(case_dir, ignore_errors=True)
    os.makedirs(os.path.join(case_dir, "board"))
    for rel, data in case.files.items():
        path = os.path.join(case_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    for rel, mode in case.modes.items():
        os.chmod(os.path.join(case_dir, rel), mode)
    env = dict(BASE_ENV)
    if case.host:
        shutil.copytree(host_records, os.path.join(case_dir, "host"))
        env["XEB"] = os.path.join(case_dir, "host")
    if case.contained:
        env.update(BULLETIX_DRIVE_C=case_dir, BULLETIX_DRIVE_Z=case_dir, XEB="C:\\HOST")
    results = []
    for run in case.runs:
        # "{case}" in a variable stands for the case directory.
        run_env = {name: value.replace("{case}", case_dir)
                   for name, value in dict(env, **run.env).items() if value is not None}
        results.append(run_program(binaries, run, case_dir, run_env))
    return results, snapshot(case_dir)


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def describe(data, offset):
    piece = data[max(0, offset - 8):offset + 16]
    return repr(piece)[1:]


def differences(case, old, new):
    """The differences between the two sides, the first one first."""
    found = []
    (old_runs, old_files), (new_runs, new_files) = old, new
    streams = ("standard output", "standard error")
    for number, (o, n) in enumerate(zip(old_runs, new_runs), 1):
        where = "run %d (%s)" % (number, case.runs[number - 1].program) if len(case.runs) > 1 else ""
        where = where + ": " if where else ""
        if o[0] != n[0]:
            found.append("%sexit status old %s, new %s" % (where, o[0], n[0]))
        for stream, x, y in zip(streams, o[1:], n[1:]):
            if x != y:
                at = first_difference(x, y)
                found.append("%s%s differs at offset %d (old %d bytes, new %d): old %s new %s" % (
                    where, stream, at, len(x), len(y), describe(x, at), describe(y, at)))
    for rel in sorted(set(old_files) | set(new_files)):
        if rel not in new_files:
            found.append("%s: only in the old build's board" % rel)
        elif rel not in old_files:
            found.append("%s: only in the new build's board" % rel)
        else:
            (okind, omode, odata), (nkind, nmode, ndata) = old_files[rel], new_files[rel]
            if okind != nkind:
                found.append("%s: a %s, new a %s" % (rel, okind, nkind))
            elif odata != ndata:
                at = first_difference(odata, ndata)
                found.append("%s differs at offset %d (old %d bytes, new %d): old %s new %s" % (
                    rel, at, len(odata), len(ndata), describe(odata, at), describe(ndata, at)))
            elif omode != nmode:
                found.append("%s: mode %o, new %o" % (rel, omode, nmode))
    return found


def compare_case(case, case_dir, sides):
    for _ in range(2):
        day = datetime.date.today()
        old = run_side(sides[0][0], sides[0][1], case, case_dir)
        new = run_side(sides[1][0], sides[1][1], case, case_dir)
        shutil.rmtree(case_dir, ignore_errors=True)
        if datetime.date.today() == day:
            break  # else the date changed between the two: once more
    return differences(case, old, new)


def show_case(case, runs, files):
    print("== %s" % case.name)
    for run, (status, stdout, stderr) in zip(case.runs, runs):
        print("-- %s %s: status %s" % (run.program, " ".join(run.args), status))
        for stream in (stdout, stderr):
            if stream:
                print(stream.decode("utf-8", "backslashreplace").rstrip("\n"))
    for rel, (kind, mode, data) in files.items():
        print("   %-24s %-9s %o %d bytes" % (rel, kind, mode, len(data)))


def fail(message):
    print("compare-builds: " + message, file=sys.stderr)
    sys.exit(2)


def find_binaries(directory):
    binaries = {}
    for program in PROGRAMS:
        for candidate in (Path(directory) / program, Path(directory) / "bin" / program):
            if candidate.is_file() and os.access(candidate, os.X_OK):
                binaries[program] = str(candidate.resolve())
                break
        else:
            fail("no %s in %s" % (program, directory))
    return binaries


def make_host_records(binaries, directory):
    os.makedirs(os.path.join(directory, "host"))
    done = subprocess.run([binaries["xebcfg"], "host"], cwd=directory, env=BASE_ENV, capture_output=True)
    if done.returncode != 0:
        fail("%s could not make host records: %s" % (binaries["xebcfg"], done.stderr.decode(errors="replace")))
    return os.path.join(directory, "host")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old", help="directory holding the old build's bulletix and xebcfg")
    parser.add_argument("new", help="directory holding the new build's bulletix and xebcfg")
    parser.add_argument("--quick", action="store_true", help="leave out the 1 MB generated news")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="cases run at once")
    parser.add_argument("--list", action="store_true", help="print the cases' names and stop")
    parser.add_argument("--show", metavar="TEXT",
                        help="run the old build on the cases whose names contain TEXT and print what each left")
    options = parser.parse_args()
    started = time.monotonic()
    old_binaries, new_binaries = find_binaries(options.old), find_binaries(options.new)

    with tempfile.TemporaryDirectory(prefix="compare-builds-") as scratch:
        cases = xebcfg_cases() + sample_cases() + corpus_cases() + edge_cases()
        if not options.quick:
            cases += generated_cases(scratch)
        if options.list:
            print("\n".join(case.name for case in cases))
            return 0
        if options.show is not None:
            host = make_host_records(old_binaries, os.path.join(scratch, "old"))
            for i, case in enumerate(c for c in cases if options.show in c.name):
                show_case(case, *run_side(old_binaries, host, case, os.path.join(scratch, "case-%d" % i)))
            return 0
        sides = [(old_binaries, make_host_records(old_binaries, os.path.join(scratch, "old"))),
                 (new_binaries, make_host_records(new_binaries, os.path.join(scratch, "new")))]
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
            futures = [pool.submit(compare_case, case, os.path.join(scratch, "case-%d" % i), sides)
                       for i, case in enumerate(cases)]
            differing = 0
            for case, future in zip(cases, futures):
                try:
                    found = future.result()
                except (OSError, subprocess.SubprocessError) as error:
                    pool.shutdown(cancel_futures=True)
                    fail("the case %r could not run: %s" % (case.name, error))
                if found:
                    differing += 1
                    more = " (and %d more)" % (len(found) - 1) if len(found) > 1 else ""
                    print("DIFFERS %s: %s%s" % (case.name, found[0], more), flush=True)
    print("took %.1f s" % (time.monotonic() - started))
    if differing:
        print("%d cases, %d differ" % (len(cases), differing))
        return 1
    print("%d cases, all the same" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
