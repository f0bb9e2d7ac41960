"""Calls that the typing stub of xwf must refuse, each with an ignore of
its own: mypy (with --warn-unused-ignores) fails when the stub lets one of
them through, or refuses one of the sound calls around them."""
import xwf


def XT_ProcessItemEx(item: int, handle: int, reserved: int) -> None:
    # Sound calls: optional trailing arguments may be left out.
    xwf.AddToReportTable(item, "Credentials")
    xwf.AddComment(item, "seen", 1)
    xwf.ShowProgress("Hashing")
    xwf.HideProgress()
    data = xwf.Read(handle, 0, 512)
    data.startswith(b"PK")
    xwf.FindItem(item, "a.txt")
    xwf.GetUserInput("Name?")
    evidence = xwf.GetFirstEvObj()
    xwf.GetItemCount(xwf.OpenEvObj(evidence))
    xwf.CloseEvObj(evidence)

    xwf.SetProgressDescription(50)  # type: ignore[arg-type]
    xwf.OutputMessage("flags are not optional")  # type: ignore[call-arg]
    xwf.GetItemSize(itemID=item)  # type: ignore[call-arg]
    xwf.Read(handle, 0)  # type: ignore[call-arg]
    name: int = xwf.GetItemName(item)  # type: ignore[assignment]
    digest: str = xwf.GetHashValue(item, 1)  # type: ignore[assignment]
    value, found = xwf.GetItemInformation(item, 32)
    value.upper()  # type: ignore[attr-defined]
    xwf.GetComment(item).decode()  # type: ignore[attr-defined]
    xwf.NoSuchFunction()  # type: ignore[attr-defined]
    xwf.ShouldStop().upper()  # type: ignore[attr-defined]
    status, description, category = xwf.GetItemType(item)
    status.upper()  # type: ignore[attr-defined]
    term: str = xwf.GetSearchTerm(0)  # type: ignore[assignment]
    xwf.SetHashValue(item, 1, b"00")  # type: ignore[arg-type]
    xwf.GetCaseProp()  # type: ignore[call-arg]
    changed: bool = xwf.SetItemType(item, "JPEG", 2)  # type: ignore[assignment]
    consistency: str = xwf.GetFileFormatConsistency(item)  # type: ignore[assignment]
