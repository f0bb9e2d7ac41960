"""The reference of the module xwf, in one table.

FUNCTIONS holds the 46 entries of xwf's method table in table order: the
name, the doc string exactly as compiled into xwf/module.cpp (help() shows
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
)

VOLUME = GROUPS[0]
ITEMS = GROUPS[1]
ANNOTATIONS = GROUPS[2]
CREATION = GROUPS[3]
INTERFACE = GROUPS[4]

# Parameters that many functions share.
H_VOLUME = Parameter("hVolume", "int", "volume handle, as XT_Prepare receives it (64-bit)")
H_ITEM_OR_VOLUME = Parameter(
    "hVolumeOrItem", "int",
    "volume handle (XT_Prepare) or item handle (XT_ProcessItemEx); not an item ID (64-bit)")
ITEM_ID = Parameter("itemID", "int", "item ID in the current volume snapshot (32-bit)")

NOTHING = "always 0"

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
            "Flags of the host: 0x01 appends to the previous line without a break, 0x02 keeps the line out "
            "of the case log.",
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
    Function(
        "GetPhysicalSize", "GetPhysicalSize(hVolumeOrHItem): Returns the physical size of an item", ITEMS,
        (H_ITEM_OR_VOLUME,),
        "int", "the allocated size of an item, or the size of a volume, in bytes (64-bit signed); -1 for an "
        "unknown handle",
        unpacking_name="GetPhysicalSize", negative="SystemError",
        misleading=("Takes a handle, not an item ID.",)),
    Function(
        "GetLogicalSize", "GetLogicalSize(hVolumeOrHItem): Returns the logical size of an item", ITEMS,
        (H_ITEM_OR_VOLUME,),
        "int", "the logical size in bytes (64-bit signed); -1 for an unknown handle",
        unpacking_name="GetLogicalSize", negative="SystemError",
        misleading=("Takes a handle, not an item ID.",)),
    Function(
        "GetDataLength", "GetDataLength(hVolumeOrHItem): Returns the valid data length of a file", ITEMS,
        (H_ITEM_OR_VOLUME,),
        "int", "the valid data length in bytes (64-bit signed); -1 for an unknown handle",
        unpacking_name="GetDataLength", negative="SystemError",
        misleading=("Takes a handle, not an item ID.",)),
    Function(
        "GetFileAttributes", "GetFileAttributes(hItem): Returns the valid data length of a file", ITEMS,
        (Parameter("hItem", "int", "item handle (XT_ProcessItemEx); not an item ID (64-bit)"),),
        "int", "the item's attributes, the low 32 bits as an unsigned int",
        unpacking_name="GetFileAttributes", negative="SystemError",
        misleading=("Returns the attributes (FAT attribute byte, NTFS flags, or Unix mode bits where the "
                    "item flag 0x1000 says so), not the valid data length. Takes a handle, not an item ID.",)),
    Function(
        "GetFilePath",
        "GetFilePath(hVolumeOrHItem): Returns the file path, if available, or just the filename", ITEMS,
        (H_ITEM_OR_VOLUME,),
        "str", "the item's path, or its name alone when it has no path; \"\" for an unknown handle",
        unpacking_name="GetFilePath", negative="SystemError",
        misleading=("Takes a handle, not an item ID.",)),
    Function(
        "GetPureName", "GetPureName(hVolumeOrHItem): Returns the pure name", ITEMS,
        (H_ITEM_OR_VOLUME,),
        "str", "the item's name without its path; \"\" for an unknown handle",
        unpacking_name="GetPureName", negative="SystemError",
        misleading=("Takes a handle, not an item ID.",)),
    Function(
        "GetParentVolume", "GetParentVolume(hVolumeOrHItem): Returns a handle to the parent volume", ITEMS,
        (H_ITEM_OR_VOLUME,),
        "int", "the volume handle (all 64 bits, unsigned); 0 for an unknown handle",
        unpacking_name="GetParentVolume", negative="SystemError",
        misleading=("Takes a handle, not an item ID.",)),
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
                   "reading the volume there, as Read at -1 gives only zeros"),
         Parameter("text", "str", "the hit's text up to its first byte below 0x20 or above 0x7F, "
                   "apostrophes left out; read the whole hit with Read"),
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
