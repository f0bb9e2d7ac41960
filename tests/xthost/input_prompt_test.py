#!/usr/bin/env python3
"""XWF_GetUserInput answered at a terminal, through a pseudo-terminal: the
prompt starts a line of its own after an open message line and shows its
preset, an empty answer keeps the preset, and a number prompt asks again
until the answer is a positive number.

    input_prompt_test.py XTHOST SCRIPT IMAGE
"""
import os
import select
import subprocess
import sys
import time

XTHOST, SCRIPT, IMAGE = sys.argv[1:4]


class Terminal:
    """xthost with a pseudo-terminal as its standard input, output and error."""

    def __init__(self, command):
        self.master, slave = os.openpty()
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, start_new_session=True)
        os.close(slave)
        self.seen = b""

    def wait_for(self, text, seconds=60):
        """Reads until `text` has come; fails with what came otherwise."""
        end = time.monotonic() + seconds
        while text not in self.seen:
            left = end - time.monotonic()
            ready, _, _ = select.select([self.master], [], [], max(left, 0))
            if not ready:
                self.process.kill()
                sys.exit("no %r within %d s; the terminal shows:\n%s" % (text, seconds, self.seen.decode(errors="replace")))
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # the terminal's other end was closed
                chunk = b""
            if not chunk:
                sys.exit("xthost ended before %r; the terminal shows:\n%s" % (text, self.seen.decode(errors="replace")))
            self.seen += chunk

    def type(self, line):
        os.write(self.master, line)


terminal = Terminal([XTHOST, "--script", SCRIPT, "--no-summary", "--op", "run", IMAGE])
# The prompt is on the terminal before anything is typed, on a line of its own.
terminal.wait_for(b"asking.py: a message line before the dialog\r\nName? [Ann]: ")
terminal.type(b"\n")
terminal.wait_for(b"How many?: ")
terminal.type(b"ten\n")
terminal.wait_for(b"\"ten\" is not a positive number; an empty line cancels.\r\nHow many?: ")
terminal.type(b"3\n")
terminal.wait_for(b"asking.py: answers: 'Ann' 3\r\n")
code = terminal.process.wait(timeout=60)
if code != 0:
    sys.exit("exit code %d; the terminal shows:\n%s" % (code, terminal.seen.decode(errors="replace")))
print("input_prompt_test: passed")
