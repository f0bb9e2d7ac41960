"""Calls the xwf functions beyond the original 46 through Quillon into
xthost, run directly, and writes what each answers: input from --input,
the case, search terms added, items found, counted, tagged, typed, given
metadata and a hash. The summary then lists the tagged and typed items."""
import xwf
from unused_entry_points import *  # the entry points this script leaves alone

TAGGED = 0x20
FLAGS = 3


def XT_Prepare(volume, evidence, operation, reserved):
    say = lambda text: xwf.OutputMessage(text, 0)
    say("input: %r %r %r %r" % (xwf.GetUserInput("Name?"), xwf.GetUserInput("How many?", 1),
                                xwf.GetUserInput("Empty?", 2), xwf.GetUserInput("Nothing left?")))
    say("case: %r %r %r" % (xwf.GetCaseProp(2), xwf.GetCaseProp(3), xwf.GetCaseProp(1)))
    say("terms: %d, added %d, again %d, %r" % (xwf.GetSearchTermCount(), xwf.AddSearchTerm("Alice"),
                                               xwf.AddSearchTerm("Alice", 1), xwf.GetSearchTerm(0)))
    root = 0
    documents = xwf.FindItem(root, "DOCUMENTS")
    notes = xwf.FindItem(documents, "notes.txt")
    say("found: documents %d, notes %d, missing %d, files below documents %d" % (
        documents, notes, xwf.FindItem(documents, "none.txt"), xwf.GetFileCount(documents)))
    flags, _ = xwf.GetItemInformation(notes, FLAGS)
    say("tag: %r, tagged %r" % (xwf.SetItemInformation(notes, FLAGS, flags | TAGGED),
                                bool(xwf.GetItemInformation(notes, FLAGS)[0] & TAGGED)))
    say("type: %r" % (xwf.GetItemType(notes),))
    xwf.SetItemType(notes, "Meeting notes", 3)
    say("type set: %r" % (xwf.GetItemType(notes),))
    say("metadata: %r %r" % (xwf.AddExtractedMetadata(notes, "Pages: 1"), xwf.GetExtractedMetadata(notes)))
    digest = "00112233445566778899aabbccddeeff"
    say("hash: %r %r" % (xwf.SetHashValue(notes, 1, digest), xwf.GetHashValue(notes, 1) == digest))
    say("stop: %r" % xwf.ShouldStop())
