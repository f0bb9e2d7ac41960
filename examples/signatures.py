"""Signature check: asks the host for the type it detected from each file's
data and compares it with the type that the name claims; reads the first
bytes twice, through the item's own data and as raw sectors of the volume at
the item's first data sector, to show where the data lies.

Run:  xthost --script examples/signatures.py IMAGE
"""
import xwf

# The types this check knows by name, as the host describes them, and the
# extensions that claim them.
NAMED = [
    ("JPEG", (".jpg", ".jpeg")),
    ("PNG", (".png",)),
    ("ZIP", (".zip", ".docx", ".xlsx")),
    ("PDF", (".pdf",)),
]
KINDS = [kind for kind, _ in NAMED]

volume_handle = 0
bytes_per_sector = 512
mismatches = 0


def type_by_name(name):
    lower = name.lower()
    for kind, extensions in NAMED:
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
    # The host's status compares the type with the extension by the host's
    # own list of extensions; this check compares with the list above.
    _, described, _ = xwf.GetItemType(item)
    by_data = described if described in KINDS else None
    by_name = type_by_name(name)
    if by_data is None and by_name is None:
        return
    head = bytes(xwf.Read(handle, 0, 8))
    sector = xwf.GetItemFirstDataSector(item)
    raw = bytes(xwf.Read(volume_handle, sector * bytes_per_sector, 8)) if sector >= 0 else b""
    where = "sector %d, raw read %s" % (sector, "agrees" if raw == head else "differs")
    if by_data == by_name:
        xwf.OutputMessage("%s: %s signature as named (%s)" % (name, by_data, where), 0)
    else:
        mismatches += 1
        found = by_data or "%s, no known signature (%s)" % (described or "an unknown type", head[:4].hex(" "))
        xwf.OutputMessage("%s: named %s, data is %s (%s)" % (name, by_name or "nothing known", found, where), 0)


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    xwf.OutputMessage("files whose data does not match their name: %d" % mismatches, 0)


def XT_Done(reserved):
    pass
