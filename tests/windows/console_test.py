#!/usr/bin/env python3
"""The Windows build on a console: bulletix.exe run under the emulator on a
pseudo-terminal, which the emulator turns into a Windows console.

usage: console_test.py SAMPLE_BOARD BULLETIX XEBCFG HOLD_FILE EMULATOR...

- The report is drawn in the console's colours, and the code page 437 rule
  line shows as its Unicode glyphs (the console gets UTF-16, whatever its
  code page); with NO_COLOR no colour is set.
- Ctrl-C while the run waits for a host record that another program locks
  ends it with status 255, the board as it was.
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

board_source, bulletix, xebcfg, hold_file = sys.argv[1:5]
emulator = sys.argv[5:]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def make_board():
    board = tempfile.mkdtemp(prefix="bulletix-console.")
    for name in os.listdir(board_source):
        shutil.copy(os.path.join(board_source, name), board)
    subprocess.run(emulator + [xebcfg, "."], cwd=board, check=True, stdout=subprocess.DEVNULL)
    return board


def run_on_console(board, env, interrupt_after=None, limit=60):
    """Runs bulletix on a pseudo-terminal: its exit status and all it drew."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(board)
        os.environ.update(env)
        os.environ["XEB"] = windows_path(board)
        os.execvp(emulator[0], emulator + [bulletix])
    output = b""
    started = time.monotonic()
    interrupted = False
    while time.monotonic() - started < limit:
        if interrupt_after is not None and not interrupted and time.monotonic() - started > interrupt_after:
            os.write(fd, b"\x03")
            interrupted = True
        ready, _, _ = select.select([fd], [], [], 0.1)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        output += data
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), output


def snapshot(board):
    files = {}
    for name in sorted(os.listdir(board)):
        with open(os.path.join(board, name), "rb") as f:
            files[name] = f.read()
    return files


rule = "\u2500".encode() * 80
colour = re.compile(rb"\x1b\[[0-9;]*(?:3[0-7]|9[0-7])m")

board = make_board()
status, drawn = run_on_console(board, {})
check(status == 0, f"a run on the console ends with 0, not {status}")
check(rule in drawn, "the rule line shows as 80 box-drawing glyphs")
check(b"Bulletix - News Bulletin Generator" in drawn, "the heading is drawn")
check(colour.search(drawn) is not None, "the report is drawn in colour")
check(os.path.exists(os.path.join(board, "NEWS.ANS")), "the bulletins are made, named as the settings spell them")
shutil.rmtree(board)

board = make_board()
status, drawn = run_on_console(board, {"NO_COLOR": "1"})
check(status == 0, f"a run with NO_COLOR ends with 0, not {status}")
check(rule in drawn, "with NO_COLOR the rule line still shows as glyphs")
check(colour.search(drawn) is None, "with NO_COLOR no colour is set")
shutil.rmtree(board)

# Another program locks a host record: the run waits for it (ten seconds at
# most), and Ctrl-C ends the wait.
board = make_board()
before = snapshot(board)
holder = subprocess.Popen(emulator + [hold_file, "CONFIG.XEB", "30", "lock"], cwd=board, stdout=subprocess.PIPE)
check(holder.stdout.readline().strip() == b"holding", "the other program holds the host record")
started = time.monotonic()
status, drawn = run_on_console(board, {}, interrupt_after=3)
check(status == 255, f"Ctrl-C ends the run with 255, not {status}")
check(time.monotonic() - started < 8, "Ctrl-C ends the run at once, not after the wait")
holder.kill()
holder.wait()
check(snapshot(board) == before, "the board is as it was: nothing made, nothing left behind")
shutil.rmtree(board)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("all console checks passed")
