"""The reference of the module xwf, in one table.

FUNCTIONS holds the entries of xwf's method table in table order (the
original 46, then those beyond them, marked by the host functions they call
and the status of the host's contract): the name, the doc string exactly as compiled into xwf/module.cpp (help() shows
it, so it never changes), the name that a wrong argument count reports, and
what the doc string does not say: the true parameters and their types, the
result, and notes where the doc string misleads. ENTRY_POINTS says what each
script function receives. generate.py writes stubs/xwf.pyi and docs/xwf.md
from it; tests check it against the compiled module.
"""
from __future__ import annotations

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Parameter:
    name: str
    type: str
    meaning: str
    # Python text of the value taken when a trailing argument is left out.
    default: str | None = None


@dataclass(frozen=True)
class Function:
    name: str
    doc: str
    group: str
    parameters: tuple[Parameter, ...]
    returns: str
    result: str
    unpacking_name: str | None = None
    parse_format: str | None = None
    # What a negative first argument does: "SystemError", "None" or "" (it
    # reaches the host unchanged).
    negative: str = ""
    # Where the doc string says something else than the function does.
    misleading: tuple[str, ...] = ()
    notes: tuple[str, ...] = field(default=())
    # Functions beyond the original 46: the host functions they call, and how
    # sure the host's contract is ("confirmed": two or more published
    # definitions agree; "one source": only one says so; "disputed": they
    # disagree; "believed": recalled from the vendor's pages; "documented":
    # read there), with the parts that are less sure than the whole.
    host_functions: tuple[str, ...] = ()
    contract: str = ""
    contract_details: tuple[str, ...] = ()

    @property
    def beyond_original(self) -> bool:
        return bool(self.contract)

    @property
    def arguments(self) -> str:
        """How the argument tuple is taken apart: "unpack" (PyArg_UnpackTuple,
        whose TypeError names `unpacking_name`), "format" (PyArg_ParseTuple
        with `parse_format`; its TypeError names no function) or "ignored"
        (any positional arguments are accepted and not looked at)."""
        if self.unpacking_name is not None:
            return "unpack"
        if self.parse_format is not None:
            return "format"
        return "ignored"

    @property
    def least(self) -> int:
        return sum(1 for parameter in self.parameters if parameter.default is None)

    @property
    def most(self) -> int:
        return len(self.parameters)


@dataclass(frozen=True)
class EntryPoint:
    name: str
    parameters: tuple[Parameter, ...]
    when: str
    fixed_result: int


GROUPS = (
    "Volume and sectors",
    "Item inspection",
    "Item annotations",
    "Item creation and modification",
    "Messages, progress and user interface",
    "Search terms",
    "Case and evidence objects",
    "Items opened for reading",
)

VOLUME = GROUPS[0]
ITEMS = GROUPS[1]
ANNOTATIONS = GROUPS[2]
CREATION = GROUPS[3]
INTERFACE = GROUPS[4]
SEARCH = GROUPS[5]
CASE = GROUPS[6]
OPENED = GROUPS[7]

# Parameters that many functions share.
H_VOLUME = Parameter("hVolume", "int", "volume handle, as XT_Prepare receives it (64-bit)")
H_ITEM_OR_VOLUME = Parameter(
    "hVolumeOrItem", "int",
    "volume handle (XT_Prepare) or item handle (XT_ProcessItemEx, OpenItem); not an item ID (64-bit)")
ITEM_ID = Parameter("itemID", "int", "item ID in the current volume snapshot (32-bit)")
H_EVIDENCE = Parameter(
    "hEvidence", "int",
    "evidence object handle, as GetFirstEvObj, GetNextEvObj or GetEvObj return it (64-bit); 0 is answered "
    "without asking the host")
H_OPEN_EVIDENCE = Parameter(
    "hEvidence", "int",
    "the handle of an open evidence object: XT_Prepare's hEvidence, or one that OpenEvObj opened (64-bit)")
HOW_TO_ADD = Parameter("howToAdd", "int", "0 replace, 1 append, 2 append after a line feed (32-bit)", "0")
BELIEVED = "believed"
DOCUMENTED = "documented"
CONFIRMED = "confirmed"
ONE_SOURCE = "one source"
DISPUTED = "disputed"

NOTHING = "always 0"


def handle_function(name: str, doc: str, returns: str, result: str) -> Function:
    """An item function that takes a volume or item handle alone, where its
    doc string suggests an item ID; its TypeError names the function."""
    return Function(name, doc, ITEMS, (H_ITEM_OR_VOLUME,), returns, result, unpacking_name=name,
                    negative="SystemError", misleading=("Takes a handle, not an item ID.",))


FUNCTIONS: tuple[Function, ...] = (
    Function(
        "OutputMessage", "OutputMessage(msg, flags): Print msg to message window", INTERFACE,
        (Parameter("msg", "str", "the message text"),
         Parameter("flags", "int", "the host's message flags, passed on unchanged (32-bit)")),
        "Literal[0]", NOTHING,
        unpacking_name="XWF_OutputMessage_Wrapper",
        misleading=(
            "The line is the script's file name, \": \" and msg (\"tagging.py: done\"); a msg of exactly one "
            "line feed writes nothing.",
        ),
        notes=(
            "flags is not optional: pass 0 for a plain line.",
            "Flags of the host: 0x01 appends to the previous line without a break (believed); 0x02 keeps the "
            "line out of msglog.txt, the message log file; 0x04 says the text is ANSI (from v16.5), which "
            "Quillon's UTF-16 text is not; 0x08 writes to the Output window without the \"[XT]\" prefix "
            "(from v20.6); 0x10 writes into the case log instead of the Messages window (from v19.4). All but "
            "0x01 are confirmed.",
            "msg ends at its first NUL character. flags is converted before msg, so a bad flags value raises "
            "even when msg is fine.",
            "On a thread that the script started itself there is no file name, and the line begins with "
            "the colon.",
        )),
    Function(
        "GetVolumeName", "GetVolumeName(hVolume, nameType): Returns name of volume as a string", VOLUME,
        (H_VOLUME,
         Parameter("nameType", "int", "name style: 1, 2 or 3, 3 the most generic (\"Hard disk 1\") (32-bit)")),
        "str", "the volume's name in that style; \"\" when the host writes none",
        parse_format="nl",
        misleading=("nameType has no default: both arguments are required.",),
        notes=("At most 255 characters. An unknown handle or style gives \"\".",)),
    Function(
        "GetVolumeFileSystem", "GetVolumeFileSystem(hVolume): Returns file system used by volume", VOLUME,
        (H_VOLUME,),
        "int", "the host's file-system code (32-bit signed), 0 when the host writes none",
        parse_format="n",
        misleading=("Returns a number, not a name: the host's file-system code.",),
        notes=("-16 is a physical disk and -15 NTFS with BitLocker; xthost's codes for the common file "
               "systems are in xthost/README.md.",)),
    Function(
        "GetVolumeBytesPerSector",
        "GetVolumeBytesPerSector(hVolume): Returns bytes per sector used by volume", VOLUME,
        (H_VOLUME,),
        "int", "bytes per sector (32-bit, returned signed), 0 when the host writes none",
        parse_format="n"),
    Function(
        "GetVolumeSectorsPerCluster",
        "GetVolumeSectorsPerCluster(hVolume): Returns sectors per cluster used by volume", VOLUME,
        (H_VOLUME,),
        "int", "sectors per cluster (32-bit, returned signed), 0 when the host writes none",
        parse_format="n"),
    Function(
        "GetVolumeClusterCount",
        "GetVolumeClusterCount(hVolume): Return numbers of cluster used by volume", VOLUME,
        (H_VOLUME,),
        "int", "the number of clusters of the volume (64-bit signed)",
        parse_format="n",
        misleading=("Returns one number: the count of the volume's clusters, not the numbers of clusters in "
                    "use.",)),
    Function(
        "GetVolumeFirstClusterSectorNo",
        "GetVolumeFirstClusterSectorNo(hVolume): Returns sector number of the first cluster used by volume",
        VOLUME,
        (H_VOLUME,),
        "int", "the sector number, from the volume's start, where the first cluster begins (64-bit signed)",
        parse_format="n",
        notes=("On FAT the first cluster is cluster 2; file systems without such an area give 0.",)),
    Function(
        "GetSectorContentsString",
        "GetSectorContentsString(hVolume, sector): Returns description for sector contents", VOLUME,
        (H_VOLUME, Parameter("sector", "int", "sector number from the volume's start (64-bit)")),
        "str", "what the sector holds: an item's name, \"FAT 1\", \"free space\" and so on; \"\" when the "
        "host writes none",
        unpacking_name="XWF_GetSectorContentsString_Wrapper",
        notes=("At most 255 characters.",)),
    Function(
        "GetItemIDForSector",
        "GetItemIDForSector(hVolume, sector): Returns itemID for file that sector belongs to", VOLUME,
        (H_VOLUME, Parameter("sector", "int", "sector number from the volume's start (64-bit)")),
        "int", "the ID of the item that the sector belongs to, or -1 when it belongs to none",
        unpacking_name="XWF_GetItemIDForSector_Wrapper",
        misleading=("-1 means that the sector belongs to no item.",)),
    Function(
        "Read", "Read(hVolume, sector, byteCount): Returns bytearray read from offset in volume", VOLUME,
        (H_ITEM_OR_VOLUME,
         Parameter("offset", "int", "byte offset from the start of the volume or the item (64-bit)"),
         Parameter("byteCount", "int", "number of bytes to read, 0 to 2147483647 (32-bit)")),
        "bytearray", "exactly byteCount bytes",
        unpacking_name="XWF_Read_Wrapper",
        misleading=(
            "The second argument is a byte offset, not a sector number: multiply a sector number by "
            "GetVolumeBytesPerSector first.",
            "The handle may also be an item handle (XT_ProcessItemEx's second argument): the offset then "
            "counts from the item's first byte.",
        ),
        notes=(
            "The bytearray is always byteCount bytes long: bytes that the host does not read (past the end "
            "of the volume or item) are zero, and how many it read is not reported. Compare with the size "
            "first. A negative offset, or one at or past the end, reads nothing: byteCount zero bytes.",
            "A negative byteCount raises ValueError; one beyond 32 bits raises OverflowError.",
        )),
    Function(
        "GetItemCount",
        "GetItemCount(hVolume): Returns the number of items in the current volume snapshot of the given volume",
        ITEMS, (H_VOLUME,),
        "int", "the number of items; item IDs run from 0 to this number less 1",
        unpacking_name="XWF_GetItemCount_Wrapper", negative="SystemError"),
    Function(
        "GetItemSize", "GetItemSize(itemID): Returns the size of the given item", ITEMS,
        (ITEM_ID,),
        "int", "the item's logical size in bytes (64-bit signed), -1 when unknown",
        unpacking_name="XWF_GetItemSize_Wrapper", negative="SystemError",
        misleading=("The size is the logical size in bytes; -1 means unknown.",)),
    Function(
        "GetFileSystemInfoOffset",
        "GetFileSystemInfoOffset(itemID): Returns the offset to the file system data of the given item in its "
        "volume", ITEMS,
        (ITEM_ID,),
        "int", "byte offset of the item's file-system record (a FAT directory entry, for example) in its "
        "volume, -1 when unknown",
        unpacking_name="XWF_GetItemOfs_Wrapper", negative="SystemError",
        notes=("The same host call as GetItemFirstDataSector, which gives its other half.",)),
    Function(
        "GetItemFirstDataSector", "GetItemFirstDataSector(itemID): Returns the sector where file data starts",
        ITEMS, (ITEM_ID,),
        "int", "sector number, from the volume's start, of the item's first data sector, -1 when unknown",
        unpacking_name="getItemFirstDataSector_Wrapper", negative="SystemError",
        notes=("A sector number: Read wants a byte offset, so multiply by GetVolumeBytesPerSector.",)),
    Function(
        "GetItemName", "GetItemName(itemID): Returns a string containing the file name", ITEMS,
        (ITEM_ID,),
        "str", "the item's own name, without its path; \"\" when the host has none",
        unpacking_name="GetItemName_Wrapper", negative="SystemError"),
    Function(
        "GetItemInformation",
        "GetItemInformation(itemID, infoType): Returns a tuple - the requested data, and whether the information "
        "was retrieved successfully", ITEMS,
        (ITEM_ID, Parameter("infoType", "int", "which value (32-bit), see the notes")),
        "tuple[int, bool]", "(value, found): the value as a 64-bit signed int, and whether the host had it",
        unpacking_name="GetItemInformation_Wrapper",
        misleading=(
            "Times (types 32 to 37) come back as Windows FILETIME integers: 100-nanosecond intervals since "
            "1601-01-01 UTC, 0 when unknown. datetime(1601, 1, 1, tzinfo=timezone.utc) + "
            "timedelta(microseconds=value // 10) makes a datetime of one.",
            "The value is returned also when found is False; look at found first.",
        ),
        notes=(
            "Types: 1 file-system ID (inode, MFT record), 2 attributes, 3 flags, 4 deletion status, "
            "5 classification, 6 link count, 11 number of files below the item, 32 creation, 33 modification, "
            "34 last access, 35 entry modification, 36 deletion, 37 internal creation time.",
            "Flags (type 3): 0x1 directory, 0x2 has child objects, 0x4 has subdirectories, 0x8 virtual item, "
            "0x10 hidden by the examiner, 0x20 tagged, 0x80 viewed, 0x1000 Unix permissions in the "
            "attributes, 0x2000 has a comment, 0x4000 has extracted metadata, 0x40000 primary hash "
            "computed, 0x100000 secondary hash computed.",
            "Deletion status (type 4): 0 existing, 1 deleted and possibly recoverable, 2 deleted with its "
            "first cluster unknown or overwritten, 3 and 4 moved likewise.",
            "No negative guard: a negative item ID reaches the host.",
        )),
    Function(
        "GetItemParent", "GetItemParent(itemID): Returns the ID of the item's parent", ITEMS,
        (ITEM_ID,),
        "int", "the parent's item ID, -1 when the item has none (the root directory)",
        unpacking_name="GetItemParent_Wrapper", negative="SystemError",
        misleading=("-1 means no parent.",)),
    Function(
        "GetReportTableAssocs",
        "GetReportTableAssocs(itemID): Returns the report table association strings for itemID as a "
        "comma-separated list", ANNOTATIONS,
        (ITEM_ID,),
        "str", "the names of the item's report tables as one text, as the host writes it; \"\" for none",
        unpacking_name="XWF_GetReportTableAssocsCount_Wrapper", negative="SystemError",
        misleading=("One str, not a list: split it yourself (xthost separates the names by \", \").",),
        notes=("At most 2047 characters; a longer list is cut.",)),
    Function(
        "AddToReportTable",
        "AddToReportTable(itemID, ReportTableName, flags): Add a report table association for itemID.The flags "
        "are optional, please see the X-Tension API webpage for a list of flags.", ANNOTATIONS,
        (ITEM_ID, Parameter("tableName", "str", "the report table's name; the host creates the table when needed"),
         Parameter("flags", "int", "the host's flags (32-bit)", "0")),
        "int", "the host's answer: 1 newly associated, 2 already associated, 0 failed",
        unpacking_name="XWF_AddToReportTable_Wrapper", negative="SystemError",
        misleading=("A flags value that is not an int is taken as 0 without an error.",)),
    Function(
        "GetComment", "GetComment(itemID): Returns the comment for itemID", ANNOTATIONS,
        (ITEM_ID,),
        "str", "the item's comment, \"\" when it has none",
        unpacking_name="XWF_GetComment_Wrapper", negative="SystemError"),
    Function(
        "AddComment",
        "AddComment(itemID, comment, howToAdd): Adds or appends a comment for a file.Please see the X-Tension "
        "API webpage for a list of values for howToAdd (default: replace)", ANNOTATIONS,
        (ITEM_ID, Parameter("comment", "str", "the comment text"),
         Parameter("howToAdd", "int", "0 replace, 1 append, 2 append after a line feed (32-bit)", "0")),
        "bool", "True when the host took the comment",
        unpacking_name="XWF_AddComment_Wrapper", negative="SystemError",
        misleading=(
            "Returns a bool, not a number.",
            "A howToAdd that is not an int is taken as 0 (replace) without an error.",
        ),
        notes=("Appending (1) adds the text without a separator.",)),
    Function(
        "ShowProgress",
        "ShowProgress(comment, flags): Show a progress window, flags are optional (see API webpage for a list)",
        INTERFACE,
        (Parameter("caption", "str", "the progress window's caption"),
         Parameter("flags", "int", "the host's flags (32-bit)", "0")),
        "Literal[0]", NOTHING,
        unpacking_name="ShowProgress",
        misleading=("The first argument is the window's caption.",)),
    Function(
        "SetProgressPercentage", "SetProgressPercentage(percent): Set the progress in percent", INTERFACE,
        (Parameter("percent", "int", "0 to 100; passed on unchecked (32-bit)"),),
        "Literal[0]", NOTHING,
        unpacking_name="XWF_SetProgressPercentage_Wrapper",
        notes=("Handles one queued window message afterwards, as ProcessMessages does.",)),
    Function(
        "SetProgressDescription",
        "SetProgressDescription(percent): Set descriptive text for the progress window", INTERFACE,
        (Parameter("description", "str", "the text shown below the caption"),),
        "Literal[0]", NOTHING,
        unpacking_name="XWF_SetProgressDescription_Wrapper",
        misleading=("The argument is the description text (a str), not a percentage; a number raises "
                    "TypeError.",)),
    Function(
        "HideProgress", "HideProgress(): Hide progress window", INTERFACE,
        (),
        "Literal[0]", NOTHING,
        notes=("Handles one queued window message afterwards. Arguments are accepted and ignored.",)),
    Function(
        "CreateItem",
        "CreateItem(FileName, flags): Creates a new item (file or directory) in the volume snapshot", CREATION,
        (Parameter("name", "str", "the new item's name"),
         Parameter("flags", "int", "the host's creation flags (32-bit)", "0")),
        "int", "the new item's ID, or the host's failure value (-1)",
        unpacking_name="XWF_CreateItem_Wrapper",
        misleading=("Check the result: -1 means that no item was created.",),
        notes=(
            "Set its size, parent and offsets afterwards with SetItemSize, SetItemParent and SetItemOfs; "
            "until then they are unknown.",
            "Unlike AddComment, a flags value that is not an int raises TypeError.",
        )),
    Function(
        "SetItemSize", "SetItemSize(nItemID, size): Sets the size of the item in bytes. -1 means unknown size. ",
        CREATION,
        (Parameter("itemID", "int", "item ID (32-bit); negative IDs reach the host"),
         Parameter("size", "int", "logical size in bytes, -1 unknown (64-bit)")),
        "Literal[0]", NOTHING,
        unpacking_name="XWF_SetItemSize_Wrapper",
        notes=("Returns 0 whether or not the host made the change.",)),
    Function(
        "SetItemParent", "SetItemParent(nItemID, nParentID): Sets the parent of the specified child item",
        CREATION,
        (Parameter("itemID", "int", "the child's item ID (32-bit); negative IDs reach the host"),
         Parameter("parentID", "int", "the new parent's item ID (32-bit)")),
        "Literal[0]", NOTHING,
        unpacking_name="XWF_SetItemParent_Wrapper",
        notes=("Returns 0 whether or not the host made the change.",)),
    Function(
        "SetItemOfs", "SetItemOfs(nItemID, offset, startSector): Sets the offset and sector number for an item.",
        CREATION,
        (Parameter("itemID", "int", "item ID (32-bit); negative IDs reach the host"),
         Parameter("offset", "int", "byte offset of the item's file-system record in the volume, -1 unknown "
                   "(as GetFileSystemInfoOffset returns it) (64-bit)"),
         Parameter("startSector", "int", "sector number of the item's first data sector, -1 unknown "
                   "(as GetItemFirstDataSector returns it) (64-bit)")),
        "Literal[0]", NOTHING,
        unpacking_name="XWF_SetItemOfs_Wrapper",
        misleading=("offset is the byte offset of the item's file-system record, not of its data; the data "
                    "starts at startSector.",),
        notes=("Returns 0 whether or not the host made the change.",)),
    Function(
        "ProcessMessages",
        "ProcessMessages(): Process internal application messages, to keep the application responsive to user "
        "input", INTERFACE,
        (),
        "Literal[0]", NOTHING,
        misleading=("Handles at most one queued window message per call and never waits; call it often in a "
                    "long loop.",),
        notes=("Arguments are accepted and ignored.",)),
    Function(
        "GetOpenFileName",
        "GetOpenFileName(): Displays a file open dialog and returns the name of the selected file", INTERFACE,
        (),
        "str", "the chosen file's full path, \"\" when the dialog was cancelled or failed",
        misleading=("Returns the full path, not the bare name. The file need not exist.",),
        notes=("Paths of 260 characters or more make the dialog fail (\"\"). Arguments are accepted and "
               "ignored.",)),
    Function(
        "GetSaveFileName",
        "GetSaveFileName(): Displays a file save dialog and returns the name of the selected file", INTERFACE,
        (),
        "str", "the chosen file's full path, \"\" when the dialog was cancelled or failed",
        misleading=("Returns the full path, not the bare name; the dialog does not ask before an existing "
                    "file is overwritten.",),
        notes=("Paths of 260 characters or more make the dialog fail (\"\"). Arguments are accepted and "
               "ignored.",)),
    Function(
        "AllocConsole", "AllocConsole(): Open a console window for printing messages", INTERFACE,
        (),
        "str", "always \"\"",
        misleading=("Returns \"\", not 0. On Windows it also writes \"Hello console\" to the console.",),
        notes=("Standard output is reopened on the console (Windows), so print() shows there; the console "
               "stays open until the host ends. Arguments are accepted and ignored.",)),
    Function(
        "GetExtractedMetadata",
        "GetExtractedMetadata(itemID): Returns a string containing the extracted metadata", ANNOTATIONS,
        (ITEM_ID,),
        "str", "the metadata text that the host extracted, \"\" when it has none",
        unpacking_name="GetExtractedMetadata_Wrapper", negative="SystemError",
        notes=("xthost extracts no metadata: always \"\" there.",)),
    handle_function(
        "GetPhysicalSize", "GetPhysicalSize(hVolumeOrHItem): Returns the physical size of an item",
        "int", "the allocated size of an item, or the size of a volume, in bytes (64-bit signed); -1 for an "
        "unknown handle"),
    handle_function(
        "GetLogicalSize", "GetLogicalSize(hVolumeOrHItem): Returns the logical size of an item",
        "int", "the logical size in bytes (64-bit signed); -1 for an unknown handle"),
    handle_function(
        "GetDataLength", "GetDataLength(hVolumeOrHItem): Returns the valid data length of a file",
        "int", "the valid data length in bytes (64-bit signed); -1 for an unknown handle"),
    Function(
        "GetFileAttributes", "GetFileAttributes(hItem): Returns the valid data length of a file", ITEMS,
        (Parameter("hItem", "int", "item handle (XT_ProcessItemEx); not an item ID (64-bit)"),),
        "int", "the item's attributes, the low 32 bits as an unsigned int",
        unpacking_name="GetFileAttributes", negative="SystemError",
        misleading=("Returns the attributes (FAT attribute byte, NTFS flags, or Unix mode bits where the "
                    "item flag 0x1000 says so), not the valid data length. Takes a handle, not an item ID.",)),
    handle_function(
        "GetFilePath",
        "GetFilePath(hVolumeOrHItem): Returns the file path, if available, or just the filename",
        "str", "the item's path, or its name alone when it has no path; \"\" for an unknown handle"),
    handle_function(
        "GetPureName", "GetPureName(hVolumeOrHItem): Returns the pure name",
        "str", "the item's name without its path; \"\" for an unknown handle"),
    handle_function(
        "GetParentVolume", "GetParentVolume(hVolumeOrHItem): Returns a handle to the parent volume",
        "int", "the volume handle (all 64 bits, unsigned); 0 for an unknown handle"),
    Function(
        "GetWindow",
        "GetWindow(hVolumeOrHItem): the 1-based number of the data window that shows the specified volume or "
        "file, can be 0 in unusual cases to indicate an error", ITEMS,
        (H_ITEM_OR_VOLUME,),
        "int", "the window number, 0 to 65535 (the low 16 bits of the host's answer); 0 on error",
        unpacking_name="GetWindow", negative="SystemError"),
    Function(
        "GetBlockStart",
        "GetBlockStart(hVolumeOrHItem): Retrieves the start of the currently selected block in the window that "
        "represents the specified volume (0 if undefined)", ITEMS,
        (H_VOLUME,),
        "int", "byte offset where the selected block starts (unsigned 64-bit), 0 when no block is selected",
        unpacking_name="GetBlockStart", negative="SystemError",
        misleading=("0 is also the start of a block that begins at the volume's first byte: ask GetBlockEnd "
                    "whether a block is selected.",)),
    Function(
        "GetBlockEnd",
        "GetBlockEnd(hVolumeOrHItem): Retrieves the end of the currently selected block in the window that "
        "represents the specified volume (0 if undefined)", ITEMS,
        (H_VOLUME,),
        "int", "byte offset where the selected block ends (unsigned 64-bit), 0 when no block is selected",
        unpacking_name="GetBlockEnd", negative="SystemError"),
    Function(
        "GetHashSetAssocs",
        "GetHashSetAssocs(itemID): returns a comma-separated string containing all has set associations for a "
        "file", ANNOTATIONS,
        (ITEM_ID,),
        "str", "the names of the hash sets the item belongs to, as the host writes them; \"\" for none",
        unpacking_name="GetHashSetAssocs", negative="SystemError",
        misleading=("\"has set\" means hash set.",),
        notes=("At most 1599 characters; a longer list is cut.",)),
    Function(
        "GetHashValue", "GetHashValue(itemID, hashType): retrieves the hash of an item, encoded as a string",
        ANNOTATIONS,
        (ITEM_ID, Parameter("hashType", "int", "1 primary hash, 2 secondary hash (256 to 259 are accepted "
                            "but give \"\") (32-bit)")),
        "str | None", "the hash as lower-case hexadecimal digits; None when there is none; \"\" when its "
        "length is unknown",
        unpacking_name="GetHashValue", negative="None",
        misleading=(
            "Returns None, not an error, for a negative item ID, a hashType other than 1, 2 or 256 to 259, "
            "and an item that the host has no such hash for.",
            "The hash's length follows from the volume snapshot's hash type (MD5 32 digits, SHA-1 40, "
            "SHA-256 64); a type that the module does not know gives \"\".",
        )),
    Function(
        "ShouldStop", "ShouldStop(): Returns True once the examiner has asked the current operation to stop", INTERFACE,
        (),
        "bool", "True once the examiner has asked the current operation to stop (the Abort button), and from "
        "then on until the operation ends",
        unpacking_name="ShouldStop",
        notes=("Cheap enough to call for every item or every block of a long loop; return from the entry "
               "point when it says True.",
               "In xthost it turns True at the first Ctrl-C, or when `--max-failures` is reached.",),
        host_functions=("XWF_ShouldStop",), contract=BELIEVED),
    Function(
        "GetUserInput",
        "GetUserInput(prompt, flags, preset): Asks the examiner for a value and returns the text typed "
        "in (with flag 0x01 the number), or None when cancelled. flags and preset are optional", INTERFACE,
        (Parameter("prompt", "str", "the question shown to the examiner"),
         Parameter("flags", "int", "0x01 a positive integer is wanted, 0x02 an empty answer is accepted (never "
                   "with 0x01), 0x10 a hint that a password is asked for, which the host does not act on: the "
                   "input is not hidden (32-bit)", "0"),
         Parameter("preset", "str", "text that the input field shows at first; it is put into the host's "
                   "buffer, as the host takes a preset (there is no preset flag); not with 0x01", "\"\"")),
        "str | int | None", "the text typed in, or with flag 0x01 the number; None when the examiner cancels "
        "(the host answers a negative number)",
        unpacking_name="GetUserInput",
        notes=("Other flags, 0x01 together with 0x02, and a preset with 0x01 raise ValueError without asking.",
               "With 0x01 the host is given no buffer (null, length 0), as it requires; otherwise the answer "
               "goes into a buffer of 4096 characters and a longer one is cut. A preset of 4096 or more "
               "characters raises ValueError without asking.",
               "In xthost the answers come from --input TEXT (one per dialog, in order), else from the "
               "terminal, else the dialog counts as cancelled; an empty answer keeps the preset.",),
        host_functions=("XWF_GetUserInput",), contract=CONFIRMED,
        contract_details=("the preset as text already in the buffer rests on one source",
                          "the result (the text's length, -1 when cancelled) is believed")),
    Function(
        "GetItemType",
        "GetItemType(itemID): Returns a tuple - the host's type status number, the type's description "
        "and its category (\"\" when the host gives none)", ITEMS,
        (ITEM_ID,),
        "tuple[int, str, str]", "(status, description, category): the host's type status as it gives it, the "
        "type's description (\"JPEG\", \"ZIP\") and its category (\"Pictures\", \"Archives/Backup\", "
        "\"Other/unknown type\"); \"\" where the host writes none",
        unpacking_name="GetItemType", negative="SystemError",
        notes=("The status has one reading: -1 error, 0 not verified, 1 too small, 2 totally unknown, "
               "3 confirmed, 4 not confirmed, 5 newly identified, 6 mismatch detected (from v18.8). SetItemType "
               "takes other codes.",
               "Two host calls: one for the description, one for the category, each with a buffer of 1024 "
               "characters (its size in the low 16 bits of the host's third argument); a longer text is cut.",
               "In xthost a type that SetItemType set is answered in these codes: set -1 insignificant gives "
               "1 too small, 0 not in the list 2 totally unknown, 1 not confirmed 4, 2 confirmed 3, 3 and "
               "above 6 mismatch detected.",),
        host_functions=("XWF_GetItemType",), contract=CONFIRMED,
        contract_details=("the buffer's size in the low 16 bits rests on one source",)),
    Function(
        "GetFileFormatConsistency",
        "GetFileFormatConsistency(itemID): Returns the consistency of the item's file format as the host "
        "checked it: 0 unknown, 1 OK, 2 corrupt, 3 irregular; -1 on error", ITEMS,
        (ITEM_ID,),
        "int", "0 unknown, 1 OK, 2 corrupt (before v20.5 also irregular), 3 irregular (from v20.5); -1 when "
        "the host answers an error",
        unpacking_name="GetFileFormatConsistency", negative="SystemError",
        notes=("One XWF_GetItemType call with the flag 0x80000000 (from v19.3; Quillon needs a later host "
               "anyway): the consistency is the result's bits 8 to 15. GetItemType's result stays as it is.",
               "In xthost, which checks no format in depth, 1 when libmagic recognised the data as a type of "
               "its own, 0 otherwise (directories, empty, unreadable or unrecognised data); never 2 or 3.",),
        host_functions=("XWF_GetItemType",), contract=CONFIRMED),
    Function(
        "SetItemType",
        "SetItemType(itemID, description, status): Sets the item's type description and type status, returns "
        "True when the host made the change, False when not, None on hosts before v21.3 that do not tell",
        ITEMS,
        (ITEM_ID, Parameter("description", "str", "the type's description, as GetItemType gives it"),
         Parameter("status", "int", "the type status in the codes of this function, not GetItemType's: "
                   "-1 insignificant, 0 not in the list, 1 not confirmed, 2 confirmed, 3 and above mismatch "
                   "detected (32-bit)")),
        "bool | None", "True when the host reports success (any non-zero answer; one host answered -1), False "
        "when it reports failure, None on a host before v21.3, whose answer means nothing",
        unpacking_name="SetItemType", negative="SystemError",
        notes=("The host's version is the one XT_Init gave (its upper 16 bits, 2130 for 21.3). The previews of "
               "21.3 before Preview 4 did not answer yet but carry the same number: they count as 21.3.",
               "xthost plays v21.4: True for a known item and a status of -1 or more, False otherwise.",),
        host_functions=("XWF_SetItemType",), contract=BELIEVED,
        contract_details=("its status codes and its result from v21.3 rest on one source each",)),
    Function(
        "SetItemInformation",
        "SetItemInformation(itemID, infoType, value): Sets an information value of the item (2 attributes, 4 "
        "deletion status, 32 to 37 times; flags are set with infoType 64 and cleared with 65), returns True "
        "when the host took it", ITEMS,
        (ITEM_ID,
         Parameter("infoType", "int", "which value: 2 attributes, 4 deletion status, 32 to 37 the times "
                   "(numbered as for GetItemInformation), 64 the flag bits to set, 65 the flag bits to clear "
                   "(32-bit)"),
         Parameter("value", "int", "the new value; times as Windows FILETIME; for 64 and 65 flag bits "
                   "(64-bit)")),
        "bool", "True when the host took the value",
        unpacking_name="SetItemInformation", negative="SystemError",
        notes=("Other types raise ValueError without calling the host; type 3 is only read, and its message "
               "says to use 64 and 65. To tag an item: SetItemInformation(itemID, 64, 0x20); to untag it: 65.",
               "For 64 and 65 only the flag bits that the host defines may be given, else ValueError: 0x1 "
               "directory, 0x2 child objects, 0x4 subdirectories, 0x8 virtual, 0x10 hidden by the examiner, "
               "0x20 tagged, 0x80 viewed, 0x400 FAT timestamps, 0x1000 Unix permissions, 0x2000 comment, "
               "0x4000 extracted metadata, 0x40000 primary hash, 0x100000 secondary hash. Which of them the "
               "host lets an X-Tension change is not published.",
               "xthost changes 0x10, 0x20 and 0x80 only, and answers False, changing nothing, for a call with "
               "any other bit.",),
        host_functions=("XWF_SetItemInformation",), contract=CONFIRMED,
        contract_details=("which types besides the flags are writable is believed",)),
    Function(
        "GetFileCount", "GetFileCount(dirID): Returns the number of files below the directory item, -1 on error", ITEMS,
        (Parameter("dirID", "int", "item ID of a directory (32-bit)"),),
        "int", "the number of files below the directory, -1 on error",
        unpacking_name="GetFileCount", negative="SystemError",
        host_functions=("XWF_GetFileCount",), contract=BELIEVED),
    Function(
        "FindItem",
        "FindItem(parentID, name, flags, startID): Returns the ID of the first child of parentID with "
        "that name, or -1. flags and startID are optional", ITEMS,
        (Parameter("parentID", "int", "item ID of the directory to look in (32-bit)"),
         Parameter("name", "str", "the child's name, compared without regard to case"),
         Parameter("flags", "int", "0x01, whose meaning is disputed: \"include deleted items\" or \"match "
                   "the name case-sensitively\"; rely on neither (32-bit)", "0"),
         Parameter("startID", "int", "the first item ID to consider, for finding the next child of the same "
                   "name (32-bit)", "0")),
        "int", "the child's item ID, -1 when there is none",
        unpacking_name="FindItem", negative="SystemError",
        notes=("xthost reads 0x01 as \"include deleted items\" and always compares names without regard to "
               "case: that is xthost's choice, not the host's promise.",),
        host_functions=("XWF_FindItem1",), contract=ONE_SOURCE,
        contract_details=("flag 0x01 is disputed",)),
    Function(
        "AddExtractedMetadata",
        "AddExtractedMetadata(itemID, text, howToAdd): Adds extracted metadata text to the item "
        "(howToAdd is optional: 0 replace, 1 append, 2 append on a new line), returns True when the "
        "host took it", ANNOTATIONS,
        (ITEM_ID, Parameter("text", "str", "the metadata text"), HOW_TO_ADD),
        "bool", "True when the host took the text",
        unpacking_name="AddExtractedMetadata", negative="SystemError",
        notes=("Unlike AddComment, a howToAdd that is not an int raises TypeError.",
               "GetExtractedMetadata reads the text back.",),
        host_functions=("XWF_AddExtractedMetadata",), contract=BELIEVED),
    Function(
        "SetHashValue",
        "SetHashValue(itemID, hashType, hash): Sets the item's primary (1) or secondary (2) hash from a "
        "string of hexadecimal digits, returns True when the host took it", ANNOTATIONS,
        (ITEM_ID, Parameter("hashType", "int", "1 primary hash, 2 secondary hash (32-bit)"),
         Parameter("hash", "str", "the hash as hexadecimal digits, two per byte, either case (as "
                   "hashlib's hexdigest() and GetHashValue give it)")),
        "bool", "True when the host took the hash",
        unpacking_name="SetHashValue", negative="SystemError",
        notes=("The host takes the hash's length from the volume snapshot's hash type, so Quillon asks for "
               "that type first and raises ValueError, without setting anything, when the hash has another "
               "length, when the type has no length that Quillon knows, when the text is not hexadecimal, or "
               "when hashType is neither 1 nor 2.",),
        host_functions=("XWF_GetVSProp", "XWF_SetHashValue"), contract=BELIEVED),
    Function(
        "GetSearchTerm",
        "GetSearchTerm(termID): Returns the text of the search term with that ID, or None when there is "
        "none", SEARCH,
        (Parameter("termID", "int", "the search term's ID, as XT_ProcessSearchHit's term gives it; IDs run "
                   "from 0 (32-bit)"),),
        "str | None", "the search term's text, None when there is no term with that ID",
        unpacking_name="GetSearchTerm", negative="SystemError",
        notes=("The host may keep a term cut to 90 characters.",),
        host_functions=("XWF_GetSearchTerm",), contract=DOCUMENTED),
    Function(
        "GetSearchTermCount", "GetSearchTermCount(): Returns the number of search terms", SEARCH,
        (),
        "int", "the number of search terms; their IDs run from 0 to this number less 1",
        unpacking_name="GetSearchTermCount",
        notes=("The host call is XWF_GetSearchTerm with the ID -1, whose answer is the number.",),
        host_functions=("XWF_GetSearchTerm",), contract=DOCUMENTED),
    Function(
        "AddSearchTerm",
        "AddSearchTerm(term, flags): Creates a search term and returns its ID, -1 on error (flags are "
        "optional: 1 returns the ID of an existing term with the same text)", SEARCH,
        (Parameter("term", "str", "the search term's text"),
         Parameter("flags", "int", "0x01 returns the ID of an existing term with the same text instead of "
                   "adding another (32-bit)", "0")),
        "int", "the term's ID, -1 on error",
        unpacking_name="AddSearchTerm",
        notes=("At most 8191 terms per case; the host may cut a term to 90 characters.",),
        host_functions=("XWF_AddSearchTerm",), contract=DOCUMENTED),
    Function(
        "GetCaseProp",
        "GetCaseProp(propType): Returns a tuple - the host's number for the property (the case ID, its creation "
        "time, or a text's length; negative when missing) and the text it wrote (\"\" for none)", CASE,
        (Parameter("propType", "int", "0 the case's ID, 1 its title, 2 its creation time, 3 the examiner, "
                   "5 the case file's path, 6 the case folder (32-bit)"),),
        "tuple[int, str]", "(value, text): the host's number (0 the ID, a 64-bit number; 2 the creation time "
        "as Windows FILETIME; for the texts 1, 3, 5 and 6 the text's length) and the text it wrote, \"\" for "
        "none; the number is negative when the property or a case is missing",
        unpacking_name="GetCaseProp",
        notes=("Other property numbers raise ValueError without calling the host.",
               "Texts of up to 32767 characters. One host gave the case folder with Windows' long-path prefix.",
               "In xthost the title and the examiner come from --case-title and --examiner, the case folder "
               "is the run folder and the creation time the run's start; 0 and 5 give -1 (there is no case "
               "file).",),
        host_functions=("XWF_GetCaseProp",), contract=CONFIRMED,
        contract_details=("the result as a length or a number is believed, negative on error one source",)),
    Function(
        "GetFirstEvObj",
        "GetFirstEvObj(): Returns a handle to the case's first evidence object, 0 when there is none", CASE,
        (),
        "int", "the first evidence object's handle, 0 when the case has none",
        unpacking_name="GetFirstEvObj",
        notes=("Walk them with GetNextEvObj until it gives 0.",
               "In xthost the run's evidence is the one evidence object (examples/evidence_objects.py).",),
        host_functions=("XWF_GetFirstEvObj",), contract=BELIEVED),
    Function(
        "GetNextEvObj",
        "GetNextEvObj(hEvidence): Returns a handle to the evidence object after hEvidence, 0 at the end", CASE,
        (H_EVIDENCE,),
        "int", "the next evidence object's handle, 0 after the last one",
        unpacking_name="GetNextEvObj", negative="SystemError",
        host_functions=("XWF_GetNextEvObj",), contract=BELIEVED),
    Function(
        "OpenEvObj",
        "OpenEvObj(hEvidence, flags): Opens the evidence object and returns its volume handle, 0 when "
        "it cannot be opened. flags are optional", CASE,
        (H_EVIDENCE, Parameter("flags", "int", "the host's flags, 0 for a plain opening (32-bit)", "0")),
        "int", "the evidence object's volume handle (as XT_Prepare receives it), 0 when it cannot be opened",
        unpacking_name="OpenEvObj", negative="SystemError",
        notes=("Close it with CloseEvObj when done. The volume handle serves GetItemCount, Read and the other "
               "volume functions.",),
        host_functions=("XWF_OpenEvObj",), contract=BELIEVED),
    Function(
        "CloseEvObj", "CloseEvObj(hEvidence): Closes an evidence object that OpenEvObj opened, returns 0", CASE,
        (H_EVIDENCE,),
        "Literal[0]", NOTHING,
        unpacking_name="CloseEvObj", negative="SystemError",
        host_functions=("XWF_CloseEvObj",), contract=BELIEVED),
    Function(
        "GetEvObj",
        "GetEvObj(evObjID): Returns a handle to the evidence object with that ID, 0 when there is none", CASE,
        (Parameter("evObjID", "int", "the evidence object's ID (GetEvObjProp's property 1) (32-bit, passed on "
                   "unsigned)"),),
        "int", "the evidence object's handle, 0 when there is none",
        unpacking_name="GetEvObj",
        host_functions=("XWF_GetEvObj",), contract=BELIEVED),
    Function(
        "GetEvObjProp",
        "GetEvObjProp(hEvidence, propType): Returns a tuple - the host's number for the property (a number, an "
        "ID, a size, or a text's length, -1 when missing) and the property's text (a title, a name or a "
        "directory, \"\" for none)", CASE,
        (H_EVIDENCE,
         Parameter("propType", "int", "texts that the host keeps: 6 the title, 9 the internal name, 10, 11; "
                   "texts written into a buffer: 7 the extended title, 8, 12, 13 the output directory; numbers: "
                   "0 its number, 1 its ID, 2 its parent's ID, 3 short ID, 4 volume snapshot ID, 16 its size in "
                   "bytes, 17 file count, 18 flags, 19 file system, 20 and 21 a hash type and value, 30 and 31 "
                   "time zones, 32 and 33 times, 40 and 41 a second hash type and value, 50 data window "
                   "(32-bit)"),),
        "tuple[int, str]", "(value, text): for 6, 9, 10 and 11 the text's length and the text (-1 and \"\" "
        "when the host has none); for 7, 8, 12 and 13 the host's number (the length) and the text it wrote; "
        "for the numbers the host's number and \"\"",
        unpacking_name="GetEvObjProp", negative="SystemError",
        notes=("Other property numbers raise ValueError without calling the host, 100 among them: it would "
               "replace the evidence object's image.",
               "For 6, 9, 10 and 11 the host answers a pointer to its own text: the text is copied at once, at "
               "most 32768 characters, never the pointer's value. Every call hands the host a buffer of 32768 "
               "characters, more than the MAX_PATH (260) it needs, as it is not told the size.",
               "hEvidence 0 gives (-1, \"\").",
               "In xthost 6 is the image's file name, 9 its path in square brackets, 7 the file name, 13 the "
               "run folder, 16 the image's size, 0, 1 and 2 the number 0, the ID 1 and no parent (-1); the "
               "others -1.",),
        host_functions=("XWF_GetEvObjProp",), contract=CONFIRMED,
        contract_details=("9 showing the image's path and the meaning of 100 rest on one source; 2 the "
                          "parent's ID is believed",)),
    Function(
        "OpenItem",
        "OpenItem(hVolume, itemID, flags): Opens the item of the volume's snapshot for reading and returns its "
        "handle, 0 when the host cannot open it. Read, GetSize and the GetProp functions take the handle; "
        "Close it once, or Quillon closes it when the operation ends. flags are optional", OPENED,
        (H_VOLUME, ITEM_ID,
         Parameter("flags", "int", "0 the item's logical data, or a sum of: 0x0001 with its slack, 0x0002 no "
                   "error message in the host's window, 0x0008 prefer alternative data (a picture's "
                   "thumbnail), 0x0010 the alternative data only, 0x0080 carved Ext files without the Ext "
                   "block logic, 0x0200 converted to PDF, 0x0400 its text as UTF-8, 0x0800 its text as "
                   "UTF-16LE, 0x1000 a byte-order mark before the text; 0x8000 (embed an extracted e-mail's "
                   "child objects) only on hosts of version 21.8 and later (32-bit)", "0")),
        "int", "the item's handle (64-bit), 0 when the host cannot open the item (an item without text "
        "opened as text fails so)",
        unpacking_name="OpenItem", negative="SystemError",
        notes=("Any other flag, and 0x8000 on an older host, raises ValueError; the host is not called.",
               "The handle serves Read (offsets count from the item's first byte, or the text's), GetSize, "
               "GetPhysicalSize, GetLogicalSize, GetDataLength, GetFileAttributes, GetFilePath, GetPureName, "
               "GetParentVolume and GetWindow.",
               "Close each handle once when done. Handles still open when the operation ends are closed by "
               "Quillon: after XT_Finalize has been called in every script, and at the end of XT_Done; a "
               "script must not use them after that.",
               "For an item's text in one call, use GetItemText.",
               "A host older than 16.5 has no XWF_OpenItem: the call raises NotImplementedError naming it.",
               "xthost opens files and directories of the volume's snapshot; 0x0010 and 0x0200 fail there "
               "(it has no alternative data and converts nothing to PDF), 0x0008 gives the item's own data, "
               "0x0002 and 0x0080 change nothing. It tells a text's encoding with libmagic and fails for "
               "binary data."),
        host_functions=("XWF_OpenItem",), contract=CONFIRMED),
    Function(
        "Close", "Close(hItem): Closes a handle that OpenItem opened, returns 0", OPENED,
        (Parameter("hItem", "int", "a handle that OpenItem returned and that is still open (64-bit)"),),
        "Literal[0]", NOTHING,
        unpacking_name="Close",
        notes=("Any other handle raises ValueError without calling the host: one closed already (by the "
               "script or by Quillon at the end of the operation), 0, and the host's own handles, the item "
               "handle of XT_ProcessItemEx and the volume of XT_Prepare, which only the host closes.",
               "A host without XWF_OpenItem or XWF_Close raises NotImplementedError."),
        host_functions=("XWF_Close",), contract=CONFIRMED),
    Function(
        "GetSize",
        "GetSize(hVolumeOrItem, which): Returns the size of a volume or an open item: which 0 (default) the "
        "physical size, 1 the logical size, 2 the valid data length; of an item opened as text the text's size",
        OPENED,
        (H_ITEM_OR_VOLUME,
         Parameter("which", "int", "0 the physical size (of a volume: its size), 1 the logical size, 2 the "
                   "valid data length; any other value raises ValueError (32-bit)", "0")),
        "int", "the size in bytes (64-bit signed); -1 for a handle that names nothing",
        unpacking_name="GetSize", negative="SystemError",
        notes=("After OpenItem with 0x0200, 0x0400 or 0x0800 the size is that of the converted data: read "
               "that many bytes.",),
        host_functions=("XWF_GetSize",), contract=CONFIRMED),
    Function(
        "GetItemText",
        "GetItemText(hVolume, itemID, flags): Returns the text the host extracts from the item, as str, or None "
        "when the item has no text. flags (optional) are added to OpenItem's 0x0400", OPENED,
        (H_VOLUME, ITEM_ID,
         Parameter("flags", "int", "OpenItem flags added to 0x0400 (text as UTF-8), such as 0x0002; 0x0200 "
                   "and 0x0800 (other conversions) raise ValueError, as OpenItem's refused flags do (32-bit)",
                   "0")),
        "str | None", "the item's text, without a leading byte-order mark; None when the host cannot open the "
        "item as text (a file without text, as a scanned picture)",
        unpacking_name="GetItemText", negative="SystemError",
        notes=("Opens the item with 0x0400, asks XWF_GetSize for the text's size (1, the logical size), reads it "
               "all with XWF_Read and closes the item again, also when it fails.",
               "A host that reads fewer bytes than the size it named raises OSError saying how many of how "
               "many; one that names no size (negative) raises OSError too.",
               "The text is decoded strictly: bytes that are not UTF-8 raise UnicodeDecodeError rather than "
               "give a changed text.",
               "A host without XWF_OpenItem or XWF_Close raises NotImplementedError."),
        host_functions=("XWF_OpenItem", "XWF_GetSize", "XWF_Read", "XWF_Close"), contract=CONFIRMED),
    Function(
        "AddEvent",
        "AddEvent(hEvidence, eventType, timestamp, itemID, offset, description, flags): Adds an event to the "
        "evidence object's timeline and returns the host's answer: 1 added, 2 ignored, 0 failure. itemID, "
        "offset, description and flags are optional", CASE,
        (H_OPEN_EVIDENCE,
         Parameter("eventType", "int", "the kind of event: 0 unknown, 100 and up file system, 1000 and up file "
                   "metadata, 8000 and up internet, 10000 and up messaging, 14000 and up operating system, "
                   "15000 and up Windows event log, 20000 and up registry (32-bit unsigned)"),
         Parameter("timestamp", "int", "the time as a FILETIME: 100-nanosecond intervals since 1601-01-01, "
                   "UTC unless flags has 0x20 (64-bit, not negative)"),
         Parameter("itemID", "int", "the item the event belongs to, -1 for none (32-bit)", "-1"),
         Parameter("offset", "int", "where the time stamp was found, in the volume or the item; -1 unknown "
                   "(64-bit)", "-1"),
         Parameter("description", "str | None", "a text of the event; the host keeps at most 255 bytes of its "
                   "UTF-8", "None"),
         Parameter("flags", "int", "0 or a sum of: 0x04 precise to seconds only, 0x08 even seconds only, 0x10 "
                   "the date only, 0x20 local time rather than UTC, 0x40 an outdated time stamp (32-bit)", "0")),
        "int", "1 the event was added, 2 the host chose to ignore it, 0 failure: add no more events then",
        unpacking_name="AddEvent", negative="SystemError",
        notes=("hEvidence 0, an eventType outside 0 to 4294967295, a negative timestamp and any other flag "
               "(0x01, deleted, is set by the host only) raise ValueError without calling the host; a "
               "description that is not str or None raises TypeError.",
               "The description goes to the host as UTF-8 up to its first NUL character, cut to 255 bytes at "
               "the start of the character that would not fit whole.",
               "The evidence object must be open: the host adds events to open evidence objects only. Call from "
               "XT_Prepare or XT_Finalize: whether the host's timeline may be changed from other threads is not "
               "documented.",
               "xthost keeps the events of its one evidence object, lists them in the run's summary and in the "
               "results file's member events, and answers 0 for any other handle."),
        host_functions=("XWF_AddEvent",), contract=CONFIRMED,
        contract_details=("the flag 0x01 on events the host deleted rests on one source",)),
    Function(
        "GetEvent",
        "GetEvent(hEvidence, eventNo): Returns the evidence object's event with that number as a tuple "
        "(eventType, flags, timestamp, itemID, offset, description), or None when there is none", CASE,
        (H_OPEN_EVIDENCE,
         Parameter("eventNo", "int", "the event's number, from 0 (32-bit unsigned)")),
        "tuple[int, int, int, int, int, str] | None",
        "(eventType, flags, timestamp, itemID, offset, description) as AddEvent takes them, flags with 0x01 "
        "when the host has deleted the event; None when the evidence object has no event of that number",
        unpacking_name="GetEvent", negative="SystemError",
        notes=("Events are numbered from 0: read them in turn until None comes back. The host has "
               "no documented way of giving their count; the one reported (a record of size 12) rests on a "
               "single test and is not used.",
               "hEvidence 0 and an eventNo outside 0 to 4294967295 raise ValueError without calling the host.",
               "The description is decoded from UTF-8; a character the host cut in two at its 255-byte limit "
               "comes back as U+FFFD. Quillon hands the host a buffer of 4096 bytes for it and reads no further "
               "than the length the host gives, its NUL, or the buffer's end.",
               "The host may give times that differ from those added by up to milliseconds (one source).",
               "The evidence object must be open. Call from XT_Prepare or XT_Finalize."),
        host_functions=("XWF_GetEvent",), contract=CONFIRMED,
        contract_details=("that 256 bytes hold any description is inferred; the differing times rest on one "
                          "source",)),
    Function(
        "GetRasterImage",
        "GetRasterImage(itemID, hItem, maxWidth, maxHeight, flags): Returns the picture of an opened item as a tuple "
        "(width, height, data) with 24-bit RGB pixels, scaled down to fit maxWidth and maxHeight when they are not "
        "0, or None when the host cannot decode it. maxWidth, maxHeight and flags are optional", OPENED,
        (Parameter("itemID", "int", "the picture's item ID (32-bit)"),
         Parameter("hItem", "int", "the picture's handle from OpenItem (64-bit)"),
         Parameter("maxWidth", "int", "the largest width wanted, 0 for the picture's own (32-bit)", "0"),
         Parameter("maxHeight", "int", "the largest height wanted, 0 for the picture's own (32-bit)", "0"),
         Parameter("flags", "int", "0 for lines of RGB pixels top-down without padding, or a sum of: 0x01 a "
                   "Windows bitmap header first, 0x02 each line padded to 4 bytes, 0x04 lines bottom-up, 0x08 a "
                   "negative height in the header (with 0x01 only), 0x10 the pixels reversed within each "
                   "line, as the host's documentation words it; 0x07 gives a complete BMP file (32-bit)", "0")),
        "tuple[int, int, bytes] | None",
        "(width, height, data): the dimensions after scaling and the pixels, 3 bytes each, in the layout the "
        "flags ask for; None when the host does not know the picture's type or variant, or the file is too "
        "damaged",
        unpacking_name="GetRasterImage", negative="SystemError",
        notes=("A picture larger than maxWidth or maxHeight is scaled down with its proportions kept, never "
               "cropped or enlarged (one source).",
               "Quillon copies the pixels at once and releases the host's buffer with VirtualFree, as the host "
               "requires. A size the host names that does not fit the width, the height and the flags (a "
               "header of at most 54 bytes allowed) raises OSError, and nothing of the buffer is read.",
               "hItem 0, a negative maximum, any other flag, and 0x08 without 0x01 raise ValueError without "
               "calling the host.",
               "A host before 18.0, and WinHex Lab Edition, has no pictures to give.",
               "numpy takes the data as it is: numpy.frombuffer(data, numpy.uint8).reshape(height, width, 3) "
               "for flags 0.",
               "xthost decodes JPEG (libjpeg-turbo), PNG (libpng; transparency shown on white), GIF (giflib, "
               "the first frame), uncompressed BMP, TIFF (libtiff) and WebP (libwebp) by their signatures, "
               "scales down by averaging, refuses pictures of more than 100 million pixels, and reads 0x10 as "
               "each line's pixels in reverse order. A file it cannot read whole gives None."),
        host_functions=("XWF_GetRasterImage",), contract=CONFIRMED,
        contract_details=("scaling to the maxima with the proportions kept rests on one source",)),
    Function(
        "GetMetadataEx",
        "GetMetadataEx(hItem, flags): Returns the metadata the host extracts from an opened item as a tuple "
        "(text, isHtml), or None when there is none. flags are optional: 0x01 only what the Metadata column "
        "shows", OPENED,
        (Parameter("hItem", "int", "the item's handle from OpenItem: the host reads the file itself (64-bit)"),
         Parameter("flags", "int", "0 all the metadata, as the Details view shows it; 0x01 only what the "
                   "Metadata column shows (32-bit)", "0")),
        "tuple[str, bool] | None",
        "(text, isHtml): the metadata as text, and True when the host gave it as HTML (only without 0x01); "
        "None when the host has none, or marks its answer as not to be read",
        unpacking_name="GetMetadataEx", negative="SystemError",
        notes=("The host's buffer is released with XWF_ReleaseMem as soon as the text is copied, also when it "
               "is not to be read (an answer with any of the top eight flag bits set).",
               "A text is read up to its NUL, at most 16,777,216 characters. HTML is ASCII as the host "
               "promises; a byte above 0x7F is shown as the Latin-1 character, never raised.",
               "hItem 0 and any flag but 0x01 raise ValueError without calling the host.",
               "A real host gave only an encoding hint (\"UTF-16\") for files whose metadata had not been "
               "extracted by a refinement, and None for NTFS system files with 0x01 (one source).",
               "xthost gives the EXIF data of JPEG pictures, read with libexif, as plain text, one \"Tag: value\" "
               "per line, the same with 0x01; None for anything else."),
        host_functions=("XWF_GetMetadataEx", "XWF_ReleaseMem"), contract=CONFIRMED,
        contract_details=("the meaning of the out-flags (0x01 HTML; the top eight bits: do not read) rests on "
                          "one source",)),
    Function(
        "CreateFile",
        "CreateFile(name, flags, parentID, data): Creates an item of the volume's snapshot under parentID with "
        "data (a bytes-like object) as its contents and returns its ID, -1 on failure. flags 0x01: more items "
        "follow", CREATION,
        (Parameter("name", "str", "the new item's name"),
         Parameter("flags", "int", "0, or 0x01 when more items follow (the host then works faster) (32-bit)"),
         Parameter("parentID", "int", "the item to create it under: an existing item of the volume (32-bit)"),
         Parameter("data", "bytes | bytearray | memoryview", "the item's contents: any bytes-like object")),
        "int", "the new item's ID, -1 when the host created none (on a read-only snapshot, for one)",
        unpacking_name="CreateFile",
        notes=("The data always goes to the host from memory (its flag 0x10 with a 20-byte source record); the "
               "host copies it during the call. Other sources the host knows (a file, another item) are not "
               "offered: a wrong argument there ends the host.",
               "After a creation Quillon sets the item's size to the data's length (XWF_SetItemSize), as for "
               "CreateItem; offsets and times are the script's to set.",
               "Any flag but 0x01, a negative parentID (it ended one real host) and data that is not "
               "bytes-like (str, int, None) raise ValueError or TypeError without calling the host.",
               "Whether created items stay: one real host of version 21.3 and later kept them only when "
               "XT_Finalize returned 0x02, asking it to save the volume snapshot (one source). Quillon's "
               "XT_Finalize returns 0 whatever the scripts return, so on such a host the items a script "
               "creates are saved only when the snapshot is saved for another reason (the examiner saves the "
               "case, or an operation of the host saves it); a carving script should say what it created in "
               "the message window as well, so that nothing it found is lost with an unsaved snapshot.",
               "In which operations created items are kept: on hosts before 21.3 in every one (run directly, "
               "refinement, searches, context menus); from 21.3 in none that Quillon can promise, since no "
               "host documents an operation that saves the snapshot by itself; on a read-only snapshot (a "
               "host that asks for 0x100 above the operation type) none is created at all.",
               "xthost keeps the data in memory (up to 1 GiB an item): the item reads, hashes and searches like "
               "a file; the run's summary and the results file (created_items) give its data's SHA-256. "
               "--created-items DIR writes each created item's data to a file in DIR; --created-need-save plays "
               "a host that keeps created items only on XT_Finalize's 0x02 and shows which it drops."),
        host_functions=("XWF_CreateFile", "XWF_SetItemSize"), contract=CONFIRMED,
        contract_details=("the first version (16.7) and keeping items only with XT_Finalize 0x02 rest on one "
                          "source",)),
    Function(
        "SetBlock",
        "SetBlock(hVolume, startOffset, endOffset): Marks the block from startOffset to endOffset in the "
        "volume's hex view (endOffset -1 clears it), returns True, or False when the offsets lie beyond the "
        "volume", VOLUME,
        (H_VOLUME,
         Parameter("startOffset", "int", "the block's first byte in the volume (64-bit)"),
         Parameter("endOffset", "int", "the byte after the block's end, as GetBlock gives it; -1 clears the block "
                   "(64-bit)")),
        "bool", "True when the block was set or cleared, False when the offsets lie beyond the volume",
        unpacking_name="SetBlock", negative="SystemError",
        notes=("The host does not repaint its hex view for the call.",
               "hVolume 0 raises ValueError without calling the host.",
               "xthost keeps the block for GetBlock; a negative start, an end before the start or past the volume "
               "give False."),
        host_functions=("XWF_SetBlock",), contract=CONFIRMED),
    Function(
        "SelectVolumeSnapshot",
        "SelectVolumeSnapshot(hVolume): Makes the volume's snapshot the one that later item functions act on,"
        " returns the host's value as it is", VOLUME,
        (H_VOLUME,),
        "int", "the host's value as it is: published definitions disagree on whether it is success or failure "
        "or the snapshot's item count; before version 20.9 it means nothing",
        unpacking_name="SelectVolumeSnapshot", negative="SystemError",
        notes=("An XT_ProcessSearchHit that selects another volume must select its own again before it returns "
               "(one source).",
               "hVolume 0 raises ValueError without calling the host.",
               "xthost answers 1 for a volume of the run it selected, 0 otherwise."),
        host_functions=("XWF_SelectVolumeSnapshot",), contract=CONFIRMED,
        contract_details=("the meaning of the result is disputed",)),
    Function(
        "GetReportTableInfo",
        "GetReportTableInfo(reportTableID): Returns a tuple - the label's name (None when there is no such "
        "label) and the host's value: the label's flags, or for -1 the number of labels", ANNOTATIONS,
        (Parameter("reportTableID", "int", "a label's ID, from 0; -1 for the number of labels (32-bit)"),),
        "tuple[str | None, int]",
        "(name, value): the label's name, copied at once, and its flags (from 18.1: 0x01 made by the "
        "application, 0x02 by the user; 0x04 a hash set, 0x10 in the report, 0x20 in the filter, 0x40 for new "
        "associations, 0x80 a search term); for -1 (None, the number of labels: valid IDs are 0 to that number "
        "- 1); for an ID without a label (None, the host's value)",
        unpacking_name="GetReportTableInfo",
        notes=("Any ID below -1 raises ValueError without calling the host.",
               "xthost's labels are the report tables that AddToReportTable made in the current volume's snapshot, "
               "in the order they were made, each with the flag 0x01."),
        host_functions=("XWF_GetReportTableInfo",), contract=CONFIRMED,
        contract_details=("the flags beyond 0x01 and 0x02 rest on one source",)),
    Function(
        "ManageSearchTerm",
        "ManageSearchTerm(searchTermID, property, value): With property 1 and no value returns the search "
        "term's flags; with property 2 and a new name renames it and returns True, or False", SEARCH,
        (Parameter("searchTermID", "int", "the search term's ID (32-bit)"),
         Parameter("property", "int", "1 read the flags, 2 rename (32-bit)"),
         Parameter("value", "str | None", "None with property 1; the new name with property 2 (the host keeps at "
                   "most 90 characters)", "None")),
        "int | bool", "with property 1 the term's flags (0x02 last used case-sensitively, 0x04 GREP with a "
        "friendly name, 0x10 forced into an AND combination, 0x40 selected in the list, 0x80 hits excluded, 0x100 "
        "GREP, 0x200 selected for the filter, 0x400 made by data comparison, 0x800 user search hits, 0x1000 and "
        "0x2000 word boundary checked at start and end, 0x4000 block-hash match); with property 2 True when "
        "renamed",
        unpacking_name="ManageSearchTerm",
        notes=("Only these two uses are offered: property 0 deletes a term and its hits everywhere (-1 every "
               "term), and property 1 with a value sets flags; both, and anything else, raise ValueError without "
               "calling the host.",
               "Renaming needs a host of version 20.3 or later.",
               "xthost gives flags 0 for its terms (0xFFFFFFFF for an ID without a term) and renames them."),
        host_functions=("XWF_ManageSearchTerm",), contract=CONFIRMED,
        contract_details=("the meanings of the properties and flags rest on one source",)),
    Function(
        "GetEvObjReportTableAssocs",
        "GetEvObjReportTableAssocs(hEvidence, flags): Returns the evidence object's label associations as a "
        "list of (reportTableID, itemID) tuples; flags 0x01 sorts them by item", ANNOTATIONS,
        (Parameter("hEvidence", "int", "evidence object handle, as XT_Prepare receives it or GetFirstEvObj, "
                   "GetNextEvObj or GetEvObj return it (64-bit)"),
         Parameter("flags", "int", "0, or 0x01 to sort the list by item ID (32-bit)", "0")),
        "list[tuple[int, int]]",
        "one (reportTableID, itemID) tuple per association, copied at once from the host's list; an empty list "
        "when the host gives none",
        unpacking_name="GetEvObjReportTableAssocs", negative="SystemError",
        notes=("The host's entries are read as a label ID (WORD) and an item ID (LONG) back to back, 6 bytes "
               "each. No known caller walks the list, so this layout is inferred: were the host to pad entries "
               "to 8 bytes, the pairs would come out wrong, but nothing beyond the host's list is read. Check the "
               "pairs against GetReportTableInfo and the directory browser before relying on them.",
               "The list is the host's own and may change in a later version; it is never freed.",
               "hEvidence 0 and any flag but 0x01 raise ValueError without calling the host; a count from the "
               "host beyond 67,108,864 raises RuntimeError without reading the list.",
               "xthost lists the associations that AddToReportTable made in the current volume's snapshot, label "
               "by label, or by item with flag 0x01."),
        host_functions=("XWF_GetEvObjReportTableAssocs",), contract=CONFIRMED,
        contract_details=("the entries' stride is inferred (6 bytes)",)),
    Function(
        "GetColumnTitle",
        "GetColumnTitle(windowNumber, columnIndex): Returns the title of the directory browser's column, or "
        "None when there is no such column; windowNumber 0 gives it in the GUI's language, 65535 in English", ITEMS,
        (Parameter("windowNumber", "int", "a data window's number, from 1; 0 the title in the GUI's language for "
                   "the active snapshot; 65535 the fixed English title (16-bit unsigned)"),
         Parameter("columnIndex", "int", "the column's index, fixed within a host version; in 20.3: 4 Name, 5 "
                   "Existent, 6 Description, 7 Ext., 8 Type, 27 Attr., 44 File count, 57 Metadata (16-bit "
                   "unsigned)")),
        "str | None", "the column's title; None when the host has no such column",
        unpacking_name="GetColumnTitle",
        notes=("Needs a host of version 20.3 or later.",
               "Values outside 0 to 65535 raise ValueError without calling the host.",
               "The host takes no length: Quillon gives it a buffer of 512 units and never reads beyond it.",
               "xthost has one data window (1) and the columns 4 Name, 7 Ext., 8 Type, 44 File count and 57 "
               "Metadata, titled in English."),
        host_functions=("XWF_GetColumnTitle",), contract=CONFIRMED,
        contract_details=("the first version (20.3), the window numbers 0 and 65535 and the column indexes rest "
                          "on one source",)),
    Function(
        "GetCellText",
        "GetCellText(itemID, columnIndex): Returns the text that the directory browser shows for the item in "
        "the column, or None when the host gives an error (an unknown column, a text it cannot get)", ITEMS,
        (ITEM_ID,
         Parameter("columnIndex", "int", "the column's index, as GetColumnTitle takes it (16-bit unsigned)")),
        "str | None",
        "the cell's text, in the GUI's language and notation, whether the column is shown or not; None when the "
        "host answers with an error (any negative value: -1 unknown column, -2 the text could not be had, -3 an "
        "exception)",
        unpacking_name="GetCellText", negative="SystemError",
        notes=("Needs a host of version 20.3 or later.",
               "The Metadata column and the columns derived from it may be out of reach during a refinement that "
               "runs on several threads: call from XT_Finalize (one source).",
               "The host's two arguments without a documented meaning are passed as null and 0, as working "
               "callers pass them. Texts longer than 32,766 characters are cut there.",
               "A columnIndex outside 0 to 65535 raises ValueError without calling the host.",
               "xthost answers the columns that GetColumnTitle names: a folder's file count, a file's empty one; "
               "the type as GetItemType describes it; the metadata as GetExtractedMetadata gives it."),
        host_functions=("XWF_GetCellText",), contract=CONFIRMED,
        contract_details=("the first version (20.3) and the meaning of the results rest on one source",)),
)

ENTRY_POINTS: tuple[EntryPoint, ...] = (
    EntryPoint(
        "XT_Init",
        (Parameter("version", "int", "the host's version times 100 (2140 for 21.4): the upper 16 bits of "
                   "the host's version number; its release and language bits are left out"),
         Parameter("flags", "int", "0x01 X-Ways Forensics, 0x02 WinHex, 0x04 X-Ways Investigator, "
                   "0x08 beta, 0x20 only asked whether the host is accepted, 0x40 only preparing for XT_About"),
         Parameter("window", "int", "the host's main window handle"),
         Parameter("license", "int", "licence information pointer, usually 0")),
        "first, each time the host starts using the X-Tension, after the scripts were imported anew", 1),
    EntryPoint(
        "XT_About",
        (Parameter("window", "int", "the parent window handle"), Parameter("reserved", "int", "0")),
        "when the user asks about the X-Tension, after the script selection dialog and an import pass", 0),
    EntryPoint(
        "XT_Prepare",
        (Parameter("volume", "int", "the volume handle"), Parameter("evidence", "int", "the evidence handle"),
         Parameter("operation", "int", "0 run directly, 1 volume snapshot refinement, 2 logical search, "
                   "3 physical search, 4 directory browser context menu, 5 search hit list context menu"),
         Parameter("reserved", "int", "0")),
        "once per volume, before its items or search hits", 1),
    EntryPoint(
        "XT_ProcessItem",
        (Parameter("item", "int", "the item ID (32-bit signed)"), Parameter("reserved", "int", "0")),
        "for each item that the prepare result asks for, when the host calls this form rather than "
        "XT_ProcessItemEx (see below)", 0),
    EntryPoint(
        "XT_ProcessItemEx",
        (Parameter("item", "int", "the item ID (32-bit signed)"),
         Parameter("handle", "int", "the item's open data handle, for Read and the handle functions; 0 when "
                   "the item has no data that can be opened"),
         Parameter("reserved", "int", "0")),
        "for each item that the prepare result asks for, when the host calls this form (xthost does by "
        "default): not for every item (see below)", 0),
    EntryPoint(
        "XT_ProcessSearchHit",
        (Parameter("size", "int", "the size of the host's search-hit record"),
         Parameter("item", "int", "the item ID of the hit, -1 when it lies in no item"),
         Parameter("item_offset", "int", "byte offset of the hit in the item, -1 when it lies in no item"),
         Parameter("volume_offset", "int", "byte offset of the hit in the volume, -1 when its bytes have no "
                   "place of their own there (sparse data, a link target kept in an Ext inode): check before "
                   "reading the volume there, as Read at -1 gives only zeros. Read a hit in an item from the "
                   "item, not from here: a fragmented file goes on elsewhere in the volume"),
         Parameter("text", "str", "the hit's text up to its first byte below 0x20 or above 0x7F, "
                   "apostrophes left out; read the whole hit and its context from the item: OpenItem(volume, "
                   "item), Read at item_offset, Close"),
         Parameter("term", "int", "the search term's ID"),
         Parameter("length", "int", "the hit's length in bytes"),
         Parameter("codepage", "int", "the hit's code page (1200 for UTF-16LE)"),
         Parameter("flags", "int", "the host's hit flags")),
        "once per search hit", 0),
    EntryPoint(
        "XT_Finalize",
        (Parameter("volume", "int", "the volume handle"), Parameter("evidence", "int", "the evidence handle"),
         Parameter("operation", "int", "as for XT_Prepare"), Parameter("reserved", "int", "0")),
        "once per volume, after its items or search hits", 0),
    EntryPoint(
        "XT_Done",
        (Parameter("reserved", "int", "0"),),
        "last, before the host stops using the X-Tension", 0),
)
