"""A script with a fault: one item's call fails with an exception, and a
message names what it found. Runs with --fail-on-error or --fail-on end with
exit code 1."""
import xwf


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    xwf.OutputMessage("found 1 suspicious file", 0)
    return 1


def XT_ProcessItem(item, reserved):
    pass


def XT_ProcessItemEx(item, handle, reserved):
    if item == 1:
        return 1 // (item - 1)


def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass


def XT_About(window, reserved):
    pass
