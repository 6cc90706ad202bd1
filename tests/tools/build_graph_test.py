#!/usr/bin/python3
"""What a build of one program brings with it: ZInT the scanner program it
starts (Rexton, staged beside it), the tools that read the application's
resources the staged resource file. Read from the build graph, so that a
build of that program alone (scripts/run, scripts/tools) is whole.

Usage: build_graph_test.py <build folder> <ninja> <program>=<file it needs>...
Exit status 77 (skipped) when the build is not made with Ninja.
"""

import os
import subprocess
import sys
import unittest

BUILD, NINJA, NEEDS = sys.argv[1], sys.argv[2], sys.argv[3:]
sys.argv = sys.argv[:1]
SKIPPED = 77


class BuildGraph(unittest.TestCase):
    def test_each_program_brings_what_it_needs(self):
        for need in NEEDS:
            target, needed = need.split("=", 1)
            with self.subTest(target=target):
                run = subprocess.run([NINJA, "-C", BUILD, "-t", "inputs", target], capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                inputs = {os.path.realpath(os.path.join(BUILD, line)) for line in run.stdout.splitlines()}
                self.assertTrue(os.path.realpath(needed) in inputs, f"a build of {target} does not make {needed}")


if __name__ == "__main__":
    if not os.path.basename(NINJA).startswith("ninja") or not os.path.exists(os.path.join(BUILD, "build.ninja")):
        print("not a Ninja build: no graph to read")
        sys.exit(SKIPPED)
    unittest.main()
