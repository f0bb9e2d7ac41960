#!/usr/bin/env python3
"""Finishes the sample's NTFS volume without mounting it.

    ntfs_files.py IMAGE EPOCH [DELETE_NAME...]

mkntfs -T dates the system files 1970 and ntfscp dates what it writes with
the clock: every time in the volume's file records and directory indexes
becomes EPOCH (seconds since 1970, UTC), so that every run gives the same
volume. Each DELETE_NAME (a file of the root folder) is then deleted as
Windows deletes a file: its entry leaves the root folder's index, its file
record loses the in-use flag and its bit in the MFT's bitmap; its data and
record stay intact.
"""
import struct
import sys

SECTOR = 512
RECORD_IN_USE = 0x0001
ATTR_STANDARD_INFORMATION = 0x10
ATTR_FILE_NAME = 0x30
ATTR_INDEX_ROOT = 0x90
ATTR_BITMAP = 0xB0
ATTR_END = 0xFFFFFFFF
ENTRY_HAS_CHILD = 0x0001
ENTRY_LAST = 0x0002
ROOT_RECORD = 5


def filetime(epoch):
    return (epoch + 11644473600) * 10_000_000


class Volume:
    def __init__(self, data):
        self.data = data
        self.cluster = struct.unpack_from("<H", data, 11)[0] * data[13]
        self.mft = struct.unpack_from("<Q", data, 48)[0] * self.cluster
        raw = struct.unpack_from("<b", data, 64)[0]
        self.record_size = raw * self.cluster if raw > 0 else 1 << -raw

    # Multi-sector structures keep the last two bytes of each sector in the
    # update sequence array; these restore them and put the marks back.
    def unfix(self, offset, size):
        block = bytearray(self.data[offset:offset + size])
        usa, count = struct.unpack_from("<HH", block, 4)
        mark = block[usa:usa + 2]
        for i in range(1, count):
            end = i * SECTOR - 2
            if block[end:end + 2] != mark:
                raise SystemExit(f"ntfs_files.py: damaged structure at {offset:#x}")
            block[end:end + 2] = block[usa + 2 * i:usa + 2 * i + 2]
        return block

    def fix(self, offset, block):
        usa, count = struct.unpack_from("<HH", block, 4)
        mark = block[usa:usa + 2]
        for i in range(1, count):
            end = i * SECTOR - 2
            block[usa + 2 * i:usa + 2 * i + 2] = block[end:end + 2]
            block[end:end + 2] = mark
        self.data[offset:offset + len(block)] = block

    def records(self):
        """(offset, record) for every file record in the MFT's first run."""
        offset = self.mft
        while self.data[offset:offset + 4] == b"FILE":
            yield offset, self.unfix(offset, self.record_size)
            offset += self.record_size

    def index_blocks(self):
        """(offset, block) for every index block; they start on clusters."""
        for offset in range(0, len(self.data), self.cluster):
            if self.data[offset:offset + 4] == b"INDX":
                size = 24 + struct.unpack_from("<I", self.data, offset + 32)[0]
                yield offset, self.unfix(offset, size)


def attributes(record):
    """(offset, type, content offset) of each resident attribute."""
    at = struct.unpack_from("<H", record, 20)[0]
    while True:
        kind, length = struct.unpack_from("<II", record, at)
        if kind == ATTR_END or length == 0:
            return
        content = at + struct.unpack_from("<H", record, at + 20)[0] if record[at + 8] == 0 else -1
        yield at, kind, content
        at += length


def entries(node, header):
    """Offset of each entry of the index node whose header is at `header`."""
    at = header + struct.unpack_from("<I", node, header)[0]
    while True:
        yield at
        if struct.unpack_from("<H", node, at + 12)[0] & ENTRY_LAST:
            return
        at += struct.unpack_from("<H", node, at + 8)[0]


def entry_name(node, at):
    length = node[at + 16 + 64]
    return node[at + 16 + 66:at + 16 + 66 + 2 * length].decode("utf-16-le")


def set_times(block, at, stamp):
    struct.pack_into("<4Q", block, at, stamp, stamp, stamp, stamp)


def date_node(node, header, stamp):
    for at in entries(node, header):
        if struct.unpack_from("<H", node, at + 10)[0] >= 66:
            set_times(node, at + 16 + 8, stamp)


def remove_entry(node, header, name):
    """Removes the named root-folder entry of a leaf node: the entries after
    it move up, as Windows moves them. The record number it named, or None."""
    for at in entries(node, header):
        if struct.unpack_from("<H", node, at + 10)[0] < 66 or entry_name(node, at) != name:
            continue
        parent = struct.unpack_from("<Q", node, at + 16)[0] & 0xFFFFFFFFFFFF
        if parent == ROOT_RECORD:
            if struct.unpack_from("<H", node, at + 12)[0] & ENTRY_HAS_CHILD:
                raise SystemExit(f"ntfs_files.py: {name} is in an inner index node")
            length = struct.unpack_from("<H", node, at + 8)[0]
            used = struct.unpack_from("<I", node, header + 4)[0]
            end = header + used
            record = struct.unpack_from("<Q", node, at)[0] & 0xFFFFFFFFFFFF
            node[at:end - length] = node[at + length:end]
            struct.pack_into("<I", node, header + 4, used - length)
            return record
    return None


def clear_mft_bitmap_bit(volume, record_number):
    offset, record = next(volume.records())
    for at, kind, content in attributes(record):
        if kind != ATTR_BITMAP:
            continue
        if content >= 0:
            record[content + record_number // 8] &= ~(1 << record_number % 8) & 0xFF
            volume.fix(offset, record)
            return
        # Non-resident: the first data run holds the few bits a sample needs.
        runs = at + struct.unpack_from("<H", record, at + 32)[0]
        header = record[runs]
        length_size, offset_size = header & 0x0F, header >> 4
        start = runs + 1 + length_size
        cluster = int.from_bytes(record[start:start + offset_size], "little", signed=True)
        byte = cluster * volume.cluster + record_number // 8
        volume.data[byte] &= ~(1 << record_number % 8) & 0xFF
        return
    raise SystemExit("ntfs_files.py: the MFT has no bitmap")


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    path, stamp = sys.argv[1], filetime(int(sys.argv[2]))
    with open(path, "rb") as image:
        volume = Volume(bytearray(image.read()))

    for offset, record in list(volume.records()):
        for at, kind, content in attributes(record):
            if kind == ATTR_STANDARD_INFORMATION and content >= 0:
                set_times(record, content, stamp)
            elif kind == ATTR_FILE_NAME and content >= 0:
                set_times(record, content + 8, stamp)
            elif kind == ATTR_INDEX_ROOT and content >= 0:
                date_node(record, content + 16, stamp)
        volume.fix(offset, record)
    for offset, block in list(volume.index_blocks()):
        date_node(block, 24, stamp)
        volume.fix(offset, block)

    for name in sys.argv[3:]:
        # The root folder of a new volume lists the system files too: its
        # entries are in index blocks, not in the record.
        removed = None
        for offset, block in list(volume.index_blocks()):
            if removed is None:
                removed = remove_entry(block, 24, name)
                volume.fix(offset, block)
        if removed is None:
            raise SystemExit(f"ntfs_files.py: {name} is not in the root folder")
        offset = volume.mft + removed * volume.record_size
        record = volume.unfix(offset, volume.record_size)
        flags = struct.unpack_from("<H", record, 22)[0]
        struct.pack_into("<H", record, 22, flags & ~RECORD_IN_USE)
        volume.fix(offset, record)
        clear_mft_bitmap_bit(volume, removed)

    with open(path, "r+b") as image:
        image.write(volume.data)


if __name__ == "__main__":
    main()
