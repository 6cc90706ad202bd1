#!/usr/bin/python3
"""scripts/run without a display, as a user meets it: the build shows its
progress, and the files recognised are listed exactly as this run wrote them
(two inputs of one base name give NAME and NAME-2; a document, its pages'
music under its own name; a file that failed, or an older result of it, is
not listed).

The build is stood in for by a `cmake` of the test's own on the PATH, which
prints a progress line, and the release tree by a folder whose recogniser is
the test build's: the script itself runs as it stands.

Usage: run_script_test.py <source folder> <build folder>
"""

import os
import shutil
import subprocess
import sys
import unittest

ROOT, BUILD = sys.argv[1], sys.argv[2]
sys.argv = sys.argv[:1]

FAKE_CMAKE = """#!/bin/sh
# The build as the test stands it in: a progress line for a build.
for a in "$@"; do
  [ "$a" = "--build" ] && echo "[1/1] Linking CXX executable tools/recognise"
done
exit 0
"""


class RunWithoutDisplay(unittest.TestCase):
    def setUp(self):
        self.work = os.path.join(BUILD, "run-script-test", str(os.getpid()))
        shutil.rmtree(self.work, ignore_errors=True)
        for folder in ("bin", "release/tools", "out", "in/a", "in/b", "home"):
            os.makedirs(os.path.join(self.work, folder))
        with open(os.path.join(self.work, "bin/cmake"), "w") as f:
            f.write(FAKE_CMAKE)
        os.chmod(os.path.join(self.work, "bin/cmake"), 0o755)
        os.symlink(os.path.join(BUILD, "tools/recognise"), os.path.join(self.work, "release/tools/recognise"))
        page = os.path.join(ROOT, "tests/data/images/score-page.png")
        for copy in ("in/a/page.png", "in/b/page.png"):
            shutil.copy(page, os.path.join(self.work, copy))
        with open(os.path.join(self.work, "in/blank.png"), "w") as f:
            f.write("no picture in here\n")
        # A document of one page: its music is written as the document's.
        with open(os.path.join(self.work, "in/song.lfs"), "w") as f:
            f.write('DebutDocument\nDebutListe\nDebutPage\nLibPath "%s/"\nNomFichier "page.png"\nFinPage\n'
                    'FinListe\nFinDocument\n' % os.path.join(self.work, "in/a"))
        self.out = os.path.join(self.work, "out")
        # An older result of the file that fails this time.
        with open(os.path.join(self.out, "blank.msb"), "w") as f:
            f.write("an older result\n")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_lists_what_the_run_wrote_and_shows_the_build(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        home = os.path.join(self.work, "home")
        env.update(PATH=os.path.join(self.work, "bin") + ":" + env.get("PATH", "/usr/bin:/bin"),
                   ZINT_RUN_BUILD=os.path.join(self.work, "release"), HOME=home,
                   XDG_CONFIG_HOME=home + "/config", TMPDIR=home, ZINT_JOBS="2",
                   ASAN_OPTIONS="detect_leaks=0")
        inputs = [os.path.join(self.work, f) for f in ("in/a/page.png", "in/b/page.png", "in/blank.png", "in/song.lfs")]
        run = subprocess.run([os.path.join(ROOT, "scripts/run")] + inputs, cwd=self.out, env=env,
                             capture_output=True, text=True, timeout=300)
        said = run.stdout + run.stderr
        self.assertEqual(run.returncode, 1, said)
        self.assertIn("[1/1] Linking", run.stdout, "the build's progress is shown")
        written = sorted(line[len("written: "):] for line in run.stdout.splitlines() if line.startswith("written: "))
        self.assertEqual(written, sorted(os.path.join(self.out, name) for name in
                                         ("page.msb", "page.msf", "page-2.msb", "page-2.msf", "song.msb",
                                          "song.msf")), said)
        self.assertEqual(sorted(os.listdir(self.out)),
                         ["blank.msb", "page-2.msb", "page-2.msf", "page.msb", "page.msf", "song.msb", "song.msf"],
                         "nothing of the script's own is left")


if __name__ == "__main__":
    unittest.main()
