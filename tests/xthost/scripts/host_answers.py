"""Calls the xwf functions beyond the original 46 through Quillon into
xthost, run directly, and writes what each answers: input from --input,
the case, its evidence object, search terms added, items found, counted,
tagged, typed, given metadata and a hash. The summary then lists the tagged
and typed items."""
import xwf
from unused_entry_points import *  # the entry points this script leaves alone

TAGGED = 0x20
FLAGS, SET_FLAGS, CLEAR_FLAGS = 3, 64, 65
CASE_ID, CASE_TITLE, CASE_CREATED, EXAMINER, CASE_FILE, CASE_FOLDER = 0, 1, 2, 3, 5, 6
TITLE, EXTENDED_TITLE, INTERNAL_NAME, OUTPUT_DIRECTORY, SIZE = 6, 7, 9, 13, 16


def refused(call, *args):
    try:
        return call(*args)
    except ValueError as error:
        return "ValueError: %s" % error


def XT_Prepare(volume, evidence, operation, reserved):
    say = lambda text: xwf.OutputMessage(text, 0)
    say("input: %r %r %r %r" % (xwf.GetUserInput("Name?"), xwf.GetUserInput("How many?", 1),
                                xwf.GetUserInput("Empty?", 2), xwf.GetUserInput("Nothing left?")))
    say("input refused: %r" % refused(xwf.GetUserInput, "Preset?", 0x20, "Bob"))
    say("case: %r %r %r %r" % (xwf.GetCaseProp(CASE_TITLE), xwf.GetCaseProp(EXAMINER), xwf.GetCaseProp(CASE_ID),
                               xwf.GetCaseProp(CASE_FILE)))
    created, _ = xwf.GetCaseProp(CASE_CREATED)
    # A FILETIME of this century: after 2000-01-01.
    say("case created this century: %r; refused: %r" % (created > 125911584000000000,
                                                       refused(xwf.GetCaseProp, 4)))
    handle = xwf.GetFirstEvObj()
    _, folder = xwf.GetCaseProp(CASE_FOLDER)
    _, name = xwf.GetEvObjProp(handle, INTERNAL_NAME)
    say("evidence: %r %r %r, output in the case folder %r, name in brackets %r" % (
        xwf.GetEvObjProp(handle, TITLE), xwf.GetEvObjProp(handle, EXTENDED_TITLE), xwf.GetEvObjProp(handle, SIZE),
        xwf.GetEvObjProp(handle, OUTPUT_DIRECTORY)[1] == folder, name.startswith("[") and name.endswith("sample.img]")))
    say("evidence refused: %r" % refused(xwf.GetEvObjProp, handle, 100))
    say("terms: %d, added %d, again %d, %r" % (xwf.GetSearchTermCount(), xwf.AddSearchTerm("Alice"),
                                               xwf.AddSearchTerm("Alice", 1), xwf.GetSearchTerm(0)))
    root = 0
    documents = xwf.FindItem(root, "DOCUMENTS")
    notes = xwf.FindItem(documents, "notes.txt")
    say("found: documents %d, notes %d, missing %d, files below documents %d" % (
        documents, notes, xwf.FindItem(documents, "none.txt"), xwf.GetFileCount(documents)))
    tagged = lambda: bool(xwf.GetItemInformation(notes, FLAGS)[0] & TAGGED)
    say("tag: %r, tagged %r; untag: %r, tagged %r; tag again: %r" % (
        xwf.SetItemInformation(notes, SET_FLAGS, TAGGED), tagged(), xwf.SetItemInformation(notes, CLEAR_FLAGS, TAGGED),
        tagged(), xwf.SetItemInformation(notes, SET_FLAGS, TAGGED)))
    say("flags refused: %r" % refused(xwf.SetItemInformation, notes, FLAGS, TAGGED))
    say("type: %r, consistency %r" % (xwf.GetItemType(notes), xwf.GetFileFormatConsistency(notes)))
    # Status 2 confirmed, in SetItemType's own codes; GetItemType reads it as 3.
    say("type set: %r %r" % (xwf.SetItemType(notes, "Meeting notes", 2), xwf.GetItemType(notes)))
    say("metadata: %r %r" % (xwf.AddExtractedMetadata(notes, "Pages: 1"), xwf.GetExtractedMetadata(notes)))
    digest = "00112233445566778899aabbccddeeff"
    say("hash: %r %r" % (xwf.SetHashValue(notes, 1, digest), xwf.GetHashValue(notes, 1) == digest))
    say("stop: %r" % xwf.ShouldStop())
