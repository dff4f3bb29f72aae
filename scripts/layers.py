#!/usr/bin/env python3
"""The layers of src/, read from the code's own includes.

    scripts/layers.py --check [--picture FILE]
                                         fails on an include that runs up
                                         between the folders, or a circle of
                                         includes inside a folder (and when
                                         FILE is not the picture --svg draws)
    scripts/layers.py --table           the folders bottom-up: files, lines,
                                         the share of src/ and what each uses
    scripts/layers.py --svg FILE        draws the ground floor (the folders
                                         below settings/) as an SVG picture:
                                         each folder a band, each unit a box
                                         on its floor inside it, the arrows
                                         inside a folder that no longer way
                                         implies, and what each folder uses
                                         below it (drawn from the includes
                                         alone: an edit that changes none
                                         leaves the picture as it is)

A file and its header are one unit ("text_file" is text_file.h and
text_file.cpp); a header for tests beside it (text_file_for_tests.h) is a
unit of its own, which the file includes and which includes nothing of it. Every include "folder/name.h" of a file of src/ is an arrow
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
    ("os", "the two backends, the only code that calls the system, and what they share"),
    ("dos", "the DOS model: drives, DOS paths and names, the words of errors, the machine"),
    ("files", "the file services: safe opens, text files, records, whole files, the roll-back"),
    ("runtime", "the run's life: its state, its endings, the stop signals, the console and the streams"),
    ("settings", "the control file, the command line and the run's settings"),
    ("host", "the host start-up and its records"),
    ("news", "the news reader, dates, maintenance and its journal"),
    ("writers", "the bulletins: the rows of every style and one pen per format"),
    ("run", "bulletix's main and its run sequence"),
]
COMPANIONS = ["xebcfg", "lint", "view", "news_tool"]
# The ground floor: what every program stands on.
GROUND = ["os", "dos", "files", "runtime"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".cpp", ".h", ".h.in")


def unit_of(path):
    """src/files/text_file.cpp -> files/text_file (its header for tests, text_file_for_tests.h, is a unit of its own)"""
    rel = os.path.relpath(path, "src")
    for suffix in SOURCE_SUFFIXES:
        if rel.endswith(suffix):
            return rel[: -len(suffix)]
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


def inside(units, arrows):
    """The arrows among `units`: each unit with the units it uses."""
    uses = defaultdict(set)
    for a, b in arrows:
        if a in units and b in units:
            uses[a].add(b)
    return uses


def circles(units, arrows):
    """The circles among `units` (Tarjan's strongly connected components of two or more)."""
    graph = inside(units, arrows)
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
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
    uses = inside(units, arrows)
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


def reduced(units, arrows):
    """The arrows among `units` that no longer way between the same two implies."""
    uses = inside(units, arrows)

    def reaches(start, goal, skip):
        seen, todo = set(), [v for v in uses[start] if (start, v) != skip]
        while todo:
            v = todo.pop()
            if v == goal:
                return True
            if v not in seen:
                seen.add(v)
                todo.extend(uses.get(v, ()))
        return False

    return sorted((a, b) for a in list(uses) for b in uses[a] if not reaches(a, b, (a, b)))


def svg(lines, arrows, out):
    width, box_h, gap_y, margin = 1280, 24, 34, 20
    char_w = 7.4
    captions = dict(STACK)
    bands = [(f, sorted(u for u in lines if folder_of(u) == f)) for f in GROUND]
    bands = [(f, units) for f, units in bands if units]
    placed = {}
    parts = []
    y = margin
    band_boxes = []
    # The highest layer is drawn at the top, each of its floors a row.
    for folder, units in reversed(bands):
        level = levels(set(units), arrows)
        top = y
        y += 46  # the caption's two lines
        for f in sorted(set(level.values()), reverse=True):
            row = sorted(u for u in units if level[u] == f)
            slot = (width - 2 * margin) / len(row)
            for i, u in enumerate(row):
                w = max(len(u.split("/", 1)[1]), 9) * char_w + 16
                placed[u] = (margin + slot * (i + 0.5) - w / 2, y, w)
            y += box_h + gap_y
        band_boxes.append((folder, top, y - gap_y + 14))
        y += 22
    height = y + margin - 22
    parts.append(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                 f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans Mono, monospace" font-size="12">')
    parts.append('<defs><marker id="a" viewBox="0 0 8 8" refX="7" refY="4" markerWidth="7" markerHeight="7" '
                 'orient="auto"><path d="M0,0 L8,4 L0,8 z" fill="#456"/></marker></defs>')
    parts.append(f'<rect width="{width}" height="{height}" fill="#fdfdf8"/>')
    for folder, top, bottom in band_boxes:
        units = [u for u in lines if folder_of(u) == folder]
        below = defaultdict(int)
        for (a, b), n in arrows.items():
            if folder_of(a) == folder and folder_of(b) != folder:
                below[folder_of(b)] += n
        uses = ", ".join(f"{f}/ ({below[f]} includes)" for f in GROUND if f in below) or "the system alone"
        parts.append(f'<rect x="{margin / 2}" y="{top}" width="{width - margin}" height="{bottom - top}" '
                     'fill="#eef2f7" stroke="#9ab" rx="6"/>')
        parts.append(f'<text x="{margin}" y="{top + 18}"><tspan font-weight="bold">src/{folder}/</tspan> '
                     f'{len(units)} units: {html.escape(captions[folder])}</text>')
        parts.append(f'<text x="{margin}" y="{top + 34}" fill="#556" font-size="11">uses {uses}</text>')
    for folder, units in bands:
        for a, b in reduced(set(units), arrows):
            ax, ay, aw = placed[a]
            bx, by, bw = placed[b]
            x1, y1, x2, y2 = ax + aw / 2, ay + box_h, bx + bw / 2, by
            parts.append(f'<path d="M{x1:.0f},{y1} C{x1:.0f},{y1 + 24} {x2:.0f},{y2 - 24} {x2:.0f},{y2}" '
                         'fill="none" stroke="#456" stroke-opacity="0.7" marker-end="url(#a)"/>')
    for u, (x, y0, w) in sorted(placed.items()):
        parts.append(f'<rect x="{x:.0f}" y="{y0}" width="{w:.0f}" height="{box_h}" fill="#fff" stroke="#345" rx="3"/>')
        parts.append(f'<text x="{x + 8:.0f}" y="{y0 + 16}">{html.escape(u.split("/", 1)[1])}</text>')
    parts.append("</svg>")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(parts) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--table", action="store_true")
    parser.add_argument("--svg", metavar="FILE")
    parser.add_argument("--picture", metavar="FILE")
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
        if args.picture:
            drawn = os.path.join(os.path.dirname(os.path.abspath(args.picture)), ".layers-drawn.svg")
            svg(lines, arrows, drawn)
            with open(drawn, encoding="utf-8") as f, open(args.picture, encoding="utf-8") as g:
                same = f.read() == g.read()
            os.remove(drawn)
            if not same:
                found.append(f"{args.picture} is not the picture of the includes today: "
                             f"scripts/layers.py --svg {args.picture}")
        if found:
            print(f"layers: {len(found)} fault(s) in the includes of src/", file=sys.stderr)
            status = 1
        else:
            print(f"layers: {len(lines)} units of src/, {len(arrows)} arrows, none runs up, no circle")
    return status


if __name__ == "__main__":
    sys.exit(main())
