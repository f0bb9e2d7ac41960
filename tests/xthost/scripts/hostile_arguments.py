"""Calls the xwf functions with every kind of argument a script can pass
that names nothing: unknown handles and IDs, negative and huge sectors and
offsets. The host must answer each without crashing or reading out of
bounds; the test compares the answers with the expected ones."""
import xwf

HANDLES = [0, 1, -1, 12345, 2**63 - 1, -2**63, 0x100000050, 0x200000000]
ITEMS = [-1, 22, 2**31 - 1, -2**31]
OFFSETS = [-1, -2**63, 2**63 - 1, 10**12, 16 * 1024 * 1024 - 8]


def out(text):
    xwf.OutputMessage(text, 0)


def attempt(call, *arguments):
    try:
        result = call(*arguments)
    except Exception as error:
        return type(error).__name__
    if isinstance(result, bytearray):
        return bytes(result).hex()
    return repr(result)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    for handle in HANDLES:
        answers = [attempt(xwf.GetVolumeName, handle, 1), attempt(xwf.GetVolumeFileSystem, handle),
                   attempt(xwf.GetVolumeBytesPerSector, handle), attempt(xwf.GetVolumeClusterCount, handle),
                   attempt(xwf.GetSectorContentsString, handle, 100), attempt(xwf.GetItemIDForSector, handle, 100),
                   attempt(xwf.Read, handle, 0, 4), attempt(xwf.GetItemCount, handle),
                   attempt(xwf.GetPhysicalSize, handle), attempt(xwf.GetFilePath, handle),
                   attempt(xwf.GetPureName, handle), attempt(xwf.GetParentVolume, handle),
                   attempt(xwf.GetWindow, handle), attempt(xwf.GetBlockStart, handle)]
        out("handle %d: %s" % (handle, " ".join(answers)))
    for offset in OFFSETS:
        out("offset %d: read %s, sector %s %s" % (
            offset, attempt(xwf.Read, volume, offset, 16), attempt(xwf.GetSectorContentsString, volume, offset),
            attempt(xwf.GetItemIDForSector, volume, offset)))
    for item in ITEMS:
        answers = [attempt(xwf.GetItemName, item), attempt(xwf.GetItemSize, item),
                   attempt(xwf.GetItemParent, item), attempt(xwf.GetFileSystemInfoOffset, item),
                   attempt(xwf.GetItemInformation, item, 4), attempt(xwf.GetComment, item),
                   attempt(xwf.AddComment, item, "x"), attempt(xwf.AddToReportTable, item, "T"),
                   attempt(xwf.GetReportTableAssocs, item), attempt(xwf.GetHashSetAssocs, item),
                   attempt(xwf.GetHashValue, item, 1), attempt(xwf.GetExtractedMetadata, item),
                   attempt(xwf.SetItemSize, item, -5), attempt(xwf.SetItemParent, item, item),
                   attempt(xwf.SetItemOfs, item, -7, -9)]
        out("item %d: %s" % (item, " ".join(answers)))
    out("created: %s %s" % (attempt(xwf.CreateItem, ""), attempt(xwf.CreateItem, "x" * 300)))
    out("progress: %s %s %s %s" % (attempt(xwf.ShowProgress, "caption", 7), attempt(xwf.SetProgressPercentage, 150),
                                   attempt(xwf.SetProgressDescription, ""), attempt(xwf.HideProgress)))
    out("dialogs: %s %s" % (attempt(xwf.GetOpenFileName), attempt(xwf.GetSaveFileName)))
    out("messages: %s" % attempt(xwf.OutputMessage, "continued on the same line", 1))


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass
