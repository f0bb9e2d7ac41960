"""Takes its time over every item and search hit, so that a run can be
stopped midway: says which item or hit it is at, whether the host asked it to stop before an item
(it never should), and what ShouldStop says when the run ends. With
SLOW_FINALIZE set, XT_Finalize waits (at most a minute), for a second
Ctrl-C to end the process."""
import os
import time

import xwf
from unused_entry_points import *  # the entry points this script leaves alone


def XT_ProcessItemEx(item, handle, reserved):
    if xwf.ShouldStop():
        xwf.OutputMessage("item %d called after the stop" % item, 0)
    xwf.OutputMessage("item %d" % item, 0)
    time.sleep(0.2)


def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    if xwf.ShouldStop():
        xwf.OutputMessage("hit in item %d called after the stop" % item, 0)
    xwf.OutputMessage("hit in item %d" % item, 0)
    time.sleep(0.2)


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.OutputMessage("finalize: ShouldStop %s" % bool(xwf.ShouldStop()), 0)
    if os.environ.get("SLOW_FINALIZE"):
        xwf.OutputMessage("finalizing", 0)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            time.sleep(0.05)


def XT_Done(reserved):
    xwf.OutputMessage("done", 0)
