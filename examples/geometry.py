"""Volume geometry and sector map: the file system and its geometry, then
every sector of the volume grouped into runs of the same contents (boot
sector, FATs, each item's clusters, free space).

Run:  xthost --script examples/geometry.py IMAGE
"""
import xwf

# The host's file-system codes for the common file systems.
FILE_SYSTEMS = {1: "FAT12", 2: "FAT16", 3: "FAT32", 4: "exFAT", -1: "NTFS", -3: "Ext2", -4: "Ext3", -7: "Ext4"}


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    code = xwf.GetVolumeFileSystem(volume)
    sector_size = xwf.GetVolumeBytesPerSector(volume)
    sectors = xwf.GetPhysicalSize(volume) // sector_size
    out = lambda text: xwf.OutputMessage(text, 0)
    out("Volume %s (%s)" % (xwf.GetVolumeName(volume, 2), xwf.GetVolumeName(volume, 3)))
    out("  file system %s, %d bytes per sector, %d sectors per cluster" % (
        FILE_SYSTEMS.get(code, "code %d" % code), sector_size, xwf.GetVolumeSectorsPerCluster(volume)))
    out("  %d clusters from sector %d, %d sectors in all" % (
        xwf.GetVolumeClusterCount(volume), xwf.GetVolumeFirstClusterSectorNo(volume), sectors))
    out("  sector map:")
    start, current = 0, None
    for sector in range(sectors + 1):
        contents = None
        if sector < sectors:
            contents = (xwf.GetSectorContentsString(volume, sector), xwf.GetItemIDForSector(volume, sector))
        if contents != current:
            if current is not None:
                description, item = current
                owner = " (item %d)" % item if item >= 0 else ""
                out("  %7d-%-7d %s%s" % (start, sector - 1, description, owner))
            start, current = sector, contents


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass
