#!/usr/bin/python3
"""Takes the help pages' screenshots of the real program.

Starts its own Xvfb, runs the built ZInT on the demonstration page with a
home of its own (nothing of the user's is read or written), opens the windows
and menus listed in SHOTS below, once in English and once in French, and saves
each picture into resources/Docs/pictures/ as <name>-en.png and <name>-fr.png.

    tools/docs/screenshots.py [--program build/release/ZInT/bin/ZInT]
                              [--out resources/Docs/pictures] [--only NAME]

A new window is one more entry in SHOTS: how to open it (keys, clicks), which
window to capture, and how to close it again.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCREEN = (1024, 768)
LANGUAGES = {"en": 1, "fr": 0}  # the interface language numbers
PAGE_WINDOW = "^ZInT - 64 bit"   # the page window's title begins so


class Display:
    """An Xvfb server on a free display number, stopped on exit."""

    def __init__(self):
        for number in range(70, 200):
            if not os.path.exists("/tmp/.X%d-lock" % number) and not os.path.exists("/tmp/.X11-unix/X%d" % number):
                break
        self.name = ":%d" % number
        self.server = subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                return
            time.sleep(0.1)
        self.stop()
        sys.exit("Xvfb did not start on " + self.name)

    def stop(self):
        self.server.terminate()
        try:
            self.server.wait(5)
        except subprocess.TimeoutExpired:
            self.server.kill()


class Session:
    """ZInT running on the display in a private home."""

    def __init__(self, program, display, language, with_page):
        self.display = display
        self.home = tempfile.mkdtemp(prefix="zint-shots-")
        prefs = os.path.join(self.home, "config", "Velmar Preferences")
        os.makedirs(prefs)
        os.makedirs(os.path.join(self.home, "Documents"))
        # The language file: a big-endian marker and the language number.
        with open(os.path.join(prefs, "ZintLangue.cfg"), "wb") as f:
            f.write(bytes([1, 2, 0, language]))
        self.env = dict(os.environ, HOME=self.home, DISPLAY=display,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        NO_AT_BRIDGE="1", ASAN_OPTIONS="detect_leaks=0")
        app = os.path.dirname(os.path.dirname(program))
        page = os.path.join(app, "Demos", "anna-magdalena-05.png")
        self.process = subprocess.Popen([program] + ([page] if with_page else []), env=self.env, cwd=self.home,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.page = self.wait_window(PAGE_WINDOW, 60)
        time.sleep(3)  # the page is drawn, the splash gone

    def tool(self, *arguments, check=True):
        result = subprocess.run(list(arguments), env=self.env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(arguments), result.stderr))
        return result.stdout

    def windows(self, name):
        out = self.tool("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        return [line for line in out.split() if line]

    def wait_window(self, name, seconds=10):
        for _ in range(int(seconds * 10)):
            found = self.windows(name)
            if found:
                return found[-1]
            if self.process.poll() is not None:
                sys.exit("ZInT ended while waiting for the window " + name)
            time.sleep(0.1)
        raise RuntimeError("no window " + name)

    def geometry(self, window):
        values = {}
        for line in self.tool("xdotool", "getwindowgeometry", "--shell", window).split():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def key(self, *keys):
        self.tool("xdotool", "windowfocus", "--sync", self.page, check=False)
        self.tool("xdotool", "key", "--delay", "100", *keys)
        time.sleep(1)

    def click(self, x, y):
        self.tool("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
        time.sleep(1)

    def capture_window(self, window, path):
        self.tool("import", "-window", window, "png32:" + path)

    def capture_area(self, x, y, width, height, path):
        self.tool("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
                  "png32:" + path)

    def stop(self):
        self.tool("xdotool", "key", "Escape", check=False)
        self.key("ctrl+q")
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def menu_bar(session):
    """The menu bar window: the widest visible window at the top of the screen."""
    best = None
    out = session.tool("xdotool", "search", "--onlyvisible", "--name", "", check=False)
    for window in out.split():
        try:
            x, y, width, height = session.geometry(window)
        except (RuntimeError, KeyError, ValueError):
            continue
        if y <= 2 and height < 60 and width >= SCREEN[0] - 2 and (best is None or height > best[4]):
            best = (window, x, y, width, height)
    if not best:
        raise RuntimeError("no menu bar")
    return best


def shot_page_window(session, path):
    session.capture_window(session.page, path)


def visible_windows(session):
    found = set()
    for kind in ("--name", "--class"):
        found.update(session.tool("xdotool", "search", "--onlyvisible", kind, "", check=False).split())
    return found


def menu_shot(title_index):
    """Opens the title_index-th menu (from 0) of the menu bar and captures the
    bar's part above it with the open menu."""

    def shot(session, path):
        before = visible_windows(session)
        _, x, y, _, height = menu_bar(session)
        session.click(x + 24, y + height // 2)  # the first title
        for _ in range(title_index):
            session.tool("xdotool", "key", "Right")
            time.sleep(0.5)
        time.sleep(0.5)
        boxes = [session.geometry(w) for w in visible_windows(session) - before]
        boxes = [b for b in boxes if b[2] > 4 and b[3] > 4]  # the menu, not its 1-pixel helpers
        if not boxes:
            raise RuntimeError("the menu did not open")
        left = max(0, min(b[0] for b in boxes) - 8)
        right = min(SCREEN[0], max(b[0] + b[2] for b in boxes) + 8)
        bottom = min(SCREEN[1], max(b[1] + b[3] for b in boxes) + 8)
        session.capture_area(left, 0, right - left, bottom, path)
        session.tool("xdotool", "key", "Escape", check=False)
        time.sleep(0.5)

    return shot


# name, whether the program starts on the demonstration page, what to do.
# Each one leaves the program as it found it. The menus are menu_shot(k) with
# k their place in the bar (2 Edit, 3 Acquisition, 4 Image, 5 Processing,
# 6 View, 7 Areas, 8 Help): add them once the bar has them, since moving past
# the last title wraps round to the first. A dialog is a function that opens it
# (keys or menu), captures its window (session.wait_window(title)) and closes it.
SHOTS = [
    ("empty-window", False, shot_page_window),
    ("page-window", True, shot_page_window),
    ("menu-application", True, menu_shot(0)),
    ("menu-file", True, menu_shot(1)),
]


def default_program():
    for build in ("release", "bench", "test"):
        for candidate in glob.glob(os.path.join(ROOT, "build", build, "ZInT", "bin", "ZInT")):
            if os.access(candidate, os.X_OK):
                return candidate
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=default_program(), help="the built ZInT (its bin/ZInT)")
    parser.add_argument("--out", default=os.path.join(ROOT, "resources", "Docs", "pictures"))
    parser.add_argument("--only", action="append", help="take only this shot (may be repeated)")
    args = parser.parse_args()
    if not args.program or not os.access(args.program, os.X_OK):
        sys.exit("no built ZInT: build first, or give --program")
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            sys.exit(tool + " is missing")
    os.makedirs(args.out, exist_ok=True)
    display = Display()
    try:
        for suffix, language in LANGUAGES.items():
            for with_page in (False, True):
                shots = [(name, shot) for name, page, shot in SHOTS
                         if page == with_page and (not args.only or name in args.only)]
                if not shots:
                    continue
                session = Session(os.path.abspath(args.program), display.name, language, with_page)
                try:
                    for name, shot in shots:
                        path = os.path.join(args.out, "%s-%s.png" % (name, suffix))
                        shot(session, path)
                        print(path)
                finally:
                    session.stop()
    finally:
        display.stop()


if __name__ == "__main__":
    main()
