"""Pictures: asks the host for every file's picture as pixels, scaled down
to at most 64 x 64, and measures each with numpy: its mean brightness, how
colourful it is, and whether it is nearly all one colour (a blank or a
placeholder, worth a look in a triage).

Run:  xthost --script examples/pictures.py IMAGE
"""
import numpy

import xwf

LARGEST = 64
DIRECTORY = 0x1


def XT_About(window, reserved):
    xwf.OutputMessage(" ".join(__doc__.split("\n\n")[0].split()), 0)


def XT_Init(version, flags, window, license):
    pass


def measure(width, height, data):
    pixels = numpy.frombuffer(data, numpy.uint8).reshape(height, width, 3).astype(numpy.float64)
    # Luma of ITU-R BT.601.
    brightness = float((pixels @ numpy.array([0.299, 0.587, 0.114])).mean())
    colourfulness = float((pixels.max(axis=2) - pixels.min(axis=2)).mean())
    spread = float(pixels.reshape(-1, 3).std(axis=0).mean())
    return brightness, colourfulness, spread < 8


def XT_Prepare(volume, evidence, operation, reserved):
    pictures = 0
    for item in range(xwf.GetItemCount(volume)):
        flags, _ = xwf.GetItemInformation(item, 3)
        if flags & DIRECTORY:
            continue
        handle = xwf.OpenItem(volume, item)
        if not handle:
            continue
        try:
            picture = xwf.GetRasterImage(item, handle, LARGEST, LARGEST)
        finally:
            xwf.Close(handle)
        if picture is None:
            continue
        pictures += 1
        width, height, data = picture
        brightness, colourfulness, plain = measure(width, height, data)
        xwf.OutputMessage("%s: %d x %d, brightness %.0f, colourfulness %.0f%s"
                          % (xwf.GetItemName(item), width, height, brightness, colourfulness,
                             ", nearly one colour" if plain else ""), 0)
    xwf.OutputMessage("pictures: %d" % pictures, 0)


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(*hit):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass
