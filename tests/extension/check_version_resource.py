#!/usr/bin/python3
"""check_version_resource.py <Quillon.dll> <version>: the DLL carries one
version resource, and what Windows shows of it (the fixed file and product
version, the strings FileVersion, ProductVersion and OriginalFilename) is the
project's version. Read from the PE file's resource section, as Windows reads
it."""

import struct
import sys

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


class PE:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise SystemExit("not a PE file: no MZ header")
        header = struct.unpack_from("<I", data, 0x3C)[0]
        if data[header:header + 4] != b"PE\0\0":
            raise SystemExit("not a PE file: no PE signature")
        sections, = struct.unpack_from("<H", data, header + 6)
        optional_size, = struct.unpack_from("<H", data, header + 20)
        optional = header + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise SystemExit("not a 64-bit (PE32+) file")
        # Data directory 2: the resources.
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for index in range(sections):
            size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * index + 8)
            self.sections.append((rva, max(size, raw_size), raw_offset))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise SystemExit(f"RVA {rva:#x} lies in no section")

    def directory_entries(self, offset):
        """(id or name, is_directory, offset of the target) of one resource directory."""
        named, numbered = struct.unpack_from("<HH", self.data, offset + 12)
        base = self.offset(self.resource_rva)
        entries = []
        for index in range(named + numbered):
            key, target = struct.unpack_from("<II", self.data, offset + 16 + 8 * index)
            entries.append((key, bool(target & 0x80000000), base + (target & 0x7FFFFFFF)))
        return entries

    def version_resources(self):
        """The data of every RT_VERSION resource, whatever its name and language."""
        if self.resource_rva == 0:
            return []
        found = []
        for key, is_directory, target in self.directory_entries(self.offset(self.resource_rva)):
            if key != RT_VERSION or not is_directory:
                continue
            for _, named_is_directory, named in self.directory_entries(target):
                languages = self.directory_entries(named) if named_is_directory else []
                for _, _, leaf in languages:
                    rva, size = struct.unpack_from("<II", self.data, leaf)
                    start = self.offset(rva)
                    found.append(self.data[start:start + size])
        return found


def align(position):
    return (position + 3) & ~3


def read_block(data, start):
    """One VS_VERSIONINFO-style block: (key, value bytes, value is text, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, start)
    end = start + length
    position = start + 6
    key_end = position
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[position:key_end].decode("utf-16-le")
    position = align(key_end + 2)
    value_bytes = value_length * 2 if is_text else value_length
    value = data[position:position + value_bytes]
    position = align(position + value_bytes)
    children = []
    while position < end:
        child = read_block(data, position)
        children.append(child)
        position = align(child[4])
    return key, value, bool(is_text), children, end


def strings_of(block):
    """The StringFileInfo strings, by name, of every string table."""
    strings = {}
    for key, _, _, tables, _ in block[3]:
        if key != "StringFileInfo":
            continue
        for _, _, _, entries, _ in tables:
            for name, value, _, _, _ in entries:
                strings[name] = value.decode("utf-16-le").rstrip("\0")
    return strings


def main():
    dll, version = sys.argv[1], sys.argv[2]
    numbers = [int(part) for part in version.split(".")]
    numbers += [0] * (4 - len(numbers))
    with open(dll, "rb") as file:
        resources = PE(file.read()).version_resources()
    if len(resources) != 1:
        raise SystemExit(f"{dll}: {len(resources)} version resources, expected one")
    root = read_block(resources[0], 0)
    problems = []
    if root[0] != "VS_VERSION_INFO":
        problems.append(f"the resource is {root[0]!r}, not VS_VERSION_INFO")
    fixed = root[1]
    if len(fixed) < 52 or struct.unpack_from("<I", fixed, 0)[0] != FIXED_SIGNATURE:
        problems.append("no fixed file information (VS_FIXEDFILEINFO)")
    else:
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", fixed, 8)
        expected = [(numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3]]
        if [file_ms, file_ls] != expected:
            problems.append(f"fixed file version {file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}.{file_ls & 0xFFFF}")
        if [product_ms, product_ls] != expected:
            problems.append(
                f"fixed product version {product_ms >> 16}.{product_ms & 0xFFFF}.{product_ls >> 16}.{product_ls & 0xFFFF}")
    strings = strings_of(root)
    for name, wanted in (("FileVersion", version), ("ProductVersion", version),
                         ("OriginalFilename", "Quillon.dll"), ("ProductName", "Quillon")):
        if strings.get(name) != wanted:
            problems.append(f"{name} is {strings.get(name)!r}, expected {wanted!r}")
    if problems:
        raise SystemExit(f"{dll}, version {version}:\n  " + "\n  ".join(problems))
    print(f"{dll}: version resource {version}, strings {sorted(strings)}")


if __name__ == "__main__":
    main()
