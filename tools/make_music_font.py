#!/usr/bin/python3
"""Builds the music-symbol font STambrel from the Emmentaler outlines.

The recognition, the result overlay, the command areas and the tool palette
draw music symbols as one-byte character codes of the classic 8-bit music-font
layout (38 treble clef, 207 filled head, ...). This script copies the matching
Emmentaler glyphs (Debian package lilypond-fonts, SIL OFL 1.1), scales and
places each one at its code, builds the few symbols Emmentaler has no single
glyph for, and writes a TrueType font under its own name.

Units: 3000 units per em and one staff space (interline) of 250 units, so a
font size of s points gives an interline of s / 12 pixels at 72 dpi (a staff
is a third of an em tall). That is the scale the fixed-size drawings expect:
the tool palette's clefs at 48 points fill its 32-pixel cells (an interline
of 4 pixels), the command areas centre their bar signs at 140 points 24
pixels above the baseline (two interlines of 11.7 pixels), the key preview at
64 points spaces its staff lines 6 pixels apart. Keeping the staff space at
the source's 250 units copies the Emmentaler outlines unscaled. Note heads
are one staff space tall and the treble clef seven, which is what the size
search of the recognition aims for (near 12 points per pixel of interline).

Vertical placement, relative to the baseline (the pen's y when drawing):
  * centred on the baseline: note heads, accidentals, dots, rests with stems,
    time signs and digits, ornaments, tuplet numbers and the measure-repeat
    sign;
  * clefs are drawn with the pen on the staff's bottom line or near it: the
    treble clef's ink bottom lies one staff space below the baseline and its
    top six above (the recogniser stores a treble clef's y as its ink bottom
    less one interline, and the overlay draws glyph 38 there); the bass clef
    has its F line three spaces above the baseline (it is stored at the bottom
    line); the C clef stands on the baseline, its C line two spaces up, as an
    alto clef drawn at the bottom line;
  * standing on the baseline as on the staff's bottom line: the bar-line
    signs (repeats, double and final bars), which are drawn at the bottom
    line;
  * the whole and half rests stand on the baseline (the recogniser places them
    at the block's bottom edge);
  * flags start at the baseline: 251 hangs down from the tip of a rising stem,
    240 rises from the tip of a falling stem, and the compact flag 106 (drawn
    stacked by the palette and the command areas, 6 pixels apart at 64 points
    and 12 at 140, about one interline) stands on the baseline; the stacked
    codes 107, 1000 and 1002 use the same one-interline pitch.
Every glyph's ink starts at x = 0 and its advance is its ink width (digits get
a small gap), because callers place symbols by their left edge and use the
advance as the symbol's width (a stem goes at head x + width).

The Unicode cmap maps code point N to code N (so byte b is U+00bb), which also
covers the two codes above 255 (1000 and 1002, the stacked three and four
flags); a Macintosh Roman byte cmap maps the one-byte codes directly.

Usage: make_music_font.py --output STambrel.ttf [--licence-in TEXT
       --licence-out FILE] [--header codes.h] [--source emmentaler-20.otf]
"""

import argparse
import glob
import math
import os
import sys
import tempfile

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.misc.transform import Transform
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

FAMILY = "STambrel"
VERSION = "Version 1.000"
BUILD_DATE = "Mon Jan  1 00:00:00 2024"
SPACE = 250                      # one staff space (interline) in font units
UNITS_PER_EM = 12 * SPACE        # 12 points of font size per pixel of interline
SOURCE_PATTERN = "/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf"
SOURCE_UNITS_PER_EM = 1000
SOURCE_SPACE = 250               # staff space of emmentaler-20 in its units
HEAD_SCALE = SPACE / 272.0       # Emmentaler heads are 272 units tall
GRACE = 0.46                     # grace-note accidentals against normal ones
GRACE_HEAD = 0.6                 # grace-note head, stem and flag
# The grace sharp is drawn a little wider than GRACE so that its two strokes
# stay more than a quarter of a staff space apart, as printed ones are.
GRACE_SHARP_WIDTH = 0.62
DIGIT_GAP = 25                   # right side bearing of digits
THIN_BAR = 0.25 * SPACE
THICK_BAR = 0.6 * SPACE
BAR_GAP = 0.4 * SPACE
FLAG_PITCH = 1.0 * SPACE         # step between stacked compact flags
MORDENT_STROKE = 0.16 * SPACE    # vertical stroke of the lower mordents

DIGIT_NAMES = ["zero", "one", "two", "three", "four",
               "five", "six", "seven", "eight", "nine"]
# Tuplet numbers 0-9 sit on the option-key codes of the digit keys.
TUPLET_CODES = [188, 193, 170, 163, 162, 176, 164, 166, 165, 187]


class Outline:
    """Contours gathered in font units, drawn later through any pen."""

    def __init__(self):
        self.recording = RecordingPen()

    def add_glyph(self, source, name, transform=Transform()):
        source[name].draw(TransformPen(self.recording, transform))

    def add_outline(self, other, transform=Transform()):
        other.recording.replay(TransformPen(self.recording, transform))

    def add_rect(self, x0, y0, x1, y1):
        # Counter-clockwise like the source's outer contours, so the whole
        # outline turns the same way once reversed for TrueType.
        pen = self.recording
        pen.moveTo((x0, y0))
        pen.lineTo((x1, y0))
        pen.lineTo((x1, y1))
        pen.lineTo((x0, y1))
        pen.closePath()

    def add_polygon(self, points):
        pen = self.recording
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()

    def bounds(self):
        pen = BoundsPen(None)
        self.recording.replay(pen)
        return pen.bounds

    def moved(self, dx, dy):
        result = Outline()
        result.add_outline(self, Transform(1, 0, 0, 1, dx, dy))
        return result


def scaled(sx, sy=None, dx=0.0, dy=0.0, skew=0.0):
    """x' = sx x + skew sy y + dx, y' = sy y + dy."""
    if sy is None:
        sy = sx
    return Transform(sx, 0, skew * sy, sy, dx, dy)


# Glyph builders. Each returns an Outline in font units, before placement.

def copy(name, sx=1.0, sy=None, skew=0.0):
    def build(source):
        outline = Outline()
        outline.add_glyph(source, name, scaled(sx, sy, skew=skew))
        return outline
    return build


def to_height(name, height):
    """The source glyph scaled evenly to the given ink height."""
    def build(source):
        outline = Outline()
        outline.add_glyph(source, name)
        x0, y0, x1, y1 = outline.bounds()
        factor = height / (y1 - y0)
        result = Outline()
        result.add_glyph(source, name, scaled(factor))
        return result
    return build


def to_size(name, width, height):
    """The source glyph scaled to the given ink width and height."""
    def build(source):
        outline = Outline()
        outline.add_glyph(source, name)
        x0, y0, x1, y1 = outline.bounds()
        result = Outline()
        result.add_glyph(source, name,
                         scaled(width / (x1 - x0), height / (y1 - y0)))
        return result
    return build


def mordent_with_stroke(name, width, height):
    """A mordent scaled to the given ink size, its vertical stroke at least
    MORDENT_STROKE wide (the source's hairline vanishes at small sizes)."""
    def build(source):
        outline = to_size(name, width, height)(source)
        x0, y0, x1, y1 = outline.bounds()
        # The stroke is the only ink at the outline's top.
        top = [x for operator, points in outline.recording.value
               for x, y in points if y >= y1 - 0.02 * (y1 - y0)]
        centre = (min(top) + max(top)) / 2
        outline.add_rect(centre - MORDENT_STROKE / 2, y0,
                         centre + MORDENT_STROKE / 2, y1)
        return outline
    return build


def compact_flag(count):
    """count flattened eighth flags stacked upward from the baseline."""
    def build(source):
        flag = Outline()
        flag.add_glyph(source, "flags.u3", scaled(1.0, 0.3))
        x0, y0, x1, y1 = flag.bounds()
        flag = flag.moved(-x0, -y0)
        outline = Outline()
        for k in range(count):
            outline.add_outline(flag, scaled(1.0, dy=k * FLAG_PITCH))
        return outline
    return build


def bars(*parts):
    """Bar-line sign standing on the baseline, four staff spaces tall.

    parts, left to right: 'thin', 'thick' or 'dots', separated by a gap."""
    def build(source):
        outline = Outline()
        x = 0.0
        for part in parts:
            if part == "dots":
                dot = Outline()
                dot.add_glyph(source, "dots.dot")
                dx0, dy0, dx1, dy1 = dot.bounds()
                size = dx1 - dx0
                for centre in (1.5 * SPACE, 2.5 * SPACE):
                    outline.add_outline(dot, scaled(
                        1.0, dx=x - dx0, dy=centre - (dy0 + dy1) / 2))
                x += size
            else:
                width = THIN_BAR if part == "thin" else THICK_BAR
                outline.add_rect(x, 0, x + width, 4 * SPACE)
                x += width
            x += BAR_GAP
        return outline
    return build


def measure_repeat(source):
    """Repeat-the-previous-bar sign: a thick slash between two dots.

    About two staff spaces wide, the slash 2.4 spaces tall; the dots, 0.6
    space across, sit in the two middle spaces of the staff (half a space
    above and below the middle line), upper left and lower right."""
    outline = Outline()
    half = 1.2 * SPACE
    thick = 0.6 * SPACE
    outline.add_polygon([(0.3 * SPACE, -half), (0.3 * SPACE + thick, -half),
                         (1.7 * SPACE, half), (1.7 * SPACE - thick, half)])
    dot = Outline()
    dot.add_glyph(source, "dots.dot")
    x0, y0, x1, y1 = dot.bounds()
    factor = 0.6 * SPACE / (x1 - x0)
    for cx, cy in ((0.25 * SPACE, 0.5 * SPACE), (1.75 * SPACE, -0.5 * SPACE)):
        outline.add_glyph(source, "dots.dot", scaled(
            factor, dx=cx - factor * (x0 + x1) / 2,
            dy=cy - factor * (y0 + y1) / 2))
    return outline


def grace_note(source):
    """Small filled head with its stem, flag and slash, the head centred.

    Drawn at the grace-note head scale (six tenths of a normal note, as
    engraved grace notes are), larger than the grace accidentals, which
    must stay under one and a half staff spaces."""
    outline = Outline()
    head_scale = HEAD_SCALE * GRACE_HEAD
    outline.add_glyph(source, "noteheads.s2", scaled(head_scale))
    hx0, hy0, hx1, hy1 = outline.bounds()
    stem = 0.1 * SPACE
    top = 3.5 * SPACE * GRACE_HEAD
    outline.add_rect(hx1 - stem, 0, hx1, top)
    flag_frame = scaled(GRACE_HEAD, dx=hx1 - stem + 16 * GRACE_HEAD, dy=top)
    outline.add_glyph(source, "flags.u3", flag_frame)
    outline.add_glyph(source, "flags.ugrace", flag_frame)
    return outline


def tuplet_digit(digit):
    return copy(DIGIT_NAMES[digit], 0.5, skew=0.2)


# Vertical placements.
CENTRE = "centre"        # ink centred on the baseline
BOTTOM = "bottom"        # ink bottom on the baseline
TOP = "top"              # ink top on the baseline
NATIVE = "native"        # the builder's own y
BASS_CLEF = "bass"       # F line three spaces above the baseline
TREBLE_CLEF = "treble"   # ink bottom one staff space below the baseline

# The code table: (code, meaning, source glyphs, builder, placement).
# Codes are those that the recognition, the command areas, the result
# overlay and the tool palette name.
GLYPHS = [
    (38, "treble clef", "clefs.G", to_height("clefs.G", 7 * SPACE),
     TREBLE_CLEF),
    (63, "bass clef", "clefs.F", copy("clefs.F"), BASS_CLEF),
    (66, "C clef (movable)", "clefs.C", copy("clefs.C"), BOTTOM),
    (99, "common time (4/4)", "timesig.C44", copy("timesig.C44"), CENTRE),
    (67, "cut time (2/2)", "timesig.C22", copy("timesig.C22"), CENTRE),
    (207, "filled note head", "noteheads.s2",
     copy("noteheads.s2", HEAD_SCALE), CENTRE),
    (250, "half-note head", "noteheads.s1",
     copy("noteheads.s1", HEAD_SCALE), CENTRE),
    (119, "whole note", "noteheads.s0",
     copy("noteheads.s0", HEAD_SCALE), CENTRE),
    (59, "grace note (small head, stem, flag, slash)",
     "noteheads.s2 + flags.u3 + flags.ugrace, small", grace_note, NATIVE),
    (35, "sharp", "accidentals.sharp", copy("accidentals.sharp"), NATIVE),
    (98, "flat", "accidentals.flat", copy("accidentals.flat"), NATIVE),
    (110, "natural", "accidentals.natural",
     copy("accidentals.natural"), NATIVE),
    (73, "grace-note sharp", "accidentals.sharp, small",
     copy("accidentals.sharp", GRACE_SHARP_WIDTH, GRACE), NATIVE),
    (105, "grace-note flat", "accidentals.flat, small",
     copy("accidentals.flat", GRACE), NATIVE),
    (233, "grace-note natural", "accidentals.natural, small",
     copy("accidentals.natural", GRACE), NATIVE),
    (46, "dot (augmentation, staccato)", "dots.dot", copy("dots.dot"), CENTRE),
    (106, "flag (one, compact, stacked for more)", "flags.u3, flattened",
     compact_flag(1), BOTTOM),
    (107, "two flags", "flags.u3, flattened, two stacked",
     compact_flag(2), BOTTOM),
    (1000, "three flags", "flags.u3, flattened, three stacked",
     compact_flag(3), BOTTOM),
    (1002, "four flags", "flags.u3, flattened, four stacked",
     compact_flag(4), BOTTOM),
    (251, "flag below the tip of a rising stem", "flags.u3",
     copy("flags.u3"), TOP),
    (240, "flag above the tip of a falling stem", "flags.d3",
     copy("flags.d3"), BOTTOM),
    (206, "quarter rest", "rests.2", copy("rests.2"), CENTRE),
    (228, "eighth rest", "rests.3", copy("rests.3"), CENTRE),
    (197, "sixteenth rest", "rests.4", copy("rests.4"), CENTRE),
    (168, "thirty-second rest", "rests.5", copy("rests.5"), CENTRE),
    (244, "sixty-fourth rest", "rests.6", copy("rests.6"), CENTRE),
    (183, "whole rest", "rests.0", copy("rests.0"), BOTTOM),
    (238, "half rest", "rests.1", copy("rests.1"), BOTTOM),
    (93, "start of repeat (dots to the right)", "bars + dots.dot",
     bars("thick", "thin", "dots"), BOTTOM),
    (125, "end of repeat (dots to the left)", "dots.dot + bars",
     bars("dots", "thin", "thick"), BOTTOM),
    (210, "start of music (thick and thin bar)", "bars",
     bars("thick", "thin"), BOTTOM),
    (211, "end of music (final bar)", "bars",
     bars("thin", "thick"), BOTTOM),
    (91, "double bar line", "bars", bars("thin", "thin"), BOTTOM),
    (212, "repeat the previous bar", "slash + dots.dot",
     measure_repeat, CENTRE),
    # Mordents: the single ones 1.2 spaces wide, the double ones 2; without
    # a stroke 0.6 spaces tall, with one 1.25 (the middle of the sizes the
    # recognition accepts, so that pixel rounding keeps them inside).
    (109, "upper mordent", "scripts.prall",
     to_size("scripts.prall", 1.2 * SPACE, 0.6 * SPACE), CENTRE),
    (77, "lower mordent", "scripts.mordent",
     mordent_with_stroke("scripts.mordent", 1.2 * SPACE, 1.25 * SPACE),
     CENTRE),
    (181, "double upper mordent", "scripts.prallprall",
     to_size("scripts.prallprall", 2.0 * SPACE, 0.6 * SPACE), CENTRE),
    (160, "double mordent with stroke", "scripts.prallmordent",
     mordent_with_stroke("scripts.prallmordent", 2.0 * SPACE,
                         1.25 * SPACE), CENTRE),
    (96, "trill (tr)", "scripts.trill", copy("scripts.trill"), CENTRE),
    (58, "plus (eleventh time-signature sign)", "plus, doubled",
     copy("plus", 2.0), CENTRE),
] + [
    (48 + d, "time-signature digit %d" % d, DIGIT_NAMES[d],
     copy(DIGIT_NAMES[d]), CENTRE) for d in range(10)
] + [
    (TUPLET_CODES[d], "tuplet number %d" % d,
     DIGIT_NAMES[d] + ", half size, slanted", tuplet_digit(d), CENTRE)
    for d in range(10)
]

RESERVED_NAMES = ("Emmentaler", "Feta")


class BuildError(Exception):
    pass


def find_source(explicit):
    if explicit:
        return explicit
    found = sorted(glob.glob(SOURCE_PATTERN))
    if not found:
        raise BuildError("no Emmentaler font at %s (install lilypond-fonts)"
                         % SOURCE_PATTERN)
    return found[-1]


def open_source(path):
    try:
        font = TTFont(path)
        source = font.getGlyphSet()
        if font["head"].unitsPerEm != SOURCE_UNITS_PER_EM:
            raise BuildError("%s: %d units per em, expected %d"
                             % (path, font["head"].unitsPerEm,
                                SOURCE_UNITS_PER_EM))
        missing = [name for name in ("clefs.G", "noteheads.s2", "dots.dot")
                   if name not in source]
        if missing:
            raise BuildError("%s: not an Emmentaler font (no %s)"
                             % (path, ", ".join(missing)))
        # Tables load lazily: draw every glyph now so that a damaged file
        # fails here with its name rather than halfway through the build.
        for name in font.getGlyphOrder():
            source[name].draw(BoundsPen(source))
        return source
    except BuildError:
        raise
    except Exception as error:  # fontTools reports damage in many ways
        raise BuildError("%s: damaged or truncated font file (%s: %s)"
                         % (path, type(error).__name__, error))


def place(outline, placement):
    """Moves the ink to x = 0 and to its vertical placement."""
    bounds = outline.bounds()
    if bounds is None:
        raise BuildError("empty outline")
    x0, y0, x1, y1 = bounds
    if placement == CENTRE:
        dy = -(y0 + y1) / 2
    elif placement == BOTTOM:
        dy = -y0
    elif placement == TOP:
        dy = -y1
    elif placement == TREBLE_CLEF:
        dy = -SPACE - y0
    elif placement == BASS_CLEF:
        dy = 3 * SPACE          # the source's F line is its baseline
    else:
        dy = 0
    return outline.moved(-x0, dy)


def glyph_name(code):
    return "sym%d" % code


def build_glyphs(source):
    """Returns glyph order, glyf glyphs, metrics and the code map."""
    order = [".notdef", "space"]
    glyphs = {}
    metrics = {}

    notdef = Outline()
    notdef.add_rect(0, 0, SPACE, 2 * SPACE)
    notdef.add_polygon([(40, 2 * SPACE - 40), (SPACE - 40, 2 * SPACE - 40),
                        (SPACE - 40, 40), (40, 40)])
    glyphs[".notdef"] = to_truetype(notdef)
    metrics[".notdef"] = (SPACE, 0)
    glyphs["space"] = TTGlyphPen(None).glyph()
    metrics["space"] = (SPACE, 0)

    cmap = {32: "space"}
    for code, meaning, _, builder, placement in GLYPHS:
        name = glyph_name(code)
        try:
            outline = place(builder(source), placement)
        except KeyError as error:
            raise BuildError("code %d (%s): source glyph %s missing"
                             % (code, meaning, error))
        x0, y0, x1, y1 = outline.bounds()
        advance = int(math.ceil(x1))
        if 48 <= code <= 57 or code in TUPLET_CODES:
            advance += DIGIT_GAP
        order.append(name)
        glyphs[name] = to_truetype(outline)
        metrics[name] = (advance, 0)
        cmap[code] = name
    return order, glyphs, metrics, cmap


def to_truetype(outline):
    pen = TTGlyphPen(None)
    # CFF contours run counter-clockwise, TrueType ones clockwise.
    outline.recording.replay(Cu2QuPen(pen, 1.0, reverse_direction=True))
    return pen.glyph()


def build_font(source):
    order, glyphs, metrics, cmap = build_glyphs(source)
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    roman = CmapSubtable.newSubtable(0)
    roman.platformID, roman.platEncID, roman.language = 1, 0, 0
    roman.cmap = {code: name for code, name in cmap.items() if code < 256}
    builder.font["cmap"].tables.append(roman)
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    inked = []
    for name, (advance, _) in list(metrics.items()):
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        if glyph.numberOfContours:
            inked.append(glyph)
        metrics[name] = (advance, glyph.xMin if glyph.numberOfContours else 0)
    builder.setupHorizontalMetrics(metrics)

    top = max(glyph.yMax for glyph in inked)
    bottom = min(glyph.yMin for glyph in inked)
    builder.setupHorizontalHeader(ascent=top, descent=bottom, lineGap=0)
    copyright_text = ("Copyright (c) 1996-2017 The LilyPond authors "
                      "(lilypond.org), with Reserved Font Names "
                      "\"Emmentaler\" and \"Feta\". STambrel is a Modified "
                      "Version of Emmentaler.")
    builder.setupNameTable({
        "copyright": copyright_text,
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " " + VERSION,
        "fullName": FAMILY,
        "version": VERSION,
        "psName": FAMILY,
        "description": "Music symbols at the codes of the classic 8-bit "
                       "music-font layout, one staff space = 1/12 em.",
        "licenseDescription": "This Font Software is licensed under the SIL "
                              "Open Font License, Version 1.1.",
        "licenseInfoURL": "http://scripts.sil.org/OFL",
    }, mac=True)
    builder.setupOS2(sTypoAscender=top, sTypoDescender=bottom,
                     sTypoLineGap=0, usWinAscent=top, usWinDescent=-bottom,
                     fsType=0, achVendID="NONE",
                     usWeightClass=400, usWidthClass=5,
                     ulUnicodeRange1=1, ulCodePageRange1=1)
    builder.setupPost(isFixedPitch=0, underlinePosition=-UNITS_PER_EM // 10,
                      underlineThickness=UNITS_PER_EM // 20)
    # Same input, same bytes: fixed dates instead of the build time.
    stamp = timestampFromString(BUILD_DATE)
    builder.updateHead(created=stamp, modified=stamp)
    builder.font.recalcTimestamp = False
    return builder.font


def write_atomically(path, write):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, suffix=".tmp")
    os.close(handle)
    try:
        write(temporary)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def write_header(path):
    lines = [
        "// Codes of the STambrel music font, made by tools/make_music_font.py.",
        "#pragma once",
        "",
        "struct StambrelCode {",
        "  int code;",
        "  const char* meaning;",
        "};",
        "",
        "inline constexpr StambrelCode kStambrelCodes[] = {",
    ]
    for code, meaning, _, _, _ in sorted(GLYPHS):
        lines.append('    {%d, "%s"},' % (code, meaning))
    lines += ["};", ""]

    def write(temporary):
        with open(temporary, "w") as out:
            out.write("\n".join(lines))
    write_atomically(path, write)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", help="the TrueType file to write")
    parser.add_argument("--source", help="the Emmentaler OTF to read")
    parser.add_argument("--licence-in", help="licence text to copy")
    parser.add_argument("--licence-out", help="where the licence goes")
    parser.add_argument("--header", help="C++ header of the code table")
    parser.add_argument("--list", action="store_true",
                        help="print the code table")
    args = parser.parse_args(argv)

    try:
        if args.list:
            for code, meaning, origin, _, _ in sorted(GLYPHS):
                print("%5d  %-45s %s" % (code, meaning, origin))
        if args.header:
            write_header(args.header)
        if args.output:
            source = open_source(find_source(args.source))
            font = build_font(source)
            write_atomically(args.output, lambda path: font.save(path))
        if args.licence_out:
            with open(args.licence_in) as text:
                licence = text.read()

            def write_licence(path):
                with open(path, "w") as out:
                    out.write(licence)
            write_atomically(args.licence_out, write_licence)
    except (BuildError, OSError) as error:
        print("make_music_font: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
