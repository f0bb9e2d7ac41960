"""Misnamed pictures: a .jpg, .jpeg or .png file whose first bytes are not
its format's signature goes into the report table "Misnamed pictures".

Run:  xthost --script xthost/recipe/misnamed_pictures.py IMAGE
Test: sh xthost/recipe/check.sh XTHOST
"""
import xwf

JPEG = b"\xff\xd8\xff"
PNG = b"\x89PNG\r\n\x1a\n"
SIGNATURES = {".jpg": JPEG, ".jpeg": JPEG, ".png": PNG}
TABLE = "Misnamed pictures"

checked = []
misnamed = []


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    del checked[:], misnamed[:]


def XT_ProcessItemEx(item, handle, reserved):
    name = xwf.GetItemName(item)
    extension = name[name.rfind("."):].lower() if "." in name else ""
    signature = SIGNATURES.get(extension)
    if signature is None or handle == 0:
        return
    checked.append(item)
    if bytes(xwf.Read(handle, 0, len(signature))) != signature:
        xwf.AddToReportTable(item, TABLE, 0)
        misnamed.append(item)


def XT_ProcessItem(item, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    for item in misnamed:
        xwf.OutputMessage("misnamed: %s (%d bytes)" % (xwf.GetItemName(item), xwf.GetItemSize(item)), 0)
    xwf.OutputMessage("%d pictures checked, %d misnamed" % (len(checked), len(misnamed)), 0)


def XT_Done(reserved):
    pass
