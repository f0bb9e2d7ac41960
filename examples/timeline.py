"""Timeline: adds an event to the evidence object's timeline for each file's
modification time and for each line of the system log that starts with a
time stamp, then reads the timeline back and lists it in time order.

Run:  xthost --script examples/timeline.py IMAGE
"""
import datetime

import xwf

FILE_SYSTEM = 100      # event types: 100 and up, the file system
OPERATING_SYSTEM = 14000
MODIFICATION_TIME = 33  # GetItemInformation: the last modification, a FILETIME
DIRECTORY = 0x1
SECONDS_ONLY = 0x04     # the time stamp is precise to the second only
LOG_NAME = "system.log"
LOG_LINES = 5
EPOCH = datetime.datetime(1601, 1, 1, tzinfo=datetime.timezone.utc)

evidence_handle = 0


def to_filetime(moment):
    """A datetime as a FILETIME: 100-nanosecond intervals since 1601."""
    return (moment - EPOCH) // datetime.timedelta(microseconds=1) * 10


def from_filetime(filetime):
    return EPOCH + datetime.timedelta(microseconds=filetime // 10)


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def add_log_lines(volume, item):
    handle = xwf.OpenItem(volume, item)
    if not handle:
        return 0
    try:
        text = xwf.Read(handle, 0, min(xwf.GetSize(handle), 4096)).decode("utf-8", "replace")
    finally:
        xwf.Close(handle)
    added = 0
    offset = 0
    for line in text.splitlines(keepends=True)[:LOG_LINES]:
        stamp = datetime.datetime.strptime(line[:19], "%Y-%m-%d %H:%M:%S").replace(tzinfo=datetime.timezone.utc)
        xwf.AddEvent(evidence_handle, OPERATING_SYSTEM, to_filetime(stamp), item, offset, line[20:].strip(),
                     SECONDS_ONLY)
        offset += len(line.encode("utf-8"))
        added += 1
    return added


def XT_Prepare(volume, evidence, operation, reserved):
    global evidence_handle
    evidence_handle = evidence
    files = lines = 0
    for item in range(xwf.GetItemCount(volume)):
        flags, _ = xwf.GetItemInformation(item, 3)
        if flags & DIRECTORY:
            continue
        modified, known = xwf.GetItemInformation(item, MODIFICATION_TIME)
        if known and modified > 0:
            xwf.AddEvent(evidence, FILE_SYSTEM, modified, item, -1, "modified: " + xwf.GetItemName(item))
            files += 1
        if xwf.GetItemName(item) == LOG_NAME:
            lines += add_log_lines(volume, item)
    xwf.OutputMessage("events added: %d file times, %d log lines" % (files, lines), 0)


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    events = []
    number = 0
    while True:
        event = xwf.GetEvent(evidence, number)
        if event is None:
            break
        events.append(event)
        number += 1
    for event_type, flags, timestamp, item, offset, description in sorted(events, key=lambda e: (e[2], e[3])):
        xwf.OutputMessage("%s  %5d  item %2d  %s" % (from_filetime(timestamp).strftime("%Y-%m-%d %H:%M:%S"),
                                                      event_type, item, description), 0)
    xwf.OutputMessage("timeline: %d events" % len(events), 0)


def XT_Done(reserved):
    pass
