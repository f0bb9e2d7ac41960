#!/usr/bin/env python3
"""A whole run: a script asks xthost, through Quillon, for the picture of
every file of a volume of pictures, at full size, scaled down and as a
complete bitmap, and gets the pixels each file holds.

    pictures_run_test.py XTHOST PICTURES_FOLDER
"""
import os
import subprocess
import sys
import tempfile
import unittest

XTHOST, PICTURES = sys.argv[1:3]

SCRIPT = '''
import xwf

def XT_Init(*arguments):
    pass

def XT_Prepare(volume, evidence, operation, reserved):
    for item in range(xwf.GetItemCount(volume)):
        handle = xwf.OpenItem(volume, item)
        if not handle:
            continue
        try:
            for arguments in ((0, 0, 0), (10, 10, 0), (0, 0, 7)):
                picture = xwf.GetRasterImage(item, handle, *arguments)
                shown = "None" if picture is None else "%d %d %s" % (picture[0], picture[1], picture[2].hex())
                xwf.OutputMessage("%s %d,%d,%d %s" % ((xwf.GetItemName(item),) + arguments + (shown,)), 0)
            for flags in (0, 1):
                metadata = xwf.GetMetadataEx(handle, flags)
                xwf.OutputMessage("%s metadata%d %r" % (xwf.GetItemName(item), flags, metadata), 0)
        finally:
            xwf.Close(handle)
    return 0
'''


def manifest():
    with open(os.path.join(PICTURES, "manifest.txt")) as handle:
        for line in handle:
            name, width, height, expected, tolerance = line.split()
            with open(os.path.join(PICTURES, expected), "rb") as pixels:
                yield name, int(width), int(height), pixels.read(), int(tolerance)


class PicturesRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "pictures_probe.py")
            with open(script, "w") as handle:
                handle.write(SCRIPT)
            done = subprocess.run([XTHOST, "--script", script, os.path.join(PICTURES, "pictures.img")],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        cls.exit = done.returncode
        cls.stderr = done.stderr
        cls.answers = {}
        for line in done.stdout.splitlines():
            if line.startswith("pictures_probe.py: "):
                name, arguments, shown = line[len("pictures_probe.py: "):].split(" ", 2)
                cls.answers[(name, arguments)] = shown

    def test_the_run_ends_well(self):
        self.assertEqual(self.exit, 0, self.stderr)

    def test_every_picture_gives_its_pixels(self):
        for name, width, height, expected, tolerance in manifest():
            with self.subTest(name):
                shown = self.answers.get((name, "0,0,0"))
                self.assertIsNotNone(shown, "no answer for %s" % name)
                got_width, got_height, data = shown.split(" ")
                self.assertEqual((int(got_width), int(got_height)), (width, height))
                pixels = bytes.fromhex(data)
                self.assertEqual(len(pixels), len(expected))
                self.assertLessEqual(max(abs(a - b) for a, b in zip(pixels, expected)), tolerance)

    def test_pictures_are_scaled_down_with_their_proportions(self):
        for name, full_width, full_height, *_ in manifest():
            with self.subTest(name):
                width, height, data = self.answers[(name, "10,10,0")].split(" ")
                # 37 x 23 into 10 x 10 is 10 x 6; 20 x 10 is 10 x 5.
                expected = (10, round(full_height * 10 / full_width))
                self.assertEqual((int(width), int(height)), expected)
                self.assertEqual(len(bytes.fromhex(data)), expected[0] * expected[1] * 3)

    def test_a_complete_bitmap_is_a_bmp_file(self):
        width, height, data = self.answers[("pattern.png", "0,0,7")].split(" ")
        bitmap = bytes.fromhex(data)
        line = (37 * 3 + 3) // 4 * 4
        self.assertEqual(bitmap[:2], b"BM")
        self.assertEqual(len(bitmap), 54 + line * 23)
        self.assertEqual(int.from_bytes(bitmap[2:6], "little"), len(bitmap))

    def test_exif_data_is_the_metadata_of_a_photograph(self):
        for flags in ("metadata0", "metadata1"):
            text, html = eval(self.answers[("exif.jpg", flags)])
            self.assertFalse(html)
            lines = text.splitlines()
            self.assertIn("Manufacturer: Quillon Test Camera", lines)
            self.assertIn("Model: Model 7", lines)
            self.assertIn("Software: make_pictures.py", lines)
            self.assertIn("Date and Time: 2023:01:25 10:00:00", lines)

    def test_files_without_exif_data_have_no_metadata(self):
        for name in ("pattern.jpg", "pattern.png", "fake.jpg"):
            self.assertEqual(self.answers[(name, "metadata0")], "None", name)

    def test_a_file_that_only_looks_like_a_picture_gives_none(self):
        self.assertEqual(self.answers.get(("fake.jpg", "0,0,0")), "None")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
