"""Says that it waits, then waits in XT_Prepare for SIGINT (at most a
minute): a run to end with a signal."""
import signal
import time

import xwf

interrupted = False


def on_interrupt(number, frame):
    global interrupted
    interrupted = True


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    signal.signal(signal.SIGINT, on_interrupt)
    xwf.OutputMessage("waiting", 0)
    deadline = time.monotonic() + 60
    while not interrupted and time.monotonic() < deadline:
        time.sleep(0.05)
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
