"""A script with a typo in a function name: every item's call fails the
same way, and ShouldStop tells XT_Finalize whether the host stopped the run."""
import xwf
from unused_entry_points import *  # the entry points this script leaves alone


def XT_ProcessItemEx(item, handle, reserved):
    xwf.OutputMessage(xwf.GetItemNam(item), 0)


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.OutputMessage("finalize: ShouldStop %s" % bool(xwf.ShouldStop()), 0)


def XT_Done(reserved):
    xwf.OutputMessage("done", 0)
