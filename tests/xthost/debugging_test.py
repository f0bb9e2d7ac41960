#!/usr/bin/env python3
"""Debugging a script in a run, at a pseudo-terminal as an examiner works:
breakpoint()'s prompt shows before anything is typed and quitting the
debugger stops the run; --pdb's post-mortem at the frame that raised;
breakpoint() without a terminal; the console over the first volume.

    debugging_test.py XTHOST IMAGE
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_session import TerminalSession  # noqa: E402

XTHOST, IMAGE = sys.argv[1:3]

# Every entry point says that it ran, so that the run's end can be seen.
ENDS = '''
def XT_Init(version, flags, window, reserved):
    pass

def XT_Prepare(volume, evidence, operation, reserved):
    pass

def XT_Finalize(volume, evidence, operation, reserved):
    print("XT_Finalize ran")

def XT_Done(reserved):
    print("XT_Done ran")
'''

# From the second item passed to the script on.
STOPS_AT_SECOND_CALL = ENDS + '''
calls = 0

def XT_ProcessItemEx(item, handle, reserved):
    global calls
    calls += 1
    if calls >= 2:
        reached = item
        breakpoint()
        calls += 0
'''

RAISES_AT_SECOND_CALL = ENDS + '''
calls = 0

def XT_ProcessItemEx(item, handle, reserved):
    global calls
    calls += 1
    if calls == 2:
        secret = "item %d" % item
        return secret / 0
'''

BREAKS_EVERYWHERE = ENDS + '''
def XT_ProcessItemEx(item, handle, reserved):
    breakpoint()
'''


class ScriptFolder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def script(self, name, source):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as file:
            file.write(source)
        return path

    def session(self, *arguments, env=None):
        session = TerminalSession([XTHOST, *arguments, IMAGE], cwd=self.folder.name, env=env)
        self.addCleanup(session.close)
        return session


class BreakpointAtTerminal(ScriptFolder):
    # (case, options, how a line the script printed shows)
    CASES = [
        ("--pdb: output as it comes", ["--pdb"], "XT_Finalize ran"),
        ("no option: output captured, the debugger on the terminal itself", [], "[stdout] XT_Finalize ran"),
    ]

    def test_prompt_shows_before_input_and_quitting_stops_the_run(self):
        for case, options, finalized in self.CASES:
            with self.subTest(case):
                session = self.session("--script", self.script("stops.py", STOPS_AT_SECOND_CALL), *options)
                # Nothing is typed before the prompt is there.
                session.expect(r"stops\.py\(\d+\)XT_ProcessItemEx\(\)\n-> calls \+= 0\n\(Pdb\) ")
                session.send("p reached\n")
                reached = int(session.expect(r"\n(\d+)\n\(Pdb\) ").group(1))
                session.send("q\n")
                code = session.finish()
                after = session.text()[session.seen:]
                self.assertEqual(code, 130, session.text())
                # The current call ended as it would; no statement failed,
                # and the debugger did not stop at the next item.
                self.assertNotIn("(Pdb)", after)
                self.assertNotIn("Failed to execute", session.text())
                self.assertNotIn("BdbQuit", session.text())
                self.assertIn(finalized, after)
                self.assertIn("XT_Done ran", after)
                self.assertIn("The run was stopped by Ctrl-C after %d of 22 items." % (reached + 1), after)

    def test_continuing_stops_at_the_next_breakpoint(self):
        session = self.session("--script", self.script("stops.py", STOPS_AT_SECOND_CALL), "--pdb")
        session.expect(r"\(Pdb\) ")
        session.send("p reached\n")
        first = int(session.expect(r"\n(\d+)\n\(Pdb\) ").group(1))
        session.send("c\n")
        session.expect(r"\(Pdb\) ")
        session.send("p reached\n")
        self.assertGreater(int(session.expect(r"\n(\d+)\n\(Pdb\) ").group(1)), first)
        session.send("q\n")
        self.assertEqual(session.finish(), 130, session.text())


class PostMortem(ScriptFolder):
    def test_a_failed_statement_is_debugged_at_the_frame_that_raised(self):
        session = self.session("--script", self.script("raises.py", RAISES_AT_SECOND_CALL), "--pdb")
        item = session.expect(
            r"Failed to execute raises\.XT_ProcessItemEx\((\d+), \d+, 0\)unsupported operand").group(1)
        session.expect(r"TypeError: unsupported operand type")
        session.expect(r"raises\.py\(\d+\)XT_ProcessItemEx\(\)\n-> return secret / 0\n\(Pdb\) ")
        session.send("p secret\n")
        session.expect(r"'item %s'\n\(Pdb\) " % item)
        session.send("c\n")
        code = session.finish()
        # Continuing lets the run go on: the traceback as always, the
        # later items, the end.
        self.assertEqual(code, 0, session.text())
        after = session.text()[session.seen:]
        self.assertIn("Traceback (most recent call last)", after)
        self.assertIn("XT_Done ran", after)
        self.assertEqual(session.text().count("(Pdb)"), 2, session.text())

    def test_quitting_the_post_mortem_stops_the_run(self):
        session = self.session("--script", self.script("raises.py", RAISES_AT_SECOND_CALL), "--pdb")
        session.expect(r"\(Pdb\) ")
        session.send("q\n")
        self.assertEqual(session.finish(), 130, session.text())
        self.assertIn("XT_Done ran", session.text())

    def test_the_examiners_breakpoint_hook_leaves_the_post_mortem(self):
        environment = dict(os.environ, PYTHONBREAKPOINT="0")
        session = self.session("--script", self.script("raises.py", RAISES_AT_SECOND_CALL), "--pdb",
                               env=environment)
        session.expect(r"-> return secret / 0\n\(Pdb\) ")
        session.send("q\n")
        self.assertEqual(session.finish(), 130, session.text())

    def test_without_pdb_a_failure_does_not_stop(self):
        session = self.session("--script", self.script("raises.py", RAISES_AT_SECOND_CALL))
        self.assertEqual(session.finish(), 0, session.text())
        self.assertNotIn("(Pdb)", session.text())
        self.assertIn("[stderr] TypeError: unsupported operand", session.text())

    def test_a_missing_entry_point_has_no_frame_to_debug(self):
        missing = ENDS + "def XT_ProcessItem(item, reserved):\n    pass\n"
        session = self.session("--script", self.script("plain.py", missing), "--pdb", "--process-item", "both")
        self.assertEqual(session.finish(), 0, session.text())
        self.assertIn("has no attribute 'XT_ProcessItemEx'", session.text())
        self.assertNotIn("(Pdb)", session.text())


class BreakpointWithoutTerminal(ScriptFolder):
    def test_switched_off_with_one_warning(self):
        script = self.script("everywhere.py", BREAKS_EVERYWHERE)
        environment = dict(os.environ)
        environment.pop("PYTHONBREAKPOINT", None)
        run = subprocess.run([XTHOST, "--script", script, IMAGE], stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, timeout=120, env=environment, cwd=self.folder.name)
        self.assertEqual(run.returncode, 0, run.stderr)
        warnings = [line for line in run.stderr.splitlines() if "breakpoint()" in line]
        self.assertEqual(warnings, [
            "xthost: warning: breakpoint() at everywhere.py:15 skipped: standard input is not a terminal "
            "(said once per run; every breakpoint() of the run is skipped)"], run.stderr)
        self.assertNotIn("Failed to execute", run.stdout)
        self.assertIn("[stdout] XT_Done ran", run.stdout)

    def test_a_hook_the_examiner_chose_stays(self):
        script = self.script("everywhere.py", BREAKS_EVERYWHERE)
        environment = dict(os.environ, PYTHONBREAKPOINT="builtins.print")
        run = subprocess.run([XTHOST, "--script", script, "--no-summary", IMAGE], stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=120, env=environment, cwd=self.folder.name)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn("breakpoint()", run.stderr)
        # print() with no arguments: one empty line per item.
        self.assertGreater(run.stdout.count("[stdout] \n"), 3, run.stdout)


class Console(ScriptFolder):
    def test_one_call_then_leaving_ends_the_run(self):
        session = self.session("--script", self.script("ends.py", ENDS), "--console")
        session.expect(r"xthost console over sample\.img \(FAT16, SAMPLE\)")
        session.expect(r"item_ids\(\)")
        session.expect(r">>> ")
        session.send("xwf.GetItemName(1), xwf.GetItemSize(1), len(item_ids()) == xwf.GetItemCount(volume)\n")
        session.expect(r"\('README\.TXT', 58, True\)\n>>> ")
        # Completion of xwf's names.
        session.send("xwf.GetItemNa\t")
        session.expect(r"xwf\.GetItemName\(")
        session.send("\x15\x04")  # the line cleared, then Ctrl-D
        code = session.finish()
        self.assertEqual(code, 0, session.text())
        after = session.text()[session.seen:]
        self.assertIn("XT_Finalize ran", after)
        self.assertIn("XT_Done ran", after)
        self.assertNotIn("Failed to execute", session.text())

    def test_exit_ends_the_run_too(self):
        session = self.session("--script", self.script("ends.py", ENDS), "--console")
        session.expect(r">>> ")
        session.send("exit()\n")
        self.assertEqual(session.finish(), 0, session.text())
        self.assertIn("XT_Done ran", session.text()[session.seen:])

    def test_the_x_ways_example_opens_the_same_console_at_finalize(self):
        # As far as it runs off Windows: the console at XT_Finalize, with the
        # same names, on the terminal that --pdb gives the script.
        example = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "x_ways",
                               "console_window.py")
        session = self.session("--script", example, "--pdb")
        session.expect(r"Console over sample\.img \(FAT16, SAMPLE\): xwf, volume, evidence, item_ids\(\)")
        session.expect(r">>> ")
        session.send("xwf.GetItemName(1), xwf.GetItemSize(1), len(item_ids()) == xwf.GetItemCount(volume), "
                     "evidence > 0\n")
        session.expect(r"\('README\.TXT', 58, True, True\)\n>>> ")
        session.send("\x04")
        self.assertEqual(session.finish(), 0, session.text())
        self.assertIn("Volume 1, sample.img (FAT16, SAMPLE): 22 items", session.text()[session.seen:])
        self.assertNotIn("Failed to execute", session.text())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
