"""A Python console over the evidence, inside X-Ways Forensics: at the end of
each volume (XT_Finalize) a console window opens with the names that
`xthost --console` gives: xwf, volume, evidence and item_ids(). Closing the
console (Ctrl-Z then Enter on Windows, Ctrl-D elsewhere, or exit()) lets the
run end as usual.

Run the X-Tension with this script listed, e.g. from the directory
browser's context menu (Run X-Tensions, refine volume snapshot). The host
waits while the console is open.
"""
import code
import os
import sys

import xwf


def console_names(volume, evidence):
    """The names of the console: the same as `xthost --console`."""

    def item_ids():
        """The item IDs of the volume's snapshot, in order."""
        return range(xwf.GetItemCount(volume))

    return {"xwf": xwf, "volume": volume, "evidence": evidence, "item_ids": item_ids,
            "__name__": "__console__", "__doc__": None}


def open_console_streams():
    """Standard input, output and error on the console window that
    AllocConsole opened (Windows names it CONIN$ and CONOUT$); elsewhere the
    standard streams are already the terminal's."""
    if os.name != "nt":
        return
    sys.stdin = open("CONIN$", "r")
    sys.stdout = open("CONOUT$", "w", buffering=1)
    sys.stderr = open("CONOUT$", "w", buffering=1)


def interact(volume, evidence):
    names = console_names(volume, evidence)
    banner = ("Console over %s: xwf, volume, evidence, item_ids(); Ctrl-Z then Enter (Ctrl-D elsewhere) "
              "or exit() leaves" % xwf.GetVolumeName(volume, 1))
    try:
        code.interact(banner=banner, local=names, exitmsg="")
    except SystemExit:
        pass


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    pass


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.AllocConsole()
    open_console_streams()
    interact(volume, evidence)


def XT_Done(reserved):
    pass
