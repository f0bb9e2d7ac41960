"""mentions_passwords.py over small images made for the test."""
from pathlib import Path

import pytest

SCRIPT = Path(__file__).parent.parent / "scripts" / "mentions_passwords.py"
FILES = {
    "notes.txt": "The WiFi Password is hunter2.\n",
    "brief.txt": "Das Passwort steht im Safe.\n",
    "shopping.txt": "milk, bread\n",
    "empty.txt": "",
}


@pytest.mark.parametrize("kind", ["fat", "ext4", "ntfs"])
def test_files_that_mention_a_password_are_reported(xthost, make_image, kind):
    results = xthost.run(make_image(FILES, kind), scripts=[SCRIPT])
    results.assert_clean()
    assert results.report_tables == {"Passwords": ["/brief.txt", "/notes.txt"]}
    assert {c.path: c.text for c in results.comments} == {"/notes.txt": "mentions password",
                                                          "/brief.txt": "mentions passwort"}
    assert results.messages_of("mentions_passwords.py") == ["2 file(s) mention a password"]


def test_files_in_folders(xthost, make_image):
    image = make_image({"Users/ann/Desktop/login.txt": "password: x\n", "Users/ann/todo.txt": "call Bob\n"})
    results = xthost.run(image, scripts=[SCRIPT])
    assert results.report_tables == {"Passwords": ["/Users/ann/Desktop/login.txt"]}


def test_the_script_reads_cleanly(xthost, make_image):
    # The script's check before the run finds nothing to warn about, with
    # any operation.
    results = xthost.run(make_image(FILES), scripts=[SCRIPT], options=["--search", "hunter2"])
    assert results.script_warnings == []
    assert results.volumes[0].search_hits >= 1
