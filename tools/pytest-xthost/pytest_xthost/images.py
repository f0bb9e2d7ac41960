"""Small test images made from a folder of files, without root and without
mounting, the same bytes on every run where the tools allow it:

- FAT (dosfstools' mkfs.fat, mtools' mmd and mcopy): FAT12 or FAT16 by size;
- Ext4 (e2fsprogs' mke2fs -d);
- NTFS (ntfs-3g's mkntfs and ntfscp): files in the root folder only, as
  ntfs-3g has no tool that makes a folder without mounting; ntfscp dates
  the files by the clock.

Every file and folder gets the time `timestamp` (seconds since 1970, UTC;
default 2024-05-01 12:00:00): the files are copied into a staging folder
first, so the given folder is left as it is."""
from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
from pathlib import Path
from typing import List, Mapping, Union

PathLike = Union[str, os.PathLike]
DEFAULT_TIMESTAMP = 1714564800
_SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"


def write_files(folder: PathLike, files: Mapping[str, Union[bytes, str]]) -> Path:
    """Writes `files` (relative paths with "/" to contents; text as UTF-8)
    under `folder`, with the folders they need; a path ending in "/" is an
    empty folder."""
    root = Path(folder)
    root.mkdir(parents=True, exist_ok=True)
    for name, content in files.items():
        target = root / name
        if name.endswith("/"):
            target.mkdir(parents=True, exist_ok=True)
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(content.encode("utf-8") if isinstance(content, str) else content)
    return root


def _tool(name: str, package: str) -> str:
    found = shutil.which(name, path=os.environ.get("PATH", "") + ":" + _SYSTEM_PATH)
    if found is None:
        raise FileNotFoundError("%s is missing (Debian package %s)" % (name, package))
    return found


def _run(command: List[str], env=None) -> None:
    environment = dict(os.environ, TZ="UTC", **(env or {}))
    done = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    if done.returncode != 0:
        raise RuntimeError("%s failed (exit code %d): %s" % (" ".join(command), done.returncode,
                                                             done.stdout.decode("utf-8", "replace").strip()))


def _entries(tree: Path):
    """The folders and files below `tree`, each folder before what it holds,
    in name order."""
    folders, files = [], []
    for root, names, file_names in os.walk(tree):
        names.sort()
        base = Path(root)
        folders.extend(base / name for name in names)
        files.extend(base / name for name in sorted(file_names))
    return folders, files


def _staged(folder: PathLike, timestamp: int, work: Path) -> Path:
    """A copy of `folder` whose files and folders all carry `timestamp`."""
    source = Path(folder)
    if not source.is_dir():
        raise NotADirectoryError("no folder of files: %s" % source)
    tree = work / "tree"
    shutil.copytree(source, tree, symlinks=True)
    for root, names, file_names in os.walk(tree, topdown=False):
        for name in file_names + names:
            os.utime(os.path.join(root, name), (timestamp, timestamp), follow_symlinks=False)
    os.utime(tree, (timestamp, timestamp))
    return tree


def _bytes_needed(tree: Path, unit: int) -> int:
    """The files' sizes, each rounded up to `unit`, and a unit per folder."""
    folders, files = _entries(tree)
    total = unit * len(folders)
    for file in files:
        total += -(-max(file.lstat().st_size, 1) // unit) * unit
    return total


def fat_image(folder: PathLike, image: PathLike, *, label: str = "XTHOST", volume_id: str = "58544854",
              size_kib: int = 0, timestamp: int = DEFAULT_TIMESTAMP) -> Path:
    """A FAT volume image of `folder`'s files and folders (long names
    kept); by default twice what they take and at least 1 MiB."""
    mkfs, mmd, mcopy = _tool("mkfs.fat", "dosfstools"), _tool("mmd", "mtools"), _tool("mcopy", "mtools")
    image = Path(image)
    with tempfile.TemporaryDirectory() as work:
        tree = _staged(folder, timestamp, Path(work))
        size_kib = size_kib or max(1024, 2 * _bytes_needed(tree, 4096) // 1024 + 256)
        env = {"SOURCE_DATE_EPOCH": str(timestamp), "MTOOLS_SKIP_CHECK": "1"}
        if image.exists():
            image.unlink()
        # --invariant first: after -i it would put its own volume ID in place.
        _run([mkfs, "-C", "--invariant", "-n", label, "-i", volume_id, str(image), str(size_kib)], env)
        folders, files = _entries(tree)
        for one in folders:
            _run([mmd, "-i", str(image), "::/" + one.relative_to(tree).as_posix()], env)
        for one in files:
            _run([mcopy, "-m", "-i", str(image), str(one), "::/" + one.relative_to(tree).as_posix()], env)
    return image


def ext4_image(folder: PathLike, image: PathLike, *, label: str = "xthost",
               uuid: str = "78746873-7400-4000-8000-000000000001", size_kib: int = 0,
               timestamp: int = DEFAULT_TIMESTAMP) -> Path:
    """An Ext4 volume image of `folder` (1 KiB blocks, no journal), with
    its files' permissions and symbolic links; by default twice what the
    files take and at least 2 MiB."""
    mke2fs = _tool("mke2fs", "e2fsprogs")
    image = Path(image)
    with tempfile.TemporaryDirectory() as work:
        tree = _staged(folder, timestamp, Path(work))
        size_kib = size_kib or max(2048, 2 * _bytes_needed(tree, 1024) // 1024 + 1024)
        if image.exists():
            image.unlink()
        _run([mke2fs, "-q", "-t", "ext4", "-b", "1024", "-O", "^has_journal", "-L", label, "-U", uuid,
              "-E", "hash_seed=" + uuid + ",root_owner=0:0", "-d", str(tree), str(image), "%dk" % size_kib],
             {"E2FSPROGS_FAKE_TIME": str(timestamp)})
    return image


def ntfs_image(folder: PathLike, image: PathLike, *, label: str = "XTHOST", size_kib: int = 0,
               timestamp: int = DEFAULT_TIMESTAMP) -> Path:
    """An NTFS volume image of `folder`'s files, which must all lie in its
    top level (ntfs-3g makes no folder without mounting); by default twice
    what they take plus 4 MiB. Small files are resident in their records."""
    mkntfs, ntfscp = _tool("mkntfs", "ntfs-3g"), _tool("ntfscp", "ntfs-3g")
    image = Path(image)
    with tempfile.TemporaryDirectory() as work:
        tree = _staged(folder, timestamp, Path(work))
        folders, files = _entries(tree)
        if folders:
            raise ValueError("an NTFS image holds files in its root folder only (ntfs-3g makes no folder "
                             "without mounting): %s" % folders[0].relative_to(tree))
        size_kib = size_kib or 2 * _bytes_needed(tree, 4096) // 1024 + 4096
        with open(image, "wb") as file:
            file.truncate(size_kib * 1024)
        _run([mkntfs, "-q", "-F", "-f", "-T", "-s", "512", "-c", "4096", "-L", label, str(image)])
        for one in files:
            _run([ntfscp, "-q", str(image), str(one), "/" + one.name])
    return image
