"""JPEG carving: reads the volume sector by sector, cuts out every JPEG from
its start marker to its end marker, and creates each as a new item with its
data, under the volume's root; says which item's sectors it was found in.

Run:  xthost --script examples/carving.py IMAGE

The host copies each carved file's data when it is created. Quillon's
XT_Finalize returns 0 whatever a script returns: on a host that keeps created
items only when asked to save the snapshot, they are kept when the snapshot
is saved for another reason. What was carved is also said in the message
window, so that nothing found is lost with an unsaved snapshot.
"""
import xwf

START = b"\xff\xd8\xff"
END = b"\xff\xd9"
PIECE = 1 << 20
LARGEST = 8 << 20  # a start without an end within this is no JPEG
ROOT = 0


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def read_volume(volume):
    """The whole volume, in pieces; a small sample volume fits in memory."""
    size = xwf.GetSize(volume)
    data = bytearray()
    while len(data) < size:
        piece = xwf.Read(volume, len(data), min(PIECE, size - len(data)))
        if not piece:
            break
        data += piece
    return bytes(data)


def XT_Prepare(volume, evidence, operation, reserved):
    sector_size = xwf.GetVolumeBytesPerSector(volume)
    data = read_volume(volume)
    found = 0
    start = data.find(START)
    while start >= 0:
        end = data.find(END, start + len(START), start + LARGEST)
        if end < 0:
            break
        carved = data[start:end + len(END)]
        found += 1
        name = "carved_%08x.jpg" % start
        item = xwf.CreateFile(name, 0, ROOT, carved)
        holder = xwf.GetItemIDForSector(volume, start // sector_size)
        where = xwf.GetItemName(holder) if holder >= 0 else "free space"
        xwf.OutputMessage("%s: %d bytes at volume offset %d (in %s), created as item %d"
                          % (name, len(carved), start, where, item), 0)
        start = data.find(START, end + len(END))
    xwf.OutputMessage("JPEGs carved: %d" % found, 0)


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass
