"""Puts every file whose first 64 KiB mention a password into the report
table "Passwords", with a comment naming the word, and says how many."""
import xwf

WORDS = (b"password", b"passwort", b"mot de passe")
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
    data = bytes(xwf.Read(handle, 0, 65536)).lower()
    words = [word.decode() for word in WORDS if word in data]
    if words:
        found.append(item)
        xwf.AddToReportTable(item, "Passwords", 0)
        xwf.AddComment(item, "mentions " + ", ".join(words), 0)
    return 0


def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.OutputMessage("%d file(s) mention a password" % len(found), 0)


def XT_Done(reserved):
    pass


def XT_About(window, reserved):
    xwf.OutputMessage(__doc__.replace("\n", " "), 0)
