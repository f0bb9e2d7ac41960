// The functions of the module xwf, as the method table calls them: each
// takes the module (not looked at) and the interpreter's vector of positional
// arguments with their count, and returns a new reference, or null with an
// exception pending (or, for a refused negative ID or handle, with none: the
// method table then raises the SystemError that the interpreter names for a
// function that returns null without one). They are named as CPython names
// module functions, so that none collides with a Windows name.
#pragma once

#include <Python.h>

#define XWF_DECLARE(name) PyObject* xwf_##name(PyObject* module, PyObject* const* args, Py_ssize_t count)

// Volume and sectors.
XWF_DECLARE(GetVolumeName);
XWF_DECLARE(GetVolumeFileSystem);
XWF_DECLARE(GetVolumeBytesPerSector);
XWF_DECLARE(GetVolumeSectorsPerCluster);
XWF_DECLARE(GetVolumeClusterCount);
XWF_DECLARE(GetVolumeFirstClusterSectorNo);
XWF_DECLARE(GetSectorContentsString);
XWF_DECLARE(GetItemIDForSector);
XWF_DECLARE(Read);

// Item inspection.
XWF_DECLARE(GetItemCount);
XWF_DECLARE(GetItemSize);
XWF_DECLARE(GetFileSystemInfoOffset);
XWF_DECLARE(GetItemFirstDataSector);
XWF_DECLARE(GetItemName);
XWF_DECLARE(GetItemInformation);
XWF_DECLARE(GetItemParent);
XWF_DECLARE(GetPhysicalSize);
XWF_DECLARE(GetLogicalSize);
XWF_DECLARE(GetDataLength);
XWF_DECLARE(GetFileAttributes);
XWF_DECLARE(GetFilePath);
XWF_DECLARE(GetPureName);
XWF_DECLARE(GetParentVolume);
XWF_DECLARE(GetWindow);
XWF_DECLARE(GetBlockStart);
XWF_DECLARE(GetBlockEnd);

// Item annotations.
XWF_DECLARE(GetReportTableAssocs);
XWF_DECLARE(AddToReportTable);
XWF_DECLARE(GetComment);
XWF_DECLARE(AddComment);
XWF_DECLARE(GetExtractedMetadata);
XWF_DECLARE(GetHashSetAssocs);
XWF_DECLARE(GetHashValue);

// Item creation and modification.
XWF_DECLARE(CreateItem);
XWF_DECLARE(SetItemSize);
XWF_DECLARE(SetItemParent);
XWF_DECLARE(SetItemOfs);

// Messages, progress and user interface.
XWF_DECLARE(OutputMessage);
XWF_DECLARE(ShowProgress);
XWF_DECLARE(SetProgressPercentage);
XWF_DECLARE(SetProgressDescription);
XWF_DECLARE(HideProgress);
XWF_DECLARE(ProcessMessages);
XWF_DECLARE(GetOpenFileName);
XWF_DECLARE(GetSaveFileName);
XWF_DECLARE(AllocConsole);

// Beyond the original 46: control, item types and changes, search terms, the
// case and its evidence objects.
XWF_DECLARE(ShouldStop);
XWF_DECLARE(GetUserInput);
XWF_DECLARE(GetItemType);
XWF_DECLARE(GetFileFormatConsistency);
XWF_DECLARE(SetItemType);
XWF_DECLARE(SetItemInformation);
XWF_DECLARE(GetFileCount);
XWF_DECLARE(FindItem);
XWF_DECLARE(AddExtractedMetadata);
XWF_DECLARE(SetHashValue);
XWF_DECLARE(GetSearchTerm);
XWF_DECLARE(GetSearchTermCount);
XWF_DECLARE(AddSearchTerm);
XWF_DECLARE(GetCaseProp);
XWF_DECLARE(GetFirstEvObj);
XWF_DECLARE(GetNextEvObj);
XWF_DECLARE(OpenEvObj);
XWF_DECLARE(CloseEvObj);
XWF_DECLARE(GetEvObj);
XWF_DECLARE(GetEvObjProp);

// Items opened for reading, through host functions that a host may lack.
XWF_DECLARE(OpenItem);
XWF_DECLARE(Close);
XWF_DECLARE(GetSize);
XWF_DECLARE(GetItemText);

// The timeline of an evidence object.
XWF_DECLARE(AddEvent);
XWF_DECLARE(GetEvent);

// Pictures as pixels.
XWF_DECLARE(GetRasterImage);
XWF_DECLARE(GetMetadataEx);

// Items created with their data.
XWF_DECLARE(CreateFile);

// The hex view's block, the snapshot in use, labels and search terms.
XWF_DECLARE(SetBlock);
XWF_DECLARE(SelectVolumeSnapshot);
XWF_DECLARE(GetReportTableInfo);
XWF_DECLARE(ManageSearchTerm);
XWF_DECLARE(GetEvObjReportTableAssocs);
XWF_DECLARE(GetColumnTitle);
XWF_DECLARE(GetCellText);

#undef XWF_DECLARE
