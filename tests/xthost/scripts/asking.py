"""Asks the examiner twice after a message line that is still open: for a
name with a preset, and for a number."""
import xwf
from unused_entry_points import *  # the entry points this script leaves alone


def XT_Init(version, flags, window, license):
    xwf.OutputMessage("a message line before the dialog", 0)
    name = xwf.GetUserInput("Name?", 0, "Ann")
    count = xwf.GetUserInput("How many?", 1)
    xwf.OutputMessage("answers: %r %r" % (name, count), 0)
