"""Leaves one of everything the results file records on the files that
mention a password: a comment, a report table, the tag, a type, a hash, an
event; and creates one item."""
import xwf

TAGGED = 0x20
found = []


def XT_Init(version, flags, window, license):
    return 1


def XT_Prepare(volume, evidence, operation, reserved):
    del found[:]
    return 0x01


def XT_ProcessItem(item, reserved):
    pass


def XT_ProcessItemEx(item, handle, reserved):
    if not handle:
        return 0
    data = bytes(xwf.Read(handle, 0, 4096))
    if b"password" not in data:
        return 0
    found.append(item)
    xwf.AddComment(item, "mentions a password", 0)
    xwf.AddToReportTable(item, "Passwords", 0)
    xwf.SetItemInformation(item, 64, TAGGED)
    xwf.SetItemType(item, "Password note", 3)
    xwf.GetHashValue(item, 1)
    xwf.OutputMessage("password in %s" % xwf.GetItemName(item), 0)
    return 0


def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    created = xwf.CreateItem("found passwords", 0)
    xwf.AddEvent(evidence, 0, 133590000000000000, found[0] if found else -1, -1, "passwords: %d" % len(found))
    xwf.OutputMessage("%d file(s), created item %d" % (len(found), created), 0)


def XT_Done(reserved):
    pass


def XT_About(window, reserved):
    pass
