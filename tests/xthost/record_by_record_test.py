#!/usr/bin/env python3
"""Where TSK's folder walk stops, NTFS is read record by record and Ext
inode by inode. NTFS: the rest of the MFT entry by entry, each item placed
by its file name's parent reference, under "Path unknown" when that folder
cannot be read; each unreadable record is said, the first few in full. Ext:
every allocated inode the walk missed, named by a lost folder's entry or
"Inode N".

    record_by_record_test.py XTHOST SAMPLE_NTFS_IMAGE SAMPLE_EXT4_IMAGE INVENTORY_SCRIPT

The NTFS cases break records of the sample NTFS volume the way
damage_test.sh breaks its root: the first attribute's offset points past the
record; the Ext case gives the root folder a size of 4 GiB, which xthost
refuses to read.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

XTHOST, SAMPLE, SAMPLE_EXT4, INVENTORY = sys.argv[1:5]
ROOT, EXTEND = 5, 11


def file_names(record):
    """The names of the record's own $FILE_NAME attributes (its update
    sequence left alone: names lie well before a sector's last two bytes)."""
    names = set()
    at = struct.unpack_from("<H", record, 0x14)[0]
    while at + 24 <= len(record):
        kind, length = struct.unpack_from("<II", record, at)
        if kind == 0xFFFFFFFF or length < 24 or at + length > len(record):
            break
        if kind == 0x30 and record[at + 8] == 0:
            content = at + struct.unpack_from("<H", record, at + 0x14)[0]
            characters = record[content + 0x40]
            names.add(bytes(record[content + 0x42:content + 0x42 + 2 * characters]).decode("utf-16-le"))
        at += length
    return names


def broken(records_or_names, folder):
    """A copy of the sample with these records broken (numbers, or names
    that the record's file name holds)."""
    with open(SAMPLE, "rb") as file:
        image = bytearray(file.read())
    cluster = struct.unpack_from("<H", image, 11)[0] * image[13]
    start = struct.unpack_from("<Q", image, 0x30)[0] * cluster
    size = struct.unpack_from("<b", image, 0x40)[0]
    record = 2 ** -size if size < 0 else size * cluster
    for number in range(256 * 1024 // record):
        at = start + number * record
        if image[at:at + 4] != b"FILE":
            continue
        wanted = number in records_or_names or bool(file_names(image[at:at + record]) & set(records_or_names))
        if wanted:
            struct.pack_into("<H", image, at + 0x14, record - 16)
    path = os.path.join(folder, "broken.img")
    with open(path, "wb") as file:
        file.write(image)
    return path


def inventory(image):
    """The items' paths (deleted ones marked) and sizes, and the warnings."""
    done = subprocess.run([XTHOST, "--script", INVENTORY, image], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    items = {}
    for line in done.stdout.splitlines():
        match = re.match(r"inventory\.py: +\d+ +(\S+) +(/.*)$", line)
        if match:
            items[match.group(2)] = match.group(1)
    warnings = [line for line in done.stderr.splitlines() if line.startswith("xthost: warning: ")]
    return done.returncode, items, warnings


class RecordByRecord(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        code, cls.intact, warnings = inventory(SAMPLE)
        assert code == 0 and not warnings, warnings
        assert len(cls.intact) == 24, cls.intact

    def run_broken(self, records):
        with tempfile.TemporaryDirectory() as folder:
            return inventory(broken(records, folder))

    def test_a_broken_root_loses_no_item(self):
        code, items, warnings = self.run_broken([ROOT])
        self.assertEqual(code, 0)
        # Every item in its place, with its size and deletion mark.
        self.assertEqual(items, self.intact)
        [warning] = warnings
        self.assertIn("its folders could not all be read (", warning)
        self.assertIn("1 item(s) were read before TSK stopped, 23 more record by record from the MFT", warning)

    def test_a_broken_file_record_is_said(self):
        code, items, warnings = self.run_broken(["setup.txt"])
        self.assertEqual(code, 0)
        # The file's own record held its stream as well: both are gone, the
        # folder's entry for it stays; nothing else is lost.
        expected = dict(self.intact)
        del expected["/setup.txt/setup.txt:Zone.Identifier"]
        expected["/setup.txt"] = "0"
        self.assertEqual(items, expected)
        self.assertEqual(len(warnings), 1)
        self.assertRegex(warnings[0], r"MFT record \d+ \(/setup\.txt\) could not be read \(no attributes found\)$")

    def test_items_whose_folder_cannot_be_read_go_under_path_unknown(self):
        code, items, warnings = self.run_broken([ROOT, EXTEND])
        self.assertEqual(code, 0)
        for name in ("$Quota", "$ObjId", "$Reparse"):
            self.assertNotIn("/$Extend/" + name, items)
            self.assertEqual(items["/Path unknown/" + name], self.intact["/$Extend/" + name])
        self.assertEqual(items["/Path unknown"], "<dir>")
        self.assertNotIn("/$Extend", items)
        self.assertEqual(items["/report.txt"], self.intact["/report.txt"])
        self.assertTrue(any(re.search(r"MFT record 11 could not be read", w) for w in warnings), warnings)

    def test_many_unreadable_records_are_grouped(self):
        names = ["report.txt", "setup.txt", "system.log", "$Quota", "$ObjId", "$Reparse", "$LogFile"]
        code, items, warnings = self.run_broken(names)
        self.assertEqual(code, 0)
        unreadable = [w for w in warnings if re.search(r": MFT record \d+ \(.*\) could not be read \(", w)]
        self.assertEqual(len(unreadable), 5, warnings)
        self.assertTrue(warnings[-1].endswith("and 2 more MFT record(s) could not be read (7 in all)"), warnings)
        self.assertEqual(len(items), 24 - 2)  # two named streams lived in broken records

    def test_damage_fails_the_run_only_when_asked(self):
        with tempfile.TemporaryDirectory() as folder:
            image = broken(["setup.txt"], folder)
            done = subprocess.run([XTHOST, "--script", INVENTORY, "--fail-on-damage", image],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("The evidence is damaged: 1 warning(s) on standard error.", done.stdout)


class InodeByInode(unittest.TestCase):
    def test_a_root_that_cannot_be_read_loses_no_file(self):
        with open(SAMPLE_EXT4, "rb") as file:
            image = bytearray(file.read())
        block = 1024 << struct.unpack_from("<I", image, 1024 + 0x18)[0]
        inode_size = struct.unpack_from("<H", image, 1024 + 0x58)[0]
        first_data_block = struct.unpack_from("<I", image, 1024 + 0x14)[0]
        table = struct.unpack_from("<I", image, (first_data_block + 1) * block + 8)[0]
        root = table * block + (2 - 1) * inode_size
        struct.pack_into("<I", image, root + 4, 0xFFFFF000)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "root.img")
            with open(path, "wb") as file:
                file.write(image)
            code, items, warnings = inventory(path)
        self.assertEqual(code, 0)
        # The folders name themselves by inode, their place by "..", and
        # what they hold by its entries; the root's own files have lost
        # their names and their folder.
        self.assertEqual(items, {
            "/": "<dir>",
            "/Inode 11": "<dir>",            # lost+found
            "/Inode 12": "<dir>",            # docs
            "/Inode 12/report.txt": "71",
            "/Path unknown": "<dir>",
            "/Path unknown/Inode 14": "15",  # the link latest
            "/Path unknown/Inode 15": "58",  # readme.txt
        })
        [warning] = warnings
        self.assertIn("1 item(s) were read before TSK stopped, 5 more inode by inode", warning)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
