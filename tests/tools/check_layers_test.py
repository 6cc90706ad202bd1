#!/usr/bin/python3
"""The floor check: the repository passes it, and small trees with one reach
upward (an include or a library link) fail it, naming the file and the line.

usage: check_layers_test.py TOOLS_DIR REPOSITORY
"""
import os
import subprocess
import sys
import tempfile

TOOLS, ROOT = sys.argv[1], sys.argv[2]
SCRIPT = os.path.join(TOOLS, "check_layers.py")

# {name: (files of the tree, expected exit status, texts the report holds)}
CASES = {
    "includes only below": (
        {"toolkit/base/a.h": "", "toolkit/graphics/g.cpp": '#include "toolkit/base/a.h"\n',
         "services/s.cpp": '#include "toolkit/gtk/k.h"\n', "recognition/r.cpp": '#include "services/s.h"\n',
         "documents/d.cpp": '#include "recognition/r.h"\n#include "services/s.h"\n',
         "app/windows/w.cpp": '#include "app/a.h"\n#include "documents/d.h"\n',
         "program/startup/m.cpp": '#include "tutorials/t.h"\n#include "app/windows/w.h"\n'},
        0, []),
    "engine includes the documents": (
        {"recognition/r.cpp": '// one\n#include <cstdio>\n#include "documents/document.h"\n'},
        1, ["recognition/r.cpp:3:", "documents/document.h"]),
    "toolkit graphics includes ui": (
        {"toolkit/graphics/g.h": '#include "toolkit/ui/windows.h"\n'},
        1, ["toolkit/graphics/g.h:1:", "toolkit/ui"]),
    "services include the shell": (
        {"services/p.cpp": '#include "services/p.h"\n#include "app/page_window.h"\n'},
        1, ["services/p.cpp:2:", "app/page_window.h"]),
    "shell window includes the program's start-up": (
        {"app/windows/w.cpp": '#include "program/startup/main_application.h"\n'},
        1, ["app/windows/w.cpp:1:", "program/startup"]),
    "shell includes the tutorials": (
        {"app/commands/c.cpp": '#include "tutorials/tutorials_window.h"\n'},
        1, ["app/commands/c.cpp:1:", "tutorials/tutorials_window.h"]),
    "library linked to a floor above": (
        {"documents/CMakeLists.txt": "zint_library(documents DEPS base\n  recognition services)\n",
         "recognition/CMakeLists.txt": "zint_library(recognition DEPS base services documents)\n"},
        1, ["recognition/CMakeLists.txt:1:", "links recognition to documents"]),
}


def run(files):
    with tempfile.TemporaryDirectory(prefix="layers-") as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True, check=False)
        return done.returncode, done.stdout


failures = []
for name, (files, status, texts) in CASES.items():
    code, out = run(files)
    if code != status or any(t not in out for t in texts):
        failures.append("%s: exit %d, expected %d; report:\n%s" % (name, code, status, out))
    if status == 0 and out:
        failures.append("%s: reported a clean tree:\n%s" % (name, out))

real = subprocess.run([sys.executable, SCRIPT, "--root", ROOT], capture_output=True, text=True, check=False)
if real.returncode != 0:
    failures.append("the repository reaches upward:\n" + real.stdout)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
