"""Puts files into an exFAT volume that mkfs.exfat made, without mounting it.

    exfat_files.py IMAGE SERIAL STAMP ENTRY...

ENTRY is PATH=FILE (a file, with the contents of FILE), PATH/ (a folder) or
-PATH=FILE (a deleted file: its entries are marked unused, its cluster stays
free). Folders must come before what they hold. Every file and folder takes
contiguous clusters (no FAT chain), as exFAT allows. SERIAL (hex) replaces
the volume serial number that mkfs.exfat takes from the clock, and STAMP
(seconds since 1970, UTC) is every entry's time, so that the image is the
same on every run.
"""
import struct
import sys
import time

ENTRY_SIZE = 32
FILE_ENTRY, STREAM_ENTRY, NAME_ENTRY = 0x85, 0xC0, 0xC1
BITMAP_ENTRY = 0x81
IN_USE = 0x80
ATTRIBUTE_DIRECTORY, ATTRIBUTE_ARCHIVE = 0x10, 0x20
ALLOCATION_POSSIBLE, NO_FAT_CHAIN = 0x01, 0x02
NAME_UNITS_PER_ENTRY = 15


class Volume:
    def __init__(self, image):
        self.image = image
        boot = self.read(0, 512)
        self.sector = 1 << boot[108]
        self.cluster = self.sector << boot[109]
        self.heap = struct.unpack_from("<I", boot, 88)[0] * self.sector
        root = struct.unpack_from("<I", boot, 96)[0]
        self.folders = {"": root}
        self.used = {}  # cluster -> bytes of entries written into it
        self.bitmap = None
        for offset in range(0, self.cluster, ENTRY_SIZE):
            entry = self.read(self.at(root) + offset, ENTRY_SIZE)
            if entry[0] == BITMAP_ENTRY:
                self.bitmap = struct.unpack_from("<I", entry, 20)[0]
            if entry[0] == 0:
                self.used[root] = offset
                break
        self.next_cluster = self.first_free()

    def read(self, offset, size):
        self.image.seek(offset)
        return self.image.read(size)

    def write(self, offset, data):
        self.image.seek(offset)
        self.image.write(data)

    def at(self, cluster):
        return self.heap + (cluster - 2) * self.cluster

    def first_free(self):
        bits = self.read(self.at(self.bitmap), self.cluster)
        cluster = 2
        while bits[(cluster - 2) // 8] & (1 << ((cluster - 2) % 8)):
            cluster += 1
        return cluster

    def allocate(self, count, mark):
        first = self.next_cluster
        self.next_cluster += count
        if mark:
            for cluster in range(first, first + count):
                byte = self.at(self.bitmap) + (cluster - 2) // 8
                self.write(byte, bytes([self.read(byte, 1)[0] | (1 << ((cluster - 2) % 8))]))
        return first


def dos_time(stamp):
    t = time.gmtime(stamp)
    return ((t.tm_year - 1980) << 25 | t.tm_mon << 21 | t.tm_mday << 16 | t.tm_hour << 11 | t.tm_min << 5
            | t.tm_sec // 2)


def name_hash(units):
    value = 0
    for unit in units:
        unit = ord(chr(unit).upper()) if unit < 0x80 else unit
        for byte in (unit & 0xFF, unit >> 8):
            value = (((value & 1) << 15) | (value >> 1)) + byte & 0xFFFF
    return value


def set_checksum(entries):
    value = 0
    for index, byte in enumerate(entries):
        if index in (2, 3):
            continue
        value = (((value & 1) << 15) | (value >> 1)) + byte & 0xFFFF
    return value


def entry_set(name, attributes, first_cluster, size, stamp, deleted):
    units = struct.unpack("<%dH" % len(name), name.encode("utf-16-le"))
    name_entries = (len(units) + NAME_UNITS_PER_ENTRY - 1) // NAME_UNITS_PER_ENTRY
    when = dos_time(stamp)
    primary = struct.pack("<BBHHHIIIBBBBB7x", FILE_ENTRY, 1 + name_entries, 0, attributes, 0, when, when, when,
                          0, 0, IN_USE, IN_USE, IN_USE)
    stream = struct.pack("<BBBBHHQ4xIQ", STREAM_ENTRY, ALLOCATION_POSSIBLE | NO_FAT_CHAIN, 0, len(units),
                         name_hash(units), 0, size, first_cluster, size)
    names = b""
    for start in range(0, len(units), NAME_UNITS_PER_ENTRY):
        chunk = list(units[start:start + NAME_UNITS_PER_ENTRY])
        chunk += [0] * (NAME_UNITS_PER_ENTRY - len(chunk))
        names += struct.pack("<BB15H", NAME_ENTRY, 0, *chunk)
    entries = bytearray(primary + stream + names)
    struct.pack_into("<H", entries, 2, set_checksum(entries))
    if deleted:
        for offset in range(0, len(entries), ENTRY_SIZE):
            entries[offset] &= ~IN_USE & 0xFF
    return bytes(entries)


def add(volume, spec, stamp):
    deleted = spec.startswith("-")
    spec = spec.lstrip("-")
    folder = spec.endswith("/")
    path, _, source = spec.rstrip("/").partition("=")
    parent, _, name = path.rpartition("/")
    if folder:
        data, attributes = b"", ATTRIBUTE_DIRECTORY
        clusters = 1
    else:
        with open(source, "rb") as f:
            data = f.read()
        attributes = ATTRIBUTE_ARCHIVE
        clusters = max(1, (len(data) + volume.cluster - 1) // volume.cluster)
    first = volume.allocate(clusters, not deleted)
    volume.write(volume.at(first), data.ljust(clusters * volume.cluster, b"\0"))
    size = volume.cluster if folder else len(data)
    entries = entry_set(name, attributes, first, size, stamp, deleted)
    home = volume.folders[parent]
    volume.write(volume.at(home) + volume.used.get(home, 0), entries)
    volume.used[home] = volume.used.get(home, 0) + len(entries)
    if folder:
        volume.folders[path] = first


def boot_checksum(region):
    value = 0
    for index, byte in enumerate(region):
        if index in (106, 107, 112):
            continue
        value = (((value & 1) << 31) | (value >> 1)) + byte & 0xFFFFFFFF
    return value


def set_serial(volume, serial):
    for start in (0, 12 * volume.sector):
        volume.write(start + 100, struct.pack("<I", serial))
        region = volume.read(start, 11 * volume.sector)
        volume.write(start + 11 * volume.sector, struct.pack("<I", boot_checksum(region)) * (volume.sector // 4))


def main():
    image, serial, stamp = sys.argv[1], int(sys.argv[2], 16), int(sys.argv[3])
    with open(image, "r+b") as f:
        volume = Volume(f)
        set_serial(volume, serial)
        for spec in sys.argv[4:]:
            add(volume, spec, stamp)


if __name__ == "__main__":
    main()
