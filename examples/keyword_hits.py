"""Keyword hits: reports each search hit with the search term it belongs
to, the file it lies in, its offsets and the hit's text with a little
context, read back from the file in its encoding.

Run:  xthost --script examples/keyword_hits.py --search TERM [--search TERM...] IMAGE
"""
import xwf

ENCODINGS = {1200: ("UTF-16LE", "utf-16-le"), 1252: ("ASCII", "cp1252"), 65001: ("UTF-8", "utf-8")}
CONTEXT = 8  # characters of context on each side of a hit
hits = 0
volume_handle = 0


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    global hits, volume_handle
    hits = 0
    volume_handle = volume
    if operation not in (2, 3):
        xwf.OutputMessage("no search in this run: give xthost --search TERM", 0)


def XT_ProcessItemEx(item, handle, reserved):
    pass


def read_hit(item, offset, volume_offset, length, width):
    """The hit's bytes with up to `width` bytes on each side, and how many
    come before the hit. A file's hit is read from the file itself: a
    fragmented file goes on elsewhere in the volume, so the bytes after a
    hit's volume offset may belong to another file. Only a hit in no file
    (or in one the host cannot open) is read from the volume."""
    if item >= 0 and offset >= 0:
        handle = xwf.OpenItem(volume_handle, item)
        if handle:
            try:
                start = max(0, offset - width)
                end = min(offset + length + width, xwf.GetSize(handle, 1))
                return offset - start, bytes(xwf.Read(handle, start, end - start))
            finally:
                xwf.Close(handle)
    if volume_offset >= 0:
        return 0, bytes(xwf.Read(volume_handle, volume_offset, length))
    return 0, b""


def XT_ProcessSearchHit(size, item, offset, volume_offset, text, term, length, code_page, flags):
    global hits
    hits += 1
    where = xwf.GetItemName(item) if item >= 0 else "no item"
    # The text handed to the script stops at the first byte outside ASCII
    # (for UTF-16, after one character): read the whole hit back.
    label, codec = ENCODINGS.get(code_page, (str(code_page), "latin-1"))
    unit = 2 if code_page == 1200 else 1
    before, data = read_hit(item, offset, volume_offset, length, CONTEXT * unit)
    if data:
        text = data[before:before + length].decode(codec, "replace")
    # Line breaks and other unprintable characters of the context as dots.
    context = "".join(c if c.isprintable() else "." for c in data.decode(codec, "replace"))
    # The hit names its term by ID; the host has the term's own text.
    term_text = xwf.GetSearchTerm(term)
    xwf.OutputMessage("hit %d: '%s' (%s, term %d '%s') in %s at offset %d, volume offset %d, in '...%s...'" % (
        hits, text, label, term, term_text if term_text is not None else "?", where, offset, volume_offset,
        context), 0)


def XT_Finalize(volume, evidence, operation, reserved):
    if operation in (2, 3):
        xwf.OutputMessage("%d hits in %s" % (hits, xwf.GetVolumeName(volume, 1)), 0)


def XT_Done(reserved):
    pass
