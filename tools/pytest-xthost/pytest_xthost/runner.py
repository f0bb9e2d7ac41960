"""Runs xthost with scripts and options over an image and reads the results
file it writes."""
from __future__ import annotations

import os
import shutil
import subprocess
from pathlib import Path
from typing import Iterable, Mapping, Optional, Sequence, Union

from pytest_xthost.results import Results

PathLike = Union[str, os.PathLike]


class XthostError(Exception):
    """xthost could not be found, or a run wrote no results file (a command
    line it refused before it began)."""


def find_xthost(given: Optional[PathLike] = None) -> Path:
    """The xthost executable: `given`, else $XTHOST, else `xthost` on PATH."""
    candidate = given or os.environ.get("XTHOST") or shutil.which("xthost")
    if not candidate:
        raise XthostError("xthost not found: give --xthost PATH (or set XTHOST, or put xthost on PATH)")
    path = Path(candidate)
    if not (path.is_file() and os.access(path, os.X_OK)):
        raise XthostError("xthost not found: %s is no executable file" % path)
    return path.resolve()


class Runner:
    """Runs xthost; each run's results file goes into `folder`."""

    def __init__(self, xthost: PathLike, folder: PathLike, timeout: float = 600):
        self.xthost = Path(xthost)
        self.folder = Path(folder)
        self.timeout = timeout
        self._runs = 0

    def run(self, image: Union[PathLike, Sequence[PathLike]], scripts: Iterable[PathLike] = (),
            options: Iterable[str] = (), *, cwd: Optional[PathLike] = None,
            env: Optional[Mapping[str, str]] = None) -> Results:
        """Runs `xthost --results FILE --script SCRIPT... OPTION... IMAGE`
        (IMAGE may be a list: the segments of a split image) and returns the
        results. A run that failed is returned too: see `Results.exit`."""
        self._runs += 1
        results = self.folder / ("results-%d.json" % self._runs)
        images = [image] if isinstance(image, (str, os.PathLike)) else list(image)
        command = [str(self.xthost), "--results", str(results)]
        for script in scripts:
            command += ["--script", str(script)]
        command += [str(option) for option in options]
        command += [str(one) for one in images]
        return self._run(command, results, cwd, env)

    def about(self, scripts: Iterable[PathLike], run_folder: PathLike, options: Iterable[str] = ()) -> Results:
        """`xthost --about --select SCRIPT...` in the run folder (kept)."""
        self._runs += 1
        results = self.folder / ("results-%d.json" % self._runs)
        command = [str(self.xthost), "--results", str(results), "--run-folder", str(run_folder),
                   *[str(option) for option in options], "--about", "--select", *[str(s) for s in scripts]]
        return self._run(command, results, None, None)

    def _run(self, command, results: Path, cwd, env) -> Results:
        environment = dict(os.environ)
        environment.update(env or {})
        done = subprocess.run(command, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=self.timeout)
        stdout = done.stdout.decode("utf-8", "replace")
        stderr = done.stderr.decode("utf-8", "replace")
        if not results.exists():
            raise XthostError("xthost wrote no results file (exit code %d): %s\n%s" % (
                done.returncode, " ".join(command), stderr.strip()))
        return Results.from_json(results.read_bytes().decode("utf-8"), returncode=done.returncode,
                                 stdout=stdout, stderr=stderr, command=command)
