#!/usr/bin/env python3
"""Scripts read before a run, without running them: each warning from a small
script (xthost --check), and a run whose results file carries them while the
run itself goes on as before.

    script_check_test.py XTHOST IMAGE
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

XTHOST, IMAGE = sys.argv[1:3]

TYPO = "def XT_ProcessItemsEx(item, handle, reserved):\n    pass\n"
CLEAN = "def XT_ProcessItemEx(item, handle, reserved):\n    pass\n"

# (case, {file: source}, arguments after --check, exit code, warnings).
CASES = [
    ("clean", {"clean.py": CLEAN}, ["clean.py"], 0, []),
    ("a misspelt entry point, with its line",
     {"typo.py": "import xwf\n\n\n" + TYPO + "def XT_Init(version, flags, window, info):\n    return 1\n"},
     ["typo.py"], 1,
     ["typo.py:4: XT_ProcessItemsEx is one edit away from the entry point XT_ProcessItemEx"]),
    ("a misspelt entry point that is a name bound at the top",
     {"bound.py": CLEAN + "XT_Finalise = None\n"}, ["bound.py"], 1,
     ["bound.py:3: XT_Finalise is one edit away from the entry point XT_Finalize"]),
    ("a name one edit from an entry point the script has is another function",
     {"both.py": CLEAN + "def XT_ProcessItemsEx():\n    pass\n"}, ["both.py"], 0, []),
    ("a function inside a class is no entry point",
     {"nested.py": CLEAN + "class A:\n    def XT_Dome(self):\n        pass\n"}, ["nested.py"], 0, []),
    ("no entry point the run calls",
     {"about_only.py": "def XT_About(window, reserved):\n    pass\n"}, ["about_only.py"], 1,
     ["about_only.py:1: defines none of the entry points this run calls (XT_Init, XT_Prepare, XT_Finalize, "
      "XT_Done, XT_ProcessItem, XT_ProcessItemEx)"]),
    ("the same script with --about",
     {"about_only.py": "def XT_About(window, reserved):\n    pass\n"}, ["--about", "about_only.py"], 0, []),
    ("a search hit script in a run without a search",
     {"hits.py": "def XT_ProcessSearchHit(info):\n    return 0\n"}, ["hits.py"], 1,
     ["hits.py:1: defines none of the entry points this run calls (XT_Init, XT_Prepare, XT_Finalize, "
      "XT_Done, XT_ProcessItem, XT_ProcessItemEx)"]),
    ("the same script in a search",
     {"hits.py": "def XT_ProcessSearchHit(info):\n    return 0\n"}, ["--op", "logical-search", "hits.py"], 0, []),
    ("entry points brought by a star import cannot be known",
     {"star.py": "from helpers import *\n"}, ["star.py"], 0, []),
    ("a file name that is no module name",
     {"my-script.py": CLEAN}, ["my-script.py"], 1,
     ["my-script.py:1: 'my-script' cannot be a module name; the X-Tension cannot import it"]),
    ("listed twice, under another path",
     {"clean.py": CLEAN}, ["clean.py", "./clean.py"], 1,
     ["./clean.py:1: listed twice (first as clean.py); it is imported once"]),
    ("does not parse",
     {"broken.py": CLEAN + "\ndef XT_Done(reserved)\n    pass\n"}, ["broken.py"], 1,
     ["broken.py:4: does not parse: expected ':'"]),
    ("several scripts, warned in order",
     {"typo.py": TYPO, "clean.py": CLEAN}, ["typo.py", "clean.py", "--script", "typo.py"], 1,
     ["typo.py:1: XT_ProcessItemsEx is one edit away from the entry point XT_ProcessItemEx",
      "typo.py:1: defines none of the entry points this run calls (XT_Init, XT_Prepare, XT_Finalize, "
      "XT_Done, XT_ProcessItem, XT_ProcessItemEx)",
      "typo.py:1: listed twice (first as typo.py); it is imported once"]),
]


def write(folder, files):
    for name, source in files.items():
        with open(os.path.join(folder, name), "w") as file:
            file.write(source)


class CheckOnly(unittest.TestCase):
    def test_each_warning(self):
        for case, files, arguments, code, warnings in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                write(folder, files)
                done = subprocess.run([XTHOST, "--check", *arguments], cwd=folder, stdin=subprocess.DEVNULL,
                                      capture_output=True, text=True)
                self.assertEqual(done.stderr.splitlines(), ["xthost: warning: " + w for w in warnings])
                self.assertEqual(done.stdout, "")
                self.assertEqual(done.returncode, code)
                # Nothing of a script ran: no bytecode, no file it would write.
                self.assertEqual(sorted(os.listdir(folder)), sorted(files))

    def test_nothing_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, {"writes.py": "open('ran', 'w').close()\n" + CLEAN})
            done = subprocess.run([XTHOST, "--check", "writes.py"], cwd=folder, capture_output=True)
            self.assertEqual(done.returncode, 0)
            self.assertFalse(os.path.exists(os.path.join(folder, "ran")))

    def test_a_check_needs_a_script(self):
        done = subprocess.run([XTHOST, "--check"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertTrue(done.stderr.startswith("xthost: --check needs a script\n"))


class WarnedRun(unittest.TestCase):
    def run_with(self, folder, *scripts):
        results = os.path.join(folder, "results.json")
        arguments = [XTHOST, "--results", results, "--no-summary"]
        for script in scripts:
            arguments += ["--script", os.path.join(folder, script)]
        done = subprocess.run(arguments + [IMAGE], cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        with open(results) as file:
            return done, json.load(file)

    def test_the_results_file_carries_the_warnings_and_the_run_goes_on(self):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, {
                "counting.py": "import xwf\n\n\ndef XT_Finalize(volume, evidence, operation, reserved):\n"
                               "    xwf.OutputMessage('finalized', 0)\n\n\n" + TYPO})
            done, results = self.run_with(folder, "counting.py")
            path = os.path.join(folder, "counting.py")
            expected = [path + ":8: XT_ProcessItemsEx is one edit away from the entry point XT_ProcessItemEx"]
            self.assertEqual(results["script_warnings"], expected)
            self.assertIn("xthost: warning: " + expected[0], done.stderr.splitlines())
            # The warnings judge nothing: the run ran to its end, its last member first.
            self.assertEqual(done.returncode, 0)
            self.assertEqual(results["exit"]["reason"], "done")
            self.assertIn("counting.py: finalized", results["messages"])
            # The misspelt entry point fails as it always did.
            self.assertIn("Failed to execute counting.XT_ProcessItemEx(1, 8589934592, 0)module 'counting' has no "
                          "attribute 'XT_ProcessItemEx'", results["messages"])
            self.assertEqual(list(results)[-2:], ["exit", "script_warnings"])

    def test_a_clean_run_has_none(self):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, {"clean.py": CLEAN})
            done, results = self.run_with(folder, "clean.py")
            self.assertEqual(results["script_warnings"], [])
            self.assertNotIn("warning", done.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
