// The module definition and its method table: the original 46 functions and
// those beyond them, each taking positional arguments only, with the doc
// strings that help() shows. The interpreter hands each its arguments as a
// vector (METH_FASTCALL), without building a tuple; what a script sees on a refused call stays what it saw
// when they took a tuple (METH_VARARGS).
#include "xwf/module.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>

#include "text/vell_exception.h"
#include "xwf/functions.h"

namespace {

using Function = PyObject* (*)(PyObject* module, PyObject* const* args, Py_ssize_t count);

// A method's name as a template argument.
template <std::size_t Size>
struct MethodName {
    // Size counts the literal's closing NUL, and copying Size characters brings it along, so
    // `text` is a C string that %s can print: "Close" gives Size 6, five letters and the NUL. The
    // constructor is constexpr because a template argument is built at compile time, and not
    // explicit because XWF_METHOD passes a bare literal, which the compiler converts while it
    // deduces Size. Copying one character less would leave the last one without a value, which a
    // constant expression does not allow.
    constexpr MethodName(const char (&name)[Size]) { std::copy_n(name, Size, text); }
    // The letters are held by value, since a pointer to a string literal cannot be a template
    // argument. The member has to stay public too: a class type serves as a template parameter
    // only when its data members are public. The argument object lives as long as the program, so
    // Entry may read `text` at any call.
    char text[Size];
};

// Runs one function of the module for the interpreter. No C++ exception may
// unwind into the interpreter; the text library throws only when memory runs
// out.
template <Function function>
PyObject* Guarded(PyObject* module, PyObject* const* args, Py_ssize_t count) noexcept {
    // Handlers are tried from top to bottom, so their order matters: std::bad_alloc derives from
    // std::exception and must stand before it, or a lack of memory would reach the script as
    // SystemError instead of MemoryError. The function is noexcept, so an exception that got past
    // these handlers would end the whole process, the host included.
    try {
        // The result is passed on as it is, a new reference or null; a null without a pending
        // exception is left to Entry. When the function throws, unwinding releases what a PyRef
        // holds, but a reference held in a raw PyObject* at that moment is lost. New code that can
        // throw between creating an object and handing it over should therefore keep it in a
        // PyRef.
        return function(module, args, count);
    } catch (const VellException&) {
        // PyErr_NoMemory sets MemoryError and returns null itself, so its result can be returned
        // directly. It replaces a Python exception that was already pending when the C++ one was
        // thrown.
        return PyErr_NoMemory();
    } catch (const std::bad_alloc&) {
        // The same answer for memory that runs out outside the text library, for instance in a
        // standard container, so that a script has one exception type to expect for both.
        return PyErr_NoMemory();
    } catch (const std::exception& exception) {
        // The message is turned into a Python string here, read as UTF-8, so nothing refers to the
        // exception object once the handler ends and destroys it. There is no return in this
        // handler: control goes on to the shared return of null below.
        PyErr_SetString(PyExc_SystemError, exception.what());
    } catch (...) {
        // Takes whatever does not derive from std::exception, such as a thrown number. Such an
        // object has no what() to ask, hence the fixed text.
        PyErr_SetString(PyExc_SystemError, "unknown C++ exception");
    }
    // Reached only from the last two handlers, each of which has called for a SystemError. Null
    // together with a pending exception is how a C function tells the interpreter that it failed.
    return nullptr;
}

// The entry of the method table (METH_FASTCALL | METH_KEYWORDS). It refuses
// keywords itself, in the words that the interpreter uses for METH_VARARGS:
// for METH_FASTCALL alone it would name the module too. And it raises the
// SystemError of a null result without an exception, which the interpreter's
// specialised calls word differently (or assert on) for fast functions.
template <Function function, MethodName name>
PyObject* Entry(PyObject* module, PyObject* const* args, Py_ssize_t count, PyObject* keywordNames) noexcept {
    // The interpreter passes null when the call has no keywords; an empty tuple counts as none as
    // well. The values of keywords lie in `args` behind the positional ones and are not part of
    // `count`: for f(7, flags=1) `count` is 1, `keywordNames` is ("flags",) and args[1] is the 1.
    // Without this test the function would see only the 7 and silently ignore the flag, since it
    // is never given the names.
    if (keywordNames != nullptr && PyTuple_Size(keywordNames) != 0) {
        // The precision limits the name to 200 bytes. For OpenItem the script reads "OpenItem()
        // takes no keyword arguments", without the module's name.
        PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", name.text);
        // Returning before Guarded means that a refused call has no effect: no argument is
        // converted and the host is not asked for anything.
        return nullptr;
    }
    // `function` is a template argument, so each row of the table has an Entry of its own with the
    // target fixed at compile time. That is needed because a row holds a plain function pointer,
    // which has no room for saying which function to run or under which name to report errors.
    // Arguments are borrowed from the caller: they stay valid during the call, and neither this
    // function nor Guarded releases them.
    PyObject* const result = Guarded<function>(module, args, count);
    // Three outcomes arrive here. A result passes unchanged, and the first test alone settles
    // that. Null with an exception pending is an ordinary failure, whose exception must not be
    // overwritten. Null with none pending breaks the interpreter's calling rule, so a SystemError
    // naming the function is raised in its place. PyErr_Occurred only lends its reference, so
    // there is nothing to release.
    if (result == nullptr && PyErr_Occurred() == nullptr)
        PyErr_Format(PyExc_SystemError, "<built-in function %s> returned NULL without setting an exception", name.text);
    // At this point a null has an exception to go with it, whether the function, Guarded or the
    // check above set it. A result that is not null is a new reference, which now belongs to the
    // interpreter.
    return result;
}

// PyMethodDef holds every kind of function as a PyCFunction; the flags tell
// the interpreter the real signature.
// clang-format off
#define XWF_METHOD(name, doc)                                                                           \
    {                                                                                                   \
        #name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&Entry<&xwf_##name, #name>)), \
            METH_FASTCALL | METH_KEYWORDS, doc                                                          \
    }
// clang-format on

PyMethodDef methods[] = {
    XWF_METHOD(OutputMessage, "OutputMessage(msg, flags): Print msg to message window"),
    XWF_METHOD(GetVolumeName, "GetVolumeName(hVolume, nameType): Returns name of volume as a string"),
    XWF_METHOD(GetVolumeFileSystem, "GetVolumeFileSystem(hVolume): Returns file system used by volume"),
    XWF_METHOD(GetVolumeBytesPerSector, "GetVolumeBytesPerSector(hVolume): Returns bytes per sector used by volume"),
    XWF_METHOD(GetVolumeSectorsPerCluster,
               "GetVolumeSectorsPerCluster(hVolume): Returns sectors per cluster used by volume"),
    XWF_METHOD(GetVolumeClusterCount, "GetVolumeClusterCount(hVolume): Return numbers of cluster used by volume"),
    XWF_METHOD(GetVolumeFirstClusterSectorNo,
               "GetVolumeFirstClusterSectorNo(hVolume): Returns sector number of the first cluster used by volume"),
    XWF_METHOD(GetSectorContentsString,
               "GetSectorContentsString(hVolume, sector): Returns description for sector contents"),
    XWF_METHOD(GetItemIDForSector,
               "GetItemIDForSector(hVolume, sector): Returns itemID for file that sector belongs to"),
    XWF_METHOD(Read, "Read(hVolume, sector, byteCount): Returns bytearray read from offset in volume"),
    XWF_METHOD(GetItemCount,
               "GetItemCount(hVolume): Returns the number of items in the current volume snapshot of the given volume"),
    XWF_METHOD(GetItemSize, "GetItemSize(itemID): Returns the size of the given item"),
    XWF_METHOD(GetFileSystemInfoOffset,
               "GetFileSystemInfoOffset(itemID): Returns the offset to the file system data of the given item in its "
               "volume"),
    XWF_METHOD(GetItemFirstDataSector, "GetItemFirstDataSector(itemID): Returns the sector where file data starts"),
    XWF_METHOD(GetItemName, "GetItemName(itemID): Returns a string containing the file name"),
    XWF_METHOD(GetItemInformation,
               "GetItemInformation(itemID, infoType): Returns a tuple - the requested data, and whether the "
               "information was retrieved successfully"),
    XWF_METHOD(GetItemParent, "GetItemParent(itemID): Returns the ID of the item's parent"),
    XWF_METHOD(GetReportTableAssocs,
               "GetReportTableAssocs(itemID): Returns the report table association strings for itemID as a "
               "comma-separated list"),
    XWF_METHOD(AddToReportTable,
               "AddToReportTable(itemID, ReportTableName, flags): Add a report table association for itemID.The flags "
               "are optional, please see the X-Tension API webpage for a list of flags."),
    XWF_METHOD(GetComment, "GetComment(itemID): Returns the comment for itemID"),
    XWF_METHOD(AddComment,
               "AddComment(itemID, comment, howToAdd): Adds or appends a comment for a file.Please see the X-Tension "
               "API webpage for a list of values for howToAdd (default: replace)"),
    XWF_METHOD(ShowProgress,
               "ShowProgress(comment, flags): Show a progress window, flags are optional (see API webpage for a list)"),
    XWF_METHOD(SetProgressPercentage, "SetProgressPercentage(percent): Set the progress in percent"),
    XWF_METHOD(SetProgressDescription, "SetProgressDescription(percent): Set descriptive text for the progress window"),
    XWF_METHOD(HideProgress, "HideProgress(): Hide progress window"),
    XWF_METHOD(CreateItem,
               "CreateItem(FileName, flags): Creates a new item (file or directory) in the volume snapshot"),
    XWF_METHOD(SetItemSize, "SetItemSize(nItemID, size): Sets the size of the item in bytes. -1 means unknown size. "),
    XWF_METHOD(SetItemParent, "SetItemParent(nItemID, nParentID): Sets the parent of the specified child item"),
    XWF_METHOD(SetItemOfs, "SetItemOfs(nItemID, offset, startSector): Sets the offset and sector number for an item."),
    XWF_METHOD(ProcessMessages,
               "ProcessMessages(): Process internal application messages, to keep the application responsive to user "
               "input"),
    XWF_METHOD(GetOpenFileName,
               "GetOpenFileName(): Displays a file open dialog and returns the name of the selected file"),
    XWF_METHOD(GetSaveFileName,
               "GetSaveFileName(): Displays a file save dialog and returns the name of the selected file"),
    XWF_METHOD(AllocConsole, "AllocConsole(): Open a console window for printing messages"),
    XWF_METHOD(GetExtractedMetadata,
               "GetExtractedMetadata(itemID): Returns a string containing the extracted metadata"),
    XWF_METHOD(GetPhysicalSize, "GetPhysicalSize(hVolumeOrHItem): Returns the physical size of an item"),
    XWF_METHOD(GetLogicalSize, "GetLogicalSize(hVolumeOrHItem): Returns the logical size of an item"),
    XWF_METHOD(GetDataLength, "GetDataLength(hVolumeOrHItem): Returns the valid data length of a file"),
    XWF_METHOD(GetFileAttributes, "GetFileAttributes(hItem): Returns the valid data length of a file"),
    XWF_METHOD(GetFilePath, "GetFilePath(hVolumeOrHItem): Returns the file path, if available, or just the filename"),
    XWF_METHOD(GetPureName, "GetPureName(hVolumeOrHItem): Returns the pure name"),
    XWF_METHOD(GetParentVolume, "GetParentVolume(hVolumeOrHItem): Returns a handle to the parent volume"),
    XWF_METHOD(GetWindow,
               "GetWindow(hVolumeOrHItem): the 1-based number of the data window that shows the specified volume or "
               "file, can be 0 in unusual cases to indicate an error"),
    XWF_METHOD(GetBlockStart,
               "GetBlockStart(hVolumeOrHItem): Retrieves the start of the currently selected block in the window that "
               "represents the specified volume (0 if undefined)"),
    XWF_METHOD(GetBlockEnd,
               "GetBlockEnd(hVolumeOrHItem): Retrieves the end of the currently selected block in the window that "
               "represents the specified volume (0 if undefined)"),
    XWF_METHOD(GetHashSetAssocs,
               "GetHashSetAssocs(itemID): returns a comma-separated string containing all has set associations for a "
               "file"),
    XWF_METHOD(GetHashValue, "GetHashValue(itemID, hashType): retrieves the hash of an item, encoded as a string"),
    // Beyond the original 46.
    XWF_METHOD(ShouldStop, "ShouldStop(): Returns True once the examiner has asked the current operation to stop"),
    XWF_METHOD(GetUserInput,
               "GetUserInput(prompt, flags, preset): Asks the examiner for a value and returns the text typed in (with "
               "flag 0x01 the number), or None when cancelled. flags and preset are optional"),
    XWF_METHOD(GetItemType,
               "GetItemType(itemID): Returns a tuple - the host's type status number, the type's description and its "
               "category (\"\" when the host gives none)"),
    XWF_METHOD(GetFileFormatConsistency,
               "GetFileFormatConsistency(itemID): Returns the consistency of the item's file format as the host "
               "checked it: 0 unknown, 1 OK, 2 corrupt, 3 irregular; -1 on error"),
    XWF_METHOD(SetItemType,
               "SetItemType(itemID, description, status): Sets the item's type description and type status, returns "
               "True when the host made the change, False when not, None on hosts before v21.3 that do not tell"),
    XWF_METHOD(SetItemInformation,
               "SetItemInformation(itemID, infoType, value): Sets an information value of the item (2 attributes, 4 "
               "deletion status, 32 to 37 times; flags are set with infoType 64 and cleared with 65), returns True "
               "when the host took it"),
    XWF_METHOD(GetFileCount, "GetFileCount(dirID): Returns the number of files below the directory item, -1 on error"),
    XWF_METHOD(FindItem,
               "FindItem(parentID, name, flags, startID): Returns the ID of the first child of parentID with that "
               "name, or -1. flags and startID are optional"),
    XWF_METHOD(AddExtractedMetadata,
               "AddExtractedMetadata(itemID, text, howToAdd): Adds extracted metadata text to the item (howToAdd is "
               "optional: 0 replace, 1 append, 2 append on a new line), returns True when the host took it"),
    XWF_METHOD(SetHashValue,
               "SetHashValue(itemID, hashType, hash): Sets the item's primary (1) or secondary (2) hash from a string "
               "of hexadecimal digits, returns True when the host took it"),
    XWF_METHOD(GetSearchTerm,
               "GetSearchTerm(termID): Returns the text of the search term with that ID, or None when there is none"),
    XWF_METHOD(GetSearchTermCount, "GetSearchTermCount(): Returns the number of search terms"),
    XWF_METHOD(AddSearchTerm,
               "AddSearchTerm(term, flags): Creates a search term and returns its ID, -1 on error (flags are optional: "
               "1 returns the ID of an existing term with the same text)"),
    XWF_METHOD(GetCaseProp,
               "GetCaseProp(propType): Returns a tuple - the host's number for the property (the case ID, its creation "
               "time, or a text's length; negative when missing) and the text it wrote (\"\" for none)"),
    XWF_METHOD(GetFirstEvObj,
               "GetFirstEvObj(): Returns a handle to the case's first evidence object, 0 when there is none"),
    XWF_METHOD(GetNextEvObj,
               "GetNextEvObj(hEvidence): Returns a handle to the evidence object after hEvidence, 0 at the end"),
    XWF_METHOD(OpenEvObj,
               "OpenEvObj(hEvidence, flags): Opens the evidence object and returns its volume handle, 0 when it cannot "
               "be opened. flags are optional"),
    XWF_METHOD(CloseEvObj, "CloseEvObj(hEvidence): Closes an evidence object that OpenEvObj opened, returns 0"),
    XWF_METHOD(GetEvObj,
               "GetEvObj(evObjID): Returns a handle to the evidence object with that ID, 0 when there is none"),
    XWF_METHOD(GetEvObjProp,
               "GetEvObjProp(hEvidence, propType): Returns a tuple - the host's number for the property (a number, an "
               "ID, a size, or a text's length, -1 when missing) and the property's text (a title, a name or a "
               "directory, \"\" for none)"),
    XWF_METHOD(OpenItem,
               "OpenItem(hVolume, itemID, flags): Opens the item of the volume's snapshot for reading and returns its "
               "handle, 0 when the host cannot open it. Read, GetSize and the GetProp functions take the handle; "
               "Close it once, or Quillon closes it when the operation ends. flags are optional"),
    XWF_METHOD(Close, "Close(hItem): Closes a handle that OpenItem opened, returns 0"),
    XWF_METHOD(GetSize,
               "GetSize(hVolumeOrItem, which): Returns the size of a volume or an open item: which 0 (default) the "
               "physical size, 1 the logical size, 2 the valid data length; of an item opened as text the text's size"),
    XWF_METHOD(GetItemText,
               "GetItemText(hVolume, itemID, flags): Returns the text the host extracts from the item, as str, or None "
               "when the item has no text. flags (optional) are added to OpenItem's 0x0400"),
    XWF_METHOD(AddEvent,
               "AddEvent(hEvidence, eventType, timestamp, itemID, offset, description, flags): Adds an event to the "
               "evidence object's timeline and returns the host's answer: 1 added, 2 ignored, 0 failure. itemID, "
               "offset, description and flags are optional"),
    XWF_METHOD(GetEvent,
               "GetEvent(hEvidence, eventNo): Returns the evidence object's event with that number as a tuple "
               "(eventType, flags, timestamp, itemID, offset, description), or None when there is none"),
    XWF_METHOD(GetRasterImage,
               "GetRasterImage(itemID, hItem, maxWidth, maxHeight, flags): Returns the picture of an opened item as "
               "a tuple (width, height, data) with 24-bit RGB pixels, scaled down to fit maxWidth and maxHeight "
               "when they are not 0, or None when the host cannot decode it. maxWidth, maxHeight and flags are "
               "optional"),
    XWF_METHOD(GetMetadataEx,
               "GetMetadataEx(hItem, flags): Returns the metadata the host extracts from an opened item as a tuple "
               "(text, isHtml), or None when there is none. flags are optional: 0x01 only what the Metadata column "
               "shows"),
    XWF_METHOD(CreateFile,
               "CreateFile(name, flags, parentID, data): Creates an item of the volume's snapshot under parentID "
               "with data (a bytes-like object) as its contents and returns its ID, -1 on failure. flags 0x01: more "
               "items follow"),
    XWF_METHOD(SetBlock,
               "SetBlock(hVolume, startOffset, endOffset): Marks the block from startOffset to endOffset in the volume's hex view "
               "(endOffset -1 clears it), returns True, or False when the offsets lie beyond the volume"),
    XWF_METHOD(SelectVolumeSnapshot,
               "SelectVolumeSnapshot(hVolume): Makes the volume's snapshot the one that later item functions act on, returns "
               "the host's value as it is"),
    XWF_METHOD(GetReportTableInfo,
               "GetReportTableInfo(reportTableID): Returns a tuple - the label's name (None when there is no such label) "
               "and the host's value: the label's flags, or for -1 the number of labels"),
    XWF_METHOD(ManageSearchTerm,
               "ManageSearchTerm(searchTermID, property, value): With property 1 and no value returns the search term's "
               "flags; with property 2 and a new name renames it and returns True, or False"),
    XWF_METHOD(GetEvObjReportTableAssocs,
               "GetEvObjReportTableAssocs(hEvidence, flags): Returns the evidence object's label associations as a "
               "list of (reportTableID, itemID) tuples; flags 0x01 sorts them by item"),
    XWF_METHOD(GetColumnTitle,
               "GetColumnTitle(windowNumber, columnIndex): Returns the title of the directory browser's column, or "
               "None when there is no such column; windowNumber 0 gives it in the GUI's language, 65535 in English"),
    XWF_METHOD(GetCellText,
               "GetCellText(itemID, columnIndex): Returns the text that the directory browser shows for the item in "
               "the column, or None when the host gives an error (an unknown column, a text it cannot get)"),
    {nullptr, nullptr, 0, nullptr},
};

#undef XWF_METHOD

// The interpreter keeps pointers to this definition and to `methods` for as long as the module
// lives, so both need static storage; neither may become a local variable of PyInit_xwf. The
// method table carries no count: it is read up to the row whose name is null, so that row must
// stay last, and a method added behind it would not exist for scripts. The first of the four null
// pointers is the slot array; it must be null for a module made with PyModule_Create2, which
// refuses a definition with slots. The other three are the hooks for garbage collection and
// release, not needed without per-module state.
PyModuleDef moduleDefinition = {
    PyModuleDef_HEAD_INIT,
    "xwf",
    "Module to integrate Python with X-Ways Forensics",
    -1,  // no per-module state
    methods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// The import machinery looks for a function called PyInit_ plus the module's name, so this name
// and the "xwf" in the definition have to change together, and extern "C" keeps the compiler from
// decorating it. The second argument is the C API version that the module claims to be built for;
// the interpreter warns when it differs from its own. The result is a new reference to the module,
// or null with an exception pending, which makes the import fail with that exception.
extern "C" PyObject* PyInit_xwf(void) { return PyModule_Create2(&moduleDefinition, 1013); }
