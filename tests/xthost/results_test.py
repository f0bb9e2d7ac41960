#!/usr/bin/env python3
"""The results file (--results FILE.json) read as a CI reads it, with
Python's json module: every field of a run, texts and names that are no
valid JSON as they are, and how each kind of ending is recorded.

    results_test.py XTHOST RESULTS_XTENSION PROBE_XTENSION SAMPLE_FOLDER
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

XTHOST, RESULTS_XT, PROBE_XT, SAMPLE = sys.argv[1:5]
REPLACEMENT = "\ufffd"


def run(*arguments, env=None, cwd=SAMPLE):
    """Runs xthost; returns its exit code and the results file, parsed (None
    when there is none)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "results.json")
        command = [XTHOST, "--results", path, *arguments]
        environment = dict(os.environ, **(env or {}))
        done = subprocess.run(command, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        leftovers = [name for name in os.listdir(folder) if name != "results.json"]
        if not os.path.exists(path):
            return done.returncode, None, leftovers
        with open(path, "rb") as file:
            data = file.read()
        # Strict UTF-8, then strict JSON.
        return done.returncode, json.loads(data.decode("utf-8")), leftovers


def make_ext4(folder, files):
    """A small Ext4 image holding `files` (name bytes -> content bytes)."""
    tree = os.path.join(folder, b"tree")
    os.mkdir(tree)
    for name, content in files.items():
        with open(os.path.join(tree, name), "wb") as file:
            file.write(content)
    image = os.path.join(folder, b"names.img")
    subprocess.run([b"mke2fs", b"-q", b"-t", b"ext4", b"-b", b"1024", b"-O", b"^has_journal",
                    b"-d", tree, image, b"2M"], check=True)
    return image


class ResultsOfARun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.code, cls.results, cls.leftovers = run("-x", RESULTS_XT, "--no-summary", "sample.img")

    def test_the_run_is_described(self):
        r = self.results
        self.assertEqual(self.code, 0)
        self.assertEqual(r["schema"], "xthost-results/1")
        self.assertEqual(r["evidence"], ["sample.img"])
        self.assertEqual(r["operation"], 1)
        self.assertEqual(r["hash_types"], {"primary": "md5", "secondary": "sha1"})
        self.assertEqual(r["exit"], {"code": 0, "reason": "done", "text": None})
        self.assertEqual((r["damaged_ranges"], r["damage_warnings"]), ([], []))
        self.assertEqual(self.leftovers, [])

    def test_every_message_line_in_order_with_hostile_text_kept(self):
        messages = self.results["messages"]
        self.assertEqual(messages[0], "results X-Tension starts")
        self.assertEqual(messages[-1], "results X-Tension ends")
        # As the message window shows it: a lone surrogate becomes U+FFFD,
        # a control character its picture.
        self.assertIn("hostile \u241b[31m" + REPLACEMENT, messages)

    def test_failed_statements_grouped_by_text(self):
        failed = self.results["failed_statements"]
        messages = self.results["messages"]
        self.assertEqual(failed["lines"], 4)
        # Grouped as the summary groups them: lines that differ only in
        # their numbers are one kind, given by its first line.
        self.assertEqual([(g["count"], g["text"]) for g in failed["groups"]],
                         [(3, "Failed to execute XT_ProcessItemEx(1) in broken.py"),
                          (1, "Failed to execute XT_ProcessItemEx in other.py")])
        for group in failed["groups"]:
            self.assertEqual(messages[group["first_message"]], group["text"])
            self.assertNotIn(group["text"], messages[:group["first_message"]])
        self.assertEqual(self.results["lines_failing_run"], 0)

    def test_own_output_with_bytes_that_are_no_utf8(self):
        self.assertEqual(self.results["output"],
                         [{"stream": "stdout", "text": "raw " + 2 * REPLACEMENT + " bytes\x01"}])

    def test_volume_counts_and_what_the_xtension_left(self):
        [volume] = self.results["volumes"]
        self.assertEqual((volume["number"], volume["name"], volume["file_system"]),
                         (1, "sample.img (FAT16, SAMPLE)", "FAT16"))
        self.assertEqual((volume["items"], volume["skipped"], volume["search_hits"]), (22, False, 0))
        hashed = volume["hashes"]
        # Prepare's 0x01: the files with data, each of which it hashed.
        self.assertEqual(volume["item_calls"], len(hashed))
        first = hashed[0]["item"]
        path = hashed[0]["path"]
        self.assertEqual(volume["comments"],
                         [{"item": first, "path": path, "text": 'tab\there\x01 "q" \\ ' + REPLACEMENT + "end"}])
        self.assertEqual(volume["report_tables"],
                         [{"name": 'Table "one"\n' + REPLACEMENT, "items": [{"item": first, "path": path}]}])
        self.assertEqual(volume["tagged"], [{"item": first, "path": path}])
        self.assertEqual(volume["types_set"],
                         [{"item": first, "path": path, "description": "Type\x7f", "status": 3}])
        name = "carved\x02" + REPLACEMENT + ".bin"
        self.assertEqual(volume["created_items"],
                         [{"item": 22, "path": name, "name": name, "parent": -1, "size": 42, "first_sector": -1}])
        self.assertEqual(hashed[0]["primary"], "ab" * 16)
        self.assertEqual(hashed[0]["set_by_xtension"], ["primary"])
        for entry in hashed[1:]:
            self.assertEqual(len(entry["primary"]), 32)
            self.assertEqual(len(entry["secondary"]), 40)
            self.assertEqual(entry["set_by_xtension"], [])


class HostileNames(unittest.TestCase):
    """Names that the evidence gives: control characters, bytes that are no
    UTF-8, quotes; each file's hashes are those of its content."""

    FILES = {
        b"ctl\x01\x1f.txt": b"control characters\n",
        b"bad\xff\xfe.txt": b"no UTF-8\n",
        b'quote"back\\slash.txt': b"quotes\n",
        b"new\nline.txt": b"a line feed\n",
        "\u00fcn\u00ef.txt".encode(): b"umlauts\n",
    }

    def test_names_and_hashes(self):
        with tempfile.TemporaryDirectory() as folder:
            image = make_ext4(folder.encode(), self.FILES)
            code, results, _ = run("-x", RESULTS_XT, "--no-summary", image.decode("utf-8", "surrogateescape"))
        self.assertEqual(code, 0)
        hashes = {entry["path"]: entry for entry in results["volumes"][0]["hashes"]}
        for name, content in self.FILES.items():
            path = "/" + name.decode("utf-8", "replace")
            self.assertIn(path, hashes)
            if hashes[path]["set_by_xtension"]:
                continue
            self.assertEqual(hashes[path]["primary"], hashlib.md5(content).hexdigest(), path)
            self.assertEqual(hashes[path]["secondary"], hashlib.sha1(content).hexdigest(), path)


class Endings(unittest.TestCase):
    """The file is written however the run ends, and says how."""

    CASES = [
        # what, arguments, environment, exit code, reason
        ("done", ["-x", PROBE_XT, "sample.img"], {}, 0, "done"),
        ("X-Tension returned -1", ["-x", PROBE_XT, "sample.img"], {"XTHOST_PROBE_ABORT_AT": "5"}, 0,
         "xtension-aborted"),
        ("examiner's Ctrl-C", ["-x", RESULTS_XT, "sample.img"], {"RESULTS_XT_STOP_AT": "3"}, 130, "stopped"),
        ("failed statements", ["-x", RESULTS_XT, "--fail-on-error", "sample.img"], {}, 1, "failed-messages"),
        ("failure limit", ["-x", RESULTS_XT, "--max-failures", "2", "sample.img"], {}, 1, "failure-limit"),
        ("missing image", ["-x", PROBE_XT, "missing.img"], {}, 2, "bad-evidence"),
        ("X-Tension not loaded", ["-x", "./no-such-xtension.so", "sample.img"], {}, 3, "xtension-failed"),
        ("XT_Init declined", ["-x", RESULTS_XT, "sample.img"], {"RESULTS_XT_INIT": "-1"}, 3, "xtension-failed"),
        ("about", ["-x", PROBE_XT, "--about"], {}, 0, "done"),
    ]

    def test_each_ending(self):
        for what, arguments, env, code, reason in self.CASES:
            with self.subTest(what):
                got, results, leftovers = run(*arguments, env=env)
                self.assertEqual(got, code)
                self.assertEqual((results["exit"]["code"], results["exit"]["reason"]), (code, reason))
                self.assertEqual(results["exit"]["text"] is None, code in (0, 130))
                self.assertEqual(leftovers, [])

    def test_details_of_endings(self):
        _, stopped, _ = run("-x", RESULTS_XT, "sample.img", env={"RESULTS_XT_STOP_AT": "3"})
        self.assertEqual(stopped["volumes"][0]["item_calls"], 3)
        self.assertLess(stopped["volumes"][0]["items_done"], stopped["volumes"][0]["items"])
        _, limited, _ = run("-x", RESULTS_XT, "--max-failures", "2", "sample.img")
        self.assertEqual(limited["volumes"][0]["item_calls"], 2)
        self.assertEqual(limited["exit"]["text"], "the run was stopped after 2 failed statement(s) (--max-failures)")
        self.assertEqual(stopped["messages"][-1], "results X-Tension ends")
        _, failing, _ = run("-x", RESULTS_XT, "--fail-on-error", "sample.img")
        self.assertEqual(failing["lines_failing_run"], 4)
        self.assertEqual(failing["exit"]["text"],
                         "4 message line(s) failed the run (--fail-on-error, --fail-on)")
        _, missing, _ = run("-x", PROBE_XT, "missing.img")
        self.assertEqual((missing["volumes"], missing["messages"]), ([], []))
        _, about, _ = run("-x", PROBE_XT, "--about")
        self.assertEqual((about["operation"], about["evidence"]), (None, []))
        self.assertIn("XT_About", about["messages"])

    def test_a_run_that_ends_its_process_abnormally(self):
        # The run's process cannot finish its file: the xthost that watches
        # it writes one that says how it ended, and the part goes.
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                ("killed", [], {"RESULTS_XT_KILL_AT": "2"}, 137, "signal",
                 "the X-Tension's process was ended by signal 9 (Killed) during XT_ProcessItemEx of item 5"),
                ("killed in a run folder", ["--run-folder", folder], {"RESULTS_XT_KILL_AT": "2"}, 137, "signal",
                 "the X-Tension's process was ended by signal 9 (Killed) during XT_ProcessItemEx of item 5"),
                ("_exit(0)", [], {"RESULTS_XT_EXIT_AT": "2"}, 3, "xtension-ended-process",
                 "the X-Tension ended the process during XT_ProcessItemEx of item 5"),
            ]
            for what, arguments, env, code, reason, text in cases:
                with self.subTest(what):
                    got, results, leftovers = run("-x", RESULTS_XT, *arguments, "sample.img", env=env)
                    self.assertEqual(got, code)
                    self.assertEqual(results["exit"], {"code": code, "reason": reason, "text": text})
                    self.assertEqual((results["messages"], results["volumes"]), ([], []))
                    self.assertEqual(leftovers, [])

    def test_a_folder_that_cannot_be_written_stops_the_run_before_it_starts(self):
        done = subprocess.run([XTHOST, "-x", PROBE_XT, "--results", "/nonexistent/r.json", "sample.img"],
                              cwd=SAMPLE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, b"")
        self.assertIn(b"xthost: cannot write the results file /nonexistent/r.json", done.stderr)

    def test_an_old_file_is_replaced_whole(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.json")
            with open(path, "w") as file:
                file.write("x" * 100000)
            subprocess.run([XTHOST, "-x", PROBE_XT, "--results", path, "sample.img"], cwd=SAMPLE,
                           stdout=subprocess.DEVNULL, check=True)
            with open(path) as file:
                self.assertEqual(json.load(file)["exit"]["reason"], "done")
            self.assertEqual(os.listdir(folder), ["r.json"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
