#!/usr/bin/python3
"""Recognition goldens: each fixture page file recognised by the recognise
program, its music file (the line holding the date masked) and its per-page
summary (the times left out) compared byte for byte with the goldens kept in
tests/recognition/goldens/, or written there with --update.

With --floors, a page whose music has its MIDI file beside it (NAME.midi for
NAME.png or NAME.pdf) is also compared with that MIDI file as
tools/accuracy.py compares them, and its pitch and note F1 must reach the
floors the file gives it (one line a page: "FILE pitch F1"; "#" starts a
comment): a reading worse than its floors fails, whatever its golden says, and
so does a page with a MIDI file and no floors. The goldens are written even
then. --check-floors only checks that the floors name exactly the pages that
have a MIDI file.

usage: goldens.py --recognise PROGRAM --data DIR --goldens DIR [--floors FILE [--check-floors]] [--update] [FILE...]
FILE: names of files in DIR (default: every .png and .pdf file there).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import accuracy  # noqa: E402  (the comparison of tools/accuracy.py)

DATE_KEY = b"DureeTraitement"
TIMEOUT_SECONDS = 600


def masked_music(data):
    """The music file with the value of its date line replaced."""
    lines = data.split(b"\n")
    for i, line in enumerate(lines):
        if line.lstrip().startswith(DATE_KEY):
            lines[i] = line[: line.index(DATE_KEY) + len(DATE_KEY)] + b' "<date>" '
    return b"\n".join(lines)


def summary(output, name):
    """The recognise program's lines without their times and folders."""
    kept = []
    for line in output.decode("utf-8", "replace").splitlines():
        if line.startswith("  wrote "):
            continue  # names the run's own temporary output folder
        line = re.sub(r"^/.*/" + re.escape(name) + ":", name + ":", line)
        line = re.sub(r"; load .*$", "", line)
        line = re.sub(r": conversion .*$", "", line)
        kept.append(line)
    return ("\n".join(kept) + "\n").encode()


def recognise(program, data, name, work):
    """Runs the program on one file in a fresh folder: (summary, music file or None, error,
    figures against the page's MIDI file or None when it has none)."""
    folder = tempfile.mkdtemp(prefix="goldens-", dir=work)
    try:
        env = dict(os.environ)
        for key in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"):
            env[key] = folder
        out = os.path.join(folder, "out")
        os.mkdir(out)
        try:
            run = subprocess.run([program, "-o", out, os.path.join(data, name)], env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 timeout=TIMEOUT_SECONDS, check=False)
        except subprocess.TimeoutExpired:
            return None, None, "timed out", None
        if run.returncode not in (0, 1):
            return None, None, "exit status %d\n%s" % (run.returncode, run.stderr.decode("utf-8", "replace")), None
        music = os.path.join(out, os.path.splitext(name)[0] + ".msf")
        midi = midi_of(data, name)
        content = figures = None
        if os.path.exists(music):
            with open(music, "rb") as f:
                content = masked_music(f.read())
            if os.path.exists(midi):
                figures = accuracy.compare(music, midi)
        return summary(run.stdout, name), content, None, figures
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def write(path, content):
    if content is None:
        if os.path.exists(path):
            os.remove(path)
        return
    with open(path, "wb") as f:
        f.write(content)


def midi_of(data, name):
    """The MIDI file of the music of page file `name` in `data`."""
    return os.path.join(data, os.path.splitext(name)[0] + ".midi")


def check_floors(data, floors):
    """Every page file with its MIDI file has floors, and every floor a page file with its MIDI
    file: the number of faults, each printed."""
    pages = {n for n in os.listdir(data) if n.lower().endswith((".png", ".pdf")) and os.path.exists(midi_of(data, n))}
    faults = 0
    for name in sorted(pages - set(floors)):
        print("%s: has its MIDI file and no floors" % name)
        faults += 1
    for name in sorted(set(floors) - pages):
        print("%s: has floors and is no page file with its MIDI file in %s" % (name, data))
        faults += 1
    return faults


def read_floors(path):
    """{file: (pitch, note F1)} of a floors file."""
    floors = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 3:
                raise ValueError("%s:%d: expected FILE PITCH F1" % (path, number))
            floors[words[0]] = (float(words[1]), float(words[2]))
    return floors


def below_floors(name, figures, floors):
    """What falls short of the page's floors, as text; None when nothing does."""
    if name not in floors:
        return "its MIDI file has no floors (pitch %.3f, note F1 %.3f)" % (figures["pitch"], figures["note F1"])
    short = ["%s %.3f under its floor %.3f" % (kind, figures[kind], floor)
             for kind, floor in zip(("pitch", "note F1"), floors[name]) if figures[kind] < floor - 1e-9]
    return "; ".join(short) or None


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else b"<end>"
        y = lb[i] if i < len(lb) else b"<end>"
        if x != y:
            return "line %d: golden %r, now %r" % (i + 1, x, y)
    return "same lines"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--recognise", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--goldens", required=True)
    parser.add_argument("--work", default=None, help="folder for the runs (default: the system's)")
    parser.add_argument("--floors", default=None, help="file of the pages' pitch and note F1 floors")
    parser.add_argument("--check-floors", action="store_true",
                        help="only check that the floors and the pages with a MIDI file match")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    names = args.files or sorted(n for n in os.listdir(args.data) if n.lower().endswith((".png", ".pdf")))
    if args.work:
        os.makedirs(args.work, exist_ok=True)
    floors = read_floors(args.floors) if args.floors else None
    if args.check_floors:
        if floors is None:
            parser.error("--check-floors needs --floors")
        return 1 if check_floors(args.data, floors) else 0
    failures = 0
    for name in names:
        text, music, error, figures = recognise(args.recognise, args.data, name, args.work)
        if error:
            print("%s: %s" % (name, error))
            failures += 1
            continue
        if floors is not None and figures is not None:
            short = below_floors(name, figures, floors)
            print("%s: pitch %.3f, note F1 %.3f%s" % (name, figures["pitch"], figures["note F1"],
                                                      ", " + short if short else ""))
            failures += short is not None
        elif floors is not None and music is None and os.path.exists(midi_of(args.data, name)):
            print("%s: no music file to hold against its MIDI file" % name)
            failures += 1
        text_path = os.path.join(args.goldens, name + ".txt")
        music_path = os.path.join(args.goldens, name + ".msf")
        if args.update:
            os.makedirs(args.goldens, exist_ok=True)
            write(text_path, text)
            write(music_path, music)
            print("%s: golden written%s" % (name, "" if music is not None else " (no music file)"))
            continue
        before = failures
        for kind, golden, now in (("summary", read(text_path), text), ("music file", read(music_path), music)):
            if golden == now:
                continue
            failures += 1
            if golden is None or now is None:
                print("%s: %s %s" % (name, kind, "not in the goldens" if golden is None else "no longer written"))
            else:
                print("%s: %s differs, %s" % (name, kind, first_difference(golden, now)))
        if failures == before:
            print("%s: same as its goldens" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
