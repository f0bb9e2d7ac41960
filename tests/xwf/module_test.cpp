// The module object: its functions in table order with their doc strings,
// their unpacking names, keyword refusal, and nothing else in the module; and
// the words of every refused call, compared with those of the tuple path.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/xwf/script.h"

namespace xwftest {
namespace {

// One row of what the module must offer. The rows feed the tests of names, docs, counts and
// keywords and also build the tuple_path module, so a new function needs its row at its place in
// the module's order, and kFunctionCount has to grow with it.
struct Entry {
    // Pasted unescaped into Python source and into the expected list of names, so it must be a
    // plain identifier. The function of tuple_path that serves as reference carries the same name.
    const char* name;
    // Compared byte for byte, so oddities of spacing count: the blank at the end of SetItemSize's
    // text and the missing one after "itemID." in AddToReportTable's are part of what is expected.
    const char* doc;
    // The name in the TypeError for a wrong argument count; null for the
    // six functions that parse a format, "" for those that take anything.
    const char* unpackingName;
    // The smallest and, in the next field, the largest count that is accepted, both inclusive: 2
    // and 3 for AddComment means that 1 and 4 arguments are refused. Entries with the unpacking
    // name "" hold 0 and 0, but for them the counts are not enforced.
    int least;
    // For the entries that parse a format this also picks the format: 1 stands for a handle alone,
    // 2 for a handle and a number.
    int most;
};

// The entries in table order: the original 46, then those beyond them.
const std::vector<Entry> kTable = {
    {"OutputMessage", "OutputMessage(msg, flags): Print msg to message window", "XWF_OutputMessage_Wrapper", 2, 2},
    {"GetVolumeName", "GetVolumeName(hVolume, nameType): Returns name of volume as a string", nullptr, 2, 2},
    {"GetVolumeFileSystem", "GetVolumeFileSystem(hVolume): Returns file system used by volume", nullptr, 1, 1},
    {"GetVolumeBytesPerSector", "GetVolumeBytesPerSector(hVolume): Returns bytes per sector used by volume", nullptr, 1,
     1},
    {"GetVolumeSectorsPerCluster", "GetVolumeSectorsPerCluster(hVolume): Returns sectors per cluster used by volume",
     nullptr, 1, 1},
    {"GetVolumeClusterCount", "GetVolumeClusterCount(hVolume): Return numbers of cluster used by volume", nullptr, 1,
     1},
    {"GetVolumeFirstClusterSectorNo",
     "GetVolumeFirstClusterSectorNo(hVolume): Returns sector number of the first cluster used by volume", nullptr, 1,
     1},
    {"GetSectorContentsString", "GetSectorContentsString(hVolume, sector): Returns description for sector contents",
     "XWF_GetSectorContentsString_Wrapper", 2, 2},
    {"GetItemIDForSector", "GetItemIDForSector(hVolume, sector): Returns itemID for file that sector belongs to",
     "XWF_GetItemIDForSector_Wrapper", 2, 2},
    {"Read", "Read(hVolume, sector, byteCount): Returns bytearray read from offset in volume", "XWF_Read_Wrapper", 3,
     3},
    {"GetItemCount",
     "GetItemCount(hVolume): Returns the number of items in the current volume snapshot of the given volume",
     "XWF_GetItemCount_Wrapper", 1, 1},
    {"GetItemSize", "GetItemSize(itemID): Returns the size of the given item", "XWF_GetItemSize_Wrapper", 1, 1},
    {"GetFileSystemInfoOffset",
     "GetFileSystemInfoOffset(itemID): Returns the offset to the file system data of the given item in its volume",
     "XWF_GetItemOfs_Wrapper", 1, 1},
    {"GetItemFirstDataSector", "GetItemFirstDataSector(itemID): Returns the sector where file data starts",
     "getItemFirstDataSector_Wrapper", 1, 1},
    {"GetItemName", "GetItemName(itemID): Returns a string containing the file name", "GetItemName_Wrapper", 1, 1},
    {"GetItemInformation",
     "GetItemInformation(itemID, infoType): Returns a tuple - the requested data, and whether the information was "
     "retrieved successfully",
     "GetItemInformation_Wrapper", 2, 2},
    {"GetItemParent", "GetItemParent(itemID): Returns the ID of the item's parent", "GetItemParent_Wrapper", 1, 1},
    {"GetReportTableAssocs",
     "GetReportTableAssocs(itemID): Returns the report table association strings for itemID as a comma-separated list",
     "XWF_GetReportTableAssocsCount_Wrapper", 1, 1},
    {"AddToReportTable",
     "AddToReportTable(itemID, ReportTableName, flags): Add a report table association for itemID.The flags are "
     "optional, please see the X-Tension API webpage for a list of flags.",
     "XWF_AddToReportTable_Wrapper", 2, 3},
    {"GetComment", "GetComment(itemID): Returns the comment for itemID", "XWF_GetComment_Wrapper", 1, 1},
    {"AddComment",
     "AddComment(itemID, comment, howToAdd): Adds or appends a comment for a file.Please see the X-Tension API webpage "
     "for a list of values for howToAdd (default: replace)",
     "XWF_AddComment_Wrapper", 2, 3},
    {"ShowProgress",
     "ShowProgress(comment, flags): Show a progress window, flags are optional (see API webpage for a list)",
     "ShowProgress", 1, 2},
    {"SetProgressPercentage", "SetProgressPercentage(percent): Set the progress in percent",
     "XWF_SetProgressPercentage_Wrapper", 1, 1},
    {"SetProgressDescription", "SetProgressDescription(percent): Set descriptive text for the progress window",
     "XWF_SetProgressDescription_Wrapper", 1, 1},
    {"HideProgress", "HideProgress(): Hide progress window", "", 0, 0},
    {"CreateItem", "CreateItem(FileName, flags): Creates a new item (file or directory) in the volume snapshot",
     "XWF_CreateItem_Wrapper", 1, 2},
    {"SetItemSize", "SetItemSize(nItemID, size): Sets the size of the item in bytes. -1 means unknown size. ",
     "XWF_SetItemSize_Wrapper", 2, 2},
    {"SetItemParent", "SetItemParent(nItemID, nParentID): Sets the parent of the specified child item",
     "XWF_SetItemParent_Wrapper", 2, 2},
    {"SetItemOfs", "SetItemOfs(nItemID, offset, startSector): Sets the offset and sector number for an item.",
     "XWF_SetItemOfs_Wrapper", 3, 3},
    {"ProcessMessages",
     "ProcessMessages(): Process internal application messages, to keep the application responsive to user input", "",
     0, 0},
    {"GetOpenFileName", "GetOpenFileName(): Displays a file open dialog and returns the name of the selected file", "",
     0, 0},
    {"GetSaveFileName", "GetSaveFileName(): Displays a file save dialog and returns the name of the selected file", "",
     0, 0},
    {"AllocConsole", "AllocConsole(): Open a console window for printing messages", "", 0, 0},
    {"GetExtractedMetadata", "GetExtractedMetadata(itemID): Returns a string containing the extracted metadata",
     "GetExtractedMetadata_Wrapper", 1, 1},
    {"GetPhysicalSize", "GetPhysicalSize(hVolumeOrHItem): Returns the physical size of an item", "GetPhysicalSize", 1,
     1},
    {"GetLogicalSize", "GetLogicalSize(hVolumeOrHItem): Returns the logical size of an item", "GetLogicalSize", 1, 1},
    {"GetDataLength", "GetDataLength(hVolumeOrHItem): Returns the valid data length of a file", "GetDataLength", 1, 1},
    {"GetFileAttributes", "GetFileAttributes(hItem): Returns the valid data length of a file", "GetFileAttributes", 1,
     1},
    {"GetFilePath", "GetFilePath(hVolumeOrHItem): Returns the file path, if available, or just the filename",
     "GetFilePath", 1, 1},
    {"GetPureName", "GetPureName(hVolumeOrHItem): Returns the pure name", "GetPureName", 1, 1},
    {"GetParentVolume", "GetParentVolume(hVolumeOrHItem): Returns a handle to the parent volume", "GetParentVolume", 1,
     1},
    {"GetWindow",
     "GetWindow(hVolumeOrHItem): the 1-based number of the data window that shows the specified volume or file, can be "
     "0 in unusual cases to indicate an error",
     "GetWindow", 1, 1},
    {"GetBlockStart",
     "GetBlockStart(hVolumeOrHItem): Retrieves the start of the currently selected block in the window that represents "
     "the specified volume (0 if undefined)",
     "GetBlockStart", 1, 1},
    {"GetBlockEnd",
     "GetBlockEnd(hVolumeOrHItem): Retrieves the end of the currently selected block in the window that represents the "
     "specified volume (0 if undefined)",
     "GetBlockEnd", 1, 1},
    {"GetHashSetAssocs",
     "GetHashSetAssocs(itemID): returns a comma-separated string containing all has set associations for a file",
     "GetHashSetAssocs", 1, 1},
    {"GetHashValue", "GetHashValue(itemID, hashType): retrieves the hash of an item, encoded as a string",
     "GetHashValue", 2, 2},
    // Beyond the original 46.
    {"ShouldStop", "ShouldStop(): Returns True once the examiner has asked the current operation to stop", "ShouldStop",
     0, 0},
    {"GetUserInput",
     "GetUserInput(prompt, flags, preset): Asks the examiner for a value and returns the text typed in (with flag 0x01 "
     "the number), or None when cancelled. flags and preset are optional",
     "GetUserInput", 1, 3},
    {"GetItemType",
     "GetItemType(itemID): Returns a tuple - the host's type status number, the type's description and its category "
     "(\"\" when the host gives none)",
     "GetItemType", 1, 1},
    {"GetFileFormatConsistency",
     "GetFileFormatConsistency(itemID): Returns the consistency of the item's file format as the host checked it: 0 "
     "unknown, 1 OK, 2 corrupt, 3 irregular; -1 on error",
     "GetFileFormatConsistency", 1, 1},
    {"SetItemType",
     "SetItemType(itemID, description, status): Sets the item's type description and type status, returns True when "
     "the host made the change, False when not, None on hosts before v21.3 that do not tell",
     "SetItemType", 3, 3},
    {"SetItemInformation",
     "SetItemInformation(itemID, infoType, value): Sets an information value of the item (2 attributes, 4 deletion "
     "status, 32 to 37 times; flags are set with infoType 64 and cleared with 65), returns True when the host took it",
     "SetItemInformation", 3, 3},
    {"GetFileCount", "GetFileCount(dirID): Returns the number of files below the directory item, -1 on error",
     "GetFileCount", 1, 1},
    {"FindItem",
     "FindItem(parentID, name, flags, startID): Returns the ID of the first child of parentID with that name, or -1. "
     "flags and startID are optional",
     "FindItem", 2, 4},
    {"AddExtractedMetadata",
     "AddExtractedMetadata(itemID, text, howToAdd): Adds extracted metadata text to the item (howToAdd is optional: 0 "
     "replace, 1 append, 2 append on a new line), returns True when the host took it",
     "AddExtractedMetadata", 2, 3},
    {"SetHashValue",
     "SetHashValue(itemID, hashType, hash): Sets the item's primary (1) or secondary (2) hash from a string of "
     "hexadecimal digits, returns True when the host took it",
     "SetHashValue", 3, 3},
    {"GetSearchTerm",
     "GetSearchTerm(termID): Returns the text of the search term with that ID, or None when there is none",
     "GetSearchTerm", 1, 1},
    {"GetSearchTermCount", "GetSearchTermCount(): Returns the number of search terms", "GetSearchTermCount", 0, 0},
    {"AddSearchTerm",
     "AddSearchTerm(term, flags): Creates a search term and returns its ID, -1 on error (flags are optional: 1 returns "
     "the ID of an existing term with the same text)",
     "AddSearchTerm", 1, 2},
    {"GetCaseProp",
     "GetCaseProp(propType): Returns a tuple - the host's number for the property (the case ID, its creation time, or "
     "a text's length; negative when missing) and the text it wrote (\"\" for none)",
     "GetCaseProp", 1, 1},
    {"GetFirstEvObj", "GetFirstEvObj(): Returns a handle to the case's first evidence object, 0 when there is none",
     "GetFirstEvObj", 0, 0},
    {"GetNextEvObj", "GetNextEvObj(hEvidence): Returns a handle to the evidence object after hEvidence, 0 at the end",
     "GetNextEvObj", 1, 1},
    {"OpenEvObj",
     "OpenEvObj(hEvidence, flags): Opens the evidence object and returns its volume handle, 0 when it cannot be "
     "opened. flags are optional",
     "OpenEvObj", 1, 2},
    {"CloseEvObj", "CloseEvObj(hEvidence): Closes an evidence object that OpenEvObj opened, returns 0", "CloseEvObj", 1,
     1},
    {"GetEvObj", "GetEvObj(evObjID): Returns a handle to the evidence object with that ID, 0 when there is none",
     "GetEvObj", 1, 1},
    {"GetEvObjProp",
     "GetEvObjProp(hEvidence, propType): Returns a tuple - the host's number for the property (a number, an ID, a "
     "size, or a text's length, -1 when missing) and the property's text (a title, a name or a directory, \"\" for "
     "none)",
     "GetEvObjProp", 2, 2},
    // Items opened for reading.
    {"OpenItem",
     "OpenItem(hVolume, itemID, flags): Opens the item of the volume's snapshot for reading and returns its handle, 0 "
     "when the host cannot open it. Read, GetSize and the GetProp functions take the handle; Close it once, or "
     "Quillon closes it when the operation ends. flags are optional",
     "OpenItem", 2, 3},
    {"Close", "Close(hItem): Closes a handle that OpenItem opened, returns 0", "Close", 1, 1},
    {"GetSize",
     "GetSize(hVolumeOrItem, which): Returns the size of a volume or an open item: which 0 (default) the physical "
     "size, 1 the logical size, 2 the valid data length; of an item opened as text the text's size",
     "GetSize", 1, 2},
    {"GetItemText",
     "GetItemText(hVolume, itemID, flags): Returns the text the host extracts from the item, as str, or None when "
     "the item has no text. flags (optional) are added to OpenItem's 0x0400",
     "GetItemText", 2, 3},
    // The timeline.
    {"AddEvent",
     "AddEvent(hEvidence, eventType, timestamp, itemID, offset, description, flags): Adds an event to the evidence "
     "object's timeline and returns the host's answer: 1 added, 2 ignored, 0 failure. itemID, offset, description "
     "and flags are optional",
     "AddEvent", 3, 7},
    {"GetEvent",
     "GetEvent(hEvidence, eventNo): Returns the evidence object's event with that number as a tuple (eventType, "
     "flags, timestamp, itemID, offset, description), or None when there is none",
     "GetEvent", 2, 2},
    // Pictures.
    {"GetRasterImage",
     "GetRasterImage(itemID, hItem, maxWidth, maxHeight, flags): Returns the picture of an opened item as a tuple "
     "(width, height, data) with 24-bit RGB pixels, scaled down to fit maxWidth and maxHeight when they are not 0, or "
     "None when the host cannot decode it. maxWidth, maxHeight and flags are optional",
     "GetRasterImage", 2, 5},
    {"GetMetadataEx",
     "GetMetadataEx(hItem, flags): Returns the metadata the host extracts from an opened item as a tuple (text, "
     "isHtml), or None when there is none. flags are optional: 0x01 only what the Metadata column shows",
     "GetMetadataEx", 1, 2},
    {"CreateFile",
     "CreateFile(name, flags, parentID, data): Creates an item of the volume's snapshot under parentID with data (a "
     "bytes-like object) as its contents and returns its ID, -1 on failure. flags 0x01: more items follow",
     "CreateFile", 4, 4},
    {"SetBlock",
     "SetBlock(hVolume, startOffset, endOffset): Marks the block from startOffset to endOffset in the volume's "
     "hex view (endOffset -1 clears it), returns True, or False when the offsets lie beyond the volume",
     "SetBlock", 3, 3},
    {"SelectVolumeSnapshot",
     "SelectVolumeSnapshot(hVolume): Makes the volume's snapshot the one that later item functions act on, "
     "returns the host's value as it is",
     "SelectVolumeSnapshot", 1, 1},
    {"GetReportTableInfo",
     "GetReportTableInfo(reportTableID): Returns a tuple - the label's name (None when there is no such label) "
     "and the host's value: the label's flags, or for -1 the number of labels",
     "GetReportTableInfo", 1, 1},
    {"ManageSearchTerm",
     "ManageSearchTerm(searchTermID, property, value): With property 1 and no value returns the search term's "
     "flags; with property 2 and a new name renames it and returns True, or False",
     "ManageSearchTerm", 2, 3},
    {"GetEvObjReportTableAssocs",
     "GetEvObjReportTableAssocs(hEvidence, flags): Returns the evidence object's label associations as a "
     "list of (reportTableID, itemID) tuples; flags 0x01 sorts them by item",
     "GetEvObjReportTableAssocs", 1, 2},
    {"GetColumnTitle",
     "GetColumnTitle(windowNumber, columnIndex): Returns the title of the directory browser's column, or "
     "None when there is no such column; windowNumber 0 gives it in the GUI's language, 65535 in English",
     "GetColumnTitle", 2, 2},
    {"GetCellText",
     "GetCellText(itemID, columnIndex): Returns the text that the directory browser shows for the item in "
     "the column, or None when the host gives an error (an unknown column, a text it cannot get)",
     "GetCellText", 2, 2},
};

// Python source for a call with `count` integer arguments.
std::string CallWith(const std::string& name, int count) {
    // A count of 0 gives "xwf.Read()", a count of 2 gives "xwf.Read(1, 1)". The values hardly
    // matter, because the callers want the count refused before an argument is looked at.
    std::string call = "xwf." + name + "(";
    for (int i = 0; i < count; ++i) call += (i == 0 ? "1" : ", 1");
    return call + ")";
}

// A Python bytes literal of the UTF-8 bytes of `text`, so that doc strings
// compare byte for byte.
std::string BytesLiteral(const std::string& text) {
    // Each byte is written as an escape, even a printable one, so quotes, backslashes and
    // non-ASCII bytes in a doc string cannot end the literal or change its meaning.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string literal = "b'";
    // The byte has to be unsigned: as a signed char, a value from 0x80 up would be negative, and
    // the shift below would give an index outside kDigits.
    for (unsigned char byte : text) {
        literal += "\\x";
        // The high half comes first: 'M' is 0x4D, so the shift gives 4 and the mask below gives
        // 13, which together write \x4d.
        literal += kDigits[byte >> 4];
        literal += kDigits[byte & 0x0F];
    }
    return literal + "'";
}

// A module's dictionary keeps the order in which names were added, so one comparison of lists
// catches a missing function, an extra one and a changed order alike.
TEST(XwfModule, HasExactlyTheTableFunctionsInOrder) {
    Script script;
    std::string expected = "[";
    // The string starts as "[" with size 1, so the size tells whether a name is already there: the
    // first name gets no comma and the later ones do. The result has the form of Python's repr of
    // a list, "['OutputMessage', 'GetVolumeName', ...]".
    for (const Entry& entry : kTable) expected += std::string(expected.size() > 1 ? ", " : "") + "'" + entry.name + "'";
    expected += "]";
    EXPECT_EQ(script.Evaluate("[name for name in vars(xwf) if not name.startswith('__')]").text, expected);
    // Only what every module has besides: no constants, types or exceptions.
    EXPECT_EQ(script.Evaluate("sorted(name for name in vars(xwf) if name.startswith('__'))").text,
              "['__doc__', '__loader__', '__name__', '__package__', '__spec__']");
    // Evaluate gives the repr of a string, so the expected text carries Python's quotes inside the
    // C++ ones.
    EXPECT_EQ(script.Evaluate("xwf.__name__").text, "'xwf'");
}

// The comparison runs inside Python on the UTF-8 bytes and only True or False comes back, so
// neither repr's escaping nor the console's encoding can blur a difference.
TEST(XwfModule, DocStringsAreExact) {
    Script script;
    EXPECT_EQ(
        script.Evaluate("xwf.__doc__.encode() == " + BytesLiteral("Module to integrate Python with X-Ways Forensics"))
            .text,
        "True");
    // The docs open like a signature, "Read(hVolume, ...)", but lack the "--" line with which
    // CPython marks one. It therefore strips nothing, and __doc__ must equal the whole text of the
    // row.
    for (const Entry& entry : kTable) {
        SCOPED_TRACE(entry.name);
        const std::string function = std::string("xwf.") + entry.name;
        // The text streamed after the check is evaluated only when the check fails; it then shows
        // the doc string that the module really has.
        EXPECT_EQ(script.Evaluate(function + ".__doc__.encode() == " + BytesLiteral(entry.doc)).text, "True")
            << script.Evaluate(function + ".__doc__").text;
        // The functions must be the interpreter's own C functions and not Python wrappers or
        // callable objects, which would carry another type name.
        EXPECT_EQ(script.Evaluate("type(" + function + ").__name__").text, "'builtin_function_or_method'");
    }
}

// Checks the wording against the table itself, while XwfRefusedCalls further down compares it with
// a real run of the tuple path. The name in the message is often not the function's own:
// GetFileSystemInfoOffset complains as XWF_GetItemOfs_Wrapper.
TEST(XwfModule, WrongArgumentCountNamesTheUnpackingName) {
    for (const Entry& entry : kTable) {
        // Functions with the unpacking name "" accept any count and have no wrong one to try. The
        // test for null has to come first, since the second half reads the first character.
        if (entry.unpackingName != nullptr && *entry.unpackingName == '\0') continue;
        // One argument too many can be tried for each remaining entry, one too few only where
        // least is above 0. AddComment with 2 to 3 is called with 4 and with 1; GetSearchTermCount
        // with 0 to 0 only with 1.
        std::vector<int> wrongCounts = {entry.most + 1};
        if (entry.least > 0) wrongCounts.push_back(entry.least - 1);
        for (int count : wrongCounts) {
            const std::string call = CallWith(entry.name, count);
            SCOPED_TRACE(call);
            // Clears the recorded calls, so that the check at the end of the loop body speaks of
            // this one call.
            testhost::Reset();
            const Outcome outcome = Evaluate(call);
            // Fatal, because without an exception the text is the call's result and the checks of
            // its wording would mean nothing.
            ASSERT_TRUE(outcome.failed);
            // rfind with position 0 can match only at the start, which makes this a test for a
            // prefix.
            EXPECT_EQ(outcome.text.rfind("TypeError: ", 0), 0u) << outcome.text;
            // The prefix stops after "expected " because the rest differs with the entry: an exact
            // count for Read, "at least" or "at most" for a function with optional arguments such
            // as FindItem. Entries without an unpacking name get the wording of PyArg_ParseTuple
            // instead, which names no function.
            if (entry.unpackingName != nullptr)
                EXPECT_EQ(outcome.text.rfind(std::string("TypeError: ") + entry.unpackingName + " expected ", 0), 0u)
                    << outcome.text;
            else
                EXPECT_EQ(outcome.text.rfind("TypeError: function takes exactly ", 0), 0u) << outcome.text;
            // The count has to be refused before the host is asked for anything.
            EXPECT_TRUE(testhost::Calls().empty());
        }
    }
}

// Neither the number nor the type of the arguments is examined: a string or None passes as well as
// a number. Adding a count check to one of these functions would break scripts that pass
// something.
TEST(XwfModule, FunctionsThatTakeNothingIgnoreTheirArguments) {
    for (const char* call : {"xwf.HideProgress(1, 'two')", "xwf.ProcessMessages(1, 2)", "xwf.GetOpenFileName(3)",
                             "xwf.GetSaveFileName(None, 4)"}) {
        SCOPED_TRACE(call);
        testhost::Reset();
        EXPECT_FALSE(Evaluate(call).failed);
    }
    EXPECT_EQ(testhost::Calls().size(), 0u);
}

// The one positional argument is a wrong count for many functions, which also raises a TypeError.
// Only messages that contain 'keyword' are collected, so the keyword must be noticed before the
// count is.
TEST(XwfModule, KeywordArgumentsAreRefusedBeforeAnyHostCall) {
    testhost::Reset();
    Script script;
    // Each function called with its one keyword: the interpreter refuses it.
    const Outcome outcome = script.Run(
        "refused = []\n"
        "for name in [n for n in vars(xwf) if not n.startswith('__')]:\n"
        "    try:\n"
        "        getattr(xwf, name)(1, flags=0)\n"
        "    except TypeError as error:\n"
        "        if 'keyword' in str(error): refused.append(name)\n");
    // An exception other than TypeError is not caught by the script and ends the run, so it shows
    // up here with its text.
    ASSERT_FALSE(outcome.failed) << outcome.text;
    // A function that accepted the keyword, or complained of something else, is absent from
    // refused and makes the lists differ. The functions that ignore their positional arguments are
    // covered too.
    EXPECT_EQ(script.Evaluate("refused == [n for n in vars(xwf) if not n.startswith('__')]").text, "True");
    // The host's records were cleared once before the loop in Python, so this covers the calls of
    // the whole run.
    EXPECT_EQ(testhost::Calls().size(), 0u);
}

// A second import has to be served from sys.modules. A fresh module object for each import would
// give scripts separate copies, and an attribute set on one would not be seen in the other.
TEST(XwfModule, SecondImportGivesTheSameModule) {
    Script script;
    script.Run("import sys\nimport xwf as again");
    EXPECT_EQ(script.Evaluate("again is xwf and sys.modules['xwf'] is xwf").text, "True");
    // A new Script has not imported sys, hence the inline __import__. Its xwf must again be the
    // entry in sys.modules, so scripts that run one after the other share the module.
    EXPECT_EQ(Script().Evaluate("xwf is __import__('sys').modules['xwf']").text, "True");
}

// ---- The tuple path -------------------------------------------------------
// The functions took their arguments as a tuple (METH_VARARGS) before they
// took the interpreter's vector. The module tuple_path keeps that path as the
// reference for the words of a refused call: a function of each name that
// takes a tuple, unpacks it as the entry's function did (PyArg_UnpackTuple
// under the unpacking name, or PyArg_ParseTuple with the format) and then
// returns null without an exception, as a refused negative ID or handle did.

constexpr std::size_t kFunctionCount = 82;

// Meant only for entries whose unpacking name is null. "n" reads a Py_ssize_t and "l" a long; of
// these entries only GetVolumeName takes two values and gets "nl".
const char* FormatOf(const Entry& entry) { return entry.most == 1 ? "n" : "nl"; }

// A PyCFunction receives only the module and the arguments, with no place for a pointer to its
// row. The row's index is therefore a template argument, and each entry gets a function of its
// own.
template <std::size_t Index>
PyObject* TuplePathFunction(PyObject*, PyObject* args) {
    // The row is looked up at each call, so kTable must keep at least Index + 1 rows as long as
    // the function can be called.
    const Entry& entry = kTable[Index];
    if (entry.unpackingName == nullptr) {
        // The types must match the format exactly, since PyArg_ParseTuple writes through untyped
        // pointers: Py_ssize_t for "n", long for "l".
        Py_ssize_t handle = 0;
        long value = 0;
        // With the format "n" the pointer to value is passed but never read. On failure the
        // exception is already set, with the words that the tests take as reference.
        if (PyArg_ParseTuple(args, FormatOf(entry), &handle, &value) == 0) return nullptr;
    } else if (*entry.unpackingName != '\0') {
        PyObject* slots[4] = {};
        if (PyArg_UnpackTuple(args, entry.unpackingName, entry.least, entry.most, &slots[0], &slots[1], &slots[2],
                              &slots[3]) == 0)
            return nullptr;
    }
    // Reached when the arguments were accepted, and at once for entries with the unpacking name
    // "". No exception is set here, so the interpreter raises a SystemError of its own that names
    // the function.
    return nullptr;
}

// The index sequence expands to one PyMethodDef for each row, in table order. The entry of nulls
// after them is the end mark that PyModule_Create looks for; without it the interpreter would read
// past the vector.
template <std::size_t... Index>
std::vector<PyMethodDef> TuplePathMethods(std::index_sequence<Index...>) {
    // METH_VARARGS without METH_KEYWORDS leaves the refusal of keywords to the interpreter, before
    // TuplePathFunction is entered. That refusal is the reference for the keyword tests.
    return {PyMethodDef{kTable[Index].name, &TuplePathFunction<Index>, METH_VARARGS, nullptr}...,
            PyMethodDef{nullptr, nullptr, 0, nullptr}};
}

// A script with xwf and tuple_path imported, and texts(call): the distinct
// texts of the SystemErrors that a hundred runs of `call` raise, so that the
// interpreter's specialised calls are reached as well.
class XwfRefusedCalls : public ::testing::Test {
protected:
    // Registers tuple_path in the running interpreter once, then prepares this test's own script
    // with the import and the helper texts.
    void SetUp() override {
        // The size of a vector is no compile-time constant, so the count is kept by hand and
        // compared here. It has to come before the next line, which reads kTable at each index
        // from 0 to 81: with fewer rows it would read beyond the end.
        ASSERT_EQ(kTable.size(), kFunctionCount);
        // Static, because the function objects of the module keep pointers into this array for as
        // long as they live, which is longer than one test. The vector must not be changed
        // afterwards, since growing it would move the entries.
        static std::vector<PyMethodDef> methods = TuplePathMethods(std::make_index_sequence<kFunctionCount>{});
        static PyModuleDef definition = {
            PyModuleDef_HEAD_INIT, "tuple_path", nullptr, -1, methods.data(), nullptr, nullptr, nullptr, nullptr};
        // A borrowed reference to sys.modules, so it must not be released here.
        PyObject* const modules = PyImport_GetModuleDict();
        // Each test of the fixture runs SetUp, but only the first one finds no entry and creates
        // the module; the later ones reuse it.
        if (PyDict_GetItemString(modules, "tuple_path") == nullptr) {
            // PyModule_Create returns a new reference. Storing the module in the dictionary takes
            // another one, so the module outlives this block, and the script's import finds it
            // there without a file on the path.
            PyRef module(PyModule_Create(&definition));
            ASSERT_TRUE(module);
            ASSERT_EQ(PyDict_SetItemString(modules, "tuple_path", module.get()), 0);
        }
        // texts catches SystemError only. Another exception leaves it and makes the evaluation
        // fail, and a call that succeeds adds nothing, so both give a text that differs from the
        // expected list.
        const Outcome prepared = script_.Run(
            "import tuple_path\n"
            "def texts(call):\n"
            "    seen = []\n"
            "    for _ in range(100):\n"
            "        try:\n"
            "            call()\n"
            "        except SystemError as error:\n"
            "            if str(error) not in seen: seen.append(str(error))\n"
            "    return seen\n");
        ASSERT_FALSE(prepared.failed) << prepared.text;
        // The tests check at their end that no host call was recorded, so whatever the preparation
        // left behind is cleared here.
        testhost::Reset();
    }

    // `name(arguments)` through xwf and through tuple_path: both must raise,
    // with the same words.
    void ExpectSameRefusal(const std::string& name, const std::string& arguments) {
        // The same source text goes to both modules and differs only in the prefix, for example
        // tuple_path.Read(1) and xwf.Read(1).
        const std::string call = name + "(" + arguments + ")";
        SCOPED_TRACE(call);
        const Outcome reference = script_.Evaluate("tuple_path." + call);
        const Outcome outcome = script_.Evaluate("xwf." + call);
        // Without an exception from the reference there is nothing to compare with. The failure
        // leaves only this helper, so the calling loop goes on to its next case.
        ASSERT_TRUE(reference.failed);
        EXPECT_TRUE(outcome.failed);
        // The text includes the exception's type, so a ValueError in place of a TypeError fails
        // even when the message is the same.
        EXPECT_EQ(outcome.text, reference.text);
    }

    // Built with the fixture, before SetUp runs. Names defined in it stay for the rest of the
    // test, which is how later evaluations find tuple_path, texts and Index.
    Script script_;
};

TEST_F(XwfRefusedCalls, WrongCountsKeepTheWordsOfTheTuplePath) {
    for (const Entry& entry : kTable) {
        if (entry.unpackingName != nullptr && *entry.unpackingName == '\0') continue;
        // Goes from no argument to two more than allowed. For AddToReportTable with 2 to 3 this
        // tries 0, 1, 4 and 5, which covers the wordings for too few and too many and the count
        // that the message states.
        for (int count = 0; count <= entry.most + 2; ++count) {
            // An accepted count is no refusal: xwf would go on to the host, and the check after
            // the loops would fail.
            if (count >= entry.least && count <= entry.most) continue;
            std::string arguments;
            for (int i = 0; i < count; ++i) arguments += (i == 0 ? "1" : ", 1");
            ExpectSameRefusal(entry.name, arguments);
        }
    }
    // Nothing is reset inside the loops, so this covers each call made since SetUp.
    EXPECT_TRUE(testhost::Calls().empty());
}

TEST_F(XwfRefusedCalls, KeywordRefusalKeepsTheWordsOfTheTuplePath) {
    // No entry is skipped here, because functions that ignore their positional arguments must
    // refuse keywords too.
    for (const Entry& entry : kTable) {
        // For GetVolumeName a single positional argument is a wrong count as well, so this also
        // fixes which of the two complaints comes first.
        ExpectSameRefusal(entry.name, "1, flags=0");
        // Unpacking a tuple and a dictionary takes the interpreter's general way of calling,
        // unlike the written-out arguments above, and brings two keywords at once.
        ExpectSameRefusal(entry.name, "*(1, 2), **{'flags': 0, 'more': 1}");
        // A keyword with no positional argument at all must not be reported as a missing argument.
        ExpectSameRefusal(entry.name, "flags=0");
    }
    EXPECT_TRUE(testhost::Calls().empty());
    // An empty keyword dictionary is no keyword.
    EXPECT_EQ(script_.Evaluate("xwf.GetItemSize(3, **{})").text, "0");
    // This is the GetItemSize call just above, the only one in the test that may reach the host.
    EXPECT_EQ(testhost::Calls().size(), 1u);
}

TEST_F(XwfRefusedCalls, FormatConversionErrorsKeepTheWordsOfTheTuplePath) {
    // An object whose conversion to an integer raises an error of its own. That ValueError has to
    // come through unchanged and not be replaced by a TypeError about the argument.
    ASSERT_FALSE(script_
                     .Run("class Index:\n"
                          "    def __index__(self): raise ValueError('no index')\n")
                     .failed);
    // The first five and Index() have no usable integer value. The last two miss the range of a
    // 64-bit Py_ssize_t by one at each end: it runs from -2**63 to 2**63 - 1.
    const std::vector<std::string> handleArguments = {"'1'", "1.5",     "None",  "b'1'",
                                                      "[]",  "Index()", "2**63", "-2**63 - 1"};
    // Exact ints that do not fit leave the short way for PyArg_ParseTuple's.
    const std::vector<std::string> pairArguments = {"1, '2'", "1, 2.5",     "1, None",    "1, 2**64", "1, Index()",
                                                    "'1', 2", "2**63, 'x'", "Index(), 2", "2**63, 2", "1, -2**63 - 1"};
    for (const Entry& entry : kTable) {
        // Only the entries that parse a format convert inside the argument parsing; the others
        // merely unpack objects, so the tuple path gives no conversion error for them.
        if (entry.unpackingName != nullptr) continue;
        // GetVolumeName alone gets the pairs. Some spoil the second value only, and "2**63, 'x'"
        // spoils both, so the refusal must be about the first argument, as it is when a format is
        // parsed from left to right.
        for (const std::string& arguments : entry.most == 1 ? handleArguments : pairArguments)
            ExpectSameRefusal(entry.name, arguments);
    }
    EXPECT_TRUE(testhost::Calls().empty());
}

TEST_F(XwfRefusedCalls, RefusedNegativeValuesKeepTheWordsOfTheTuplePathInLoops) {
    // One of each guard: item IDs, handles, a property, a later text argument.
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"GetItemSize", "-5"}, {"GetItemCount", "-1"},        {"GetBlockEnd", "-2**63"},
        {"GetFilePath", "-1"}, {"AddToReportTable", "-1, 5"}, {"AddComment", "-1, 'c', 1"},
    };
    // AddToReportTable is given 5 where a name belongs. It must still end in the SystemError for
    // the negative ID, so the ID has to be checked before the second argument.
    for (const auto& [name, arguments] : calls) {
        SCOPED_TRACE(name);
        // The lambda delays the call, so that texts can repeat it from one place in the code a
        // hundred times.
        const Outcome reference = script_.Evaluate("texts(lambda: tuple_path." + name + "(" + arguments + "))");
        // The fixed wording keeps the comparison honest: if both paths changed together, the next
        // check alone would still pass. A list with a single element also shows that the words did
        // not change between the first run and the last.
        EXPECT_EQ(reference.text, "['<built-in function " + name + "> returned NULL without setting an exception']");
        EXPECT_EQ(script_.Evaluate("texts(lambda: xwf." + name + "(" + arguments + "))").text, reference.text);
    }
    // Covers the hundred runs of each call: a negative value must not reach the host even once.
    EXPECT_TRUE(testhost::Calls().empty());
}

}  // namespace
}  // namespace xwftest
