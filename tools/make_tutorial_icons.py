#!/usr/bin/python3
"""Writes the colour icons of the tutorials window as resource source.

    tools/make_tutorial_icons.py > resources/zint_tutorial_icons.r

The icons are drawn from simple shapes (rectangles, discs, triangles, thick
lines) on a grid of characters, one character a colour, a blank outside the
mask: the button frames (1114 inactive, 1115 active, 1116 lit), the button
glyphs (1100 to 1108, 1110, 1113), the list's marks (1109 to 1112, 357, 358,
82) and the language flags (400 + language).
"""

import math
import os
import re
import sys

COLOURS = {
    "k": "000000", "d": "303848", "g": "808080", "l": "C8C8C8", "w": "FFFFFF",
    "e": "E8E8E8", "f": "F6F6F6", "b": "2050A0", "s": "A8CCFF", "t": "D8E8FF",
    "r": "D02020", "G": "208A30", "y": "F0C020", "B": "1040A0", "o": "F09020",
    "n": "102060", "m": "606060",
}


class Canvas:
    def __init__(self, size):
        self.size = size
        self.rows = [[" "] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.rows[y][x] = c

    def rect(self, left, top, right, bottom, c):
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, c)

    def disc(self, cx, cy, radius, c, inner=-1.0):
        for y in range(self.size):
            for x in range(self.size):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if inner < d <= radius:
                    self.put(x, y, c)

    def polygon(self, points, c):
        for y in range(self.size):
            for x in range(self.size):
                if inside(points, x + 0.5, y + 0.5):
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, width, c):
        for y in range(self.size):
            for x in range(self.size):
                if segment_distance(x + 0.5, y + 0.5, x0, y0, x1, y1) <= width / 2:
                    self.put(x, y, c)

    def rounded(self, left, top, right, bottom, radius, c):
        for y in range(top, bottom):
            for x in range(left, right):
                cx = min(max(x + 0.5, left + radius), right - radius)
                cy = min(max(y + 0.5, top + radius), bottom - radius)
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                    self.put(x, y, c)

    def text(self):
        return ["".join(r) for r in self.rows]


def inside(points, x, y):
    result = False
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
            result = not result
    return result


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def frame(border, fill, light):
    c = Canvas(32)
    c.rounded(1, 1, 31, 31, 6, border)
    c.rounded(2, 2, 30, 30, 5, fill)
    c.rect(6, 3, 26, 5, light)
    return c


def glyph(draw):
    c = Canvas(32)
    draw(c)
    return c


def flag(draw):
    c = Canvas(32)
    c.rect(1, 5, 31, 27, "k")
    draw(c)
    return c


def vertical(colours):
    def draw(c):
        width = 28 // len(colours)
        for i, col in enumerate(colours):
            c.rect(2 + i * width, 6, 2 + (i + 1) * width if i < len(colours) - 1 else 30, 26, col)
    return draw


def horizontal(colours):
    def draw(c):
        for i, col in enumerate(colours):
            top = 6 + i * 20 // len(colours)
            bottom = 6 + (i + 1) * 20 // len(colours)
            c.rect(2, top, 30, bottom, col)
    return draw


def britain(c):
    c.rect(2, 6, 30, 26, "B")
    c.line(2, 6, 30, 26, 4, "w")
    c.line(30, 6, 2, 26, 4, "w")
    c.line(2, 6, 30, 26, 1.5, "r")
    c.line(30, 6, 2, 26, 1.5, "r")
    c.rect(13, 6, 19, 26, "w")
    c.rect(2, 13, 30, 19, "w")
    c.rect(14, 6, 18, 26, "r")
    c.rect(2, 14, 30, 18, "r")


def japan(c):
    c.rect(2, 6, 30, 26, "w")
    c.disc(16, 16, 6, "r")


def portugal(c):
    c.rect(2, 6, 13, 26, "G")
    c.rect(13, 6, 30, 26, "r")
    c.disc(13, 16, 4, "y")


def spain(c):
    c.rect(2, 6, 30, 26, "r")
    c.rect(2, 11, 30, 21, "y")


def note(c):
    c.disc(12, 22, 4, "d")
    c.rect(15, 7, 17, 23, "d")
    c.line(16, 8, 23, 14, 2.5, "d")


def refresh(c):
    c.disc(16, 16, 8, "b", inner=5.5)
    c.rect(16, 6, 26, 16, " ")
    c.polygon([(16, 4), (22, 8.5), (16, 13)], "b")


def download(c):
    c.rect(14, 6, 18, 18, "b")
    c.polygon([(9, 16), (23, 16), (16, 23)], "b")
    c.rect(8, 24, 24, 26, "d")


def globe(c):
    c.disc(16, 16, 9, "b", inner=7.5)
    c.line(7.5, 16, 24.5, 16, 1.2, "b")
    c.line(16, 7, 16, 25, 1.2, "b")
    for y in range(8, 25):
        dx = 4.5 * math.sqrt(max(0.0, 1 - ((y + 0.5 - 16) / 8.5) ** 2))
        c.put(int(16 - dx), y, "b")
        c.put(int(16 + dx), y, "b")


def eye(open_colour, pupil):
    def draw(c):
        for x in range(6, 27):
            h = 6 * math.sqrt(max(0.0, 1 - ((x + 0.5 - 16) / 10.5) ** 2))
            for y in range(int(16 - h), int(16 + h) + 1):
                c.put(x, y, open_colour)
        c.disc(16, 16, 4, pupil)
        c.disc(16, 16, 1.6, "k")
    return draw


def document(fill):
    c = Canvas(16)
    c.rect(3, 1, 13, 15, "m")
    c.rect(4, 2, 12, 14, fill)
    c.rect(9, 1, 13, 5, " ")
    c.line(9, 1, 13, 5, 1.2, "m")
    for y in (6, 9, 12):
        c.rect(5, y, 11, y + 1, "m" if fill == "w" else "w")
    return c


def triangle(points):
    c = Canvas(16)
    c.polygon(points, "d")
    return c


def level_mark():
    c = Canvas(16)
    c.disc(8, 8, 4.5, "o")
    c.disc(7, 7, 1.5, "y")
    return c


def icons():
    yield 82, "level mark", level_mark()
    yield 357, "closed", triangle([(5, 3), (12, 8), (5, 13)])
    yield 358, "open", triangle([(3, 5), (13, 5), (8, 12)])
    flags = [vertical("Bwr"), britain, vertical("Gwr"), horizontal("kry"), spain, japan, portugal,
             horizontal("rwB")]
    names = ["French", "English", "Italian", "German", "Spanish", "Japanese", "Portuguese", "Dutch"]
    for i, draw in enumerate(flags):
        yield 400 + i, names[i] + " flag", flag(draw)
    yield 1100, "first step", glyph(lambda c: (c.rect(9, 9, 12, 23, "d"), c.polygon([(23, 9), (23, 23), (12.5, 16)], "d")))
    yield 1101, "previous step", glyph(lambda c: c.polygon([(21, 9), (21, 23), (10, 16)], "d"))
    yield 1102, "play", glyph(lambda c: c.polygon([(11, 8), (11, 24), (24, 16)], "G"))
    yield 1103, "pause", glyph(lambda c: (c.rect(10, 9, 14, 23, "d"), c.rect(18, 9, 22, 23, "d")))
    yield 1104, "next step", glyph(lambda c: c.polygon([(11, 9), (11, 23), (22, 16)], "d"))
    yield 1105, "music", glyph(note)
    yield 1106, "back to the list", glyph(lambda c: [c.rect(9, y, 23, y + 3, "d") for y in (9, 15, 21)])
    yield 1107, "update the list", glyph(refresh)
    yield 1108, "download", glyph(download)
    yield 1109, "not seen", glyph(eye("e", "l"))
    yield 1110, "seen", glyph(eye("w", "b"))
    yield 1111, "not present", document("e")
    yield 1112, "present", document("s")
    yield 1113, "all languages", glyph(globe)
    yield 1114, "button frame, inactive", frame("l", "e", "e")
    yield 1115, "button frame, active", frame("g", "f", "w")
    yield 1116, "button frame, lit", frame("b", "s", "t")


USAGE = """usage: make_tutorial_icons.py > resources/zint_tutorial_icons.r
  Writes the colour icons of the tutorials window as resource source on the
  standard output.
  --help shows this text, --version the program's version.
  Exit status: 0 written, 2 a usage error.
"""


def project_version():
    """The version of the project this script belongs to (its CMakeLists.txt)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")
    try:
        with open(path, encoding="utf-8") as f:
            m = re.search(r"project\(\s*ZInT\s+VERSION\s+([0-9.]+)", f.read())
    except OSError:
        m = None
    return m.group(1) if m else "(unknown)"


def usage_error(text):
    sys.stderr.write("make_tutorial_icons.py: %s\nusage: make_tutorial_icons.py > resources/zint_tutorial_icons.r\n"
                     "Try 'make_tutorial_icons.py --help' for more information.\n" % text)
    return 2


def main(arguments):
    for argument in arguments:
        if argument in ("-h", "--help"):
            sys.stdout.write(USAGE)
            return 0
        if argument == "--version":
            sys.stdout.write("make_tutorial_icons.py (ZInT) %s\n" % project_version())
            return 0
    if arguments:
        text = arguments[0].encode("unicode_escape", "backslashreplace").decode("ascii")
        return usage_error(("unknown option '%s'" if arguments[0].startswith("-") else "unexpected argument '%s'") % text)
    out = sys.stdout
    out.write("# The colour icons of the tutorials window, written by tools/make_tutorial_icons.py.\n")
    for number, name, canvas in icons():
        rows = canvas.text()
        used = sorted({ch for row in rows for ch in row if ch != " "})
        out.write("\n# %s\ncicn %d {\n" % (name, number))
        for ch in used:
            out.write('  colour "%s %s"\n' % (ch, COLOURS[ch]))
        for row in rows:
            out.write('  row "%s"\n' % row)
        out.write("}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
