"""A misspelt entry point (so the run calls one the script lacks) and a
failing statement."""
import xwf


def XT_ProcessItemsEx(item, handle, reserved):
    pass


def XT_Init(version, flags, window, license):
    return 1


def XT_Prepare(volume, evidence, operation, reserved):
    return 0x01


def XT_ProcessItem(item, reserved):
    pass


def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.GetItemNam(0)


def XT_Done(reserved):
    pass


def XT_About(window, reserved):
    pass
