#!/usr/bin/env python3
"""Checks the code's include graph: the game includes only itself and the
standard library; game/, persist/ and assets/ reach into neither render/ nor
app/; the midend's folder reaches into none of app/, render/ and persist/;
and no two modules include each other, however far round. A header and the
source files of the same name are one module.

usage: include_graph.py SOURCE_DIR"""
import os
import re
import sys

FOLDERS = ["app", "app/web", "game", "midend", "persist", "assets", "render", "server"]
# Folder -> the folders it must not include from.
BELOW = {
    "game": ("render", "app"),
    "persist": ("render", "app"),
    "assets": ("render", "app"),
    "midend": ("app", "render", "persist"),
}
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)


def modules(top):
    found = {}
    for folder in FOLDERS:
        path = os.path.join(top, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as f:
                found.setdefault(f"{folder}/{stem}", []).append((f"{folder}/{name}", f.read()))
    return found


def main():
    top = sys.argv[1]
    mods = modules(top)
    faults = []
    edges = {m: set() for m in mods}
    for module, files in mods.items():
        for path, text in files:
            for inc in QUOTED.findall(text):
                target = os.path.splitext(inc)[0]
                if module.startswith("game/") and not inc.startswith("game/"):
                    faults.append(f"{path} includes \"{inc}\": the game includes only itself")
                folder = module.split("/")[0]
                for above in BELOW.get(folder, ()):
                    if inc.startswith(above + "/"):
                        faults.append(f"{path} includes \"{inc}\": {folder}/ is below {above}/")
                if target in mods and target != module:
                    edges[module].add(target)
            if module.startswith("game/"):
                for inc in ANGLED.findall(text):
                    if re.match(r"(SDL|GL/|emscripten|curl|X11)", inc):
                        faults.append(f"{path} includes <{inc}>: the game needs no platform")

    # Depth-first search; a grey module met again closes a cycle.
    colour = {m: 0 for m in mods}
    stack = []

    def visit(m):
        colour[m] = 1
        stack.append(m)
        for n in sorted(edges[m]):
            if colour[n] == 1:
                cycle = stack[stack.index(n):] + [n]
                faults.append("include cycle: " + " -> ".join(cycle))
            elif colour[n] == 0:
                visit(n)
        stack.pop()
        colour[m] = 2

    sys.setrecursionlimit(10000)
    for m in sorted(mods):
        if colour[m] == 0:
            visit(m)

    for fault in faults:
        print(fault)
    print(f"{len(mods)} modules, {sum(len(e) for e in edges.values())} includes between them")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
