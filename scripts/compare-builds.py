#!/usr/bin/env python3
"""Runs two builds of bulletix, xebcfg, bulletix-lint and bulletix-view on the
same boards and compares everything a sysop sees, byte for byte.

    scripts/compare-builds.py OLD_DIR NEW_DIR [--quick] [--jobs N] [--list] [--show TEXT]

Each DIR holds the programs bulletix and xebcfg, and mostly bulletix-lint and
bulletix-view (a build directory, or a directory of installed binaries; a
companion that either DIR lacks has its cases left out, with a note). Every
case builds a scratch board, runs the old build's programs in it, keeps what
they left (exit statuses, standard output, standard error, and every file
with its mode and bytes), builds the same board again at the same path, runs
the new build's programs, and compares. Each build's bulletix finds host
records made by that build's xebcfg. The old and new runs of a case follow
each other within a second, so both see the same date; a case that straddles
midnight is run again.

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
missing host records, other nodes, mistyped command lines). bulletix-lint runs on each of those
boards with bulletix's command line, with and without -q, and on its own
options and the --to-cp437 conversion; bulletix-view shows the sample board's
bulletins of every style and its fuzz corpora in every output mode, from a
file and from standard input, on a pipe and on a terminal, and draws PNG
pictures with PSF fonts, plain and gzip'd.
"""

import argparse
import concurrent.futures
import dataclasses
import datetime
import gzip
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
COMPANIONS = ("bulletix-lint", "bulletix-view")  # when one is missing, its cases are left out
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
    stdout_terminal: bool = False  # standard output on a pseudo-terminal of its own
    # Standard input: None reads nothing (/dev/null), bytes are piped in, and a
    # str names a file below the run's directory that is opened as standard input.
    stdin: object = None
    # Typed at standard output's terminal, which becomes the run's controlling
    # terminal (/dev/tty) and, unless `stdin` says otherwise, its standard input.
    # The pager reads its answers from there; end them with "q\n", since a
    # raw terminal has no end of input.
    answers: bytes = None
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
    add("command lines a sysop mistypes", {**edge_board(both), "board/night.ctl": EDGE_CONTROL.replace(
        b"RUNMAINT YES", b"RUNMAINT NO")}, [Run(args=args) for args in (
            ["-CFG", "night.ctl"], ["--hlep"], ["-h"], ["-?"], ["/?"], ["tonight"], ["-N999"], ["-N"], ["-CFG"],
            ["-CFG", "nightctl"], ["-CFGnight.ctl", "-CFG", "bulletix.ctl"], ["-N2", "-n3"])] +
        [Run(args=["tonight"], terminal=True)])
    add("no host records, node 2", edge_board(both), [Run(program="rm", args=["../host/CONFIG.XEB"]),
                                                     Run(env={"TASK": "2"})])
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
# bulletix-lint: every board above, then its own options and the conversion


def lint_runs(runs):
    """bulletix's runs as bulletix-lint's (it takes the same command line),
    each with and without -q; its report has colours on standard output, its
    warnings on standard error, so a terminal run has both on terminals."""
    result = []
    for run in runs:
        if run.program != "bulletix":
            result.append(run)  # a helper step, or xebcfg
            continue
        for quiet in ([], ["-q"]):
            result.append(dataclasses.replace(run, program="bulletix-lint", args=run.args + quiet,
                                              stdout_terminal=run.terminal))
    return result


UTF8_NEWS = ("Caf\u00e9 cr\u00e8me, na\u00efve fa\u00e7ade, \u00bd price\r\n"
             "\u250c\u2500\u2500\u2510 \u2554\u2550\u2557 \u2591\u2592\u2593\u2588 \u256d\u2501\u256e\r\n"
             "\u2502ok\u2502 \u201cquoted\u201d \u2018single\u2019 \u2014 dash \u2026 \u20ac5 \u00a9 \u2122\r\n"
             "\u0141\u00f3d\u017a \u0152uvre e\u0301 \u00df \u03b2 \u03bc \u03a9\r\n"
             "No form: \u4e2d\u6587 \U0001F600 \u2603\r\n").encode()


def lint_cases(boards):
    cases = [Case("lint: " + case.name, case.files, lint_runs(case.runs), host=case.host, contained=case.contained,
                  modes=case.modes) for case in boards]

    def lint(*args, **kwargs):
        return Run(program="bulletix-lint", args=list(args), **kwargs)

    def add(name, files, runs, **kwargs):
        cases.append(Case("lint: " + name, files, runs, **kwargs))

    # A board with something to warn about, so both streams have colours to show.
    warned = sample_with({"STYLE": "abc", "BOXCOLOUR": "300", "USECLEAR": "maybe"})
    warned["board/NEWS.TXT"] += crlf("31-02-2026", "soon", "Bad dates")
    terminals = [lint(stdout_terminal=out, terminal=err, env=env)
                 for out, err in ((True, False), (False, True), (True, True))
                 for env in ({}, {"NO_COLOR": "1"}, {"NO_COLOR": ""})]
    add("warnings, on terminals and pipes, NO_COLOR unset, set and empty", warned,
        terminals + [dataclasses.replace(run, args=["-q"]) for run in terminals] +
        [lint(env={"NO_COLOR": "1"}), lint(env={"LC_ALL": "C"}, stdout_terminal=True, terminal=True)])
    add("sample board, on terminals", sample_board(),
        [lint(stdout_terminal=True, terminal=True), lint("-q", stdout_terminal=True)])
    add("-CFG variants", {**sample_board(), "board/cfg/night.ctl": EDGE_CONTROL, "board/news.txt": b""}, [
        lint(*args) for args in (["-CFG"], ["-CFG", "night.ctl"], ["-cfgbulletix.ctl"], ["-CFGcfg/night.ctl"],
                                 ["-CFGcfg\\night.ctl"], ["-CFGNEWSCTL"], ["-CFGmissing.ctl"], ["-CFG=x.ctl"],
                                 ["-CFGcfg"], ["-CFGbulletix.ctl", "-CFGcfg/night.ctl"], ["-N7"], ["-N"],
                                 ["-N7", "-CFGcfg/night.ctl", "-q"], ["--quiet"], ["-q", "-q"])])
    add("bad arguments", sample_board(), [
        lint(*args) for args in (["-x"], ["foo"], ["--bogus"], ["-Q"], ["--help", "-x"], ["--to-cp437"],
                                 ["--to-cp437", "NEWS.TXT"], ["--to-cp437", "a", "b", "c"],
                                 ["--to-cp437", "--in-place"], ["--to-cp437", "--in-place", "a", "b"],
                                 ["--to-cp437", "--bogus", "a", "b"], ["--to-cp437", "-q", "a", "b"],
                                 ["--in-place", "NEWS.TXT"], ["-q", "--to-cp437", "NEWS.TXT", "out"])] +
        [lint("-x", terminal=True, stdout_terminal=True)])
    add("--help and --version", sample_board(), [lint("--help"), lint("--version"), lint("-h"), lint("--help", "-q"),
                                                 lint("--version", stdout_terminal=True)])
    add("missing control file and news file", {"board/.keep": b""}, [lint(), lint("-q")])

    not_utf8 = (b"Caf\xe9 \xc4\xc4 latin-1\r\n"
                b"and \xc3 cut, \xe2\x94 short, \xc0\xaf overlong, \xed\xa0\x80 surrogate\r\n")
    texts = {"board/utf8.txt": UTF8_NEWS, "board/latin1.txt": not_utf8, "board/ascii.txt": b"Plain text\r\n",
             "board/empty.txt": b"", "board/bom.txt": b"\xef\xbb\xbfWith a mark\n",
             "board/unix.txt": UTF8_NEWS.replace(b"\r\n", b"\n"), "board/cut.txt": UTF8_NEWS[:-4] + b"\xe2\x82",
             "board/dir/.keep": b""}
    convert_runs = [lint("--to-cp437", name, name.replace(".txt", ".437"))
                    for name in ("utf8.txt", "latin1.txt", "ascii.txt", "empty.txt", "bom.txt", "unix.txt",
                                 "cut.txt")]
    convert_runs += [
        lint("--to-cp437", "utf8.txt", "ascii.txt"),  # the output exists: written over
        lint("--to-cp437", "utf8.txt", "utf8.txt"),  # the output is the input
        lint("--to-cp437", "missing.txt", "out.437"),
        lint("--to-cp437", "dir", "out2.437"),
        lint("--to-cp437", "utf8.txt", "dir"),
        lint("--to-cp437", "utf8.txt", "nowhere/out.437"),
        lint("--to-cp437", "utf8.txt", "out3.437", terminal=True, stdout_terminal=True),
        lint("--to-cp437", "latin1.txt", "out4.437", terminal=True, env={"NO_COLOR": "1"}),
        lint("--to-cp437", "utf8.txt", "-"),  # standard output
        lint("--to-cp437", "-", "out5.437", stdin=UTF8_NEWS),  # standard input
        lint("--to-cp437", "utf8.txt", "./-"),  # a file named -
        lint("--to-cp437", "--in-place", "-"),
    ]
    add("--to-cp437 IN OUT", texts, convert_runs, modes={"board/ascii.txt": 0o640})
    add("--to-cp437 --in-place", dict(texts, **{"board/kept.txt": UTF8_NEWS, "board/readonly.txt": UTF8_NEWS}), [
        lint("--to-cp437", "--in-place", name) for name in ("utf8.txt", "latin1.txt", "ascii.txt", "empty.txt",
                                                            "bom.txt", "readonly.txt", "missing.txt", "dir")] + [
        lint("--in-place", "--to-cp437", "kept.txt"), lint("--to-cp437", "--in-place", "kept.txt"),
        lint("--to-cp437", "--in-place", "unix.txt", terminal=True, stdout_terminal=True)],
        modes={"board/utf8.txt": 0o600, "board/latin1.txt": 0o755, "board/ascii.txt": 0o444,
               "board/readonly.txt": 0o444})
    return cases


# ---------------------------------------------------------------------------
# bulletix-view: the sample board's bulletins, the view fuzz corpora, fonts

BULLETIN_FORMATS = ("ans", "avt", "asc", "asl")
SYSTEM_FONTS = Path("/usr/share/consolefonts")
GZIPPED_FONTS = ("Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz", "Lat15-Terminus16.psf.gz", "Uni3-Terminus32x16.psf.gz")
PAGER_ANSWERS = b"\n\n\n\nq\n"


def view(*args, **kwargs):
    return Run(program="bulletix-view", args=list(args), **kwargs)


def view_runs(name, format_option=()):
    """One bulletin in each way bulletix-view shows it."""
    given = list(format_option)
    return [
        view(*given, name), view(*given, "--colour", name), view(*given, "--no-colour", name),
        view(*given, "--info", name), view(*given, "--html", name + ".html", name),
        view(*given, "--png", name + ".png", name),
        view(*given, "--format", name.rsplit(".", 1)[-1] if not given else given[1], "-", stdin=name),
        view(*given, "--info", "--format", "asc", "-", stdin=name),
        view(*given, "--html", "stdin.html", "--format", "ans", "-", stdin=name),
        view(*given, name, stdout_terminal=True, terminal=True),
        view(*given, name, stdout_terminal=True, env={"NO_COLOR": "1"}),
        view(*given, "--pause", name, stdout_terminal=True, answers=PAGER_ANSWERS),
        view(*given, "--no-pause", "--no-colour", name, stdout_terminal=True),
        view(*given, "--pause", name, stdin=b"\n\n\n\n\n\n"),
    ]


def system_fonts():
    """The gzip'd console fonts of this machine, as files of a case."""
    return {"board/fonts/" + name: (SYSTEM_FONTS / name).read_bytes() for name in GZIPPED_FONTS
            if (SYSTEM_FONTS / name).is_file()}


def view_cases():
    cases = []

    def add(name, files, runs, **kwargs):
        cases.append(Case("view: " + name, files, runs, **kwargs))

    for style in range(1, 8):
        for fmt in BULLETIN_FORMATS:
            clear = "YES" if style % 2 else "NO"
            add("sample board STYLE %d USECLEAR %s, news.%s" % (style, clear, fmt),
                sample_with({"STYLE": str(style), "USECLEAR": clear}), [Run()] + view_runs("news." + fmt))
    every = ["news." + fmt for fmt in BULLETIN_FORMATS]
    # Standard input tells its format by a SAUCE record.
    sauce = REPO / "fuzz" / "corpus" / "view_ansi" / "hand_drawn_sauce.ans"
    add("sample board, every bulletin at once", dict(sample_board(), **{"board/sauce.ans": sauce.read_bytes()}), [
        Run(), view(*every), view("--info", *every), view("--colour", *every),
        view(*every[:2], "-", every[3], stdin="sauce.ans"), view("--info", "-", *every, stdin="sauce.ans"),
        view("--format", "asc", *every), view(*every, stdout_terminal=True),
        view("--pause", *every, stdout_terminal=True, answers=PAGER_ANSWERS),
        view("--pause", *every, stdout_terminal=True, answers=b"q\n"),
        # The answers come from the terminal while standard input holds a bulletin.
        view("--pause", "-", "news.asc", stdin="sauce.ans", stdout_terminal=True, answers=PAGER_ANSWERS),
        view("--pause", "news.ans", "-", stdin="sauce.ans", stdout_terminal=True)])

    for target, fmt in (("view_ansi", "ans"), ("view_avatar", "avt"), ("view_text", "asc")):
        for kind, path in corpus_files(target):
            name = path.name
            add("fuzz %s %s/%s" % (kind, target, name), {"board/" + name: path.read_bytes()},
                view_runs(name) + [view("--format", fmt, name), view("--format", "asl", "--info", name),
                                   view("-", stdin=name)], host=False)

    # A little picture to draw with each font.
    picture = b"\x1b[1;33mFonts \x1b[44m\xc9\xcd\xbb \xb0\xb1\xb2\xdb \x82\xe1\xe3\x1b[0m\r\n"
    fonts = system_fonts()
    psf = {"board/" + p.name: p.read_bytes() for _, p in corpus_files("view_psf")}
    files = {"board/picture.ans": picture, **fonts, **psf,
             "board/bad/half.psf.gz": next(iter(fonts.values()), b"\x1f\x8b\x08\x00")[:200],
             "board/bad/not-gzip.psf.gz": b"not gzip at all\n", "board/bad/empty.psf": b"",
             "board/bad/text.psf": b"just text, no font\n"}
    for rel, data in psf.items():
        files[rel + ".gz"] = gzip.compress(data, mtime=0)
    font_sets = [[rel[len("board/"):]] for rel in sorted(files) if ".psf" in rel]
    font_sets += [["missing.psf"], ["bad"]]
    font_sets += [[a, b] for a, b in (("fonts/" + GZIPPED_FONTS[1], "fonts/" + GZIPPED_FONTS[0]),
                                      ("fonts/" + GZIPPED_FONTS[0], "fonts/" + GZIPPED_FONTS[3]))
                  if "board/" + a in files and "board/" + b in files]
    font_sets += [sorted(rel[len("board/"):] for rel in psf)]
    runs = [view("--png", "default.png", "picture.ans")]  # the default fonts, from the system
    for number, chain in enumerate(font_sets, 1):
        runs.append(view("--png", "font%d.png" % number,
                         *[arg for font in chain for arg in ("--font", font)], "picture.ans"))
    runs.append(view("--png", "stdin.png", "--font", font_sets[0][0], "--format", "ans", "-", stdin="picture.ans"))
    note = "" if fonts else " (no gzip'd console fonts on this machine)"
    add("PSF fonts, PNG pictures" + note, files, runs, host=False)

    bulletin = {"board/news.ans": picture, "board/news.asc": b"Plain\r\n", "board/noext": picture,
                "board/dir/.keep": b"", "board/out.html": b"old page\n"}
    add("bad arguments and missing files", bulletin, [view(*args) for args in (
        [], ["--bogus", "news.ans"], ["--format"], ["--format", "rip", "news.ans"], ["--format=avt", "news.ans"],
        ["--png"], ["--html"], ["--png", "a.png", "news.ans", "news.asc"], ["--html", "a.html", "news.ans", "news.asc"],
        ["--png", "a.png", "--html", "b.html", "news.ans"], ["--font", "x.psf", "news.ans"],
        ["missing.ans"], ["dir"], ["noext"], ["missing.ans", "news.ans"], ["--png", "nowhere/a.png", "news.ans"],
        ["--html", "nowhere/a.html", "news.ans"], ["--html", "dir", "news.ans"], ["--html", "out.html", "news.ans"],
        ["--", "--info"], ["-h"], ["-x"])] + [
        view("-", "-", stdin=picture), view("-", stdin=picture), view("-", stdin=b"\x1a"),
        view("--bogus", stdout_terminal=True, terminal=True), view("missing.ans", terminal=True)])
    add("--help and --version", {"board/.keep": b""},
        [view("--help"), view("--version"), view("--help", "--bogus"), view("--version", stdout_terminal=True)],
        host=False)
    return cases


# ---------------------------------------------------------------------------
# Running a case


# Makes standard output's terminal the controlling terminal, then runs the program.
CONTROLLING_TERMINAL = ("import fcntl, os, sys, termios\n"
                        "os.setsid()\n"
                        "fcntl.ioctl(1, termios.TIOCSCTTY, 0)\n"
                        "os.execv(sys.argv[1], sys.argv[1:])\n")


def open_terminal():
    """A pseudo-terminal in raw mode, so the bytes come through as written,
    and a thread that collects what the program writes to it."""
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

    return master, slave, received, threading.Thread(target=read_terminal)


def run_program(binaries, run, case_dir, env):
    if run.program in binaries:
        command = [binaries[run.program]] + run.args
    else:
        command = [shutil.which(run.program) or run.program] + run.args  # a helper step of the case
    cwd = os.path.join(case_dir, run.cwd)
    terminals = {}  # stream -> (master, slave, received, reader)
    if run.stdout_terminal or run.answers is not None:
        terminals["stdout"] = open_terminal()
    if run.terminal:
        terminals["stderr"] = open_terminal()
    stdin, stdin_file, input_bytes = subprocess.DEVNULL, None, None
    if isinstance(run.stdin, bytes):
        stdin, input_bytes = subprocess.PIPE, run.stdin
    elif isinstance(run.stdin, str):
        # A file an earlier run did not leave reads as empty: the difference
        # shows in the files, and the case goes on.
        try:
            stdin = stdin_file = open(os.path.join(cwd, run.stdin), "rb")
        except OSError:
            stdin = subprocess.DEVNULL
    elif run.answers is not None:
        stdin = terminals["stdout"][1]
    if run.answers is not None:
        command = [sys.executable, "-c", CONTROLLING_TERMINAL] + command
        os.write(terminals["stdout"][0], run.answers)
    # Each run in a session of its own: the caller's terminal is never the run's
    # /dev/tty, so a run with no terminal of its own has no terminal at all.
    try:
        process = subprocess.Popen(command, cwd=cwd, env=env, stdin=stdin,
                                   stdout=terminals["stdout"][1] if "stdout" in terminals else subprocess.PIPE,
                                   stderr=terminals["stderr"][1] if "stderr" in terminals else subprocess.PIPE,
                                   start_new_session=run.answers is None)
    finally:
        for _, slave, _, _ in terminals.values():
            os.close(slave)
        if stdin_file is not None:
            stdin_file.close()
    for _, _, _, reader in terminals.values():
        reader.start()
    try:
        stdout, stderr = process.communicate(input=input_bytes, timeout=RUN_TIMEOUT)
        status = process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        stdout, stderr = process.communicate()
        status = "timeout"
    streams = {"stdout": stdout or b"", "stderr": stderr or b""}
    for stream, (master, _, received, reader) in terminals.items():
        reader.join()
        os.close(master)
        streams[stream] = b"".join(received)
    return (status, streams["stdout"], streams["stderr"])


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
    for program in PROGRAMS + COMPANIONS:
        for candidate in (Path(directory) / program, Path(directory) / "bin" / program):
            if candidate.is_file() and os.access(candidate, os.X_OK):
                binaries[program] = str(candidate.resolve())
                break
        else:
            if program in PROGRAMS:
                fail("no %s in %s" % (program, directory))
    return binaries


def without_missing_companions(cases, sides):
    """The cases whose programs both builds have; a note for each companion
    that one of them lacks."""
    for program in COMPANIONS:
        lacking = [directory for directory, binaries in sides if program not in binaries]
        if lacking:
            left_out = sum(1 for case in cases if any(run.program == program for run in case.runs))
            print("compare-builds: no %s in %s; its %d cases are left out" % (program, " or ".join(lacking),
                                                                            left_out), file=sys.stderr)
            cases = [case for case in cases if all(run.program != program for run in case.runs)]
    return cases


def make_host_records(binaries, directory):
    os.makedirs(os.path.join(directory, "host"))
    done = subprocess.run([binaries["xebcfg"], "host"], cwd=directory, env=BASE_ENV, capture_output=True)
    if done.returncode != 0:
        fail("%s could not make host records: %s" % (binaries["xebcfg"], done.stderr.decode(errors="replace")))
    return os.path.join(directory, "host")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old", help="directory holding the old build's programs")
    parser.add_argument("new", help="directory holding the new build's programs")
    parser.add_argument("--quick", action="store_true", help="leave out the 1 MB generated news")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="cases run at once")
    parser.add_argument("--list", action="store_true", help="print the cases' names and stop")
    parser.add_argument("--show", metavar="TEXT",
                        help="run the old build on the cases whose names contain TEXT and print what each left")
    options = parser.parse_args()
    started = time.monotonic()
    old_binaries, new_binaries = find_binaries(options.old), find_binaries(options.new)

    with tempfile.TemporaryDirectory(prefix="compare-builds-") as scratch:
        boards = sample_cases() + corpus_cases() + edge_cases()
        if not options.quick:
            boards += generated_cases(scratch)
        cases = xebcfg_cases() + boards + lint_cases(boards) + view_cases()
        if not options.list:
            cases = without_missing_companions(cases, [(options.old, old_binaries), (options.new, new_binaries)])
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
