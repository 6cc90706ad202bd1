#!/usr/bin/python3
"""The fuzz_seeds target leaves the repository as it is: the seeds that the
toolkit makes, written afresh into a copy of the committed corpus, are the
committed ones, byte for byte, and nothing is added.

Usage: fuzz_seeds_test.py <corpus folder> <make_fuzz_seeds> <scratch folder>
"""

import filecmp
import os
import shutil
import subprocess
import sys
import unittest

CORPUS, MAKER, SCRATCH = sys.argv[1], sys.argv[2], sys.argv[3]
sys.argv = sys.argv[:1]


def differences(a, b, where=""):
    """Names that differ, or stand on one side only, in two folder trees."""
    cmp = filecmp.dircmp(a, b)
    found = [os.path.join(where, n) for n in cmp.left_only + cmp.right_only + cmp.funny_files]
    for name in cmp.common_files:
        if not filecmp.cmp(os.path.join(a, name), os.path.join(b, name), shallow=False):
            found.append(os.path.join(where, name))
    for name in cmp.common_dirs:
        found += differences(os.path.join(a, name), os.path.join(b, name), os.path.join(where, name))
    return found


class FuzzSeeds(unittest.TestCase):
    def test_seeds_made_again_are_the_committed_ones(self):
        copy = os.path.join(SCRATCH, "fuzz-seeds-%d" % os.getpid())
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(CORPUS, copy)
        try:
            run = subprocess.run([MAKER, copy], capture_output=True, text=True,
                                 env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(differences(CORPUS, copy), [])
        finally:
            shutil.rmtree(copy, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
