#!/usr/bin/python3
"""The README's development commands on a fresh clone: each command of its
block ("Each command below works after the one before it") is run as
written, in order, in a scratch clone of the repository; each must succeed
without a warning, the music files must carry a whole date line and the
product's version, and the clone must be as clean afterwards as before.

Bounds: the block's `scripts/tools` runs as it stands, but the build it asks
for is stood in for by a `cmake` of the test's own on the PATH, which links
the targets asked for from this build tree's tools/ folder instead of
building them again (a build of minutes); a target the script does not ask
for is missing, as it would be. Everything else is the real thing.

Usage: readme_commands_test.py <source folder> <build folder> <version>
Exit status 77 (skipped) when the source folder is not a git checkout.
"""

import os
import re
import shutil
import subprocess
import sys
import unittest

ROOT, BUILD, VERSION = sys.argv[1], sys.argv[2], sys.argv[3]
sys.argv = sys.argv[:1]
SKIPPED = 77

# The build as the test stands it in: "cmake --build DIR ... --target T..."
# links each target from the test build's tools folder into DIR/tools.
FAKE_CMAKE = """#!/bin/sh
build=; targets=; in_targets=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift; in_targets= ;;
    --target) in_targets=1 ;;
    -*) in_targets= ;;
    *) [ -n "$in_targets" ] && targets="$targets $1" ;;
  esac
  shift
done
[ -n "$build" ] || exit 0
mkdir -p "$build/tools"
for t in $targets; do
  if [ ! -x "%(tools)s/$t" ]; then echo "cmake: no target $t in the build tree" >&2; exit 1; fi
  ln -sf "%(tools)s/$t" "$build/tools/$t"
done
"""


def readme_block(path):
    """The indented commands of the block after the paragraph that says
    "Each command below works after the one before it"."""
    with open(path) as f:
        lines = f.read().splitlines()
    paragraph, commands, found = [], [], False
    for line in lines:
        if found:
            if line.startswith("    "):
                commands.append(line.strip())
            elif line.strip() and commands:
                break
        elif line.strip():
            paragraph.append(line.strip())
        else:
            found = "Each command below works after the one before it" in " ".join(paragraph)
            paragraph = []
    return commands


def git(*args, cwd):
    return subprocess.run(["git", *args], cwd=cwd, capture_output=True, text=True)


class ReadmeCommands(unittest.TestCase):
    def setUp(self):
        self.work = os.path.join(BUILD, "readme-commands", str(os.getpid()))
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(os.path.join(self.work, "bin"))
        os.makedirs(os.path.join(self.work, "home"))
        self.clone = os.path.join(self.work, "clone")
        cloned = git("clone", "--quiet", "--shared", ROOT, self.clone, cwd=self.work)
        self.assertEqual(cloned.returncode, 0, cloned.stderr)
        with open(os.path.join(self.work, "bin/cmake"), "w") as f:
            f.write(FAKE_CMAKE % {"tools": os.path.join(BUILD, "tools")})
        os.chmod(os.path.join(self.work, "bin/cmake"), 0o755)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_each_command_works_after_the_one_before(self):
        commands = readme_block(os.path.join(self.clone, "README.md"))
        self.assertIn("scripts/tools", commands)
        home = os.path.join(self.work, "home")
        env = dict(os.environ, PATH=os.path.join(self.work, "bin") + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                   HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                   XDG_CACHE_HOME=home + "/cache", TMPDIR=home, ZINT_JOBS="2",
                   # The test build's tools carry the sanitizers; system libraries leak.
                   ASAN_OPTIONS="detect_leaks=0")
        for command in commands:
            with self.subTest(command=command):
                run = subprocess.run(["/bin/bash", "-c", command], cwd=self.clone, env=env, capture_output=True,
                                     text=True, timeout=120)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                warnings = [line for line in run.stderr.splitlines() if re.search(r"can't|warning|error", line, re.I)]
                self.assertEqual(warnings, [], run.stderr)

        # The music files: a whole English date line, the product's one version.
        for music in ("build/out/score-page.msf", "build/out/again.msf"):
            with open(os.path.join(self.clone, music), encoding="latin-1") as f:
                line = next(l for l in f if "DureeTraitement" in l)
            self.assertRegex(line, r'"[A-Z][a-z]+day, [A-Z][a-z]+ \d{1,2}, \d{4} [ \d]\d:\d\d:\d\d,ZInT '
                             + re.escape(VERSION) + r", Computing time", music)
        # Nothing committed was changed, nothing new left outside build/.
        status = git("status", "--porcelain", cwd=self.clone)
        self.assertEqual(status.stdout, "", "the commands changed the tree")


if __name__ == "__main__":
    if git("rev-parse", "--git-dir", cwd=ROOT).returncode != 0:
        print("not a git checkout: no clone to make")
        sys.exit(SKIPPED)
    unittest.main()
