#!/usr/bin/python3
"""Checks the STambrel font's code table, outlines, sizes and names.

Usage: music_font_test.py <STambrel.ttf> <tools folder>
"""

import io
import os
import subprocess
import sys
import tempfile
import unittest

FONT_PATH = sys.argv[1] if len(sys.argv) > 1 else ""
TOOLS_DIR = sys.argv[2] if len(sys.argv) > 2 else ""
sys.argv = sys.argv[:1]
sys.path.insert(0, TOOLS_DIR)

from fontTools.pens.areaPen import AreaPen  # noqa: E402
from fontTools.pens.boundsPen import BoundsPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import make_music_font  # noqa: E402

SPACE = 250.0
POINTS_PER_INTERLINE = 12  # one staff space is 1/12 em

# Every glyph code the system draws or recognises, by who uses it.
CODES_IN_USE = {
    "clefs and time signs": {38, 63, 66, 67, 99},
    "note heads": {207, 250, 119, 59},
    "accidentals and dot": {35, 98, 110, 46, 73, 105, 233},
    "flags": {106, 107, 1000, 1002, 251, 240},
    "rests": {206, 228, 197, 168, 244, 183, 238},
    "bar signs": {93, 125, 210, 211, 91, 212},
    "digits": set(range(48, 59)),
    "tuplet numbers": {188, 193, 170, 163, 162, 176, 164, 166, 165, 187},
    "ornaments": {109, 77, 181, 160, 96},
}

# Size windows of the recognisers, in staff spaces, bounds excluded:
# (code, what, width range, height range).
RECOGNISER_WINDOWS = [
    (38, "treble clef", (1.8, 6.0), (5.0, 8.0)),
    (63, "bass clef", (1.0, 6.0), (2.5, 4.5)),
    (99, "common time", (0.5, 2.5), (1.8, 2.4)),
    (67, "cut time", (0.5, 2.5), (2.2, 5.2)),
    (119, "whole note", (1.3, 3.2), (0.8, 1.5)),
    (35, "sharp", (0.5, 4.0), (1.5, 3.5)),
    (98, "flat", (0.5, 4.0), (1.5, 3.5)),
    (110, "natural", (0.5, 4.0), (1.5, 3.5)),
    (73, "grace sharp", (0.2, 0.8), (0.2, 1.5)),
    (105, "grace flat", (0.2, 0.8), (0.2, 1.5)),
    (233, "grace natural", (0.2, 0.8), (0.2, 1.5)),
    (46, "dot", (0.22, 0.6), (0.22, 0.6)),
    (228, "eighth rest", (0.5, 2.5), (1.3, 2.2)),
    (197, "sixteenth rest", (0.5, 2.5), (1.8, 3.0)),
    (168, "thirty-second rest", (0.5, 2.5), (1.8, 4.0)),
    (244, "sixty-fourth rest", (0.5, 2.5), (2.0, 5.0)),
    (206, "quarter rest", (0.3, 2.0), (2.0, 4.0)),
    (183, "whole rest", (1.0, 3.0), (0.4, 0.76)),
    (238, "half rest", (1.0, 3.0), (0.4, 0.76)),
    (109, "upper mordent", (0.9, 1.5), (0.4, 0.8)),
    (77, "lower mordent", (0.9, 1.5), (1.0, 1.5)),
    (181, "double upper mordent", (1.5, 2.5), (0.4, 0.8)),
    (160, "double mordent with stroke", (1.5, 2.5), (1.0, 1.5)),
    (96, "trill", (1.5, 2.5), (1.5, 2.5)),
    (212, "repeat the previous bar", (1.7, 2.3), (2.0, 2.8)),
    (163, "tuplet 3", (0.5, 1.5), (0.5, 1.5)),
    (162, "tuplet 4", (0.5, 1.5), (0.5, 1.5)),
    (176, "tuplet 5", (0.5, 1.5), (0.5, 1.5)),
    (164, "tuplet 6", (0.5, 1.5), (0.5, 1.5)),
    (52, "time digit 4", (0.5, 3.5), (1.5, 2.5)),
    (49, "time digit 1", (0.5, 3.5), (1.5, 2.5)),
    (93, "start of repeat", (0.5, 4.0), (3.5, 12.0)),
    (125, "end of repeat", (0.5, 4.0), (3.5, 12.0)),
]


def ink_bounds(font, code):
    glyph_set = font.getGlyphSet()
    name = font.getBestCmap()[code]
    pen = BoundsPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.bounds


class CodeTable(unittest.TestCase):
    def test_table_holds_every_code_in_use_once(self):
        codes = [entry[0] for entry in make_music_font.GLYPHS]
        self.assertEqual(len(codes), len(set(codes)), "a code appears twice")
        in_use = set().union(*CODES_IN_USE.values())
        self.assertEqual(set(codes) - in_use, set(), "codes nobody uses")
        for group, wanted in CODES_IN_USE.items():
            self.assertEqual(wanted - set(codes), set(), group)

    def test_every_entry_names_its_meaning_and_source(self):
        for code, meaning, origin, builder, placement in make_music_font.GLYPHS:
            self.assertTrue(meaning and origin and callable(builder), code)


class Outlines(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(FONT_PATH)

    def test_every_code_maps_to_a_glyph_with_ink(self):
        cmap = self.font.getBestCmap()
        glyph_set = self.font.getGlyphSet()
        for code, meaning, _, _, _ in make_music_font.GLYPHS:
            with self.subTest(code=code, meaning=meaning):
                self.assertIn(code, cmap)
                area = AreaPen(glyph_set)
                glyph_set[cmap[code]].draw(area)
                bounds = ink_bounds(self.font, code)
                self.assertIsNotNone(bounds)
                self.assertGreater(bounds[2] - bounds[0], 10)
                self.assertGreater(bounds[3] - bounds[1], 10)
                self.assertGreater(abs(area.value), 200.0)

    def test_byte_table_matches_the_unicode_table(self):
        cmap = self.font["cmap"]
        roman = cmap.getcmap(1, 0).cmap
        unicode = cmap.getcmap(3, 1).cmap
        for code, _, _, _, _ in make_music_font.GLYPHS:
            with self.subTest(code=code):
                if code < 256:
                    self.assertEqual(roman.get(code), unicode[code])
                else:
                    self.assertNotIn(code, roman)

    def test_staff_space_head_and_clef_proportions(self):
        self.assertEqual(self.font["head"].unitsPerEm,
                         POINTS_PER_INTERLINE * SPACE)
        head = ink_bounds(self.font, 207)
        clef = ink_bounds(self.font, 38)
        head_height = head[3] - head[1]
        clef_height = clef[3] - clef[1]
        self.assertAlmostEqual(head_height, SPACE, delta=3)
        self.assertAlmostEqual(clef_height / head_height, 7.0, delta=0.25)

    def test_sizes_fall_inside_the_recognisers_windows(self):
        for code, what, (w0, w1), (h0, h1) in RECOGNISER_WINDOWS:
            with self.subTest(code=code, what=what):
                x0, y0, x1, y1 = ink_bounds(self.font, code)
                width = (x1 - x0) / SPACE
                height = (y1 - y0) / SPACE
                self.assertTrue(w0 < width < w1, "width %.2f" % width)
                self.assertTrue(h0 < height < h1, "height %.2f" % height)

    def test_ink_starts_at_the_pen_and_advance_covers_it(self):
        hmtx = self.font["hmtx"]
        cmap = self.font.getBestCmap()
        for code, _, _, _, _ in make_music_font.GLYPHS:
            with self.subTest(code=code):
                x0, _, x1, _ = ink_bounds(self.font, code)
                advance, lsb = hmtx[cmap[code]]
                self.assertAlmostEqual(x0, 0, delta=2)
                self.assertGreaterEqual(advance, x1 - 2)

    def test_clefs_sit_where_the_staff_start_puts_them(self):
        # The pen of a clef lies on the staff's bottom line (bass and C clef,
        # a missing clef) or one interline above the treble clef's ink
        # bottom, as the recogniser stores it. In staff spaces above the pen.
        cases = [
            ("treble clef: bottom one space below, seven tall", 38,
             -1.0, 6.0),
            ("bass clef: F line on the fourth line", 63, 0.95, 4.05),
            ("C clef: C line on the middle line", 66, 0.0, 4.0),
        ]
        for what, code, bottom, top in cases:
            with self.subTest(what=what):
                _, y0, _, y1 = ink_bounds(self.font, code)
                self.assertAlmostEqual(y0 / SPACE, bottom, delta=0.02)
                self.assertAlmostEqual(y1 / SPACE, top, delta=0.02)

    def test_stacked_flags_step_one_interline(self):
        # As the palette and the command areas stack glyph 106: 6 pixels
        # apart at 64 points, 12 at 140, about one interline at this scale.
        _, _, _, single = ink_bounds(self.font, 106)
        for count, code in ((2, 107), (3, 1000), (4, 1002)):
            with self.subTest(code=code):
                _, y0, _, y1 = ink_bounds(self.font, code)
                self.assertAlmostEqual(y0, 0, delta=2)
                self.assertAlmostEqual((y1 - single) / SPACE, count - 1,
                                       delta=0.02)

    def test_line_metrics_span_the_ink_in_twelfths_of_an_em(self):
        # Ascent six interlines (the treble clef), descent three (the flag
        # hanging from a rising stem).
        em = self.font["head"].unitsPerEm
        hhea = self.font["hhea"]
        self.assertAlmostEqual(hhea.ascent / em, 6 / 12, delta=0.005)
        self.assertAlmostEqual(hhea.descent / em, -3 / 12, delta=0.005)
        self.assertEqual(hhea.ascent, self.font["OS/2"].usWinAscent)
        self.assertEqual(-hhea.descent, self.font["OS/2"].usWinDescent)

    def test_own_names_only(self):
        names = self.font["name"]
        self.assertEqual(names.getDebugName(1), "STambrel")
        self.assertEqual(names.getDebugName(6), "STambrel")
        for record in names.names:
            if record.nameID in (0, 13, 14):
                continue  # the notice and licence may name the source
            text = record.toUnicode()
            for reserved in make_music_font.RESERVED_NAMES:
                self.assertNotIn(reserved, text, record.nameID)


class BadSource(unittest.TestCase):
    """A damaged source font fails the build and leaves the output alone."""

    def run_script(self, source, output):
        return subprocess.run(
            [sys.executable, os.path.join(TOOLS_DIR, "make_music_font.py"),
             "--source", source, "--output", output],
            capture_output=True, text=True)

    def check_refused(self, source_bytes, expected):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "source.otf")
            output = os.path.join(folder, "out.ttf")
            with open(source, "wb") as out:
                out.write(source_bytes)
            with open(output, "wb") as out:
                out.write(b"previous font")
            result = self.run_script(source, output)
            self.assertEqual(result.returncode, 1)
            self.assertIn("make_music_font: ", result.stderr)
            self.assertIn(expected, result.stderr)
            with open(output, "rb") as kept:
                self.assertEqual(kept.read(), b"previous font")
            self.assertEqual(sorted(os.listdir(folder)),
                             ["out.ttf", "source.otf"])

    def test_truncated_font(self):
        with open(FONT_PATH, "rb") as font:
            self.check_refused(font.read()[:3000], "damaged or truncated")

    def test_garbage_bytes(self):
        self.check_refused(bytes(range(256)) * 8, "damaged or truncated")

    def test_a_font_without_the_music_glyphs(self):
        # STambrel itself, given the source's em: right scale, wrong glyphs.
        font = TTFont(FONT_PATH)
        font["head"].unitsPerEm = make_music_font.SOURCE_UNITS_PER_EM
        data = io.BytesIO()
        font.save(data)
        self.check_refused(data.getvalue(), "not an Emmentaler font")

    def test_a_font_at_another_scale(self):
        with open(FONT_PATH, "rb") as font:
            self.check_refused(font.read(), "3000 units per em, expected 1000")

    def test_missing_file(self):
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "out.ttf")
            result = self.run_script(os.path.join(folder, "none.otf"), output)
            self.assertEqual(result.returncode, 1)
            self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    unittest.main(verbosity=2)
