#!/usr/bin/env python3
"""Rewrites the operation-code table of docs/runtime-errors.md from the list
in src/dos/io_sites.h (a test checks that the two agree), with what a
sysop can do about each operation's failure."""
import pathlib
import re
import sys

# What to do when an operation fails, by what the operation works on: the
# first entry whose words the operation's description holds.
REMEDIES = [
    ("bulletix-news: read", "bulletix-news ends with the error code: `NEWSPATH` names something that is no regular file, or is reached through a symbolic link the program does not trust (5), or the disk reported an error (100). Nothing was changed."),
    ("bulletix-news: create", "`NEWS.TMP` beside the news file: its directory must be writable (5) and have room for a copy of the news file (101). The news file is as it was."),
    ("bulletix-news: write to disk, after the rename", "A warning, not an ending: the news file has been changed already, and bulletix-news ends with 0 (do not make the change again); the disk reported an error while writing its directory, so a power loss now may lose the change: check the disk."),
    ("bulletix-news: write to disk the changed news file", "A warning, not an ending: the changed news file is in place and on the disk, but closing it failed (101); bulletix-news ends with 0 (do not make the change again): check the disk."),
    ("bulletix-news:", "The news file's directory must allow the rename (5), and the disk must have room (101). The news file is as it was."),
    ("bulletix-lint:", "bulletix-lint ends with status 2: check that the file can be read; the error code says why."),
    ("open the control file", "The control file (`-CFG`, else `bulletix.ctl` in the current directory): check that it exists (2), that its directory does (3) and that it can be read (5), and that no symbolic link on its path is one the program does not trust (5, see [platform notes](platform.md#files-the-programs-read-and-write))."),
    ("the control file", "The control file (`-CFG`, else `bulletix.ctl` in the current directory): check that it exists (2), that its directory does (3) and that it can be read (5)."),
    ("the directory of the news file", "`NEWSPATH` leads nowhere: the news file's directory does not exist (a step of the path is missing, or is a file), or its drive letter has no `BULLETIX_DRIVE_<LETTER>` mapping (the console says which: `no such directory`, `no such drive`). Fix the path, or create the directory. Nothing was changed: the old bulletins, the news file and the archive are as they were. (A news file missing from a directory that exists is no error: see [news maintenance](maintenance.md#when-there-is-no-news).)"),
    ("the directory of the .TMP", "The news file has been replaced already; the disk reported an error while writing its directory: check the disk."),
    ("as one of its names", "The news file has more than one name (a hard link: `NEWS.TXT` and `NEWS2.TXT` are one file), and the console says how many (5). Maintenance would break the link and archive its items once under each name, so it does not run. Make the other names symbolic links (`ln -sf news.txt news2.txt`), or keep maintenance to one control file (`RUNMAINT NO` in the others). Nothing was changed: the news file, the archive and the bulletins are as they were. See [news maintenance](maintenance.md#a-news-file-of-more-than-one-name)."),
    ("take the lock", "Another run kept maintaining the same news file for a whole minute (5), or the process the console names held the lock file `.news.old.lock` beside the archive that long: let it finish, then run again. A link or anything but a regular file at the lock file's name is 5 too, and a directory where the lock file cannot be made gives its error. This run changed nothing."),
    ("set aside an earlier run's", "A journal left by a stopped run failed its checks and could not be renamed aside (5: the names `NEWS.JNL.set-aside` to `NEWS.JNL.set-aside-9` are all taken, or the directory is not writable): look at the set-aside journals, remove those you have dealt with, and run again. Nothing was changed."),
    ("before the archive grows", "`NEWS.JNL` beside the news file could not be written (101, or 5 when the directory is not writable; a news file named `NEWS.JNL` is its own journal): the archive has not grown, the news file is untouched."),
    ("read an earlier run's", "`NEWS.JNL` beside the archive was left by an earlier run that was killed: it could not be read (100), it is a directory (5), or it belongs to another user (5), whose run must finish the work: run Bulletix as that user, or remove the file once you have checked `NEWS.OLD` for items that are in the news file too. Nothing was changed."),
    ("undo an earlier", "An earlier run was killed with items half added to `NEWS.OLD`, and they could not be cut off (101, 5): check the disk and run again; `NEWS.JNL` keeps the work to do."),
    ("remove an earlier run's", "`NEWS.JNL` (or the stopped run's `NEWS.TMP`) could not be removed (5): check the permissions of the archive's directory. The board itself is consistent."),
    ("open for appending the .OLD archive", "`NEWS.OLD` beside the news file: it must be writable (5), and the disk must have room (101); a news file named `NEWS.OLD`, or linked to it, is its own archive (5): name it otherwise. The news file is untouched and the archive is as it was."),
    ("create the .TMP maintained copy", "`NEWS.TMP` beside the news file: its directory must be writable (5) and have room for a copy of the news file (101); a news file named `NEWS.TMP` is its own copy (5): name it otherwise. The news file is untouched and the archive is as it was."),
    ("rename over the news file", "The news file's directory must allow the rename (5). The news file is untouched and the archive is as it was."),
    (".TMP maintained copy", "`NEWS.TMP` beside the news file: its directory must be writable (5) and have room for a copy of the news file (101). The news file is untouched and the archive is as it was."),
    (".OLD archive", "`NEWS.OLD` beside the news file: it must be writable (5), and the disk must have room (101). The news file is untouched and the archive is cut back to what it held."),
    ("prepare to replace the news file", "`NEWSPATH` is a symbolic link that belongs to another user (5), or leads to something that is no regular file: a link is followed only when it belongs to you, or to the owner of its directory and leads to something of that owner's. Nothing was changed."),
    ("erase the empty news file", "A file of that name could not be erased: a directory of that name, or no write permission on its directory (5); on Windows, a read-only file (5: clear its read-only attribute, `attrib -r NEWS.TXT`). The bulletins are erased; the empty news file stays under its name."),
    ("erase", "A file of that name could not be erased: a directory of that name, or no write permission on its directory (5); on Windows, a read-only file (5: clear its read-only attribute, `attrib -r NEWS.ASC`). The bulletins erased before it stay erased; it, those after it and the news file stay."),
    ("open for maintenance", "`NEWSPATH` names the news file: check that it is a file that can be read (5). Nothing was changed."),
    ("measure, before maintenance", "`NEWSPATH` names something that is no file (a directory, 5), or is reached through a symbolic link the program does not trust (5): one of another user's, or the directory owner's to what is not theirs. Nothing was changed."),
    ("in maintenance", "A read error in the news file (100): check the disk. Nothing was changed."),
    ("after maintenance", "The disk reported an error (100): check it. Nothing was changed."),
    ("at the end of the run", "The disk reported an error (100): check it. The bulletins are complete."),
    ("open for a bulletin pass", "`NEWSPATH`: check that the news file exists (2), that its directory does (3) and that it can be read (5), and that it is not reached through a symbolic link the program does not trust (5): nothing behind one is published. An empty `NEWSPATH` names no file (2)."),
    ("in a bulletin pass", "A read error in the news file (100): check the disk. The bulletin of this pass is incomplete."),
    ("in the old one's place", "The bulletin's directory must allow the rename (5). The old bulletin is as it was."),
    ("bulletin", "The bulletin's disk is full or failing (101), or the file can no longer be written (5): free space and run again. The old bulletin is as it was."),
    ("open the host", "The record is missing (2), or another program held a lock on it for ten seconds, or it is unreadable or a directory, or it is reached through a symbolic link the program does not trust (5, at once): check the host package, or create it with `xebcfg`."),
    ("read the host", "The record is shorter than its size (100): recreate it with `xebcfg --force`."),
    ("close the host", "The disk reported an error: check it."),
]

root = pathlib.Path(__file__).resolve().parent.parent
sites = re.findall(r'X\((k\w+),\s*0x([0-9A-F]{4}),\s*0x([0-9A-F]{4}),\s*"([^"]*)"\)',
                   (root / "src/dos/io_sites.h").read_text())
rows = []
for _, area, operation, what in sites:
    remedy = next((text for words, text in REMEDIES if words in what), None)
    if remedy is None:
        sys.exit(f"no remedy for {area}:{operation} ({what}): add one to {__file__}")
    rows.append(f"| `{area}:{operation}` | {what} | {remedy} |")
doc = root / "docs/runtime-errors.md"
head, _, _ = doc.read_text().partition("## Operation codes")
table = ["## Operation codes", "", "| Code | Operation | What to do |", "|---|---|---|"] + rows
doc.write_text(head + "\n".join(table) + "\n")
