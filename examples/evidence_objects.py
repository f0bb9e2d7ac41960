"""Evidence objects: run directly, lists the case's evidence objects with
their number, title and size, opens each to count the items of its volume
snapshot, and names the case and its examiner.

Run:  xthost --script examples/evidence_objects.py --op run --case-title TITLE --examiner NAME IMAGE
"""
import xwf

RUN_DIRECTLY = 0
# Properties of GetEvObjProp and GetCaseProp.
NUMBER, TITLE, SIZE = 0, 6, 16
CASE_TITLE, EXAMINER = 1, 3


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def case_text(prop):
    length, text = xwf.GetCaseProp(prop)
    return text if length >= 0 else "(none)"


def XT_Prepare(volume, evidence, operation, reserved):
    if operation != RUN_DIRECTLY:
        return
    xwf.OutputMessage("case %s, examiner %s" % (case_text(CASE_TITLE), case_text(EXAMINER)), 0)
    count = 0
    handle = xwf.GetFirstEvObj()
    while handle:
        count += 1
        number, _ = xwf.GetEvObjProp(handle, NUMBER)
        _, title = xwf.GetEvObjProp(handle, TITLE)
        size, _ = xwf.GetEvObjProp(handle, SIZE)
        opened = xwf.OpenEvObj(handle)
        items = "%d items" % xwf.GetItemCount(opened) if opened else "cannot be opened"
        xwf.OutputMessage("evidence object %d: %s, %d bytes, %s" % (number, title, size, items), 0)
        if opened:
            xwf.CloseEvObj(handle)
        handle = xwf.GetNextEvObj(handle)
    xwf.OutputMessage("%d evidence objects" % count, 0)


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass
