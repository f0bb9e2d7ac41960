"""Keyword hits: reports each search hit with the search term it belongs
to, the file it lies in, its offsets and the hit's text, read back from the
volume in its encoding.

Run:  xthost --script examples/keyword_hits.py --search TERM [--search TERM...] IMAGE
"""
import xwf

ENCODINGS = {1200: ("UTF-16LE", "utf-16-le"), 1252: ("ASCII", "cp1252"), 65001: ("UTF-8", "utf-8")}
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


def XT_ProcessSearchHit(size, item, offset, volume_offset, text, term, length, code_page, flags):
    global hits
    hits += 1
    where = xwf.GetItemName(item) if item >= 0 else "no item"
    # The text handed to the script stops at the first byte outside ASCII
    # (for UTF-16, after one character): read the whole hit from the volume.
    label, codec = ENCODINGS.get(code_page, (str(code_page), "latin-1"))
    if volume_offset >= 0:
        text = bytes(xwf.Read(volume_handle, volume_offset, length)).decode(codec, "replace")
    # The hit names its term by ID; the host has the term's own text.
    term_text = xwf.GetSearchTerm(term)
    xwf.OutputMessage("hit %d: '%s' (%s, term %d '%s') in %s at offset %d, volume offset %d" % (
        hits, text, label, term, term_text if term_text is not None else "?", where, offset, volume_offset), 0)


def XT_Finalize(volume, evidence, operation, reserved):
    if operation in (2, 3):
        xwf.OutputMessage("%d hits in %s" % (hits, xwf.GetVolumeName(volume, 1)), 0)


def XT_Done(reserved):
    pass
