#!/usr/bin/env python3
"""Rewrites the operation-code table of docs/runtime-errors.md from the list
in src/platform/io_sites.h (a test checks that the two agree)."""
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
sites = re.findall(r'X\((k\w+),\s*0x([0-9A-F]{4}),\s*0x([0-9A-F]{4}),\s*"([^"]*)"\)',
                   (root / "src/platform/io_sites.h").read_text())
doc = root / "docs/runtime-errors.md"
text = doc.read_text()
head, _, _ = text.partition("## Operation codes")
table = ["## Operation codes", "", "| Code | Operation |", "|---|---|"]
table += [f"| `{area}:{operation}` | {what} |" for _, area, operation, what in sites]
doc.write_text(head + "\n".join(table) + "\n")
