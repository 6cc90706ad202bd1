#!/usr/bin/python3
"""Checks how the accuracy tool reads music files: tied heads of one pitch
count as the one note a MIDI file plays, slurs and ties of other pitches do not.

Usage: accuracy_test.py <tools folder>
"""

import os
import sys
import tempfile
import unittest

TOOLS_DIR = sys.argv[1] if len(sys.argv) > 1 else ""
sys.argv = sys.argv[:1]
sys.path.insert(0, TOOLS_DIR)

import accuracy  # noqa: E402

Q = accuracy.QUARTER


def note(dur, pos, line, extra=""):
    return f"DebutNote 1 DureeNote {dur} PosNote {pos} Interligne {line} {extra} FinNote\n"


def music(*bars):
    text = "DebutDocument Tonalite 0 DebutPortee 1 "
    for b in bars:
        text += "DebutMesure 1 " + "".join(b) + "FinMesure\n"
    return text + "FinPortee FinDocument\n"


class ReadMusicTest(unittest.TestCase):
    def read(self, text):
        # ctest runs the test in the build tree, where its file goes
        with tempfile.NamedTemporaryFile("w", suffix=".msf", dir=os.getcwd(), delete=False) as f:
            f.write(text)
        try:
            return accuracy.read_music(f.name)
        finally:
            os.unlink(f.name)

    def test_tied_heads_across_a_bar_line_are_one_note(self):
        got = self.read(music([note(2 * Q, 0, 35), note(2 * Q, 2 * Q, 36, "DebutLiaison 4")],
                              [note(Q, 0, 36, "FinLiaison 4 DebutLiaison 5"), note(Q, Q, 36, "FinLiaison 5"),
                               note(2 * Q, 2 * Q, 37)]))
        self.assertEqual(got, [(0.0, 60, 2.0), (2.0, 62, 4.0), (6.0, 64, 2.0)])

    def test_slurs_and_gaps_are_not_merged(self):
        cases = [
            # a slur to another pitch
            [note(Q, 0, 35, "DebutLiaison 1"), note(Q, Q, 36, "FinLiaison 1")],
            # the same pitch, but the second head does not start where the first ends
            [note(Q, 0, 35, "DebutLiaison 1"), note(Q, 2 * Q, 35, "FinLiaison 1")],
            # a curve whose end never came
            [note(Q, 0, 35, "DebutLiaison 1"), note(Q, Q, 35)],
        ]
        for bar in cases:
            got = self.read(music(bar))
            self.assertEqual(len(got), 2, bar)
            self.assertTrue(all(d == 1.0 for _, _, d in got), bar)


if __name__ == "__main__":
    unittest.main()
