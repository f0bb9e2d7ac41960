"""xthost run on a pseudo-terminal, as an examiner runs it: standard input,
output and error are the terminal; what it writes is read as it comes, and
what is typed is sent. Every wait is bounded."""
import os
import re
import select
import signal
import subprocess
import time

# Escape sequences of the terminal (readline's bracketed paste, colours).
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b[=>]|\r")


class TerminalSession:
    def __init__(self, arguments, cwd=None, env=None):
        self.master, slave = os.openpty()
        # The examiner's own breakpoint hook only when the test gives one.
        environment = dict(os.environ if env is None else env)
        if env is None:
            environment.pop("PYTHONBREAKPOINT", None)
        environment["TERM"] = "dumb"
        self.process = subprocess.Popen(arguments, stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                                        env=environment, start_new_session=True)
        os.close(slave)
        self.raw = b""
        self.seen = 0  # how much of the text expect() has consumed

    def text(self):
        return ESCAPES.sub(b"", self.raw).decode("utf-8", "replace")

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:  # every writer has gone
            return False
        if not data:
            return False
        self.raw += data
        return True

    def expect(self, pattern, timeout=30):
        """Waits for `pattern` (a regular expression) in what follows the last
        match, without sending anything; the match."""
        deadline = time.monotonic() + timeout
        while True:
            found = re.compile(pattern).search(self.text(), self.seen)
            if found:
                self.seen = found.end()
                return found
            left = deadline - time.monotonic()
            if left <= 0 or not self._read(min(left, 0.5)) and self.process.poll() is not None:
                raise AssertionError("%r did not come within %ss; the terminal showed:\n%s"
                                     % (pattern, timeout, self.text()))

    def send(self, text):
        os.write(self.master, text.encode())

    def finish(self, timeout=60):
        """Reads to the end of the run; its exit code."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                self.kill()
                raise AssertionError("the run did not end within %ss; the terminal showed:\n%s"
                                     % (timeout, self.text()))
            self._read(0.2)
        # What is left in the terminal after the exit.
        while select.select([self.master], [], [], 0.2)[0] and self._read(0):
            pass
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def close(self):
        self.kill()
        os.close(self.master)
