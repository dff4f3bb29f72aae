#!/usr/bin/env python3
"""What bulletix.path sees of the programs' changes to the news file.

    path_unit_events.py SOURCE_DIR PROGRAM_DIR

systemd's PathChanged= puts an inotify watch on the file itself (a close
after a write, a change of its attributes or links, its move or removal) and
fires on any event of that watch, or when the file appears or goes. This
watches the sample board's news file so, with systemd's mask, around each
program run of a table, and checks which runs fire: bulletix-news's changes
do (the news file is replaced, and the old file loses its name), its reading
commands and a refused item do not, and a maintenance run fires only when it
archived items, so that the run the unit starts does not start another one.
PROGRAM_DIR holds the programs (or a cross build's launchers). Linux only;
exit status 77 (a skip) when inotify is not there.
"""
import ctypes
import os
import shutil
import struct
import subprocess
import sys
import tempfile

IN_ATTRIB, IN_CLOSE_WRITE, IN_MOVED_FROM, IN_MOVED_TO = 0x4, 0x8, 0x40, 0x80
IN_CREATE, IN_DELETE, IN_DELETE_SELF, IN_MOVE_SELF = 0x100, 0x200, 0x400, 0x800
# The mask of PathChanged= (systemd's path unit, src/core/path.c).
PATH_CHANGED = (IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE
                | IN_MOVED_FROM | IN_MOVED_TO)

source_dir, program_dir = (os.path.abspath(path) for path in sys.argv[1:3])
libc = ctypes.CDLL(None, use_errno=True)
if not hasattr(libc, "inotify_init1"):
    print("SKIPPED: no inotify here (Linux's)")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="bulletix-path-unit.")
board = os.path.join(work, "board")
shutil.copytree(os.path.join(source_dir, "examples", "board"), board)
news = os.path.join(board, "NEWS.TXT")
environment = dict(os.environ, XEB=board, LC_ALL="C")


def run(args, stdin=""):
    return subprocess.run([os.path.join(program_dir, args[0])] + args[1:], cwd=board, env=environment,
                          input=stdin.encode(), capture_output=True)


def fires(args, stdin=""):
    """Whether the path unit would start the service for this run, and the run."""
    fd = libc.inotify_init1(os.O_NONBLOCK)
    if fd < 0:
        print("SKIPPED: inotify_init1 failed: " + os.strerror(ctypes.get_errno()))
        sys.exit(77)
    existed = os.path.exists(news)
    if libc.inotify_add_watch(fd, news.encode(), PATH_CHANGED) < 0:
        raise OSError(ctypes.get_errno(), "inotify_add_watch " + news)
    result = run(args, stdin)
    events = b""
    try:
        events = os.read(fd, 65536)
    except BlockingIOError:
        pass
    os.close(fd)
    masks = []
    while events:
        _, mask, _, length = struct.unpack_from("iIII", events)
        masks.append(mask)
        events = events[16 + length:]
    return bool(masks) or os.path.exists(news) != existed, result


# Each case: the run, its standard input, the status it ends with, whether
# the path unit fires.
cases = [
    (["xebcfg", "."], "", 0, False),
    (["bulletix"], "", 0, True),  # the sample board has expired items: archived
    (["bulletix"], "", 0, False),  # the run that starts: nothing more to archive
    (["bulletix-news", "add", "--expires", "never", "Posted"], "A body line.\n", 0, True),
    (["bulletix-news", "list", "--json"], "", 0, False),
    (["bulletix-news", "feed"], "", 0, False),
    (["bulletix-news", "add", "--expires", "2027-02-30", "Refused"], "", 2, False),
    (["bulletix-news", "add", "--end", "--expires", "2099-12-31", "Posted last"], "", 0, True),
    (["bulletix"], "", 0, False),  # the posted items do not expire yet
    (["bulletix-news", "remove", "1"], "", 0, True),
    (["bulletix-news", "remove", "99"], "", 2, False),
]
failed = False
for args, stdin, status, expected in cases:
    fired, result = fires(args, stdin)
    name = " ".join(args)
    if result.returncode != status:
        print("%s ended with %d, not %d: %s" % (name, result.returncode, status, result.stderr.decode(errors="replace")))
        failed = True
    if fired != expected:
        print("%s %s the path unit" % (name, "fires" if fired else "does not fire"))
        failed = True
shutil.rmtree(work)
if failed:
    sys.exit(1)
print("the path unit fires at each of the %d runs that change the news file, and at no other" %
      sum(1 for case in cases if case[3]))
