"""Says that it works, then polls ShouldStop in XT_Prepare (at most a
minute) and says when the host asks it to stop."""
import time

import xwf
from unused_entry_points import *  # the entry points this script leaves alone


def XT_Prepare(volume, evidence, operation, reserved):
    xwf.OutputMessage("working", 0)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if xwf.ShouldStop():
            xwf.OutputMessage("asked to stop", 0)
            return
        time.sleep(0.05)
    xwf.OutputMessage("never asked to stop", 0)
