"""Keyword tagging: reads every file, puts those that mention a keyword into
a report table and comments them, then lists what was tagged.

Run:  xthost --script examples/tagging.py IMAGE
"""
import xwf

KEYWORDS = {"password": "Credentials", "hunter2": "Credentials", "midnight": "Meetings"}
LIMIT = 1 << 20  # bytes read of each file

tagged: list[int] = []


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    del tagged[:]


def XT_ProcessItemEx(item, handle, reserved):
    size = xwf.GetItemSize(item)
    if size <= 0 or handle == 0:
        return
    data = bytes(xwf.Read(handle, 0, min(size, LIMIT))).lower()
    # Text stored as UTF-16LE counts too.
    text = data + data.replace(b"\x00", b"")
    found = [word for word in sorted(KEYWORDS) if word.encode() in text]
    for word in found:
        xwf.AddToReportTable(item, KEYWORDS[word], 0)
    if found:
        xwf.AddComment(item, "mentions " + ", ".join(found), 1)
        tagged.append(item)


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    for item in tagged:
        xwf.OutputMessage("%s [%s]: %s" % (xwf.GetItemName(item), xwf.GetReportTableAssocs(item),
                                           xwf.GetComment(item)), 0)
    xwf.OutputMessage("%d files tagged" % len(tagged), 0)


def XT_Done(reserved):
    pass
