#!/usr/bin/python3
"""accuracy: compares recognised music files with the MIDI files of the same
music and reports, per piece, the share of reference notes matched on pitch,
on pitch and duration, and on pitch and onset, with the time of each pass.

  accuracy.py --recognise BUILD/tools/recognise --data tests/data/recognition [--from pdf|png] [--staccato] [PIECE...]
  accuracy.py --compare MUSIC.msf REFERENCE.midi [--staccato]

With --staccato, a staccato note counts at the length the MIDI file plays it:
a written note or chord marked staccato also matches, in pitch and duration, a
reference note played for half that value, when its track starts nothing else
until the other half has gone by (see played_short).

Grace notes count on both sides: the MIDI file plays them as notes, and a
music file's grace notes count with their pitch, at the place of the note they
lead to, with no length.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

QUARTER = 40320  # ticks of a quarter note in the music file
SHARPS = "FCGDAEB"
FLATS = "BEADGCF"
STEPS = [0, 2, 4, 5, 7, 9, 11]  # C D E F G A B
ACCIDENTALS = {"Becarre": 0, "Diese": 1, "Bemol": -1, "DoubleDiese": 2, "DoubleBemol": -2}
REST = -9999


def read_varlen(data, pos):
    """A MIDI variable-length number at pos: its value and the position after it."""
    value = 0
    while True:
        b = data[pos]
        pos += 1
        value = (value << 7) | (b & 0x7F)
        if not b & 0x80:
            return value, pos


def read_midi(path, with_track=False):
    """Notes (onset, pitch, duration) in quarters of every track of a MIDI file
    (with_track: (onset, pitch, duration, track number)); ValueError for a
    file that is no MIDI file or is cut short."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"MThd":
        raise ValueError(f"{path}: not a MIDI file")
    try:
        return read_midi_tracks(path, data, with_track)
    except IndexError:
        raise ValueError(f"{path}: the MIDI file is cut short or damaged") from None


def read_midi_tracks(path, data, with_track):
    """The notes of the tracks of a MIDI file's bytes (see read_midi)."""
    if len(data) < 14:
        raise IndexError
    ntracks = int.from_bytes(data[10:12], "big")
    division = int.from_bytes(data[12:14], "big")
    if division == 0:
        raise ValueError(f"{path}: the MIDI file's time division is 0")
    if division & 0x8000:
        raise ValueError(f"{path}: SMPTE time division is not handled")
    pos = 8 + int.from_bytes(data[4:8], "big")
    notes = []
    for track in range(ntracks):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError(f"{path}: bad track header")
        end = pos + 8 + int.from_bytes(data[pos + 4:pos + 8], "big")
        pos += 8
        time = 0
        status = 0
        open_notes = {}
        while pos < end:
            delta, pos = read_varlen(data, pos)
            time += delta
            b = data[pos]
            if b & 0x80:
                status = b
                pos += 1
            if status in (0xFF, 0xF0, 0xF7):
                if status == 0xFF:
                    pos += 1  # the meta event's type
                length, pos = read_varlen(data, pos)
                pos += length
                continue
            kind = status & 0xF0
            size = 1 if kind in (0xC0, 0xD0) else 2
            args = data[pos:pos + size]
            pos += size
            channel = status & 0x0F
            if kind == 0x90 and args[1] > 0:
                open_notes.setdefault((channel, args[0]), []).append(time)
            elif kind == 0x80 or (kind == 0x90 and args[1] == 0):
                starts = open_notes.get((channel, args[0]))
                if starts:
                    start = starts.pop(0)
                    notes.append((start / division, args[0], (time - start) / division) +
                                 ((track,) if with_track else ()))
        pos = end
    return sorted(notes)


def key_alterations(code):
    """Letter -> alteration of a key code (1-7 sharps, 8-14 flats)."""
    alt = {}
    if 1 <= code <= 7:
        for letter in SHARPS[:code]:
            alt[letter] = 1
    elif 8 <= code <= 14:
        for letter in FLATS[:code - 7]:
            alt[letter] = -1
    return alt


def read_music(path, with_staccato=False):
    """Notes (onset, pitch, duration) in quarters of every part of a music file,
    the key and the accidentals carried through the bar applied (with_staccato:
    (onset, pitch, duration, staccato), where a staccato dot written on one head
    of a chord, the heads at one place of a bar, holds for all of them)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        words = re.findall(r'"[^"]*"|\S+', f.read())
    if "DebutDocument" not in words:
        raise ValueError(f"{path}: not a music file (no DebutDocument)")
    notes = []
    key = 0
    part_key = 0
    bar_start = 0.0
    bar_length = 0.0
    in_grace = False
    in_bar = False
    carried = {}
    note = None
    parts = []
    bar_number = 0
    part_number = 0
    staccato_places = set()

    def sounding(v):
        """The MIDI pitch of the line or space v, with the key and the accidentals carried."""
        step = (v - 35) % 7
        octave = 4 + (v - 35) // 7
        alt = carried.get(v, key_alterations(key).get("CDEFGAB"[step], 0))
        return 12 * (octave + 1) + STEPS[step] + alt

    def close_note():
        nonlocal note
        if note and note.get("v") is not None and note["v"] != REST:
            v = note["v"]
            if "acc" in note:
                carried[v] = note["acc"]
            place = (part_number, bar_number, note.get("place", -1))
            if note.get("staccato"):
                staccato_places.add(place)
            notes.append((bar_start + note["pos"] / QUARTER, sounding(v), note["dur"] / QUARTER,
                          note.get("tie start", 0), note.get("tie end", 0), place))
        note = None

    def add_grace_note(v):
        """A grace note, written in the block of the note it leads to: it takes no time of the bar,
        and starts where that note does. A MIDI file plays it just before, for a time that rounds
        to nothing at the comparison's eighth of a quarter, so it is counted as a note of length 0
        there (see compare); it carries no accidental of its own."""
        notes.append((bar_start + note["pos"] / QUARTER, sounding(v), 0.0, 0, 0,
                      (part_number, bar_number, "grace")))

    i = 0
    while i < len(words):
        w = words[i]
        nxt = words[i + 1] if i + 1 < len(words) else ""
        if w == "DebutPortee":
            part_number += 1
            bar_start = 0.0
            bar_length = 0.0
            key = part_key
        elif w == "DebutMesure":
            bar_start += bar_length
            bar_length = 0.0
            bar_number += 1
            carried = {}
            in_bar = True
        elif w == "FinMesure":
            in_bar = False
        elif w == "Tonalite":
            key = int(nxt)
            if not in_bar and note is None:
                part_key = key
        elif w == "DebutAppogiature":
            in_grace = True
        elif w == "FinAppogiature":
            in_grace = False
        elif w == "DebutNote":
            note = {"pos": 0, "dur": 0, "v": None}
        elif w == "FinNote":
            close_note()
        elif note is not None and in_grace:
            if w == "Interligne":
                add_grace_note(int(nxt))
        elif note is not None:
            if w == "DureeNote":
                note["dur"] = int(nxt)
            elif w == "PosNote":
                note["pos"] = int(nxt)
                bar_length = max(bar_length, (int(nxt) + note["dur"]) / QUARTER)
            elif w == "Interligne":
                note["v"] = int(nxt)
            elif w in ACCIDENTALS:
                note["acc"] = ACCIDENTALS[w]
            elif w == "DebutLiaison":
                note["tie start"] = int(nxt)
            elif w == "FinLiaison":
                note["tie end"] = int(nxt)
            elif w == "PosMesure":
                note["place"] = int(nxt)
            elif w == "Staccato":
                note["staccato"] = True
        i += 1
        if w == "FinPortee":
            parts.append(merge_ties(notes))
            notes = []
    parts.append(merge_ties(notes))
    if with_staccato:
        return sorted(n[:3] + (n[3] in staccato_places,) for part in parts for n in part)
    return sorted(n[:3] for part in parts for n in part)


def merge_ties(notes):
    """MIDI plays tied notes as one: a note whose curve ends on a note of the same
    pitch starting where it ends is merged with that note (a slur between other
    notes is left alone). Gives (onset, pitch, duration, place) records, the place
    (part, bar, place in the bar) being the first head's."""
    notes = sorted(notes)
    merged = [list(n[:3]) for n in notes]
    alive = [True] * len(notes)
    ends = collections.defaultdict(list)
    for k, n in enumerate(notes):
        if n[4]:
            ends[n[4]].append(k)
    owner = list(range(len(notes)))  # the note a merged note now belongs to
    for k, n in enumerate(notes):
        if not n[3]:
            continue
        first = merged[owner[k]]
        for j in ends.get(n[3], []):
            if alive[j] and j != k and notes[j][1] == n[1] and abs(notes[j][0] - (first[0] + first[2])) < 1e-6:
                first[2] += notes[j][2]
                alive[j] = False
                owner[j] = owner[k]  # a chain of ties goes on from the merged note
                break
    return [tuple(m) + (n[5],) for m, n, a in zip(merged, notes, alive) if a]


def matched(reference, found, key):
    a = collections.Counter(key(n) for n in reference)
    b = collections.Counter(key(n) for n in found)
    return sum((a & b).values())


def played_short(notes):
    """Which notes of (onset, pitch, duration, track) a MIDI file may be playing
    staccato: played for half their written value, the other half left to
    silence, so nothing else of their track starts before twice their played
    length has gone by."""
    onsets = collections.defaultdict(list)
    for o, _, _, t in notes:
        onsets[t].append(o)
    short = []
    for o, _, d, t in notes:
        later = [x for x in onsets[t] if x > o + 1e-6]
        short.append(not later or min(later) >= o + 2 * d - 1e-6)
    return short


def matched_staccato(reference, short, found):
    """Pitch and duration matches, one found note to one reference note, where a
    found note marked staccato (onset, pitch, duration, True) also matches a
    reference note played short for half its duration."""
    q = lambda x: round(x * 8) / 8
    total = 0
    for pitch in {n[1] for n in found}:
        refs = [(q(r[2]), s) for r, s in zip(reference, short) if r[1] == pitch]
        finds = [n for n in found if n[1] == pitch]
        fits = [[k for k, (d, s) in enumerate(refs) if q(f[2]) == d or (f[3] and s and q(f[2]) == q(2 * d))] for f in finds]
        owner = {}  # reference index -> found index (augmenting paths of a bipartite matching)

        def take(i, seen):
            for k in fits[i]:
                if k not in seen:
                    seen.add(k)
                    if k not in owner or take(owner[k], seen):
                        owner[k] = i
                        return True
            return False

        total += sum(take(i, set()) for i in range(len(finds)))
    return total


def compare(music, midi, staccato=False):
    ref = read_midi(midi)
    written = read_music(music)
    n = max(1, len(ref))
    q = lambda x: round(x * 8) / 8
    # A transposing part sounds an octave away from what the page shows: the
    # written notes are compared at the octave shift that matches most pitches.
    shift = max((0, -12, 12), key=lambda s: matched(ref, [(o, p + s, d) for o, p, d in written], lambda t: t[1]))
    got = [(o, p + shift, d) for o, p, d in written]
    with_duration = matched(ref, got, lambda t: (t[1], q(t[2])))
    if staccato:
        tracked = read_midi(midi, with_track=True)
        marked = [(o, p + shift, d, s) for o, p, d, s in read_music(music, with_staccato=True)]
        with_duration = matched_staccato([n[:3] for n in tracked], played_short(tracked), marked)
    return {
        "reference": len(ref),
        "found": len(got),
        "octave shift": shift,
        "pitch": matched(ref, got, lambda t: t[1]) / n,
        "pitch+duration": with_duration / n,
        "onset": matched(ref, got, lambda t: (t[1], q(t[0]))) / n,
        # pitch and duration weighed against the notes found as well: 2 x matched / (reference + found)
        "note F1": 2 * with_duration / max(1, len(ref) + len(got)),
    }


def run(recognise, data, pieces, source="pdf", staccato=False):
    """The pieces that gave no figures (a piece named that has no page file,
    or a recognition that failed). Without names every piece of the folder is
    measured, and one with no page file of the kind asked for is only listed."""
    named = bool(pieces)
    pieces = pieces or sorted(f[:-5] for f in os.listdir(data) if f.endswith(".midi"))
    with tempfile.TemporaryDirectory(prefix="zint-accuracy-") as out:
        return run_in(recognise, data, pieces, source, staccato, out, named)


def run_in(recognise, data, pieces, source, staccato, out, named=True):
    """The run, its music files written into the folder `out`; the pieces
    that gave no figures."""
    missed = []
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    print(f"{'piece':28} {'ref':>5} {'found':>5} {'pitch':>6} {'p+dur':>6} {'onset':>6} {'F1':>6} {'oct':>4}   times per page (ms)")
    for piece in pieces:
        page = os.path.join(data, piece + "." + source)
        midi = os.path.join(data, piece + ".midi")
        if not os.path.exists(page):
            print(f"{piece:28} no single {source.upper()} file of the piece")
            if named:
                missed.append(piece)
            continue
        proc = subprocess.run([recognise, "-o", out, page], capture_output=True, text=True, env=env)
        times = []
        for line in proc.stdout.splitlines():
            m = re.search(r"page (\d+): .*load (\d+) ms, staves (\d+) ms, symbols (\d+) ms, systems (\d+) ms", line)
            if m:
                times.append("p%s load %s staves %s symbols %s systems %s" % m.groups())
            m = re.search(r"conversion (\d+) ms", line)
            if m:
                times.append("conversion " + m.group(1))
        music = os.path.join(out, piece + ".msf")
        if not os.path.exists(music):
            print(f"{piece:28} recognition failed: {proc.stdout.strip()} {proc.stderr.strip()[:200]}")
            missed.append(piece)
            continue
        r = compare(music, midi, staccato)
        print(f"{piece:28} {r['reference']:5} {r['found']:5} {r['pitch']:6.1%} {r['pitch+duration']:6.1%} "
              f"{r['onset']:6.1%} {r['note F1']:6.1%} {r['octave shift']:+4d}   {'; '.join(times)}")
        sys.stdout.flush()
    return missed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--recognise")
    ap.add_argument("--data")
    ap.add_argument("--compare", nargs=2, metavar=("MUSIC", "MIDI"))
    ap.add_argument("--from", dest="source", choices=("pdf", "png"), default="pdf",
                    help="recognise the PDF (default) or the PNG page of each piece")
    ap.add_argument("--staccato", action="store_true",
                    help="count a staccato note at the half of its value the MIDI file plays")
    ap.add_argument("pieces", nargs="*")
    a = ap.parse_args()
    try:
        if a.compare:
            for k, v in compare(*a.compare, a.staccato).items():
                print(f"{k}: {v:.3f}" if isinstance(v, float) else f"{k}: {v}")
            return 0
        if not a.recognise or not a.data:
            ap.error("--recognise and --data are needed")
        for path, what in ((a.recognise, "the recognise program"), (a.data, "the data folder")):
            if not os.path.exists(path):
                raise ValueError(f"{path}: not found ({what})")
        missed = run(a.recognise, a.data, a.pieces, a.source, a.staccato)
        if missed:
            # A piece asked for that gave no figures fails the run.
            print(f"accuracy.py: no figures for {', '.join(missed)} (see above)", file=sys.stderr)
            return 1
    except (OSError, ValueError) as e:
        # A file that can't be read, or is not what it should be, is said in
        # one line.
        text = f"{e.filename}: {e.strerror}" if isinstance(e, OSError) and e.filename else str(e)
        print(f"accuracy.py: {text}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
