"""debugpy inside X-Ways Forensics, for scripts to import.

In X-Ways the Python that Quillon loaded runs inside the examiner's
application: sys.executable is xwforensics64.exe, and debugpy.listen() would
start the application again as its adapter. listen() below first points
debugpy at the python.exe of the CPython that runs here. X-Ways calls the
entry points from threads that Python did not start: each entry point calls
debug_this_thread() first, or breakpoints in it are not hit.

    import debugpy_attach

    def XT_Init(version, flags, window, license):
        debugpy_attach.listen(5678)          # waits for the editor

    def XT_ProcessItemEx(item, handle, reserved):
        debugpy_attach.debug_this_thread()
        ...

Keep this file beside the script (Quillon puts each script's folder on the
module search path); debugpy is installed into that CPython with
`python.exe -m pip install debugpy`.
"""
import os
import sys

import debugpy  # type: ignore[import]  # debugpy ships no type information


def interpreter_executable():
    """The program of the CPython that runs here, not the host's own."""
    if os.name == "nt":
        return os.path.join(sys.base_exec_prefix, "python.exe")
    return os.path.join(sys.base_exec_prefix, "bin", "python%d.%d" % sys.version_info[:2])


def listen(port, host="127.0.0.1", wait=True):
    """Starts debugpy's listener once, and by default waits for the editor
    to attach. Later calls (the next run of the X-Tension, in the same
    interpreter) do nothing."""
    if getattr(listen, "address", None) is None:
        debugpy.configure(python=interpreter_executable())
        listen.address = debugpy.listen((host, port))  # type: ignore[attr-defined]
    if wait and not debugpy.is_client_connected():
        debugpy.wait_for_client()


def debug_this_thread():
    """Lets the debugger see the calling thread (a thread the host created)."""
    if debugpy.is_client_connected():
        debugpy.debug_this_thread()
