#!/usr/bin/env python3
"""An editor attached to a script running in xthost through debugpy: a
minimal client of the Debug Adapter Protocol (a socket, JSON with a
Content-Length header) connects to `xthost --debugpy`, sets a breakpoint in
the script, sees the stop with the item ID among the frame's locals, and
lets the run go on to its end. Every wait is bounded.

    debugpy_attach_test.py XTHOST IMAGE
"""
import json
import os
import queue
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

XTHOST, IMAGE = sys.argv[1:3]
TIMEOUT = 60

SCRIPT = '''def XT_Init(version, flags, window, reserved):
    pass

def XT_Prepare(volume, evidence, operation, reserved):
    pass

def XT_ProcessItemEx(item, handle, reserved):
    name = "item %d" % item

def XT_Finalize(volume, evidence, operation, reserved):
    pass

def XT_Done(reserved):
    print("XT_Done ran")
'''
BREAKPOINT_LINE = 8  # name = ...


class DapClient:
    """Requests and their responses, and the adapter's events, over a socket."""

    def __init__(self, address):
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                self.socket = socket.create_connection(address, timeout=5)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.socket.settimeout(None)
        self.sequence = 0
        self.messages = queue.Queue()
        self.pending = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        stream = self.socket.makefile("rb")
        try:
            while True:
                length = None
                while True:
                    header = stream.readline()
                    if not header:
                        return
                    header = header.strip()
                    if not header:
                        break
                    name, _, value = header.partition(b":")
                    if name.lower() == b"content-length":
                        length = int(value)
                self.messages.put(json.loads(stream.read(length)))
        except (OSError, ValueError):
            return
        finally:
            self.messages.put(None)

    def send(self, command, **arguments):
        self.sequence += 1
        body = json.dumps({"seq": self.sequence, "type": "request", "command": command,
                           "arguments": arguments}).encode()
        self.socket.sendall(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        return self.sequence

    def wait(self, matches, what):
        for index, message in enumerate(self.pending):
            if matches(message):
                return self.pending.pop(index)
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                message = self.messages.get(timeout=max(deadline - time.monotonic(), 0.01))
            except queue.Empty:
                raise AssertionError("no %s within %ss" % (what, TIMEOUT))
            if message is None:
                raise AssertionError("the adapter closed the connection before %s" % what)
            if matches(message):
                return message
            self.pending.append(message)

    def response(self, sequence):
        message = self.wait(lambda m: m.get("type") == "response" and m.get("request_seq") == sequence,
                            "the response to request %d" % sequence)
        if not message.get("success"):
            raise AssertionError("request failed: %r" % message)
        return message.get("body", {})

    def request(self, command, **arguments):
        return self.response(self.send(command, **arguments))

    def event(self, name):
        return self.wait(lambda m: m.get("type") == "event" and m.get("event") == name, "the %s event" % name)

    def close(self):
        self.socket.close()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "x_ways",
                      "debugpy_attach.py")


class DebugpyAttach(unittest.TestCase):
    def setUp(self):
        try:
            import debugpy  # noqa: F401
        except ImportError:
            self.skipTest("debugpy is not installed (Debian's python3-debugpy)")
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def run_attached(self, script_source, options, line=BREAKPOINT_LINE):
        """Runs the script, attaches, stops at the breakpoint for the first item and
        checks the frame; the run's standard output and error."""
        script = os.path.join(self.folder.name, "attached.py")
        with open(script, "w") as file:
            file.write(script_source)
        errors = open(os.path.join(self.folder.name, "stderr"), "w+")
        output = open(os.path.join(self.folder.name, "stdout"), "w+")
        self.addCleanup(errors.close)
        self.addCleanup(output.close)
        run = subprocess.Popen([XTHOST, "--script", script, *options, IMAGE], stdin=subprocess.DEVNULL,
                               stdout=output, stderr=errors, start_new_session=True)
        self.addCleanup(lambda: run.poll() is None and (run.kill(), run.wait()))

        client = DapClient(("127.0.0.1", self.port))
        self.addCleanup(client.close)
        client.request("initialize", clientID="xthost-test", adapterID="debugpy", pathFormat="path",
                       linesStartAt1=True, columnsStartAt1=True)
        attach = client.send("attach", justMyCode=True)
        client.event("initialized")
        set_ = client.request("setBreakpoints", source={"path": script},
                              breakpoints=[{"line": line}])
        self.assertTrue(set_["breakpoints"][0]["verified"], set_)
        client.request("configurationDone")
        client.response(attach)

        stopped = client.event("stopped")["body"]
        self.assertEqual(stopped["reason"], "breakpoint")
        frames = client.request("stackTrace", threadId=stopped["threadId"])["stackFrames"]
        self.assertEqual((frames[0]["name"], frames[0]["line"]), ("XT_ProcessItemEx", line))
        self.assertEqual(os.path.realpath(frames[0]["source"]["path"]), os.path.realpath(script))
        scopes = client.request("scopes", frameId=frames[0]["id"])["scopes"]
        local_scope = next(scope for scope in scopes if scope["name"] == "Locals")
        variables = client.request("variables", variablesReference=local_scope["variablesReference"])["variables"]
        values = {variable["name"]: variable["value"] for variable in variables}
        # The first item passed to the script (0, the root folder, is not).
        self.assertRegex(values.get("item", ""), r"^[1-9][0-9]*$", values)
        self.assertNotIn("name", values)  # stopped before the line's assignment ran

        # The breakpoint goes, and the run goes on to its end.
        client.request("setBreakpoints", source={"path": script}, breakpoints=[])
        client.request("continue", threadId=stopped["threadId"])
        self.assertEqual(run.wait(timeout=TIMEOUT), 0)
        output.seek(0)
        errors.seek(0)
        return output.read(), errors.read()

    def test_xthost_debugpy(self):
        self.port = free_port()
        output, errors = self.run_attached(SCRIPT, ["--debugpy", "127.0.0.1:%d" % self.port])
        self.assertIn("xthost: debugpy listens on 127.0.0.1:%d; waiting for the editor to attach" % self.port,
                      errors)
        self.assertIn("[stdout] XT_Done ran", output)
        self.assertNotIn("Failed to execute", output)

    def test_the_helper_for_x_ways(self):
        # The recipe's helper beside the script, as the docs place it; the
        # script listens in its XT_Init and lets the calling thread be seen.
        shutil.copy(HELPER, self.folder.name)
        self.port = free_port()
        helped = SCRIPT.replace(
            "def XT_Init(version, flags, window, reserved):\n    pass\n",
            "def XT_Init(version, flags, window, reserved):\n"
            "    debugpy_attach.listen(%d); debugpy_attach.debug_this_thread()\n" % self.port)
        helped = "import debugpy_attach\n" + helped.replace(
            "    name = ", "    debugpy_attach.debug_this_thread(); name = ")
        output, errors = self.run_attached(helped, [], BREAKPOINT_LINE + 1)
        self.assertIn("[stdout] XT_Done ran", output)
        self.assertNotIn("Failed to execute", output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
