"""Shows help() on a function of xwf, which runs a pager when standard
output is a terminal: under xthost it must not."""
import xwf


def XT_Init(version, flags, window, license):
    help(xwf.Read)


def XT_Prepare(volume, evidence, operation, reserved):
    return 0


def XT_ProcessItem(item, reserved):
    pass


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass


def XT_About(window, reserved):
    pass
