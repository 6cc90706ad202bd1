#!/usr/bin/python3
"""The floors of the sources: each folder includes and links only folders on
its own floor or below, so that a floor builds and runs without the ones above.

usage: check_layers.py [--root DIR]

Reads every #include "..." of the source folders (tests, benchmarks, fuzz
harnesses and tools are not floors) and the library links of their
CMakeLists.txt, and names each one that reaches a floor above its own, by
file and line. Exit status 1 when there is one, 0 when there is none.
"""
import argparse
import os
import re
import sys

# From the bottom up. Folders on one floor may use one another; a folder
# below any listed one (app/windows) stands on that one's floor.
FLOORS = [
    ["toolkit/base"],
    ["toolkit/graphics"],
    ["toolkit/pictures"],
    ["toolkit/text"],
    ["toolkit/themes"],
    ["toolkit/ui"],
    ["toolkit/gtk"],
    # The application's services that have no window of their own.
    ["services"],
    ["recognition"],
    ["documents"],
    # The shell's dialogs and windows, its menus and event dispatch.
    ["app"],
    ["tutorials"],
    # The program: the application's start-up, main loop and entry point.
    ["program"],
    ["companions/scanner"],
    ["companions/dispatcher"],
]

# The libraries the CMake files build, by the folder whose floor they stand on.
LIBRARIES = {
    "base": "toolkit/base",
    "graphics": "toolkit/graphics",
    "pictures": "toolkit/pictures",
    "text": "toolkit/text",
    "themes": "toolkit/themes",
    "ui": "toolkit/ui",
    "gtk": "toolkit/gtk",
    "services": "services",
    "recognition": "recognition",
    "documents": "documents",
    "app": "app",
    "app_settings": "app",
    "app_windows": "app",
    "tutorials": "tutorials",
    "startup": "program",
    "scanner": "companions/scanner",
    "dispatcher": "companions/dispatcher",
}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LINK = re.compile(r"\b(zint_library|target_link_libraries)\s*\(([^)]*)\)", re.S)
LINK_KEYWORDS = {"DEPS", "PUBLIC", "PRIVATE", "INTERFACE"}


def floor_of(path):
    """The floor number of a repository path, or None outside the floors."""
    best = None
    for number, folders in enumerate(FLOORS):
        for folder in folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[1]):
                    best = (number, folder)
    return best


def floor_files(root, wanted):
    """(repository path, own floor) of each file of the floors' folders that
    `wanted(name)` takes, each file under the deepest folder listed."""
    for folders in FLOORS:
        for folder in folders:
            for here, _, names in os.walk(os.path.join(root, folder)):
                for name in sorted(names):
                    if not wanted(name):
                        continue
                    path = os.path.relpath(os.path.join(here, name), root)
                    own = floor_of(path)
                    if own is not None and own[1] == folder:
                        yield path, own


def upward_includes(root):
    """(file, line, text) of every include of a floor above the file's own."""
    found = []
    for path, own in floor_files(root, lambda name: name.endswith(SOURCE_SUFFIXES)):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                target = floor_of(m.group(1)) if m else None
                if target is not None and target[0] > own[0]:
                    found.append((path, number, "includes %s (%s is above %s)" % (m.group(1), target[1], own[1])))
    return found


def upward_links(root):
    """(file, line, text) of every library link to a floor above the library's own."""
    found = []
    for path, _ in floor_files(root, lambda name: name == "CMakeLists.txt"):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for m in LINK.finditer(text):
            words = [w for w in m.group(2).split() if w not in LINK_KEYWORDS]
            if not words or words[0] not in LIBRARIES:
                continue  # an executable or a library of no floor
            own = floor_of(LIBRARIES[words[0]])
            line = text.count("\n", 0, m.start()) + 1
            for dep in words[1:]:
                if dep in LIBRARIES and floor_of(LIBRARIES[dep])[0] > own[0]:
                    found.append((path, line, "links %s to %s (%s is above %s)"
                                  % (words[0], dep, LIBRARIES[dep], own[1])))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = upward_includes(args.root) + upward_links(args.root)
    for path, line, text in problems:
        print("%s:%d: %s" % (path, line, text))
    if problems:
        print("%d reach(es) to a floor above" % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
