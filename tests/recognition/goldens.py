#!/usr/bin/python3
"""Recognition goldens: each fixture page file recognised by the recognise
program, its music file (the line holding the date masked) and its per-page
summary (the times left out) compared byte for byte with the goldens kept in
tests/recognition/goldens/, or written there with --update.

usage: goldens.py --recognise PROGRAM --data DIR --goldens DIR [--update] [FILE...]
FILE: names of files in DIR (default: every .png and .pdf file there).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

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
    """Runs the program on one file in a fresh folder: (summary, music file or None, error)."""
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
            return None, None, "timed out"
        if run.returncode not in (0, 1):
            return None, None, "exit status %d\n%s" % (run.returncode, run.stderr.decode("utf-8", "replace"))
        music = os.path.join(out, os.path.splitext(name)[0] + ".msf")
        content = None
        if os.path.exists(music):
            with open(music, "rb") as f:
                content = masked_music(f.read())
        return summary(run.stdout, name), content, None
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
    parser.add_argument("--update", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    names = args.files or sorted(n for n in os.listdir(args.data) if n.lower().endswith((".png", ".pdf")))
    if args.work:
        os.makedirs(args.work, exist_ok=True)
    failures = 0
    for name in names:
        text, music, error = recognise(args.recognise, args.data, name, args.work)
        if error:
            print("%s: %s" % (name, error))
            failures += 1
            continue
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
