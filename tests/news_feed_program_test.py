#!/usr/bin/env python3
"""bulletix-news feed, as a feed reader and a browser take it.

Items are posted with bulletix-news add on a scratch board in each date
layout (a heading with accents, a body with <, & and quotes, a tab, twins, an
expired item), and the feed of them is read by a real Atom parser
(feedparser, Debian's python3-feedparser): the feed is well-formed Atom 1.0,
each live item is one entry in file order whose title and content are what
list --json says the item holds, its id stays the same from run to run and
differs from every other, and its updated is the shown date or the news
file's time. Headless Chromium then loads the feed as an XML document
without a parse error (and, to show that the check can fail, a broken one
with it). A refused --link and a board with no news file close it.

    news_feed_program_test.py BULLETIX_NEWS [CHROMIUM]

Ends with 77 (skipped) when feedparser or Chromium is missing.
"""

import datetime
import json
import os
import subprocess
import sys
import tempfile

SKIP = 77

try:
    import feedparser
except ImportError:
    print("SKIPPED: needs python3-feedparser (Debian's package, for /usr/bin/python3); .ci/run installs it")
    sys.exit(SKIP)

NEWS = os.path.abspath(sys.argv[1])
CHROMIUM = sys.argv[2] if len(sys.argv) > 2 else "/usr/bin/chromium"
LINK = "https://bbs.example/"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def run(board, args, body=""):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "HOME": board}
    return subprocess.run([NEWS] + args, cwd=board, input=body.encode(), capture_output=True, env=env, timeout=60)


def utc(seconds):
    return datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def date_line(year, month, day, us):
    return f"{month:02}-{day:02}-{year}" if us else f"{day:02}-{month:02}-{year}"


def board_with_items(board, us):
    """Posts the items; returns the headings of the live ones in file order."""
    with open(os.path.join(board, "bulletix.ctl"), "wb") as control:
        # BBSNAME in code page 437: "Café" (130 is e acute).
        control.write(b"NEWSPATH news.txt\r\nSEPARATOR *****\r\nBBSNAME Caf\x82 Night Owl\r\n")
        control.write(b"USEUSDATE YES\r\n" if us else b"USEUSDATE NO\r\n")
    posts = [
        # --end: each goes after the ones before, so the file reads in this order.
        (["--expires", "never", "--shown", date_line(2026, 12, 24, us)], "Grüße à tous: Noël on the board",
         "Files < 1 MB & \"free\" for 'all' callers.\nSecond line\twith a tab.\n"),
        (["--expires", "2020-01-01", "--shown", date_line(2019, 12, 1, us)], "Expired item", "Gone.\n"),
        (["--expires", "2099-12-31", "--shown", "Summer"], "Door games closed", ""),
        (["--expires", "2099-12-31", "--shown", date_line(2027, 1, 5, us)], "Node 2 is down", "Back soon.\n"),
        (["--expires", "2099-12-31", "--shown", date_line(2027, 1, 5, us)], "Node 2 is down", "Again.\n"),
    ]
    for options, heading, body in posts:
        added = run(board, ["add", "--end"] + options + ["--", heading], body)
        check(added.returncode == 0, f"add {heading!r} ended with {added.returncode}: {added.stderr.decode()}")
    return [heading for options, heading, body in posts if heading != "Expired item"]


def feed_checks(board, us, live):
    layout = "US" if us else "European"
    listed = run(board, ["list", "--json"])
    items = [item for item in json.loads(listed.stdout) if item["state"] == "live"]
    check([item["heading"] for item in items] == live, f"{layout}: list shows the live items {items}")

    first = run(board, ["feed", "--link", LINK])
    check(first.returncode == 0, f"{layout}: feed ended with {first.returncode}: {first.stderr.decode()}")
    again = run(board, ["feed", "--link", LINK])
    check(first.stdout == again.stdout, f"{layout}: a second run gives another feed")

    parsed = feedparser.parse(first.stdout)
    check(not parsed.bozo, f"{layout}: the parser finds the feed ill-formed: {parsed.get('bozo_exception')}")
    check(parsed.version == "atom10", f"{layout}: the parser takes it for {parsed.version!r}, not Atom 1.0")
    check(parsed.encoding.lower() == "utf-8", f"{layout}: encoding {parsed.encoding!r}")
    check(parsed.feed.get("title") == "Café Night Owl News", f"{layout}: feed title {parsed.feed.get('title')!r}")
    check(parsed.feed.get("author") == "Café Night Owl", f"{layout}: feed author {parsed.feed.get('author')!r}")
    check(parsed.feed.get("link") == LINK, f"{layout}: feed link {parsed.feed.get('link')!r}")
    file_time = utc(int(os.stat(os.path.join(board, "news.txt")).st_mtime))
    check(parsed.feed.get("updated") == file_time, f"{layout}: feed updated {parsed.feed.get('updated')!r}")
    check(parsed.feed.get("id", "").startswith("urn:uuid:"), f"{layout}: feed id {parsed.feed.get('id')!r}")

    entries = parsed.entries
    check(len(entries) == len(items), f"{layout}: {len(entries)} entries for {len(items)} live items")
    for entry, item in zip(entries, items):
        check(entry.title == item["heading"], f"{layout}: title {entry.title!r}, the item holds {item['heading']!r}")
        content = entry.content[0] if entry.get("content") else {}
        check(content.get("type") == "text/plain", f"{layout}: content type {content.get('type')!r}")
        check(content.get("value") == "\n".join(item["body"]),
              f"{layout}: content {content.get('value')!r}, the item holds {item['body']!r}")
        check(entry.id.startswith("urn:uuid:"), f"{layout}: entry id {entry.id!r}")
        check(entry.link == LINK, f"{layout}: entry link {entry.get('link')!r}")
    ids = [entry.id for entry in entries]
    check(len(set(ids)) == len(ids), f"{layout}: ids shared among the entries: {ids}")
    # As posted, in UTF-8: the accents and the marks of the first body.
    check(entries and entries[0].title == "Grüße à tous: Noël on the board", f"{layout}: first title")
    check(entries and entries[0].content[0].value == "Files < 1 MB & \"free\" for 'all' callers.\nSecond line\twith a tab.",
          f"{layout}: first content")
    updated = [entry.updated for entry in entries]
    expected = ["2026-12-24T00:00:00Z", file_time, "2027-01-05T00:00:00Z", "2027-01-05T00:00:00Z"]
    check(updated == expected, f"{layout}: updated {updated}, not {expected}")

    # An item removed keeps the others' ids (the twins are the first and the
    # second of their kind, and the second is removed).
    removed = run(board, ["remove", "5"])
    check(removed.returncode == 0, f"{layout}: remove ended with {removed.returncode}")
    later = [entry.id for entry in feedparser.parse(run(board, ["feed", "--link", LINK]).stdout).entries]
    check(later == ids[:-1], f"{layout}: the ids after a removal {later}, before {ids}")
    return first.stdout


def chromium_checks(scratch, feed):
    if not os.access(CHROMIUM, os.X_OK):
        print(f"SKIPPED: needs chromium ({CHROMIUM}); .ci/run installs it")
        return False
    broken = feed.replace(b"</entry>", b"</entr>", 1)
    for name, document, good in (("news.atom", feed, True), ("broken.atom", broken, False)):
        path = os.path.join(scratch, name)
        with open(path, "wb") as out:
            out.write(document)
        args = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic",
                "--user-data-dir=" + os.path.join(scratch, "chromium-" + name), "--dump-dom", "file://" + path]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        shown = subprocess.run(args, capture_output=True, env={**os.environ, "HOME": scratch}, timeout=120)
        dom = shown.stdout.decode("utf-8", "replace")
        error = "This page contains the following errors" in dom or "<parsererror" in dom
        if good:
            check(shown.returncode == 0, f"chromium ended with {shown.returncode}: {shown.stderr.decode()[-500:]}")
            check(not error, "chromium found errors in the feed: " + dom[dom.find("parsererror"):][:500])
            # The XML viewer shows the document it parsed: the Atom feed and its entries.
            check('<div id="webkit-xml-viewer-source-xml"><feed xmlns="http://www.w3.org/2005/Atom">' in dom,
                  "chromium did not show the feed as an Atom XML document")
            check("Grüße à tous: Noël on the board" in dom and "Files &lt; 1 MB &amp; \"free\"" in dom,
                  "chromium's document lacks the first entry's texts")
        else:
            check(error, "chromium found no error in a broken feed: the check cannot fail")
    return True


def main():
    with tempfile.TemporaryDirectory(prefix="bulletix-feed.") as scratch:
        feeds = []
        for us in (False, True):
            board = os.path.join(scratch, "us" if us else "eu")
            os.mkdir(board)
            feeds.append(feed_checks(board, us, board_with_items(board, us)))

        # A link that is no absolute URL is refused in words, and nothing is
        # written to standard output.
        board = os.path.join(scratch, "eu")
        for link in ("bbs.example/news", "https://bbs.example/my news"):
            refused = run(board, ["feed", "--link", link])
            check(refused.returncode == 2 and refused.stdout == b"" and b"--link" in refused.stderr,
                  f"--link {link!r}: status {refused.returncode}, {refused.stdout!r}, {refused.stderr!r}")

        # No news file: a valid feed with no entry.
        empty = os.path.join(scratch, "empty")
        os.mkdir(empty)
        with open(os.path.join(empty, "bulletix.ctl"), "wb") as control:
            control.write(b"NEWSPATH news.txt\r\nSEPARATOR *****\r\n")
        none = run(empty, ["feed", "--title", "Nothing yet"])
        parsed = feedparser.parse(none.stdout)
        check(none.returncode == 0 and not parsed.bozo and parsed.version == "atom10" and not parsed.entries,
              f"no news file: status {none.returncode}, {none.stdout!r}")
        check(parsed.feed.get("title") == "Nothing yet", f"no news file: title {parsed.feed.get('title')!r}")

        browsed = chromium_checks(scratch, feeds[0])
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    print("the feed reads as Atom 1.0 in feedparser" + (" and as XML in Chromium" if browsed else ""))
    return 0 if browsed else SKIP


if __name__ == "__main__":
    sys.exit(main())
