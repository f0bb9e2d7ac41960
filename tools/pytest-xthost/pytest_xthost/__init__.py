"""Test Quillon scripts with pytest: the `xthost` fixture runs xthost with
scripts and options over an image and gives its results file as objects;
`make_image` (and the functions of `pytest_xthost.images`) makes small FAT,
Ext4 and NTFS images from a folder of files, without root."""
from pytest_xthost.images import ext4_image, fat_image, ntfs_image, write_files
from pytest_xthost.results import (Comment, CreatedItem, Event, Exit, FailedStatements, Hash, ItemPath,
                                   OutputLine, ReportTable, Results, Script, TypeSet, Volume)
from pytest_xthost.runner import Runner, XthostError, find_xthost

__all__ = [
    "Comment", "CreatedItem", "Event", "Exit", "FailedStatements", "Hash", "ItemPath", "OutputLine",
    "ReportTable", "Results", "Runner", "Script", "TypeSet", "Volume", "XthostError", "ext4_image",
    "fat_image", "find_xthost", "ntfs_image", "write_files",
]
