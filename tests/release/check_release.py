#!/usr/bin/python3
"""The release package as an examiner gets it: tools/make-release makes it
from the build folder, the same tree gives the same zip, the signing hook
signs SHA256SUMS, every file is listed in SHA256SUMS with its hash, and the
unpacked Quillon.dll runs an example script with the embeddable package
unpacked beside it.

check_release.py --make-release TOOL --build FOLDER --version VERSION
                 --wine-run TOOL --host EXE --example NAME --expected FILE
                 [--python FOLDER --python-version X.Y --make-embeddable TOOL]

Without --python only the start without CPython is checked: the unpacked
DLL reports that it found none beside itself.
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

# The files every package holds (examples/ and licences/ are checked apart).
REQUIRED = ["Quillon.dll", "INSTALL.txt", "SHA256SUMS", "stubs/xwf.pyi", "docs/xwf.md"]


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def make_release(options, output, sign=None):
    environment = dict(os.environ)
    environment.pop("QUILLON_RELEASE_SIGN", None)
    if sign is not None:
        environment["QUILLON_RELEASE_SIGN"] = sign
    made = subprocess.run([options.make_release, options.build, str(output)], env=environment,
                          stdout=subprocess.PIPE, text=True, check=True)
    package = Path(made.stdout.strip())
    expected = output / f"quillon-{options.version}-windows-x64.zip"
    if package != expected:
        raise SystemExit(f"make-release made {package}, expected {expected}")
    return package


def check_checksums(folder, names):
    """SHA256SUMS lists every other file once, with its hash."""
    listed = {}
    for line in (folder / "SHA256SUMS").read_text().splitlines():
        digest, separator, name = line.partition("  ")
        if not separator or name in listed:
            raise SystemExit(f"SHA256SUMS: malformed or repeated line {line!r}")
        listed[name] = digest
    unlisted = set(names) - {"SHA256SUMS", "SHA256SUMS.sig"}
    if set(listed) != unlisted:
        raise SystemExit(f"SHA256SUMS lists {sorted(listed)}, the package holds {sorted(unlisted)}")
    for name, digest in listed.items():
        if hashlib.sha256((folder / name).read_bytes()).hexdigest() != digest:
            raise SystemExit(f"SHA256SUMS: {name} does not match")


def unpack(package, destination, version):
    """Unpacks as an examiner does; gives the package's folder and its file names."""
    top = f"quillon-{version}-windows-x64"
    with zipfile.ZipFile(package) as archive:
        names = archive.namelist()
        if names != sorted(names):
            raise SystemExit("the zip's entries are not sorted")
        outside = [name for name in names if not name.startswith(top + "/")]
        if outside:
            raise SystemExit(f"entries outside {top}/: {outside}")
        archive.extractall(destination)
    files = [name[len(top) + 1:] for name in names]
    missing = [name for name in REQUIRED if name not in files]
    if missing:
        raise SystemExit(f"the package lacks {missing}")
    if not any(name.startswith("examples/") for name in files):
        raise SystemExit("the package holds no examples")
    if not any(name.startswith("licences/") and name.endswith(".copyright") for name in files):
        raise SystemExit("the package holds no licence notices")
    return destination / top, files


def run_host(options, host_folder, package_folder):
    """The host from its own folder, with Python.cfg listing the unpacked
    example as About stores it; its output is piped, as Wine needs."""
    example = package_folder / "examples" / options.example
    entry = windows_path(example) + "\0\0"
    (host_folder / "Python.cfg").write_bytes(entry.encode("utf-16-le"))
    environment = dict(os.environ)
    environment.pop("WINEPATH", None)
    ran = subprocess.run([options.wine_run, str(host_folder / Path(options.host).name),
                          windows_path(package_folder / "Quillon.dll")],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
    return ran.returncode, ran.stdout.decode("utf-8", "replace").replace("\r\n", "\n"), ran.stderr.decode(
        "utf-8", "replace")


def main():
    parser = argparse.ArgumentParser()
    for name in ("make-release", "build", "version", "wine-run", "host", "example", "expected"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--python")
    parser.add_argument("--python-version")
    parser.add_argument("--make-embeddable")
    options = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="quillon-release-") as temporary:
        work = Path(temporary)
        package = make_release(options, work / "first")
        again = make_release(options, work / "again")
        if package.read_bytes() != again.read_bytes():
            raise SystemExit("the same tree gave two different zips")
        sidecar = (work / "first" / f"{package.name}.sha256").read_text().split()
        if sidecar != [hashlib.sha256(package.read_bytes()).hexdigest(), package.name]:
            raise SystemExit(f"{package.name}.sha256 does not match the zip")

        # The hook gets SHA256SUMS on its standard input; its output is the signature.
        signed = make_release(options, work / "signed", sign="sha256sum")
        signed_folder, signed_files = unpack(signed, work / "signed-unpacked", options.version)
        expected_signature = hashlib.sha256((signed_folder / "SHA256SUMS").read_bytes()).hexdigest()
        if "SHA256SUMS.sig" not in signed_files or \
                (signed_folder / "SHA256SUMS.sig").read_text().split() != [expected_signature, "-"]:
            raise SystemExit("the signing hook's output is not SHA256SUMS.sig")
        check_checksums(signed_folder, signed_files)

        folder, files = unpack(package, work / "examiner", options.version)
        if "SHA256SUMS.sig" in files:
            raise SystemExit("signed without a signing command")
        check_checksums(folder, files)
        built = json.loads(Path(options.build, "quillon-release.json").read_text())["dll"]
        if (folder / "Quillon.dll").read_bytes() != Path(built).read_bytes():
            raise SystemExit("the package's Quillon.dll is not the build's")
        print(f"{package.name}: {package.stat().st_size} bytes, {len(files)} files")

        # X-Ways Forensics in a folder of its own; Quillon.dll wherever the
        # package was unpacked.
        host_folder = work / "X-Ways"
        host_folder.mkdir()
        shutil.copy2(options.host, host_folder)

        # Nothing beside the DLL yet: the unpacked DLL is the one that runs,
        # and it looks beside itself.
        code, output, errors = run_host(options, host_folder, folder)
        wanted = f"beside Quillon.dll ({windows_path(folder)}\\python*)"
        if code != 1 or "no usable CPython" not in output or wanted not in output:
            raise SystemExit(f"without CPython (exit {code}), expected a report naming {wanted}:\n{output}{errors}")
        if not options.python:
            return

        # The embeddable package unpacked beside Quillon.dll.
        embeddable = folder / f"python-{options.python_version}-embed-amd64"
        subprocess.run([options.make_embeddable, options.python, str(embeddable)], check=True)
        code, output, errors = run_host(options, host_folder, folder)
        expected = Path(options.expected).read_text()
        if code != 0 or output != expected:
            raise SystemExit(f"{options.example} (exit {code}) wrote:\n{output}{errors}\nexpected:\n{expected}")
        print(f"{options.example} ran from the unpacked package with the embeddable CPython beside it")


if __name__ == "__main__":
    main()
