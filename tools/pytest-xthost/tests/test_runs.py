"""The fixtures over real runs of xthost: images of each kind made from
files, the run's results as objects, a failing run, a refused command line,
and the fixtures in a pytest session of their own."""
import hashlib
from pathlib import Path

import pytest

from pytest_xthost import XthostError

SCRIPTS = Path(__file__).parent / "scripts"
NOTES = b"The wifi password is hunter2.\n"
SECRET = b"password: swordfish\n"
FILES = {"notes.txt": NOTES, "photo.jpg": b"\xff\xd8\xff\xe0\x00\x10JFIF\x00 a picture", "secret.txt": SECRET,
         "empty.txt": b""}


@pytest.mark.parametrize("kind, file_system", [("fat", "FAT12"), ("ext4", "Ext4"), ("ntfs", "NTFS")])
def test_a_run_over_each_kind_of_image(xthost, make_image, kind, file_system):
    image = make_image(FILES, kind)
    results = xthost.run(image, scripts=[SCRIPTS / "annotate.py"])
    results.assert_clean()
    assert results.returncode == 0 and results.exit.reason == "done"
    assert results.evidence == [str(image)]
    (volume,) = results.volumes
    assert volume.file_system == file_system
    assert volume.items_done == volume.items
    assert results.report_tables == {"Passwords": ["/notes.txt", "/secret.txt"]}
    assert [(c.path, c.text) for c in results.comments] == [("/notes.txt", "mentions a password"),
                                                            ("/secret.txt", "mentions a password")]
    assert [item.path for item in results.tagged] == ["/notes.txt", "/secret.txt"]
    assert {(t.path, t.description) for t in results.types_set} == {("/notes.txt", "Password note"),
                                                                     ("/secret.txt", "Password note")}
    assert {h.path: h.primary for h in results.hashes} == {"/notes.txt": hashlib.md5(NOTES).hexdigest(),
                                                           "/secret.txt": hashlib.md5(SECRET).hexdigest()}
    (created,) = results.created_items
    assert created.name == "found passwords"
    (event,) = results.events
    assert event.description == "passwords: 2" and event.path == "/notes.txt"
    assert results.messages_of("annotate.py")[-1] == "2 file(s), created item %d" % created.item
    assert "annotate.py: password in notes.txt" in results.messages


@pytest.mark.parametrize("kind", ["fat", "ext4"])
def test_folders_keep_their_paths(xthost, make_image, tmp_path, kind):
    folder = tmp_path / "evidence"
    (folder / "Documents" / "Old").mkdir(parents=True)
    (folder / "Documents" / "Old" / "letter.txt").write_bytes(SECRET)
    (folder / "Documents" / "list.txt").write_text("milk\n")
    results = xthost.run(make_image(folder, kind), scripts=[SCRIPTS / "annotate.py"])
    assert results.report_tables == {"Passwords": ["/Documents/Old/letter.txt"]}
    # The folder given is left as it was.
    assert sorted(p.name for p in folder.rglob("*")) == ["Documents", "Old", "letter.txt", "list.txt"]


def test_an_ntfs_image_has_no_folders(make_image):
    with pytest.raises(ValueError, match="root folder only"):
        make_image({"Documents/a.txt": "a"}, "ntfs")


def test_the_same_files_give_the_same_fat_image(make_image):
    first, second = make_image(FILES, "fat"), make_image(FILES, "fat")
    assert first.read_bytes() == second.read_bytes()


def test_a_failing_run_gives_its_warnings_and_exit(xthost, make_image):
    results = xthost.run(make_image(FILES), scripts=[SCRIPTS / "misspelt.py"], options=["--fail-on-error"])
    assert (results.returncode, results.exit.code, results.exit.reason) == (1, 1, "failed-messages")
    assert results.script_warnings == [
        "%s:6: XT_ProcessItemsEx is one edit away from the entry point XT_ProcessItemEx" % (SCRIPTS / "misspelt.py")]
    assert results.warnings[0].endswith("XT_ProcessItemsEx is one edit away from the entry point XT_ProcessItemEx")
    # Each item's call of the missing entry point fails, then XT_Finalize.
    (volume,) = results.volumes
    failed = results.failed_statements
    assert failed.lines == volume.item_calls + 1 and volume.item_calls > 0
    assert [group.count for group in failed.groups] == [volume.item_calls, 1]
    assert "has no attribute 'XT_ProcessItemEx'" in failed.groups[0].text
    assert "has no attribute 'GetItemNam'" in failed.groups[1].text
    with pytest.raises(AssertionError, match="exit 1 \\(failed-messages\\)"):
        results.assert_clean()


def test_evidence_that_cannot_be_opened(xthost, tmp_path):
    results = xthost.run(tmp_path / "missing.img", scripts=[SCRIPTS / "annotate.py"])
    assert (results.exit.code, results.exit.reason) == (2, "bad-evidence")
    assert results.volumes == [] and results.exit.text is not None


def test_a_refused_command_line_is_an_error(xthost, tmp_path):
    with pytest.raises(XthostError, match="--no-such-option"):
        xthost.run(tmp_path / "any.img", options=["--no-such-option"])


def test_about_chooses_the_scripts_of_a_run_folder(xthost, make_image, tmp_path):
    folder = tmp_path / "case"
    about = xthost.about([SCRIPTS / "annotate.py"], folder)
    assert about.exit.reason == "done" and about.operation is None and about.volumes == []
    assert 'Running "About" functions for selected Python scripts:' in about.messages
    assert "xthost: XT_About wrote %s" % (folder / "Python.cfg") in about.stderr.splitlines()
    # The run folder's Python.cfg serves the next run.
    results = xthost.run(make_image(FILES), options=["--run-folder", str(folder)])
    assert results.report_tables == {"Passwords": ["/notes.txt", "/secret.txt"]}


INNER_TEST = """
def test_inner(xthost, make_image):
    results = xthost.run(make_image({"a.txt": "password"}, "ext4"))
    assert results.exit.reason == "done"
    assert results.warnings[0].startswith("no script to run")
"""


@pytest.mark.parametrize("named_by", ["option", "ini", "environment"])
def test_the_fixtures_in_a_session_of_their_own(pytester, monkeypatch, xthost_path, named_by):
    pytester.makepyfile(test_inner=INNER_TEST)
    arguments = ["-p", "no:cacheprovider"]
    if named_by == "option":
        arguments.append("--xthost=%s" % xthost_path)
    elif named_by == "ini":
        (pytester.path / "bin").mkdir()
        (pytester.path / "bin" / "xthost").symlink_to(xthost_path)
        pytester.makeini("[pytest]\nxthost = bin/xthost\n")
    else:
        monkeypatch.setenv("XTHOST", str(xthost_path))
    pytester.runpytest(*arguments).assert_outcomes(passed=1)


def test_a_session_without_xthost(pytester, monkeypatch):
    pytester.makepyfile(test_inner=INNER_TEST)
    monkeypatch.delenv("XTHOST", raising=False)
    # A test that needs xthost where there is none errs in its setup.
    missing = pytester.runpytest("-p", "no:cacheprovider", "--xthost=%s" % (pytester.path / "no-xthost"))
    missing.assert_outcomes(errors=1)
    missing.stdout.fnmatch_lines(["*xthost not found: * is no executable file*"])
    monkeypatch.setenv("PATH", str(pytester.path))
    nowhere = pytester.runpytest("-p", "no:cacheprovider")
    nowhere.assert_outcomes(errors=1)
    nowhere.stdout.fnmatch_lines(["*xthost not found: give --xthost PATH*"])
