"""The results file read as objects, from a file written by hand: every
member, what the run left summed over volumes, warnings, and the check of
a clean run."""
import copy
import json

import pytest

from pytest_xthost import Comment, CreatedItem, Exit, Hash, ItemPath, Results, TypeSet

DOCUMENT = {
    "schema": "xthost-results/1", "xthost_version": "1.0.0", "evidence": ["case.img"], "operation": 1,
    "hash_types": {"primary": "md5", "secondary": "sha1"},
    "messages": ["tagging.py: 2 files tagged", "hashing.py: done"],
    "quillon_version": "1.0.0", "python_version": "3.11.2",
    "scripts": [{"path": "/s/tagging.py", "file": "/s/tagging.py", "sha256": "ab" * 32, "note": None}],
    "evidence_files": [{"path": "case.img", "size": 1048576}], "evidence_hashes": None,
    "volumes": [
        {"number": 1, "name": "case.img (FAT12, X)", "file_system": "FAT12", "items": 5, "skipped": False,
         "items_done": 5, "item_calls": 4, "search_hits": 0,
         "comments": [{"item": 2, "path": "/a.txt", "text": "mentions hunter2"}],
         "report_tables": [{"name": "Keywords", "items": [{"item": 2, "path": "/a.txt"}]}],
         "tagged": [{"item": 2, "path": "/a.txt"}],
         "types_set": [{"item": 3, "path": "/b.jpg", "description": "JPEG", "status": 2}],
         "created_items": [{"item": 5, "path": "carved.jpg", "name": "carved.jpg", "parent": -1, "size": 10,
                            "first_sector": 40, "sha256": "cd" * 32}],
         "hashes": [{"item": 2, "path": "/a.txt", "primary": "00" * 16, "secondary": None,
                     "set_by_xtension": []}],
         "a_member_of_a_later_xthost": 1},
        {"number": 2, "name": "Partition 2", "file_system": "Ext4", "items": 3, "skipped": False,
         "items_done": 2, "item_calls": 2, "search_hits": 0, "comments": [],
         "report_tables": [{"name": "Keywords", "items": [{"item": 1, "path": "/c.txt"}]},
                           {"name": "Other", "items": []}],
         "tagged": [], "types_set": [], "created_items": [], "hashes": []},
    ],
    "damaged_ranges": [], "damage_warnings": [],
    "events": [{"number": 0, "type": 0, "flags": 0, "timestamp": 1, "time": "1601-01-01 00:00:00.000 UTC",
                "volume": 1, "item": 2, "path": "/a.txt", "offset": -1, "description": "seen"}],
    "output": [{"stream": "stderr", "text": "Traceback (most recent call last):"}],
    "failed_statements": {"lines": 0, "groups": []}, "lines_failing_run": 0,
    "exit": {"code": 0, "reason": "done", "text": None, "a_member_of_a_later_xthost": 2},
    "script_warnings": [],
}


def test_every_member_is_an_attribute():
    results = Results.from_json(json.dumps(DOCUMENT), returncode=0, stdout="out", stderr="")
    assert results.xthost_version == "1.0.0" and results.operation == 1
    assert results.messages_of("tagging.py") == ["2 files tagged"]
    assert results.scripts[0].sha256 == "ab" * 32
    assert [volume.file_system for volume in results.volumes] == ["FAT12", "Ext4"]
    assert results.volumes[0].comments == [Comment(2, "/a.txt", "mentions hunter2")]
    assert results.volumes[0].tagged == [ItemPath(2, "/a.txt")]
    assert results.types_set == [TypeSet(3, "/b.jpg", "JPEG", 2)]
    assert results.created_items == [CreatedItem(5, "carved.jpg", "carved.jpg", -1, 10, 40, "cd" * 32)]
    assert results.hashes == [Hash(2, "/a.txt", "00" * 16, None, [])]
    assert results.events[0].description == "seen" and results.events[0].path == "/a.txt"
    assert results.output[0].stream == "stderr"
    assert results.exit == Exit(0, "done", None)
    # Summed over the volumes: a table met in two keeps the items of both.
    assert results.items_done == 7
    assert results.report_tables == {"Keywords": ["/a.txt", "/c.txt"], "Other": []}
    assert results.comments == [Comment(2, "/a.txt", "mentions hunter2")]
    # Members the objects do not know stay in the document.
    assert results.raw["volumes"][0]["a_member_of_a_later_xthost"] == 1


def test_another_schema_is_refused():
    document = dict(DOCUMENT, schema="xthost-results/2")
    with pytest.raises(ValueError, match="xthost-results/2"):
        Results.from_json(document)


STDERR = """xthost: warning: typo.py:5: XT_ProcessItemsEx is one edit away from the entry point XT_ProcessItemEx
xthost: XWF_Read at entropy.py:14: 0x7 is not an open handle (an item ID?); answered as nothing here, undefined in the real host (said once for this call)
xthost: contract fault: XWF_GetUserInput: flag 0x01 together with 0x02
xthost: warning: case.img: the FAT is damaged
xthost: 1 message line(s) failed the run (--fail-on-error, --fail-on)
"""


def test_warnings_and_diagnostics_are_the_lines_of_standard_error():
    document = copy.deepcopy(DOCUMENT)
    document["exit"] = {"code": 1, "reason": "failed-messages",
                        "text": "1 message line(s) failed the run (--fail-on-error, --fail-on)"}
    results = Results.from_json(document, returncode=1, stderr=STDERR)
    assert results.warnings == [
        "typo.py:5: XT_ProcessItemsEx is one edit away from the entry point XT_ProcessItemEx",
        "case.img: the FAT is damaged"]
    assert [line.split(":")[0] for line in results.diagnostics] == ["XWF_Read at entropy.py", "contract fault"]


@pytest.mark.parametrize("change, said", [
    ({"exit": {"code": 130, "reason": "stopped", "text": "stopped"}}, "exit 130 (stopped): stopped"),
    ({"failed_statements": {"lines": 3, "groups": [{"count": 3, "first_message": 0, "text": "Failed to execute x"}]}},
     "3 failed statement(s): Failed to execute x"),
    ({"exit": {"code": 0, "reason": "xtension-aborted", "text": None}}, "exit 0 (xtension-aborted)"),
])
def test_a_run_that_is_not_clean_says_why(change, said):
    Results.from_json(DOCUMENT).assert_clean()
    with pytest.raises(AssertionError, match=r"not clean:\n  " + said.replace("(", r"\(").replace(")", r"\)")):
        Results.from_json(dict(DOCUMENT, **change)).assert_clean()
    with pytest.raises(AssertionError, match="warning: case.img: the FAT is damaged"):
        Results.from_json(DOCUMENT, stderr=STDERR).assert_clean()
