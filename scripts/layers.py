#!/usr/bin/env python3
"""The layers of src/, read from the code's own includes.

    scripts/layers.py --check           fails on an include that runs up
                                         between the folders, or a circle of
                                         includes inside a folder
    scripts/layers.py --table           the folders bottom-up: files, lines,
                                         the share of src/ and what each uses
    scripts/layers.py --svg FILE        draws the ground floor (the folders
                                         below settings/) as an SVG picture

A file and its headers are one unit ("text_file" is text_file.h,
text_file.cpp and text_file_for_tests.h). Every include "folder/name.h" of a file of src/ is an arrow
from its unit to that unit. The folders of the stack are listed bottom-up in
STACK: an arrow between two folders must go down it. The companions stand
beside the stack: each may use any folder of it, and none another companion.
"""

import argparse
import html
import os
import re
import sys
from collections import defaultdict

# The stack, bottom-up, and what each folder is (the picture's captions).
STACK = [
    ("os", "the operating system: the only code that calls it, one backend a system"),
    ("dos", "the DOS model: drives, DOS paths and names, error codes, code page 437"),
    ("files", "the file services: safe opens, text files, records, whole files, the replacement, the roll-back"),
    ("runtime", "the run's life: its state, its endings, the stop signals, the console and the streams"),
    ("settings", "the control file, the command line and the run's settings"),
    ("host", "the host start-up and its records"),
    ("news", "the news reader, dates, maintenance and its journal"),
    ("writers", "the bulletins: the rows of every style and one pen per format"),
    ("run", "bulletix's main and its run sequence"),
]
COMPANIONS = ["xebcfg", "lint", "view"]
# The ground floor: what every program stands on.
GROUND = ["os", "dos", "files", "runtime"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".cpp", ".h", ".h.in")


def unit_of(path):
    """src/files/text_file.cpp -> files/text_file; its header for tests, text_file_for_tests.h, is of it too"""
    rel = os.path.relpath(path, "src")
    for suffix in SOURCE_SUFFIXES:
        if rel.endswith(suffix):
            return rel[: -len(suffix)].removesuffix("_for_tests")
    return None


def read_tree(root):
    """Units with their line counts, and the arrows between units (with how many includes each)."""
    lines = defaultdict(int)
    arrows = defaultdict(int)
    src = os.path.join(root, "src")
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            path = os.path.join(folder, name)
            unit = unit_of(os.path.relpath(path, root))
            if unit is None:
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            lines[unit] += text.count("\n")
            for included in INCLUDE.findall(text):
                target = unit_of(os.path.join("src", included))
                if target is not None and target != unit:
                    arrows[(unit, target)] += 1
    # An include of a file that is not in src/ (a generated one, version.h) is
    # an arrow to the unit of its template when there is one.
    arrows = {(a, b): n for (a, b), n in arrows.items() if b in lines}
    return dict(lines), arrows


def folder_of(unit):
    return unit.split("/", 1)[0]


def rank_of(folder):
    for rank, (name, _) in enumerate(STACK):
        if name == folder:
            return rank
    if folder in COMPANIONS:
        return len(STACK)
    return None


def circles(units, arrows):
    """The circles among `units` (Tarjan's strongly connected components of two or more)."""
    graph = defaultdict(list)
    for a, b in arrows:
        if a in units and b in units:
            graph[a].append(b)
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(units):
        if v not in index:
            visit(v)
    return found


def faults(lines, arrows):
    found = []
    for folder in sorted({folder_of(u) for u in lines}):
        if rank_of(folder) is None:
            found.append(f"src/{folder}/ is in no layer: name it in STACK or COMPANIONS of scripts/layers.py")
    for (a, b), _ in sorted(arrows.items()):
        fa, fb = folder_of(a), folder_of(b)
        if fa == fb:
            continue
        ra, rb = rank_of(fa), rank_of(fb)
        if ra is None or rb is None:
            continue
        if fb in COMPANIONS:
            found.append(f"{a} includes {b}: a companion is used by no other folder")
        elif rb >= ra:
            found.append(f"{a} includes {b}: src/{fb}/ stands above src/{fa}/ (or beside it)")
    for folder in sorted({folder_of(u) for u in lines}):
        units = {u for u in lines if folder_of(u) == folder}
        for circle in circles(units, arrows):
            found.append("a circle of includes in src/%s/: %s" % (folder, " -> ".join(circle)))
    return found


def levels(units, arrows):
    """Each unit's floor inside its folder: 0 for one that uses no unit of the folder, else one above the highest it uses."""
    uses = defaultdict(set)
    for a, b in arrows:
        if a in units and b in units:
            uses[a].add(b)
    level = {}

    def floor(u, seen=()):
        if u in level:
            return level[u]
        if u in seen:  # a circle: --check says so; the picture just stops here
            return 0
        level[u] = 1 + max((floor(v, seen + (u,)) for v in uses[u]), default=-1)
        return level[u]

    for u in units:
        floor(u)
    return level


def table(lines, arrows):
    total = sum(lines.values())
    order = [name for name, _ in STACK] + COMPANIONS
    print(f"{'folder':10} {'units':>5} {'lines':>6} {'share':>6}  uses")
    for folder in order:
        units = [u for u in lines if folder_of(u) == folder]
        if not units:
            continue
        count = sum(lines[u] for u in units)
        used = sorted({folder_of(b) for (a, b) in arrows if folder_of(a) == folder and folder_of(b) != folder},
                      key=lambda f: order.index(f) if f in order else 99)
        inside = sum(1 for (a, b) in arrows if folder_of(a) == folder and folder_of(b) == folder)
        print(f"{folder + '/':10} {len(units):5} {count:6} {100.0 * count / total:5.1f}%  "
              f"{', '.join(used) or '-'} ({inside} arrows inside)")
    print(f"{'src/':10} {len(lines):5} {total:6}")


def svg(lines, arrows, out):
    box_h, gap_x, gap_y, margin, band_pad = 34, 14, 40, 24, 30
    char_w = 7.2
    bands = []
    for folder in GROUND:
        units = sorted(u for u in lines if folder_of(u) == folder)
        if units:
            bands.append((folder, units, levels(set(units), arrows)))
    # Lay out each band: its floors bottom-up, the units of a floor left to right.
    placed = {}
    width = 0
    rows = []
    for folder, units, level in bands:
        floors = defaultdict(list)
        for u in units:
            floors[level[u]].append(u)
        band_rows = []
        for f in sorted(floors, reverse=True):  # the top floor is drawn first, at the top
            x = margin + band_pad
            row = []
            for u in sorted(floors[f]):
                label = u.split("/", 1)[1]
                w = max(len(label), len(str(lines[u])) + 6) * char_w + 16
                row.append((u, x, w))
                x += w + gap_x
            width = max(width, x + band_pad)
            band_rows.append(row)
        rows.append((folder, band_rows))
    # Bands are stacked with the lowest layer at the bottom of the picture.
    y = margin
    band_boxes = []
    for folder, band_rows in reversed(rows):
        top = y
        y += 26  # the band's caption
        for row in band_rows:
            for u, x, w in row:
                placed[u] = (x, y, w)
            y += box_h + gap_y
        band_boxes.append((folder, top, y - gap_y + 12))
        y += 18
    height = y + margin
    out_lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:.0f}" height="{height:.0f}" '
        f'viewBox="0 0 {width:.0f} {height:.0f}" font-family="DejaVu Sans Mono, monospace" font-size="12">',
        '<defs><marker id="a" viewBox="0 0 8 8" refX="7" refY="4" markerWidth="7" markerHeight="7" '
        'orient="auto"><path d="M0,0 L8,4 L0,8 z" fill="#556"/></marker></defs>',
        f'<rect width="{width:.0f}" height="{height:.0f}" fill="#fdfdf8"/>',
    ]
    captions = dict(STACK)
    for folder, top, bottom in band_boxes:
        out_lines.append(f'<rect x="{margin}" y="{top}" width="{width - 2 * margin:.0f}" height="{bottom - top}" '
                         'fill="#eef2f7" stroke="#9ab" rx="6"/>')
        count = sum(lines[u] for u in lines if folder_of(u) == folder)
        out_lines.append(f'<text x="{margin + 10}" y="{top + 18}" font-weight="bold">src/{folder}/ '
                         f'<tspan font-weight="normal">({count} lines) {html.escape(captions[folder])}</tspan></text>')
    for (a, b), n in sorted(arrows.items()):
        if a not in placed or b not in placed:
            continue
        ax, ay, aw = placed[a]
        bx, by, bw = placed[b]
        x1, y1 = ax + aw / 2, ay + box_h
        x2, y2 = bx + bw / 2, by
        if by <= ay:  # cannot happen once --check passes; drawn red so that it shows
            colour = "#c22"
        else:
            colour = "#556"
        out_lines.append(f'<path d="M{x1:.0f},{y1} C{x1:.0f},{y1 + 30} {x2:.0f},{y2 - 30} {x2:.0f},{y2}" '
                         f'fill="none" stroke="{colour}" stroke-opacity="0.55" marker-end="url(#a)"/>')
    for u, (x, y0, w) in placed.items():
        out_lines.append(f'<rect x="{x:.0f}" y="{y0}" width="{w:.0f}" height="{box_h}" fill="#fff" stroke="#345" rx="3"/>')
        out_lines.append(f'<text x="{x + 8:.0f}" y="{y0 + 15}">{html.escape(u.split("/", 1)[1])}</text>')
        out_lines.append(f'<text x="{x + 8:.0f}" y="{y0 + 28}" fill="#667" font-size="10">{lines[u]} lines</text>')
    out_lines.append("</svg>")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(out_lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--table", action="store_true")
    parser.add_argument("--svg", metavar="FILE")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    os.chdir(args.root)
    lines, arrows = read_tree(".")
    status = 0
    if args.table:
        table(lines, arrows)
    if args.svg:
        svg(lines, arrows, args.svg)
    if args.check or not (args.table or args.svg):
        found = faults(lines, arrows)
        for fault in found:
            print(fault)
        if found:
            print(f"layers: {len(found)} fault(s) in the includes of src/", file=sys.stderr)
            status = 1
        else:
            print(f"layers: {len(lines)} units of src/, {len(arrows)} arrows, none runs up, no circle")
    return status


if __name__ == "__main__":
    sys.exit(main())
