"""Document text: asks the host for the text of every file (the host
extracts it from documents; xthost from files that hold text) and searches
it for keywords, case-insensitively, showing each hit in its line.

Run:  xthost --script examples/document_text.py IMAGE
"""
import xwf

KEYWORDS = ("midnight", "password", "revenue")
DIRECTORY = 0x1
CONTEXT = 30


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def hits_in(text):
    lower = text.lower()
    for keyword in KEYWORDS:
        start = lower.find(keyword)
        while start >= 0:
            line_start = text.rfind("\n", 0, start) + 1
            line_end = text.find("\n", start)
            line = text[line_start:line_end if line_end >= 0 else len(text)].strip()
            yield keyword, line[:2 * CONTEXT]
            start = lower.find(keyword, start + len(keyword))


def XT_Prepare(volume, evidence, operation, reserved):
    texts = hits = 0
    for item in range(xwf.GetItemCount(volume)):
        flags, _ = xwf.GetItemInformation(item, 3)
        if flags & DIRECTORY:
            continue
        text = xwf.GetItemText(volume, item)
        if text is None:
            continue
        texts += 1
        for keyword, line in hits_in(text):
            hits += 1
            xwf.OutputMessage("%s: %s: %s" % (xwf.GetItemName(item), keyword, line), 0)
    xwf.OutputMessage("files with text: %d, hits: %d" % (texts, hits), 0)


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass
