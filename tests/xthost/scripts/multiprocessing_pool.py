"""A process pool as the README advises: the Python of the CPython that
Quillon loaded named with multiprocessing.set_executable (sys.executable is
the host's program, or whatever python3 PATH finds), the spawn start
method, and the workers' function in a module without xwf."""
import multiprocessing
import os
import sys

import xwf
import pool_workers
from unused_entry_points import *  # the entry points this script leaves alone


def XT_Prepare(volume, evidence, operation, reserved):
    if sys.platform == "win32":
        python = os.path.join(sys.base_prefix, "python.exe")
    else:
        python = os.path.join(sys.base_prefix, "bin", "python%d.%d" % sys.version_info[:2])
    multiprocessing.set_executable(python)
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        xwf.OutputMessage("squares from two processes: %r" % pool.map(pool_workers.square, range(6)), 0)
    return 0
