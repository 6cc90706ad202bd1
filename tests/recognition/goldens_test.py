#!/usr/bin/python3
"""Checks the floors of the recognition goldens: a page's figures under its
floors fail, figures at them pass, a page with its MIDI file and no floors
fails, and the floors must name exactly the pages that have a MIDI file.

Usage: goldens_test.py
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import goldens  # noqa: E402


class Floors(unittest.TestCase):
    def test_figures_against_floors(self):
        floors = {"a.png": (0.9, 0.8)}
        cases = [
            ("at the floors", "a.png", 0.9, 0.8, None),
            ("over them", "a.png", 1.0, 0.95, None),
            ("pitch under", "a.png", 0.899, 0.9, "pitch 0.899 under its floor 0.900"),
            ("note F1 under", "a.png", 0.95, 0.7, "note F1 0.700 under its floor 0.800"),
            ("no floors", "b.pdf", 1.0, 1.0, "its MIDI file has no floors (pitch 1.000, note F1 1.000)"),
        ]
        for what, name, pitch, f1, expected in cases:
            with self.subTest(what):
                self.assertEqual(goldens.below_floors(name, {"pitch": pitch, "note F1": f1}, floors), expected)

    def test_floors_name_the_pages_with_a_midi_file(self):
        # ctest runs the test in the build tree, where its files go
        with tempfile.TemporaryDirectory(dir=os.getcwd()) as data:
            for name in ("a.png", "a.midi", "b.pdf", "b.midi", "c.png", "d.pdf"):
                open(os.path.join(data, name), "wb").close()
            self.assertEqual(goldens.check_floors(data, {"a.png": (1, 1), "b.pdf": (1, 1)}), 0)
            self.assertEqual(goldens.check_floors(data, {"a.png": (1, 1)}), 1)  # b.pdf has none
            self.assertEqual(goldens.check_floors(data, {"a.png": (1, 1), "b.pdf": (1, 1), "c.png": (1, 1)}), 1)

    def test_floors_file(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", dir=os.getcwd(), delete=False) as f:
            f.write("# comment\n\na.png 0.9 0.85  # trailing\n")
        try:
            self.assertEqual(goldens.read_floors(f.name), {"a.png": (0.9, 0.85)})
            with open(f.name, "a") as g:
                g.write("b.pdf 0.9\n")
            with self.assertRaises(ValueError):
                goldens.read_floors(f.name)
        finally:
            os.remove(f.name)


if __name__ == "__main__":
    unittest.main()
