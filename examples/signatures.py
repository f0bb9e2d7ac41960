"""Signature check: reads the first bytes of every file twice, through the
item's own data and as raw sectors of the volume at the item's first data
sector, and compares them with the file type that the name claims.

Run:  xthost --script examples/signatures.py IMAGE
"""
import xwf

SIGNATURES = [
    ("JPEG", (".jpg", ".jpeg"), b"\xff\xd8\xff"),
    ("PNG", (".png",), b"\x89PNG\r\n\x1a\n"),
    ("ZIP", (".zip", ".docx", ".xlsx"), b"PK\x03\x04"),
    ("PDF", (".pdf",), b"%PDF"),
]

volume_handle = 0
bytes_per_sector = 512
mismatches = 0


def type_by_data(head):
    for name, _, magic in SIGNATURES:
        if head.startswith(magic):
            return name
    return None


def type_by_name(name):
    lower = name.lower()
    for kind, extensions, _ in SIGNATURES:
        if lower.endswith(extensions):
            return kind
    return None


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    global volume_handle, bytes_per_sector, mismatches
    volume_handle = volume
    bytes_per_sector = xwf.GetVolumeBytesPerSector(volume)
    mismatches = 0


def XT_ProcessItemEx(item, handle, reserved):
    global mismatches
    name = xwf.GetItemName(item)
    head = bytes(xwf.Read(handle, 0, 8))
    by_data, by_name = type_by_data(head), type_by_name(name)
    if by_data is None and by_name is None:
        return
    sector = xwf.GetItemFirstDataSector(item)
    raw = bytes(xwf.Read(volume_handle, sector * bytes_per_sector, 8)) if sector >= 0 else b""
    where = "sector %d, raw read %s" % (sector, "agrees" if raw == head else "differs")
    if by_data == by_name:
        xwf.OutputMessage("%s: %s signature as named (%s)" % (name, by_data, where), 0)
    else:
        mismatches += 1
        found = by_data or "no known signature (%s)" % head[:4].hex(" ")
        xwf.OutputMessage("%s: named %s, data is %s (%s)" % (name, by_name or "nothing known", found, where), 0)


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.OutputMessage("files whose data does not match their name: %d" % mismatches, 0)


def XT_Done(reserved):
    pass
