"""Item inventory: every file and directory of each volume, allocated and
deleted, with its ID, size, status and full path.

Run:  xthost --script examples/inventory.py IMAGE
"""
import xwf

STATUS = {0: "", 1: "deleted", 2: "deleted, data overwritten", 3: "moved", 4: "moved, data overwritten"}
DIRECTORY = 0x1


def item_path(item):
    """The item's path from the root, built from its parents."""
    names = []
    while item > 0:
        names.append(xwf.GetItemName(item))
        item = xwf.GetItemParent(item)
    return "/" + "/".join(reversed(names))


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    count = xwf.GetItemCount(volume)
    xwf.OutputMessage("Inventory of %s: %d items" % (xwf.GetVolumeName(volume, 1), count), 0)
    files = folders = deleted = total = 0
    for item in range(count):
        flags, _ = xwf.GetItemInformation(item, 3)
        status, _ = xwf.GetItemInformation(item, 4)
        size = xwf.GetItemSize(item)
        is_folder = flags & DIRECTORY
        if is_folder:
            folders += 1
        else:
            files += 1
            total += max(size, 0)
        if status:
            deleted += 1
        size_text = "<dir>" if is_folder else str(size)
        line = "%4d %9s  %s" % (item, size_text, item_path(item))
        if status:
            line += "  (" + STATUS.get(status, "status %d" % status) + ")"
        xwf.OutputMessage(line, 0)
    xwf.OutputMessage("files: %d (%d bytes), folders: %d, deleted items: %d" % (files, total, folders, deleted), 0)


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass
