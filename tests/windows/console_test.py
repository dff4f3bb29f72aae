#!/usr/bin/env python3
"""The Windows build on a console: bulletix.exe and bulletix-view.exe run
under the emulator on a pseudo-terminal, which the emulator turns into a
Windows console.

usage: console_test.py SAMPLE_BOARD BULLETIX XEBCFG BULLETIX_VIEW HOLD_FILE CONSOLE_MODE EMULATOR...

- The report is drawn in the console's colours, and the code page 437 rule
  line shows as its Unicode glyphs (the console gets UTF-16, whatever its
  code page); with NO_COLOR no colour is set.
- Ctrl-C while the run waits for a host record that another program locks
  ends it with status 255, the board as it was.
- Ctrl-C while the run waits for a bulletin's temporary that another run
  writes ends it with 255: its own maintained copy and temporaries are gone,
  the other run's temporary stays, the board is as it was.
- bulletix-view turns on the console's virtual-terminal processing while it
  shows a bulletin, and the console has its own mode back when the viewer
  ends, by "q" or by Ctrl-C; its glyphs show whatever the code page. (Wine's
  console takes the mode, so the plain text that an old console which
  refuses it gets cannot be seen here.)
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

board_source, bulletix, xebcfg, view, hold_file, console_mode = sys.argv[1:7]
emulator = sys.argv[7:]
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


def run_on_console(board, env, interrupt_after=None, limit=60, program=None, keys=None):
    """Runs bulletix (or `program`, a command line) on a pseudo-terminal: its
    exit status and all it drew. Ctrl-C is typed `interrupt_after` seconds
    in; `keys`, a prompt and what to type at it, are typed a second after the
    prompt shows (wine's console takes the terminal's keys as they come only
    once the program reads them)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(board)
        os.environ.update(env)
        os.environ["XEB"] = windows_path(board)
        command = emulator + (program or [bulletix])
        os.execvp(command[0], command)
    output = b""
    started = time.monotonic()
    interrupted = False
    while time.monotonic() - started < limit:
        if interrupt_after is not None and not interrupted and time.monotonic() - started > interrupt_after:
            os.write(fd, b"\x03")
            interrupted = True
        if keys is not None and not interrupted and keys[0] in output:
            time.sleep(1)
            os.write(fd, keys[1])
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

# Another run writes a bulletin's temporary (it holds it in use): the run
# waits for it when it puts that bulletin in place, and Ctrl-C ends the wait.
# What the run made goes, the maintained copy with it; the bulletin before,
# put in place already, is the new one (this second run shows the news as the
# first run's maintenance left it); the other run's temporary stays as it is.
board = make_board()
status, _ = run_on_console(board, {})
check(status == 0, f"a first run on the board ends with 0, not {status}")
with open(os.path.join(board, ".NEWS.ASC.tmp"), "wb") as f:
    f.write(b"being written by another run\r\n")
before = snapshot(board)
holder = subprocess.Popen(emulator + [hold_file, ".NEWS.ASC.tmp", "30", "in-use"], cwd=board, stdout=subprocess.PIPE)
check(holder.stdout.readline().strip() == b"holding", "the other run holds its temporary")
status, drawn = run_on_console(board, {}, interrupt_after=3)
check(status == 255, f"Ctrl-C while waiting for another run's temporary ends the run with 255, not {status}")
holder.kill()
holder.wait()
after = snapshot(board)
check("NEWS.ANS" in after, "the bulletin before is in place")
after.pop("NEWS.ANS", None)
before.pop("NEWS.ANS", None)
check(after == before, f"the board is as it was, the other run's temporary with it: {sorted(after)}")
shutil.rmtree(board)

# bulletix-view under a program that watches the console's mode.
board = make_board()
status, _ = run_on_console(board, {})
check(status == 0, f"the run that makes the bulletins ends with 0, not {status}")
prompt = b"-- Enter: more, q: quit --"
mojibake = "\u2500".encode().decode("cp437").encode()  # UTF-8 shown as code page 437
modes = re.compile(rb"console mode before (\d+).*console mode while([ \d]*).*console mode after (\d+), status (\d+)", re.S)
for key, view_status in ((b"q\r", 0), (b"\x03", 130)):
    what = "q" if key == b"q\r" else "Ctrl-C"
    status, drawn = run_on_console(board, {}, program=[console_mode, windows_path(view), "NEWS.ANS"],
                                   keys=(prompt, key))
    found = modes.search(drawn)
    check(status == 0 and found is not None, f"{what}: the console's modes are told ({status})")
    if found is None:
        continue
    before, seen, after, ended = int(found[1]), [int(m) for m in found[2].split()], int(found[3]), int(found[4])
    vt = 0x0004  # ENABLE_VIRTUAL_TERMINAL_PROCESSING
    check(ended == view_status, f"{what}: bulletix-view ends with {view_status}, not {ended}")
    check(before & vt == 0, f"{what}: the console starts without virtual-terminal processing ({before})")
    check(any(mode == before | vt for mode in seen), f"{what}: the viewer turns it on ({seen})")
    check(after == before, f"{what}: the console has its own mode back ({before}, not {after})")
    check("\u2500".encode() * 20 in drawn, f"{what}: the rule shows as box-drawing glyphs")
    check(mojibake not in drawn, f"{what}: no UTF-8 is shown as code page 437")
    check(b"\x1b[0;94;40m" in drawn, f"{what}: the bulletin is shown in its colours")
shutil.rmtree(board)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("all console checks passed")
