#!/usr/bin/env python3
"""split_ewf.py E01 SEGMENTS OUT: rewrites a one-segment E01 set (as
ewfacquire writes it) as a set of SEGMENTS segments with its chunks spread
over them, every section descriptor, table and checksum as a writer makes
them, and writes the segments one after another to OUT: a seed of the
evidence fuzz target, which cuts its input at each segment's signature."""
import struct
import sys
import zlib

SIGNATURE = b"EVF\x09\x0d\x0a\xff\x00"


def sections(data):
    at = 13
    while at + 76 <= len(data):
        kind = data[at:at + 16].rstrip(b"\0").decode()
        following, _ = struct.unpack_from("<QQ", data, at + 16)
        yield kind, at, following
        if kind in ("next", "done"):
            return
        at = following


def descriptor(kind, at, size, terminal=False):
    head = kind.encode().ljust(16, b"\0") + struct.pack("<QQ", at if terminal else at + size, size) + bytes(40)
    return head + struct.pack("<I", zlib.adler32(head))


def section(kind, at, body):
    return descriptor(kind, at, 76 + len(body)) + body


def table(base, offsets):
    head = struct.pack("<I4xQ4x", len(offsets), base)
    entries = b"".join(struct.pack("<I", offset) for offset in offsets)
    return head + struct.pack("<I", zlib.adler32(head)) + entries + struct.pack("<I", zlib.adler32(entries))


def main():
    source, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    data = open(source, "rb").read()
    found = {kind: (at, following) for kind, at, following in reversed(list(sections(data)))}
    texts = [(kind, data[at + 76:following]) for kind, at, following in sections(data) if kind.startswith("header")]
    volume = data[found["volume"][0] + 76:found["volume"][1]]
    tail = [(kind, data[at + 76:following]) for kind, at, following in sections(data) if kind in ("digest", "hash")]
    sectors_at, sectors_end = found["sectors"]
    table_at = found["table"][0]
    chunk_count, base = struct.unpack_from("<I4xQ", data, table_at + 76)
    entries = struct.unpack_from("<%dI" % chunk_count, data, table_at + 76 + 24)
    starts = [base + (entry & 0x7FFFFFFF) for entry in entries] + [sectors_end]
    chunks = [(data[starts[i]:starts[i + 1]], entries[i] & 0x80000000) for i in range(chunk_count)]
    per = -(-chunk_count // count)
    with open(out, "wb") as written:
        for number in range(1, count + 1):
            mine = chunks[(number - 1) * per:number * per]
            segment = SIGNATURE + b"\x01" + struct.pack("<H", number) + b"\0\0"
            for kind, body in texts if number == 1 else [("data", volume)]:
                if number == 1 and kind.startswith("header"):
                    segment += section(kind, len(segment), body)
            segment += section("volume" if number == 1 else "data", len(segment), volume)
            sectors_start = len(segment)
            offsets, at = [], 76
            for chunk, compressed in mine:
                offsets.append(at | compressed)
                at += len(chunk)
            segment += section("sectors", sectors_start, b"".join(chunk for chunk, _ in mine))
            for kind in ("table", "table2"):
                segment += section(kind, len(segment), table(sectors_start, offsets))
            if number == count:
                for kind, body in tail:
                    segment += section(kind, len(segment), body)
            segment += descriptor("done" if number == count else "next", len(segment), 0, terminal=True)
            written.write(segment)


main()
