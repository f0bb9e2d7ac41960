"""The pytest plugin (entry point `pytest11`): the --xthost option and the
`xthost` and `make_image` fixtures."""
from __future__ import annotations

from pathlib import Path
from typing import Mapping, Union

import pytest

from pytest_xthost import images
from pytest_xthost.runner import Runner, XthostError, find_xthost


def pytest_addoption(parser):
    group = parser.getgroup("xthost", "running Quillon scripts in xthost")
    group.addoption("--xthost", metavar="PATH", default=None,
                    help="the xthost executable (default: the ini value xthost, $XTHOST, xthost on PATH)")
    parser.addini("xthost", "the xthost executable, relative to the ini file's folder", default=None)


def _configured_xthost(config):
    given = config.getoption("xthost")
    if given:
        return given
    ini = config.getini("xthost")
    if ini:
        return str(Path(config.rootpath) / ini)
    return None


@pytest.fixture(scope="session")
def xthost_path(pytestconfig) -> Path:
    """The xthost executable; every test that needs it errs in its setup
    when there is none."""
    try:
        return find_xthost(_configured_xthost(pytestconfig))
    except XthostError as error:
        pytest.fail(str(error), pytrace=False)


@pytest.fixture
def xthost(xthost_path, tmp_path) -> Runner:
    """Runs xthost: `xthost.run(image, scripts=[...], options=[...])` gives
    the run's `Results`."""
    folder = tmp_path / "xthost-results"
    folder.mkdir(exist_ok=True)
    return Runner(xthost_path, folder)


class ImageMaker:
    """Makes images in the test's temporary folder: `make_image(files,
    "fat")`, where `files` is a folder or a mapping of relative paths to
    contents (bytes or text)."""

    def __init__(self, folder: Path):
        self.folder = folder
        self._count = 0

    def __call__(self, files: Union[str, Path, Mapping[str, Union[bytes, str]]], kind: str = "fat",
                 **options) -> Path:
        self._count += 1
        if isinstance(files, Mapping):
            tree = self.folder / ("files-%d" % self._count)
            images.write_files(tree, files)
        else:
            tree = Path(files)
        makers = {"fat": images.fat_image, "ext4": images.ext4_image, "ntfs": images.ntfs_image}
        if kind not in makers:
            raise ValueError("no image kind %r: fat, ext4 or ntfs" % kind)
        image = self.folder / ("image-%d-%s.img" % (self._count, kind))
        return makers[kind](tree, image, **options)


@pytest.fixture
def make_image(tmp_path) -> ImageMaker:
    folder = tmp_path / "xthost-images"
    folder.mkdir(exist_ok=True)
    return ImageMaker(folder)
