# The host's side of debugging, run inside the X-Tension's interpreter in a
# namespace of its own (never the scripts' __main__, nothing added to
# sys.modules): breakpoint() at a terminal or without one, --pdb's
# post-mortem, --debugpy's listener and --console. Built into xthost as
# text; xthost calls the functions below with the GIL held.
import os
import signal
import sys

# Where the host's own diagnostics go (its standard error, which the
# capture of the X-Tension's output leaves alone).
_host_errors = 2
# The traceback of the last exception that left the frame of an entry
# point's call (--pdb), and its value.
_failure = None
_stopping = False


def _say(text):
    os.write(_host_errors, ("xthost: " + text + "\n").encode("utf-8", "replace"))


def _stop_run():
    # The run stops as by the first Ctrl-C: the current call ends as it
    # will, then XT_Finalize and XT_Done.
    global _stopping
    _stopping = True
    os.kill(os.getpid(), signal.SIGINT)


def _make_pdb(own_terminal):
    import pdb

    class HostPdb(pdb.Pdb):
        # Quitting stops the run instead of failing the statement (and
        # stopping again at the next item): the rest of the call runs on
        # without the debugger.
        def set_quit(self):
            _stop_run()
            self.clear_all_breaks()
            self.set_continue()

        # Continuing without breakpoints takes the debugger's tracer away;
        # --pdb's watch for failures is put back.
        def set_continue(self):
            super().set_continue()
            if not self.breaks and _watching:
                sys.settrace(_watch_calls)

    if own_terminal is None:
        return HostPdb(nosigint=True)
    # The X-Tension's standard output is captured line by line: the
    # debugger talks to the terminal itself, so its prompt shows at once.
    return HostPdb(stdin=own_terminal[0], stdout=own_terminal[1], nosigint=True)


_terminal = None
_watching = False
_host_names = globals()


def _debugger():
    if _terminal is not None:
        # The host's progress bar may hold the terminal's line.
        _terminal[1].write("\r\x1b[K")
    return _make_pdb(_terminal)


def _breakpoint_at_terminal(*args, **kws):
    if _stopping:
        return
    caller = sys._getframe().f_back
    # --pdb's watch asked for no line events in the entry point's frame.
    frame = caller
    while frame is not None:
        frame.f_trace_lines = True
        frame = frame.f_back
    _debugger().set_trace(caller)


_skipped_said = False


def _breakpoint_skipped(*args, **kws):
    global _skipped_said
    if _skipped_said:
        return
    _skipped_said = True
    caller = sys._getframe(1)
    _say(
        "warning: breakpoint() at %s:%d skipped: standard input is not a terminal "
        "(said once per run; every breakpoint() of the run is skipped)"
        % (os.path.basename(caller.f_code.co_filename), caller.f_lineno)
    )


def _watch_calls(frame, event, arg):
    # An entry point's call has no Python frame below it: a script's XT_
    # function called directly, or the statement that calls it or imports
    # the script. The host's own code, and what C code calls on its own (a
    # codec, an exception's __str__), are no entry point.
    global _failure
    if frame.f_back is not None or frame.f_globals is _host_names:
        return None
    code = frame.f_code
    if not code.co_name.startswith("XT_") and code.co_filename != "<string>":
        return None
    _failure = None
    frame.f_trace_lines = False
    return _watch_outermost


def _watch_outermost(frame, event, arg):
    global _failure
    if event == "exception":
        _failure = (arg[1], arg[2])
    elif event == "return" and arg is not None:
        _failure = None
    return _watch_outermost


def setup(host_errors, stdin_is_terminal, pdb_given, captured, debugpy_address):
    """Called once, as the first listed script is about to be imported."""
    global _host_errors, _terminal, _watching
    _host_errors = host_errors
    if debugpy_address is not None:
        # debugpy answers breakpoint() itself.
        _listen_debugpy(*debugpy_address)
        return
    # A breakpoint hook that the examiner chose stays theirs.
    own_hook = not os.environ.get("PYTHONBREAKPOINT")
    if not stdin_is_terminal:
        if own_hook:
            sys.breakpointhook = _breakpoint_skipped
        return
    if captured:
        _terminal = (
            os.fdopen(os.dup(0), "r", encoding="utf-8", errors="replace"),
            os.fdopen(os.dup(host_errors), "w", encoding="utf-8", errors="replace", buffering=1),
        )
    if own_hook:
        sys.breakpointhook = _breakpoint_at_terminal
    if pdb_given:
        _watching = True
        sys.settrace(_watch_calls)


def post_mortem(message):
    """--pdb: the statement of `message` failed; debugs the frame that raised."""
    global _failure
    failure, _failure = _failure, None
    if _stopping or failure is None:
        return
    value, traceback = failure
    # A failure outside any frame (no such entry point) has nothing to debug.
    if not message.endswith(str(value)):
        return
    import traceback as tracebacks

    sys.stderr.write("".join(tracebacks.format_exception_only(type(value), value)))
    debugger = _debugger()
    debugger.reset()
    debugger.interaction(None, traceback)
    if _watching and not _stopping:
        sys.settrace(_watch_calls)


def interpreter_executable():
    """The program of the CPython that runs here (not the host's own)."""
    version = "%d.%d" % sys.version_info[:2]
    if os.name == "nt":
        return os.path.join(sys.base_exec_prefix, "python.exe")
    return os.path.join(sys.base_exec_prefix, "bin", "python" + version)


def _listen_debugpy(host, port):
    import debugpy

    debugpy.configure(python=interpreter_executable())
    debugpy.listen((host, port))
    _say("debugpy listens on %s:%d; waiting for the editor to attach" % (host, port))
    debugpy.wait_for_client()


def console(volume, evidence):
    """--console: an interactive console over the volume just prepared."""
    import code

    import xwf

    def item_ids():
        """The item IDs of the volume's snapshot, in order."""
        return range(xwf.GetItemCount(volume))

    names = {
        "xwf": xwf,
        "volume": volume,
        "evidence": evidence,
        "item_ids": item_ids,
        "__name__": "__console__",
        "__doc__": None,
    }
    try:
        import readline
        import rlcompleter

        readline.set_completer(rlcompleter.Completer(names).complete)
        readline.parse_and_bind("tab: complete")
    except ImportError:
        pass
    banner = (
        "xthost console over %s\n"
        "  xwf        the module, live\n"
        "  volume     the volume's handle (XT_Prepare's hVolume)\n"
        "  evidence   the evidence object's handle\n"
        "  item_ids() the item IDs of the volume's snapshot\n"
        "Ctrl-D (or exit()) leaves; the run then ends (XT_Finalize, XT_Done)."
        % xwf.GetVolumeName(volume, 1)
    )
    try:
        code.interact(banner=banner, local=names, exitmsg="")
    except SystemExit:
        pass
