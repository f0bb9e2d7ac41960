"""Hash list with progress: hashes every file of each volume with the
volume snapshot's primary hash type (MD5 unless the host is told otherwise),
showing caption, percentage and the current file in the progress window
during the long loop, and stopping when the examiner aborts.

Run:  xthost --script examples/hashing.py IMAGE      (progress shows on a terminal)
"""
import xwf

DIRECTORY = 0x1


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    pass


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    count = xwf.GetItemCount(volume)
    xwf.ShowProgress("Hashing " + xwf.GetVolumeName(volume, 2))
    hashed = 0
    for item in range(count):
        if xwf.ShouldStop():
            xwf.OutputMessage("stopped on request after %d of %d items" % (item, count), 0)
            break
        xwf.SetProgressPercentage(item * 100 // count)
        flags, _ = xwf.GetItemInformation(item, 3)
        if flags & DIRECTORY:
            continue
        name = xwf.GetItemName(item)
        xwf.SetProgressDescription(name)
        digest = xwf.GetHashValue(item, 1)
        if digest:
            hashed += 1
            xwf.OutputMessage("%s  %s" % (digest, name), 0)
        else:
            xwf.OutputMessage("no hash: %s (its data cannot be read)" % name, 0)
        xwf.ProcessMessages()
    xwf.SetProgressPercentage(100)
    xwf.HideProgress()
    xwf.OutputMessage("%d files hashed" % hashed, 0)


def XT_Done(reserved):
    pass
