"""A script with a fault: one item's call fails with an exception, and a
message names what it found. Runs with --fail-on-error or --fail-on end with
exit code 1."""
import xwf
from unused_entry_points import *  # the entry points this script leaves alone


def XT_Prepare(volume, evidence, operation, reserved):
    xwf.OutputMessage("found 1 suspicious file", 0)
    return 1


def XT_ProcessItemEx(item, handle, reserved):
    if item == 1:
        return 1 // (item - 1)
