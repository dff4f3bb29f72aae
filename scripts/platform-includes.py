#!/usr/bin/env python3
"""The includes between the files of src/platform/, drawn by group.

    scripts/platform-includes.py [--dot]

Each file and its header are one unit (drives.cpp and drives.h are "drives").
The units stand in four groups, bottom-up: the OS backends, the DOS model, the
file services and the run's life. Prints every include that runs up from a
group to a higher one and every circle of units (two or more that reach each
other through their includes), and ends with status 1 when there is either.
--dot prints the graph for Graphviz instead.
"""
import pathlib
import re
import sys

GROUPS = [
    ("os", "os_calls os_calls_win32 os_types fault_injector process_state"),
    ("dos", "drives dos_path host_path directory_search dos_error cp437 bounded_text pc_colours io_sites"),
    ("files", "open_file text_file line_scan record_file whole_file file_ops rollback io_failure"),
    ("life", "run_state run_end signals signals_win32 console standard_streams machine"),
]
LEVEL = {unit: level for level, (_, units) in enumerate(GROUPS) for unit in units.split()}
GROUP_NAME = {unit: GROUPS[level][0] for unit, level in LEVEL.items()}
INCLUDE = re.compile(r'^#include "platform/([a-z0-9_]+)\.h"', re.M)


def unit_of(path):
    return path.stem


def read_graph(root):
    graph = {}
    for path in sorted(root.glob("*.[ch]*")):
        unit = unit_of(path)
        if unit not in LEVEL:
            sys.exit(f"platform-includes.py: {path.name} stands in no group")
        edges = graph.setdefault(unit, {})
        for target in INCLUDE.findall(path.read_text()):
            if target != unit:
                edges.setdefault(target, path.name)
    return graph


def circles(graph):
    # Tarjan's strongly connected components: a component of two or more
    # units is a circle.
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for target in graph.get(unit, {}):
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == unit:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return found


def main():
    root = pathlib.Path(__file__).resolve().parent.parent / "src" / "platform"
    graph = read_graph(root)
    if "--dot" in sys.argv[1:]:
        print("digraph platform {\n  rankdir=BT;")
        for level, (name, units) in enumerate(GROUPS):
            print(f"  subgraph cluster_{name} {{ label=\"{name}\";")
            print("    " + " ".join(u for u in units.split() if u in graph) + ";\n  }")
        for unit, edges in sorted(graph.items()):
            for target in sorted(edges):
                print(f"  {unit} -> {target};")
        print("}")
        return 0
    upward = [(unit, target, via) for unit, edges in sorted(graph.items()) for target, via in sorted(edges.items())
              if LEVEL[target] > LEVEL[unit]]
    for unit, target, via in upward:
        print(f"up: {via} ({GROUP_NAME[unit]}) includes {target}.h ({GROUP_NAME[target]})")
    found = circles(graph)
    for component in found:
        print("circle: " + " <-> ".join(component))
    print(f"{sum(len(e) for e in graph.values())} includes between {len(graph)} units: "
          f"{len(upward)} up, {len(found)} circles")
    return 1 if upward or found else 0


if __name__ == "__main__":
    sys.exit(main())
