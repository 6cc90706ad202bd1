#!/usr/bin/python3
"""Checks how the accuracy tool reads music files: tied heads of one pitch
count as the one note a MIDI file plays, slurs and ties of other pitches do not;
grace notes count, with their pitch, where the note they lead to starts;
with the staccato rule, a note or chord marked staccato also matches the half of
its value a MIDI file plays, and nothing else does.

Usage: accuracy_test.py <tools folder>
"""

import os
import subprocess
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


def midi(*tracks):
    """A MIDI file of 480 ticks a quarter; each track a list of (onset, pitch, length) in quarters."""
    data = b"MThd" + (6).to_bytes(4, "big") + (1).to_bytes(2, "big") + len(tracks).to_bytes(2, "big") + (480).to_bytes(2, "big")
    for notes in tracks:
        events = sorted([(round(o * 480), 1, 0x90, p) for o, p, _ in notes] +
                        [(round((o + d) * 480), 0, 0x80, p) for o, p, d in notes])
        body, now = b"", 0
        for tick, _, kind, pitch in events:
            delta, varlen = tick - now, [(tick - now) & 0x7F]
            while delta > 0x7F:
                delta >>= 7
                varlen.insert(0, 0x80 | (delta & 0x7F))
            body += bytes(varlen) + bytes([kind, pitch, 64])
            now = tick
        body += b"\x00\xff\x2f\x00"
        data += b"MTrk" + len(body).to_bytes(4, "big") + body
    return data


def in_build_tree(suffix, content):
    # ctest runs the test in the build tree, where its files go
    mode = "wb" if isinstance(content, bytes) else "w"
    with tempfile.NamedTemporaryFile(mode, suffix=suffix, dir=os.getcwd(), delete=False) as f:
        f.write(content)
    return f.name


class ReadMusicTest(unittest.TestCase):
    def read(self, text):
        path = in_build_tree(".msf", text)
        try:
            return accuracy.read_music(path)
        finally:
            os.unlink(path)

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


def grace(*lines):
    return "DebutAppogiature NbAppogiature %d " % len(lines) + "".join("Interligne %d " % v for v in lines) + "FinAppogiature"


class GraceNoteTest(unittest.TestCase):
    """A MIDI file plays grace notes, so a music file's count too: with their pitch, where the note they
    lead to starts, with no length."""

    def test_grace_notes_count_with_their_pitch_at_their_note(self):
        cases = [
            # (bar, notes read)
            ([note(Q, 0, 38, grace(39))], [(0.0, 65, 1.0), (0.0, 67, 0.0)]),
            ([note(Q, 0, 35), note(Q, Q, 35, grace(36, 37))], [(0.0, 60, 1.0), (1.0, 60, 1.0), (1.0, 62, 0.0), (1.0, 64, 0.0)]),
            # the sharp of the note comes after its grace note, and holds for the bar's later notes
            ([note(Q, 0, 38, "Diese " + grace(38)), note(Q, Q, 38, grace(38))],
             [(0.0, 65, 0.0), (0.0, 66, 1.0), (1.0, 66, 0.0), (1.0, 66, 1.0)]),
        ]
        for bar, notes in cases:
            path = in_build_tree(".msf", music(bar))
            try:
                self.assertEqual(accuracy.read_music(path), notes, bar)
            finally:
                os.unlink(path)

    def test_a_grace_note_written_as_one_matches_the_one_played(self):
        # Played as a MIDI file plays an appoggiatura: just before its note, for a moment taken from the note before.
        page = in_build_tree(".msf", music([note(Q, 0, 35), note(Q, Q, 36, grace(37))]))
        played = in_build_tree(".midi", midi([(0, 60, 0.9453), (0.9453, 64, 0.0547), (1, 62, 1)]))
        try:
            got = accuracy.compare(page, played)
        finally:
            os.unlink(page)
            os.unlink(played)
        self.assertEqual((got["found"], got["pitch"], got["pitch+duration"], got["onset"], got["note F1"]), (3, 1.0, 1.0, 1.0, 1.0))


class StaccatoTest(unittest.TestCase):
    def test_a_dot_on_one_head_marks_its_whole_chord(self):
        path = in_build_tree(".msf", music([note(Q // 2, 0, 35, "Staccato PosMesure 100"), note(Q // 2, 0, 37, "PosMesure 100"),
                                            note(Q // 2, Q // 2, 36, "PosMesure 300")]))
        try:
            got = accuracy.read_music(path, with_staccato=True)
        finally:
            os.unlink(path)
        self.assertEqual(got, [(0.0, 60, 0.5, True), (0.0, 64, 0.5, True), (0.5, 62, 0.5, False)])

    def test_played_short_leaves_its_other_half_silent_in_its_track(self):
        cases = [
            # (notes of (onset, pitch, length, track), which may be played staccato)
            ([(0, 60, 0.25, 1), (0.5, 62, 0.5, 1)], [True, True]),  # an eighth played as a sixteenth; the last note
            ([(0, 60, 0.5, 1), (0.5, 62, 0.5, 1)], [False, True]),  # legato: the next note starts where it ends
            ([(0, 60, 0.25, 1), (0.25, 67, 0.25, 1), (0.5, 62, 0.5, 1)], [False, False, True]),  # its track goes on
            ([(0, 60, 0.25, 1), (0.25, 48, 0.25, 2), (0.5, 62, 0.5, 1)], [True, True, True]),  # only another track does
            ([(0, 60, 0.25, 1), (0, 64, 0.25, 1), (0.5, 62, 0.5, 1)], [True, True, True]),  # a chord
        ]
        for notes, short in cases:
            self.assertEqual(accuracy.played_short(notes), short, notes)

    def test_only_a_marked_note_matches_a_played_half(self):
        ref = [(0, 72, 0.25), (0, 76, 0.25), (1, 74, 1.0)]
        short = [True, True, False]
        cases = [
            # (found notes (onset, pitch, length, staccato), pitch and duration matches)
            ([(0, 72, 0.5, True), (0, 76, 0.5, True)], 2),
            ([(0, 72, 0.5, False), (0, 76, 0.5, False)], 0),  # no dot read: the written eighth is not what is played
            ([(0, 72, 1.0, True)], 0),  # a quarter is more than twice a sixteenth
            ([(0, 72, 0.25, False), (0, 76, 0.25, True)], 2),  # played lengths match as they always did
            ([(1, 74, 2.0, True)], 0),  # the reference note is played whole: no half of it is silent
            ([(0, 72, 0.5, True), (0, 72, 0.5, True)], 1),  # one reference note matches one found note
        ]
        for found, count in cases:
            self.assertEqual(accuracy.matched_staccato(ref, short, found), count, found)

    def test_matching_gives_each_found_note_the_reference_note_it_needs(self):
        # The sixteenth read as one matches only the plain sixteenth; the dotted eighth only the short one.
        ref = [(0, 60, 0.25), (1, 60, 0.25)]
        found = [(0, 60, 0.25, False), (1, 60, 0.5, True)]
        self.assertEqual(accuracy.matched_staccato(ref, [True, False], found), 2)

    def test_compare_counts_the_rule_only_when_asked(self):
        page = in_build_tree(".msf", music([note(Q // 2, 0, 42, "Staccato PosMesure 10"), note(Q // 2, 0, 44, "PosMesure 10"),
                                            note(Q // 2, Q // 2, 43, "PosMesure 20"), note(2 * Q, Q, 41, "PosMesure 30")]))
        played = in_build_tree(".midi", midi([(0, 72, 0.25), (0, 76, 0.25), (0.5, 74, 0.5), (1, 71, 2)]))
        try:
            plain, fair = accuracy.compare(page, played), accuracy.compare(page, played, staccato=True)
        finally:
            os.unlink(page)
            os.unlink(played)
        self.assertEqual((plain["pitch"], plain["pitch+duration"], fair["pitch+duration"]), (1.0, 0.5, 1.0))
        self.assertEqual(fair["onset"], plain["onset"])


class CommandLineTest(unittest.TestCase):
    """What the tool says of files it can't compare: one line, status 1, no traceback."""

    def test_bad_files_give_one_line_and_status_1(self):
        page = in_build_tree(".msf", music([note(Q, 0, 35)]))
        played = midi([(0, 60, 1)])
        made = [page]
        made.append(in_build_tree(".pdf", b"%PDF-1.4\n1 0 obj << >> endobj\n"))
        made.append(in_build_tree(".midi", played[:30]))
        made.append(in_build_tree(".midi", played[:9]))
        made.append(in_build_tree(".msf", "%PDF-1.4\n"))
        made.append(in_build_tree(".midi", played))
        notmidi, cut, header, notmusic, good = made[1:]
        # A data folder of one piece, its page and its MIDI file.
        data = tempfile.TemporaryDirectory(dir=os.getcwd())
        with open(os.path.join(data.name, "piece.pdf"), "wb") as f:
            f.write(b"%PDF-1.4\n")
        with open(os.path.join(data.name, "piece.midi"), "wb") as f:
            f.write(played)
        cases = [
            # (arguments, a part of the line said)
            (["--compare", page, notmidi], "not a MIDI file"),
            (["--compare", page, cut], "cut short or damaged"),
            (["--compare", page, header], "cut short or damaged"),
            (["--compare", page, "/nonexistent/x.midi"], "/nonexistent/x.midi: No such file or directory"),
            (["--compare", notmusic, good], "not a music file"),
            (["--recognise", "/nonexistent/recognise", "--data", os.getcwd()], "not found (the recognise program)"),
            # a piece asked for that has no page file, and one whose recognition fails
            (["--recognise", "/bin/false", "--data", data.name, "absent"], "no figures for absent"),
            (["--recognise", "/bin/false", "--data", data.name, "piece"], "no figures for piece"),
        ]
        try:
            for arguments, said in cases:
                with self.subTest(arguments=arguments):
                    run = subprocess.run([sys.executable, os.path.join(TOOLS_DIR, "accuracy.py")] + arguments,
                                         capture_output=True, text=True, timeout=60)
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertNotIn("Traceback", run.stderr)
                    self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                    self.assertTrue(run.stderr.startswith("accuracy.py: "), run.stderr)
                    self.assertIn(said, run.stderr)
            # Without names the folder's pieces are measured, and one with no
            # page file of the kind asked for is only listed.
            run = subprocess.run([sys.executable, os.path.join(TOOLS_DIR, "accuracy.py"), "--recognise",
                                  "/bin/false", "--data", data.name, "--from", "png"],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual((run.returncode, run.stderr), (0, ""))
            self.assertIn("no single PNG file of the piece", run.stdout)
        finally:
            for path in made:
                os.unlink(path)
            data.cleanup()


if __name__ == "__main__":
    unittest.main()
