#!/usr/bin/env python3
"""The results file (--results FILE.json) read as a CI reads it, with
Python's json module: every field of a run, texts and names that are no
valid JSON as they are, how each kind of ending is recorded, and what a run
is traced to (versions, scripts, evidence files and hashes).

    results_test.py XTHOST RESULTS_XTENSION PROBE_XTENSION SAMPLE_FOLDER VERSION PYTHON_VERSION QUILLON

VERSION is the project's version, PYTHON_VERSION that of the Python that
Quillon was built with, QUILLON Quillon.so ("none": not built).
"""
import glob
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

XTHOST, RESULTS_XT, PROBE_XT, SAMPLE, VERSION, PYTHON_VERSION, QUILLON = sys.argv[1:8]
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
        self.assertEqual(r["xthost_version"], VERSION)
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
        self.assertEqual(failed["ungrouped_lines"], 0)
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
                         [{"item": 22, "path": name, "name": name, "parent": -1, "size": 42, "first_sector": -1,
                           "kept": True}])
        self.assertEqual(hashed[0]["primary"], "ab" * 16)
        self.assertEqual(hashed[0]["set_by_xtension"], ["primary"])
        for entry in hashed[1:]:
            self.assertEqual(len(entry["primary"]), 32)
            self.assertEqual(len(entry["secondary"]), 40)
            self.assertEqual(entry["set_by_xtension"], [])


    def test_timeline_events_in_order_with_their_items(self):
        first = self.results["volumes"][0]["hashes"][0]
        time = 133536836967890000
        self.assertEqual(self.results["events"], [
            {"number": 0, "type": 100, "flags": 4, "timestamp": time, "time": "2024-02-29 12:34:56.789 UTC",
             "volume": 1, "item": first["item"], "path": first["path"], "offset": 512,
             "description": "modified " + REPLACEMENT + "\x01"},
            {"number": 1, "type": 14000, "flags": 0x20, "timestamp": time,
             "time": "2024-02-29 12:34:56.789 local time", "volume": 1, "item": -1, "path": None, "offset": -1,
             "description": ""}])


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
                    # What only the ended process knew is unknown.
                    self.assertEqual(results["xthost_version"], VERSION)
                    self.assertEqual((results["quillon_version"], results["python_version"], results["scripts"],
                                      results["evidence_files"], results["evidence_hashes"]),
                                     (None, None, [], [], None))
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

    def test_a_folder_or_a_broken_link_stops_the_run_before_it_starts(self):
        with tempfile.TemporaryDirectory() as folder:
            loop = os.path.join(folder, "loop.json")
            os.symlink(loop, loop)
            cases = [(folder, b": it is a folder"),
                     (loop, b": the symbolic link cannot be followed (")]
            for path, why in cases:
                with self.subTest(path=path):
                    done = subprocess.run([XTHOST, "-x", PROBE_XT, "--results", path, "sample.img"],
                                          cwd=SAMPLE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    self.assertEqual(done.returncode, 1)
                    self.assertEqual(done.stdout, b"")
                    self.assertIn(b"xthost: cannot write the results file " + path.encode() + why, done.stderr)
            self.assertEqual(sorted(os.listdir(folder)), ["loop.json"])

    def test_a_symbolic_link_is_followed_to_the_file_it_names(self):
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "kept"))
            target = os.path.join(folder, "kept", "r.json")
            with open(target, "w") as file:
                file.write("old")
            link = os.path.join(folder, "link.json")
            os.symlink(os.path.join("kept", "r.json"), link)
            subprocess.run([XTHOST, "-x", PROBE_XT, "--results", link, "sample.img"], cwd=SAMPLE,
                           stdout=subprocess.DEVNULL, check=True)
            self.assertTrue(os.path.islink(link))
            with open(target) as file:
                self.assertEqual(json.load(file)["exit"]["reason"], "done")
            self.assertEqual(sorted(os.listdir(folder)), ["kept", "link.json"])
            self.assertEqual(os.listdir(os.path.join(folder, "kept")), ["r.json"])


MEMBERS = ["schema", "xthost_version", "evidence", "operation", "hash_types", "messages", "quillon_version",
           "python_version", "scripts", "evidence_files", "evidence_hashes", "volumes", "damaged_ranges",
           "damage_warnings", "events", "output", "failed_statements", "lines_failing_run", "exit",
           "script_warnings"]


def sha256_of(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def digest_of(path, algorithm):
    with open(path, "rb") as file:
        return hashlib.new(algorithm, file.read()).hexdigest()


def files_of(paths):
    return [{"path": path, "size": os.path.getsize(os.path.join(SAMPLE, path))} for path in paths]


def python_cfg(entries):
    """Python.cfg as the file dialog writes it."""
    return b"".join(entry.encode("utf-16-le") + b"\0\0" for entry in entries) + b"\0\0"


class CreatedItemsKept(unittest.TestCase):
    """--created-need-save plays a host that keeps created items only when
    XT_Finalize returns 0x02; without it every created item is kept."""

    def test_kept_as_xt_finalize_asks(self):
        cases = [
            ([], "0", True),
            (["--created-need-save"], "0", False),
            (["--created-need-save"], "1", False),  # refreshing the browser saves nothing
            (["--created-need-save"], "2", True),
            (["--created-need-save"], "3", True),
        ]
        for options, finalize, kept in cases:
            with self.subTest(options=options, finalize=finalize):
                code, results, _ = run("-x", RESULTS_XT, *options, "--no-summary", "sample.img",
                                       env={"RESULTS_XT_FINALIZE": finalize})
                self.assertEqual(code, 0)
                [created] = results["volumes"][0]["created_items"]
                self.assertIs(created["kept"], kept)

    def test_the_summary_says_what_the_host_drops(self):
        done = subprocess.run([XTHOST, "-x", RESULTS_XT, "--created-need-save", "sample.img"], cwd=SAMPLE,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertIn(b"  The host keeps none of the 1 created item(s): XT_Finalize did not ask it to save the "
                      b"volume snapshot (0x02)\n", done.stdout)
        kept = subprocess.run([XTHOST, "-x", RESULTS_XT, "--created-need-save", "sample.img"], cwd=SAMPLE,
                              env=dict(os.environ, RESULTS_XT_FINALIZE="2"), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertNotIn(b"keeps none", kept.stdout)


CARVING_SCRIPT = """import os, xwf
NAMES = {names!r}
def XT_Finalize(hVolume, hEvidence, nOpType, lpReserved):
    for number, name in enumerate(NAMES):
        xwf.CreateFile(name, 0, 0, bytes([number]) * (1000 + number))
    {after}
    return 0
"""


@unittest.skipIf(QUILLON == "none", "Quillon is not built")
class CreatedItemsFolder(unittest.TestCase):
    """--created-items DIR: each created item's data in a file of its own,
    never outside DIR, never over a file."""

    NAMES = ["carved.jpg", "../escape.bin", ".hidden", "a/b\\c\x01d:e", "\u00e4" * 150]

    def carve(self, folder, after="pass", extra=()):
        script = os.path.join(folder, "carve.py")
        with open(script, "w") as file:
            file.write(CARVING_SCRIPT.format(names=self.NAMES, after=after))
        return run("--script", script, "--created-items", os.path.join(folder, "carved"), *extra, "sample.img")

    def test_data_and_safe_names(self):
        with tempfile.TemporaryDirectory() as folder:
            code, results, _ = self.carve(folder)
            self.assertEqual(code, 0, results["messages"])
            created = results["volumes"][0]["created_items"]
            self.assertEqual(len(created), len(self.NAMES))
            files = sorted(os.listdir(os.path.join(folder, "carved")))
            self.assertEqual(files, sorted(item["saved_as"] for item in created))
            expected_parts = ["carved.jpg", "_escape.bin", "hidden", "a_b_c_d_e", "\u00e4" * 100]
            for number, (item, part) in enumerate(zip(created, expected_parts)):
                self.assertEqual(item["saved_as"], "1-%d-%s" % (item["item"], part))
                with open(os.path.join(folder, "carved", item["saved_as"]), "rb") as file:
                    data = file.read()
                self.assertEqual(data, bytes([number]) * (1000 + number))
                self.assertEqual(hashlib.sha256(data).hexdigest(), item["sha256"])
            # Nothing beside the folder.
            self.assertEqual(sorted(os.listdir(folder)), ["carve.py", "carved"])

    def test_a_folder_that_holds_files_or_is_no_folder_refuses_the_run(self):
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "carved"))
            with open(os.path.join(folder, "carved", "old.bin"), "wb") as file:
                file.write(b"old")
            code, results, _ = self.carve(folder)
            self.assertEqual(code, 1)
            self.assertEqual(results["exit"]["reason"], "bad-command-line")
            self.assertIn("already holds files", results["exit"]["text"])
            self.assertEqual(results["volumes"], [])
            self.assertEqual(os.listdir(os.path.join(folder, "carved")), ["old.bin"])
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "carved"), "w").close()
            code, results, _ = self.carve(folder)
            self.assertEqual((code, results["exit"]["reason"]), (1, "bad-command-line"))
            self.assertIn("is no folder", results["exit"]["text"])

    def test_a_folder_replaced_by_a_link_during_the_run_is_not_followed(self):
        with tempfile.TemporaryDirectory() as folder:
            elsewhere = os.path.join(folder, "elsewhere")
            os.mkdir(elsewhere)
            carved = os.path.join(folder, "carved")
            swap = "os.rmdir({0!r}); os.symlink({1!r}, {0!r})".format(carved, elsewhere)
            code, results, _ = self.carve(folder, after=swap)
            self.assertEqual(code, 1)
            self.assertEqual(results["exit"]["reason"], "created-items-unwritten")
            self.assertEqual(os.listdir(elsewhere), [])

class Provenance(unittest.TestCase):
    """What a result is traced to: the versions of xthost, Quillon and
    Python, the scripts as the run imported them, the evidence's files and
    an E01's stored hashes."""

    def test_members_in_order_however_the_run_ends(self):
        for arguments in (["-x", PROBE_XT, "sample.img"], ["-x", PROBE_XT, "missing.img"],
                          ["-x", "./no-such-xtension.so", "sample.img"], ["-x", PROBE_XT, "--about"]):
            with self.subTest(arguments):
                _, results, _ = run(*arguments)
                self.assertEqual(list(results), MEMBERS)
                self.assertEqual(results["xthost_version"], VERSION)

    def test_version_option(self):
        done = subprocess.run([XTHOST, "--version"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        self.assertEqual(done.stdout.decode(), "xthost %s (plays X-Ways Forensics 21.4 toward X-Tensions)\n" % VERSION)
        self.assertEqual(done.stderr, b"")

    def test_a_native_xtension_is_not_quillon_and_runs_no_python(self):
        code, results, _ = run("-x", PROBE_XT, "sample.img")
        self.assertEqual(code, 0)
        self.assertEqual((results["quillon_version"], results["python_version"], results["scripts"]), (None, None, []))
        self.assertEqual(results["evidence_files"], files_of(["sample.img"]))
        self.assertIsNone(results["evidence_hashes"])

    def test_a_note_that_lies_about_its_size_names_nothing(self):
        hostile = os.path.join(os.path.dirname(PROBE_XT), "xthost_hostile_note_xtension.so")
        code, results, _ = run("-x", hostile, "sample.img")
        self.assertEqual(code, 0)
        self.assertEqual((results["quillon_version"], results["python_version"], results["scripts"]), (None, None, []))

    def test_nothing_about_evidence_that_was_not_opened(self):
        for arguments in (["-x", PROBE_XT, "missing.img"], ["-x", PROBE_XT, "--about"]):
            with self.subTest(arguments):
                _, results, _ = run(*arguments)
                self.assertEqual((results["evidence_files"], results["evidence_hashes"]), ([], None))

    def test_every_part_of_a_split_image(self):
        _, results, _ = run("-x", PROBE_XT, "sample-split.001")
        parts = sorted(os.path.basename(path) for path in glob.glob(os.path.join(SAMPLE, "sample-split.0*")))
        self.assertGreater(len(parts), 1)
        self.assertEqual(results["evidence_files"], files_of(parts))
        self.assertEqual(sum(entry["size"] for entry in results["evidence_files"]),
                         os.path.getsize(os.path.join(SAMPLE, "sample.img")))
        self.assertIsNone(results["evidence_hashes"])

    def test_an_e01_and_its_stored_hashes(self):
        # Made by ewfacquire of sample.img with MD5 alone (make_sample_image.sh).
        md5 = digest_of(os.path.join(SAMPLE, "sample.img"), "md5")
        _, results, _ = run("-x", PROBE_XT, "sample.E01")
        self.assertEqual(results["evidence_files"], files_of(["sample.E01"]))
        self.assertEqual(results["evidence_hashes"], {"md5": md5, "sha1": None, "verified": False, "matches": None})
        code, results, _ = run("-x", PROBE_XT, "--verify", "sample.E01")
        self.assertEqual(code, 0)
        self.assertEqual(results["evidence_hashes"], {"md5": md5, "sha1": None, "verified": True, "matches": True})

    def test_every_segment_of_an_e01_set(self):
        # 1 MiB segments with MD5 and SHA-1, found by libewf from the first.
        image = os.path.join(SAMPLE, "sample.img")
        stored = {"md5": digest_of(image, "md5"), "sha1": digest_of(image, "sha1")}
        segments = sorted(os.path.basename(path) for path in glob.glob(os.path.join(SAMPLE, "sample-set.E*")))
        self.assertGreater(len(segments), 2)
        _, results, _ = run("-x", PROBE_XT, "sample-set.E01")
        self.assertEqual(results["evidence_files"], files_of(segments))
        self.assertEqual(results["evidence_hashes"], dict(stored, verified=False, matches=None))
        # Given one by one, as given.
        _, results, _ = run("-x", PROBE_XT, "--verify", *segments)
        self.assertEqual(results["evidence_files"], files_of(segments))
        self.assertEqual(results["evidence_hashes"], dict(stored, verified=True, matches=True))

    def test_an_e01_whose_media_no_longer_matches(self):
        if shutil.which("ewfacquire") is None:
            self.skipTest("ewfacquire is missing")
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(os.path.join(SAMPLE, "sample.img"), folder)
            subprocess.run(["ewfacquire", "-u", "-q", "-t", "tampered", "-f", "encase6", "-c", "none", "-d", "sha1",
                            "sample.img"], cwd=folder, stdout=subprocess.DEVNULL, check=True)
            path = os.path.join(folder, "tampered.E01")
            # A byte of a chunk in free space changed, its checksum made to
            # fit (as integrity_test.sh does): only --verify can tell.
            with open(path, "rb") as file:
                data = bytearray(file.read())
            at = data.find(b"sectors".ljust(16, b"\0")) + 76 + 400 * (32768 + 4)
            data[at] ^= 0xFF
            struct.pack_into("<I", data, at + 32768, zlib.adler32(bytes(data[at:at + 32768])))
            with open(path, "wb") as file:
                file.write(data)
            image = os.path.join(folder, "sample.img")
            stored = {"md5": digest_of(image, "md5"), "sha1": digest_of(image, "sha1")}
            _, results, _ = run("-x", PROBE_XT, path)
            self.assertEqual(results["evidence_hashes"], dict(stored, verified=False, matches=None))
            code, results, _ = run("-x", PROBE_XT, "--verify", path)
            self.assertEqual(code, 1)
            self.assertEqual(results["exit"]["reason"], "not-verified")
            self.assertEqual(results["evidence_hashes"], dict(stored, verified=True, matches=False))
            self.assertEqual(results["evidence_files"], [{"path": path, "size": os.path.getsize(path)}])


@unittest.skipIf(QUILLON == "none", "Quillon is not built")
class ProvenanceThroughQuillon(unittest.TestCase):
    """Runs of Quillon: its version from its note, its Python, its scripts."""

    def test_versions_and_a_script(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "plain.py")
            with open(script, "w") as file:
                file.write("def XT_Init(version, flags, window, license):\n    print('plain')\n")
            code, results, _ = run("-x", QUILLON, "--script", script, "sample.img")
            self.assertEqual(code, 0, results["messages"])
            self.assertEqual(results["quillon_version"], VERSION)
            self.assertEqual(results["python_version"], PYTHON_VERSION)
            self.assertEqual(results["scripts"],
                             [{"path": script, "file": script, "sha256": sha256_of(script), "note": None}])
            self.assertIn({"stream": "stdout", "text": "plain"}, results["output"])
        # The Python Quillon embeds is Debian's of that version (the build
        # takes it from /usr, not from a python3 earlier on PATH).
        interpreter = "/usr/bin/python" + ".".join(PYTHON_VERSION.split(".")[:2])
        if os.path.exists(interpreter):
            done = subprocess.run([interpreter, "-c", "import platform; print(platform.python_version())"],
                                  stdout=subprocess.PIPE, check=True)
            self.assertEqual(done.stdout.decode().strip(), PYTHON_VERSION)

    def test_the_default_xtension_is_quillon_too(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "plain.py")
            with open(script, "w") as file:
                file.write("pass\n")
            code, results, _ = run("--script", script, "sample.img")
            self.assertEqual(code, 0)
            self.assertEqual((results["quillon_version"], results["python_version"]), (VERSION, PYTHON_VERSION))

    def test_a_script_that_changes_while_it_is_imported(self):
        with tempfile.TemporaryDirectory() as folder:
            changing = os.path.join(folder, "changing.py")
            steady = os.path.join(folder, "steady.py")
            with open(changing, "w") as file:
                file.write("with open(__file__, 'a') as own:\n    own.write('# imported\\n')\n")
            with open(steady, "w") as file:
                file.write("pass\n")
            code, results, _ = run("-x", QUILLON, "--script", changing, "--script", steady, "sample.img")
            self.assertEqual(code, 0, results["messages"])
            with open(changing) as file:
                self.assertTrue(file.read().endswith("# imported\n"))
            self.assertEqual(results["scripts"], [
                {"path": changing, "file": changing, "sha256": None, "note": "changed while the run imported it"},
                {"path": steady, "file": steady, "sha256": sha256_of(steady), "note": None},
            ])

    def test_the_run_folders_list_as_the_file_dialog_writes_it(self):
        with tempfile.TemporaryDirectory() as folder:
            scripts = os.path.join(folder, "scripts")
            os.mkdir(scripts)
            for name in ("one.py", "two.py"):
                with open(os.path.join(scripts, name), "w") as file:
                    file.write("pass  # %s\n" % name)
            run_folder = os.path.join(folder, "run")
            os.mkdir(run_folder)
            with open(os.path.join(run_folder, "Python.cfg"), "wb") as file:
                file.write(python_cfg([scripts, "one.py", "missing.py", "two.py", scripts]))
            code, results, _ = run("-x", QUILLON, "--run-folder", run_folder, "sample.img")
            self.assertEqual(code, 0, results["messages"])
            one, two = os.path.join(scripts, "one.py"), os.path.join(scripts, "two.py")
            self.assertEqual(results["scripts"], [
                {"path": scripts, "file": None, "sha256": None, "note": "folder entry"},
                {"path": "one.py", "file": one, "sha256": sha256_of(one), "note": None},
                {"path": "missing.py", "file": os.path.join(scripts, "missing.py"), "sha256": None,
                 "note": "could not be read: No such file or directory"},
                {"path": "two.py", "file": two, "sha256": sha256_of(two), "note": None},
                {"path": scripts, "file": None, "sha256": None, "note": "folder entry"},
            ])
            # --about: XT_Init imports the list too, before XT_About offers a new one.
            code, results, _ = run("-x", QUILLON, "--run-folder", run_folder, "--about", "--select")
            self.assertEqual(code, 0, results["messages"])
            self.assertEqual([entry["path"] for entry in results["scripts"]],
                             [scripts, "one.py", "missing.py", "two.py", scripts])
            self.assertEqual(results["scripts"][1]["sha256"], sha256_of(one))
            self.assertEqual(results["quillon_version"], VERSION)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
