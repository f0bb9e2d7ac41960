"""Passes each item's ID to Read where its handle belongs, as an entropy
script once did, and continues message lines with flag 0x01: xthost says
once, naming the script's line, that the value is not an open handle, and
joins each continued line without a second prefix."""
import xwf
from unused_entry_points import *  # the entry points this script leaves alone

reads = {"items": 0, "zeros": 0}


def XT_ProcessItemEx(item, handle, reserved):
    data = xwf.Read(item, 0, 16)
    reads["items"] += 1
    if not any(data):
        reads["zeros"] += 1


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.OutputMessage("%d items read, " % reads["items"], 0)
    xwf.OutputMessage("%d of them as zeros" % reads["zeros"], 1)
    xwf.OutputMessage(", said once on standard error", 1)
