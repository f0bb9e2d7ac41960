"""Ends the process itself, as os._exit(0) does, in the entry point that
XTHOST_TEST_END_IN names ("XT_ProcessItemEx 6": for item 6 only)."""
import os

from unused_entry_points import *  # the entry points this script leaves alone

_where = os.environ.get("XTHOST_TEST_END_IN", "").split()


def _end_in(entry_point, item=None):
    if _where and _where[0] == entry_point and (len(_where) == 1 or str(item) == _where[1]):
        os._exit(0)


def XT_Init(version, flags, window, license):
    _end_in("XT_Init")


def XT_Prepare(volume, evidence, operation, reserved):
    _end_in("XT_Prepare")
    return 1


def XT_ProcessItemEx(item, handle, reserved):
    _end_in("XT_ProcessItemEx", item)


def XT_Done(reserved):
    _end_in("XT_Done")
