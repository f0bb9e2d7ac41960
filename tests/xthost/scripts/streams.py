"""Writes to standard output and standard error between messages: xthost
shows each line it captures marked, on a line of its own, in order with the
message lines."""
import os
import sys

import xwf
from unused_entry_points import *  # the entry points this script leaves alone


def XT_Init(version, flags, window, license):
    print("first line on stdout")
    print("second line on stdout")
    xwf.OutputMessage("a message after two stdout lines", 0)
    sys.stderr.write("a line on stderr\n")
    xwf.OutputMessage("a message after a stderr line", 0)
    print("an unfinished stdout line", end="")
    xwf.OutputMessage("a message after an unfinished line", 0)
    xwf.OutputMessage("a message line that others continue, ", 0)
    print("stdout while a message line is open")
    xwf.OutputMessage("continued after it", 1)
    print()
    print("Grüße, 日本")
    sys.stdout.flush()
    os.system("echo from a child process")
    xwf.OutputMessage("a message after a child process", 0)


def XT_Prepare(volume, evidence, operation, reserved):
    # The display hook echoes a result that is not None.
    return 0


def XT_Finalize(volume, evidence, operation, reserved):
    sys.stderr.write("stderr from XT_Finalize, ")
    sys.stderr.write("written in two parts\n")


def XT_Done(reserved):
    print("the last words, without a line end", end="")
