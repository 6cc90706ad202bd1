#!/usr/bin/python3
"""Takes the help pages' screenshots of the real program.

Starts its own Xvfb, runs the built ZInT on the demonstration page with a
home of its own (nothing of the user's is read or written), opens the windows
and menus listed in SHOTS below, then recognises the page (the key and time
signature dialog, the progress window, the recognised page), once in English
and once in French, and saves each picture, cropped to its window and without
metadata, into resources/Docs/pictures/ as <name>-en.png and <name>-fr.png.

    tools/docs/screenshots.py [--program build/release/ZInT/bin/ZInT]
                              [--out resources/Docs/pictures] [--only NAME]
                              [--language en|fr]

A new window is one more entry in SHOTS: how to open it (keys, clicks), which
window to capture, and how to close it again. --only recognition takes the
three pictures of the recognition.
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
LANGUAGES = {"en": 1, "fr": 0}  # the interface language numbers, by the system's codes
PAGE_WINDOW = "^ZInT - "   # the page window's title begins so


class Display:
    """An Xvfb server on a free display number, stopped on exit."""

    def __init__(self):
        # The server picks a free number itself and writes it once it
        # listens: a number chosen by the files in /tmp could be one a
        # server with no file there (the tests' own) already holds.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        number = self.server.stdout.readline().strip()
        if not number.isdigit():
            self.stop()
            sys.exit("Xvfb did not start")
        self.name = ":" + number

    def stop(self):
        self.server.terminate()
        try:
            self.server.wait(5)
        except subprocess.TimeoutExpired:
            self.server.kill()


class Session:
    """ZInT running on the display in a private home."""

    def __init__(self, program, display, language, with_page, code):
        self.display = display
        self.with_page = with_page
        self.panes = {}  # the pane each dialog with panes shows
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
                        NO_AT_BRIDGE="1", ASAN_OPTIONS="detect_leaks=0",
                        LANGUAGE=code)  # the system's language: the standard menu items follow it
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
        # A click in a dialog can leave another window above it: the
        # dialog comes to the front first.
        self.tool("xdotool", "windowraise", window, check=False)
        time.sleep(0.5)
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


def visible_windows(session):
    found = set()
    for kind in ("--name", "--class"):
        found.update(session.tool("xdotool", "search", "--onlyvisible", kind, "", check=False).split())
    return found


def open_menu(session, title_index):
    """Opens the title_index-th menu (from 0) of the menu bar: a click on the
    first title, then Right to the menu wanted."""
    _, x, y, _, height = menu_bar(session)
    session.click(x + 24, y + height // 2)
    for _ in range(title_index):
        session.tool("xdotool", "key", "Right")
        time.sleep(0.5)
    time.sleep(0.5)


def choose(session, title_index, keys):
    """Chooses an item with the keyboard: keys move to it in the open menu
    (Down from the top, Up from the bottom; separators and disabled items are
    passed over), Return chooses it."""
    open_menu(session, title_index)
    session.tool("xdotool", "key", "--delay", "150", *(list(keys) + ["Return"]))
    time.sleep(1)


def new_window(session, before, seconds=30):
    """The largest visible window that was not in before, once one appears."""
    for _ in range(int(seconds * 10)):
        boxes = []
        for window in visible_windows(session) - before:
            try:
                box = session.geometry(window)
            except (RuntimeError, KeyError, ValueError):
                continue
            if box[2] > 40 and box[3] > 40:
                boxes.append((box[2] * box[3], window))
        if boxes:
            time.sleep(1)  # drawn
            return max(boxes)[1]
        time.sleep(0.1)
    raise RuntimeError("no new window")


def click_item(session, window, height, left, top):
    """Clicks a dialog's item whose top left corner is at (left, top) in its
    window's content, the content being the frame's last height rows."""
    x, y, _, full = session.geometry(window)
    session.click(x + left + 8, y + full - height + top + 6)


def menu_shot(title_index):
    """Opens the title_index-th menu (from 0) of the menu bar and captures the
    bar's part above it with the open menu."""

    def shot(session, path):
        before = visible_windows(session)
        open_menu(session, title_index)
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


def dialog_shot(title_index, keys, height=None, pane=0, cancel=None, panes=1):
    """Chooses a menu item that opens a window, captures the window and closes
    it again: with its Cancel button at cancel (left, top) when given, else
    with Return. A dialog with panes (its content height given) opens on the
    pane it showed last: its '>' button (which goes round) moves it on to the
    pane wanted."""

    def shot(session, path):
        before = visible_windows(session)
        choose(session, title_index, keys)
        window = new_window(session, before)
        shown = session.panes.get((title_index, tuple(keys)), 0)
        for _ in range((pane - shown) % panes):
            click_item(session, window, height, 42, 266)
        session.panes[(title_index, tuple(keys))] = pane
        session.capture_window(window, path)
        if cancel:
            click_item(session, window, height, *cancel)
        else:
            session.tool("xdotool", "windowfocus", "--sync", window, check=False)
            session.tool("xdotool", "key", "Return")
            time.sleep(1)
        for _ in range(100):
            if window not in visible_windows(session):
                return
            time.sleep(0.1)
        raise RuntimeError("the window stays open")

    return shot


def palette_shot(title_index, keys):
    """Captures a floating window that the same menu item shows and hides,
    and leaves it as it was."""

    def shot(session, path):
        before = visible_windows(session)
        choose(session, title_index, keys)
        try:
            window = new_window(session, before, 3)
            hide = True
        except RuntimeError:  # it was shown, and is now hidden
            before = visible_windows(session)
            choose(session, title_index, keys)
            window = new_window(session, before)
            hide = False
        session.capture_window(window, path)
        if hide:
            choose(session, title_index, keys)

    return shot


def shot_page_window(session, path):
    """The page window with the whole page (View > Fit Page)."""
    if session.with_page:
        choose(session, 6, ["Down"] * 10)
    session.capture_window(session.page, path)


def recognition_shots(session, out, suffix):
    """One recognition of the demonstration page, asked with the space bar:
    the key and time signature dialog (the settings ask for it), the progress
    window while the page is read, then the page window with the symbols found."""
    # The settings ask for the key and time signature: their first choice.
    before = visible_windows(session)
    choose(session, 3, ["Down"])
    settings = new_window(session, before)
    if session.panes.get((3, ("Down",)), 0) % 2:  # back on Clefs and keys
        click_item(session, settings, SETTINGS_HEIGHT, 42, 266)
    session.panes[(3, ("Down",))] = 0
    click_item(session, settings, SETTINGS_HEIGHT, 20, 50)
    session.tool("xdotool", "key", "Return")
    time.sleep(1)
    before = visible_windows(session)
    session.key("space")
    window = new_window(session, before)
    paths = []
    key_time = os.path.join(out, "key-time-%s.png" % suffix)
    session.capture_window(window, key_time)
    paths.append(key_time)
    before = visible_windows(session)
    session.tool("xdotool", "windowfocus", "--sync", window, check=False)
    session.tool("xdotool", "key", "Return")
    progress = new_window(session, before, 60)
    path = os.path.join(out, "progress-%s.png" % suffix)
    session.capture_window(progress, path)
    paths.append(path)
    for _ in range(3000):  # the recognition ends: its window goes
        if progress not in visible_windows(session):
            break
        time.sleep(0.1)
    time.sleep(2)
    choose(session, 6, ["Down"] * 10)  # View > Fit Page
    path = os.path.join(out, "page-result-%s.png" % suffix)
    session.capture_window(session.page, path)
    paths.append(path)
    return paths


# Menu titles, from 0: 0 the application, 1 File, 2 Edit, 3 Acquisition,
# 4 Image, 5 Processing, 6 View, 7 Areas, 8 Help.
# The content's height of the two dialogs with panes, and their Cancel
# button's top left corner.
SETTINGS_HEIGHT, SETTINGS_CANCEL = 300, (266, 266)
PREFERENCES_HEIGHT, PREFERENCES_CANCEL = 300, (286, 266)

# name, whether the program starts on the demonstration page, what to do.
# Each one leaves the program as it found it. A window opened from a menu is
# dialog_shot (menu, the keys that reach its item); a window shown and hidden
# by the same item is palette_shot.
SHOTS = [
    ("empty-window", False, shot_page_window),
    ("page-window", True, shot_page_window),
    ("page-list", True, palette_shot(6, ["Down"] * 2)),
    ("tool-palette", True, palette_shot(6, ["Down"] * 4)),
    ("beam-parameters", True, palette_shot(6, ["Down"] * 5)),
    ("tutorials", True, palette_shot(6, ["Down"] * 3)),
    ("about", True, dialog_shot(0, ["Down"])),
    ("quality", True, dialog_shot(4, ["Down"])),
    ("settings-clefs", True, dialog_shot(3, ["Down"], SETTINGS_HEIGHT, 0, SETTINGS_CANCEL, 2)),
    ("settings-symbols", True, dialog_shot(3, ["Down"], SETTINGS_HEIGHT, 1, SETTINGS_CANCEL, 2)),
    ("preferences-general", True, dialog_shot(1, ["Up", "Up"], PREFERENCES_HEIGHT, 0, PREFERENCES_CANCEL, 5)),
    ("preferences-scanner", True, dialog_shot(1, ["Up", "Up"], PREFERENCES_HEIGHT, 1, PREFERENCES_CANCEL, 5)),
    ("preferences-editor", True, dialog_shot(1, ["Up", "Up"], PREFERENCES_HEIGHT, 2, PREFERENCES_CANCEL, 5)),
    ("preferences-computing", True, dialog_shot(1, ["Up", "Up"], PREFERENCES_HEIGHT, 3, PREFERENCES_CANCEL, 5)),
    ("preferences-colours", True, dialog_shot(1, ["Up", "Up"], PREFERENCES_HEIGHT, 4, PREFERENCES_CANCEL, 5)),
    ("menu-application", True, menu_shot(0)),
    ("menu-file", True, menu_shot(1)),
    ("menu-edit", True, menu_shot(2)),
    ("menu-acquisition", True, menu_shot(3)),
    ("menu-image", True, menu_shot(4)),
    ("menu-processing", True, menu_shot(5)),
    ("menu-view", True, menu_shot(6)),
    ("menu-areas", True, menu_shot(7)),
    ("menu-help", True, menu_shot(8)),
]
# Taken last, on the demonstration page: key-time, progress and page-result.
RECOGNITION = "recognition"


def small(path):
    """Keeps only the picture: no dates, names or colour profiles."""
    subprocess.run(["convert", path, "-strip", "-define", "png:exclude-chunks=date,time", path],
                   check=True, timeout=60)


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
    parser.add_argument("--language", choices=sorted(LANGUAGES), help="take only this language's shots")
    args = parser.parse_args()
    if not args.program or not os.access(args.program, os.X_OK):
        sys.exit("no built ZInT: build first, or give --program")
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if not shutil.which(tool):
            sys.exit(tool + " is missing")
    os.makedirs(args.out, exist_ok=True)
    display = Display()
    try:
        for suffix, language in LANGUAGES.items():
            if args.language and suffix != args.language:
                continue
            for with_page in (False, True):
                shots = [(name, shot) for name, page, shot in SHOTS
                         if page == with_page and (not args.only or name in args.only)]
                recognise = with_page and (not args.only or RECOGNITION in args.only)
                if not shots and not recognise:
                    continue
                session = Session(os.path.abspath(args.program), display.name, language, with_page, suffix)
                try:
                    for name, shot in shots:
                        path = os.path.join(args.out, "%s-%s.png" % (name, suffix))
                        shot(session, path)
                        small(path)
                        print(path, flush=True)
                    if recognise:
                        for path in recognition_shots(session, args.out, suffix):
                            small(path)
                            print(path, flush=True)
                finally:
                    session.stop()
    finally:
        display.stop()


if __name__ == "__main__":
    main()
