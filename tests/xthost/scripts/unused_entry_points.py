"""The entry points that a test script has no use for: the host calls every
entry point of every listed script, so a script imports these and defines
only those it needs."""


def XT_Init(version, flags, window, license):
    pass


def XT_Prepare(volume, evidence, operation, reserved):
    pass


def XT_ProcessItem(item, reserved):
    pass


def XT_ProcessItemEx(item, handle, reserved):
    pass


def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags):
    pass


def XT_Finalize(volume, evidence, operation, reserved):
    pass


def XT_Done(reserved):
    pass


def XT_About(window, reserved):
    pass
