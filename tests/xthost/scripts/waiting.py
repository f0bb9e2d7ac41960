"""Says that it waits, then waits in XT_Prepare for SIGINT (at most a
minute): a run to end with a signal."""
import signal
import time

import xwf
from unused_entry_points import *  # the entry points this script leaves alone

interrupted = False


def on_interrupt(number, frame):
    global interrupted
    interrupted = True


def XT_Prepare(volume, evidence, operation, reserved):
    signal.signal(signal.SIGINT, on_interrupt)
    xwf.OutputMessage("waiting", 0)
    deadline = time.monotonic() + 60
    while not interrupted and time.monotonic() < deadline:
        time.sleep(0.05)
    return 0
