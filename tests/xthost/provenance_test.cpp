// What the results file traces a run to: the package note of a loaded
// X-Tension (Quillon's version; nothing for one without a note, or with a
// note that is cut off or malformed), the Python in the process, and the
// scripts of Python.cfg with their hashes.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xthost/run/loaded_python.h"
#include "xthost/run/package_note.h"
#include "xthost/run/run_folder.h"
#include "xthost/run/script_hashes.h"
#include "quillon_version.h"

namespace xthost {
namespace {

// --- the note's JSON ---------------------------------------------------------

TEST(PackageJson, GivesNameAndVersion) {
    // Members are found by name, not by place. The cases below add nested values that must be
    // skipped and escapes that must be resolved.
    auto metadata = ParsePackageJson(R"({"name":"Quillon","version":"1.0.0"})");
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->name, "Quillon");
    EXPECT_EQ(metadata->version, "1.0.0");
    // White space, other members of any kind, escapes.
    metadata = ParsePackageJson(
        " \n{ \"type\" : \"deb\", \"n\": [1, -2.5e3, {\"a\": [true, false, null]}], \"name\": \"Q\\u00fc\\\"x\","
        " \"version\" : \"2.0\\/b\", \"os\": {} }\t");
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->name, "Q\xc3\xbc\"x");
    EXPECT_EQ(metadata->version, "2.0/b");
    metadata = ParsePackageJson(R"({"version":"\ud83d\ude00","name":""})");
    ASSERT_TRUE(metadata);
    // The two surrogates join to U+1F600, four bytes in UTF-8. The same text shows that an empty
    // name is accepted, whereas an empty version is refused below.
    EXPECT_EQ(metadata->version, "\xf0\x9f\x98\x80");
}

TEST(PackageJson, RefusesWhatIsNotClear) {
    // Each text must be refused as a whole, even where a name and a version could be picked out of
    // it. Adjacent literals join, so the entry that ends in a separate brace is a complete object
    // with one brace too many.
    const char* refused[] = {
        "",
        "null",
        R"(["Quillon", "1.0.0"])",
        R"({"name":"Quillon"})",                                  // no version
        R"({"version":"1.0.0"})",                                 // no name
        R"({"name":"Quillon","version":""})",                     // empty version
        R"({"name":"Quillon","version":1})",                      // not a string
        R"({"name":"Quillon","version":"1","version":"2"})",      // given twice
        R"({"name":"Quillon","name":"Other","version":"1"})",
        R"({"name":"Quillon","version":"1.0.0"} x)",              // trailing text
        R"({"name":"Quillon","version":"1.0.0"})" "}",
        R"({"name":"Quillon","version":"1.0.0")",                 // cut off
        R"({"name":"Quillon","version":"1.0.0)",
        R"({"name":"Quillon","version":"1.0.0",})",               // trailing comma
        R"({"name":"Quillon" "version":"1.0.0"})",
        R"({name:"Quillon","version":"1.0.0"})",
        R"({"name":"Quillon","version":"1\x"})",                  // unknown escape
        R"({"name":"Quillon","version":"\ud800"})",               // lone surrogate
        R"({"name":"Quillon","version":"\udc00x"})",
        R"({"name":"Quillon","version":"\u12"})",
        "{\"name\":\"Quillon\",\"version\":\"1\n0\"}",            // control character
        R"({"name":"Quillon","version":"1","n":01})",             // bad numbers
        R"({"name":"Quillon","version":"1","n":1.})",
        R"({"name":"Quillon","version":"1","n":-})",
        R"({"name":"Quillon","version":"1","n":tru})",
        R"({"name":"Quillon","version":"1","n":[1,]})",
    };
    for (const char* text : refused) EXPECT_FALSE(ParsePackageJson(text)) << text;
    // Nesting deeper than any note needs, and texts longer than any version.
    std::string deep = R"({"name":"Quillon","version":"1","n":)" + std::string(100, '[') + std::string(100, ']') + "}";
    // The text is well formed and refused for its depth alone. The limit lies between the 20
    // levels accepted below and these 100.
    EXPECT_FALSE(ParsePackageJson(deep));
    EXPECT_FALSE(ParsePackageJson(R"({"name":"Quillon","version":")" + std::string(1000, '9') + "\"}"));
    std::string nested = R"({"name":"Quillon","version":"1","n":)" + std::string(20, '[') + std::string(20, ']') + "}";
    EXPECT_TRUE(ParsePackageJson(nested));
}

// --- notes as a PT_NOTE segment holds them -----------------------------------

// Builds notes: each a header, its name and description padded to `alignment`.
class Notes {
public:
    // The alignment rules both the padding written here and what Find tells FindPackageNote, so
    // the two agree. It divides in Bytes and must not be 0.
    explicit Notes(std::size_t alignment = 4) : alignment_(alignment) {}

    // The two optional sizes replace only the numbers in the header; the bytes written stay the
    // same. That is how a test builds a note that lies about its length. Returning the object lets
    // calls be chained, which puts several notes in one segment.
    Notes& Add(std::string_view name, std::string_view description, std::uint32_t type = kPackageNoteType,
               std::optional<std::uint32_t> nameSize = std::nullopt,
               std::optional<std::uint32_t> descriptionSize = std::nullopt) {
        // The header is three 32-bit words in this order: name size, description size, type. The
        // sizes leave out the padding.
        Word(nameSize.value_or(static_cast<std::uint32_t>(name.size())));
        Word(descriptionSize.value_or(static_cast<std::uint32_t>(description.size())));
        Word(type);
        Bytes(name);
        Bytes(description);
        return *this;
    }
    // Appends bytes with no header and no padding, for segments that are not well-formed notes.
    Notes& Raw(std::string_view bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The notes in aligned memory, cut to `size` bytes if given.
    std::optional<PackageMetadata> Find(std::optional<std::size_t> size = std::nullopt,
                                        std::size_t offset = 0) const {
        // Words of 64 bits give an address aligned to eight, which a byte vector does not promise.
        // The two extra words leave at least 9 bytes beyond the notes, so a small offset such as 2
        // still fits.
        std::vector<std::uint64_t> aligned(bytes_.size() / 8 + 2);
        auto* memory = reinterpret_cast<std::uint8_t*>(aligned.data()) + offset;
        // An empty note list has no data pointer to copy from.
        if (!bytes_.empty()) std::memcpy(memory, bytes_.data(), bytes_.size());
        // A given size shortens only what the search is told; the bytes after it are still in
        // memory.
        return FindPackageNote(memory, size.value_or(bytes_.size()), alignment_);
    }
    std::size_t Size() const { return bytes_.size(); }

private:
    // The word is copied in the machine's own byte order, as in a library built for this machine.
    void Word(std::uint32_t value) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, sizeof bytes);
        bytes_.insert(bytes_.end(), bytes, bytes + 4);
    }
    // Pads by the position in the whole segment, not by the length of the text. With an alignment
    // of eight, the 12-byte header and a 4-byte name end at 16 and need no padding, while the
    // name's length alone rounded up would end at 20.
    void Bytes(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        while (bytes_.size() % alignment_ != 0) bytes_.push_back(0);
    }

    std::size_t alignment_;
    std::vector<std::uint8_t> bytes_;
};

// The length is given because a string made from the literal alone would stop before the zero, and
// that zero is part of the owner's name.
const std::string kOwner("FDO\0", 4);
const std::string kJson = std::string(R"({"name":"Quillon","version":"1.0.0"})") + '\0';

// The search has to step over foreign notes by their sizes. The GNU note here takes 12 + 4 + 20 =
// 36 bytes, and a wrong step would miss the header that follows.
TEST(PackageNote, FoundAmongOtherNotes) {
    auto found = Notes().Add(std::string("GNU\0", 4), "0123456789abcdef0123", 3).Add(kOwner, kJson).Find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->version, "1.0.0");
    // Padded to eight in a segment aligned to eight.
    found = Notes(8).Add(std::string("GNU\0", 4), "12345678", 5).Add(kOwner, kJson).Find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Quillon");
    // A text without its zero byte, and one with more zero bytes after it.
    EXPECT_TRUE(Notes().Add(kOwner, R"({"name":"Quillon","version":"1.0.0"})").Find());
    EXPECT_TRUE(Notes().Add(kOwner, kJson + std::string(7, '\0')).Find());
    // The first note that gives both is taken; a malformed one before it is passed.
    found = Notes()
                .Add(kOwner, "{\"name\":")
                .Add(kOwner, R"({"name":"Other","version":"9"})")
                .Add(kOwner, kJson)
                .Find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Other");
}

TEST(PackageNote, NothingFromNotesThatAreNotIt) {
    EXPECT_FALSE(Notes().Find());
    EXPECT_FALSE(Notes().Add(std::string("FDX\0", 4), kJson).Find());          // another owner
    // Padding adds a zero after the three letters, so the bytes equal those of the right owner.
    // Only the size in the header, 3 instead of 4, tells them apart.
    EXPECT_FALSE(Notes().Add("FDO", kJson).Find());                           // its name without the zero
    EXPECT_FALSE(Notes().Add(std::string("FDO\0\0", 5), kJson).Find());
    EXPECT_FALSE(Notes().Add(kOwner, kJson, 0xcafe1a7f).Find());              // another type
    EXPECT_FALSE(Notes().Add(kOwner, "not JSON").Find());
    EXPECT_FALSE(Notes().Add(kOwner, "").Find());
}

TEST(PackageNote, HostileSizesAreNeverReadPast) {
    Notes good;
    good.Add(kOwner, kJson);
    // Cut anywhere before its end: nothing (the text is then cut off too).
    for (std::size_t size = 0; size + 4 <= good.Size(); ++size) EXPECT_FALSE(good.Find(size)) << size;
    // Sizes that run past the segment, up to the largest a word holds.
    for (std::uint32_t size : {0xffffffffu, 0xfffffffdu, 0x80000000u, 1000u}) {
        // Rounding these sizes up to the alignment must not wrap: 0xfffffffd + 3 is 0 in 32 bits
        // and would look like an empty name. 1000 needs no overflow and is simply larger than the
        // segment.
        EXPECT_FALSE(Notes().Add(kOwner, kJson, kPackageNoteType, size).Find()) << size;
        EXPECT_FALSE(Notes().Add(kOwner, kJson, kPackageNoteType, std::nullopt, size).Find()) << size;
        // Here a foreign note lies about its name. The good note behind it must not be found,
        // since the place where it starts can no longer be told.
        EXPECT_FALSE(Notes().Add(std::string("GNU\0", 4), "x", 3, size).Add(kOwner, kJson).Find()) << size;
    }
    // A header alone, or part of one.
    EXPECT_FALSE(Notes().Raw(std::string(11, '\xff')).Find());
    // Twelve zero bytes do make a full header, one with an empty name, an empty description and
    // type 0.
    EXPECT_FALSE(Notes().Raw(std::string(12, '\0')).Find());
    // Notes that do not start on their alignment, and alignments that notes never have.
    EXPECT_FALSE(good.Find(std::nullopt, 2));
    // A null address gives nothing even when a size comes with it.
    EXPECT_FALSE(FindPackageNote(nullptr, 100, 4));
    std::vector<std::uint64_t> memory(16);
    EXPECT_FALSE(FindPackageNote(reinterpret_cast<std::uint8_t*>(memory.data()), 64, 2));
    EXPECT_FALSE(FindPackageNote(reinterpret_cast<std::uint8_t*>(memory.data()), 64, 16));
}

// --- loaded X-Tensions ------------------------------------------------------

void* Load(const char* path) {
    // RTLD_NOW resolves the functions at once, so a missing symbol fails here and not at a later
    // call. RTLD_LOCAL keeps the XT_ names of one library out of the global scope. Nothing closes
    // the library, so it stays loaded for the tests that follow.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    // Not fatal, because a fatal assertion cannot be used in a function that returns a value. The
    // callers assert on the pointer themselves.
    EXPECT_NE(library, nullptr) << dlerror();
    return library;
}

#ifdef XTHOST_QUILLON
TEST(LoadedPackageNote, QuillonGivesTheProjectVersion) {
    void* quillon = Load(XTHOST_QUILLON);
    ASSERT_NE(quillon, nullptr);
    void* init = dlsym(quillon, "XT_Init");
    ASSERT_NE(init, nullptr);
    // The function's address serves only to find the loaded object that contains it; XT_Init is
    // not called.
    std::optional<PackageMetadata> metadata = LoadedPackageNote(init);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->name, "Quillon");
    EXPECT_EQ(metadata->version, QUILLON_VERSION);
    EXPECT_EQ(QuillonVersionOf(init), std::optional<std::string>(QUILLON_VERSION));
    // Another address in the same library leads to the same note.
    EXPECT_EQ(QuillonVersionOf(dlsym(quillon, "XT_Done")), std::optional<std::string>(QUILLON_VERSION));
    // Quillon brings its Python into the process: the one it was built with.
    EXPECT_EQ(LoadedPythonVersion(), std::optional<std::string>(XTHOST_PYTHON_VERSION));
}
#endif

TEST(LoadedPackageNote, NothingForAnXTensionWithoutANote) {
    void* noop = Load(XTHOST_NOOP_XTENSION);
    ASSERT_NE(noop, nullptr);
    void* init = dlsym(noop, "XT_Init");
    ASSERT_NE(init, nullptr);
    EXPECT_FALSE(LoadedPackageNote(init));
    EXPECT_FALSE(QuillonVersionOf(init));
    // Nor for the executable, an address in no loaded object, or none.
    EXPECT_FALSE(QuillonVersionOf(reinterpret_cast<const void*>(&QuillonVersionOf)));
    // A variable on the stack has a valid address that belongs to no loaded library.
    int onTheStack = 0;
    EXPECT_FALSE(QuillonVersionOf(&onTheStack));
    EXPECT_FALSE(QuillonVersionOf(nullptr));
}

TEST(LoadedPackageNote, NothingFromANoteThatRunsPastItsSegment) {
    void* hostile = Load(XTHOST_HOSTILE_NOTE_XTENSION);
    ASSERT_NE(hostile, nullptr);
    void* init = dlsym(hostile, "XT_Init");
    ASSERT_NE(init, nullptr);
    // The note is met here in a library that the loader has really mapped, where the tests above
    // use memory they build themselves.
    EXPECT_FALSE(LoadedPackageNote(init));
    EXPECT_FALSE(QuillonVersionOf(init));
}

// --- the Python in the process -----------------------------------------------

TEST(LoadedPython, LibraryNames) {
    // The name needs a minor version of one or more digits, may carry a letter t, d or m after it,
    // and then has .so, alone or followed by a dot and more.
    for (const char* name : {"libpython3.11.so.1.0", "libpython3.11.so", "libpython3.13t.so.1.0",
                             "libpython3.12d.so.1.0", "libpython3.7m.so.1.0", "libpython3.100.so.1"})
        EXPECT_TRUE(IsPythonLibraryName(name)) << name;
    // These miss by little: no minor version, major version 2, a static library, no .so, a letter
    // right after .so, something before lib, and a letter that is not one of the known ones.
    for (const char* name : {"libpython3.so", "libpython3..so", "libpython2.7.so.1.0", "libpython3.11.a",
                             "libpython3.11", "libpython3.11.sox", "xlibpython3.11.so", "libpython3.11x.so", ""})
        EXPECT_FALSE(IsPythonLibraryName(name)) << name;
}

TEST(LoadedPython, VersionWord) {
    // The version is the text up to the first space, and what follows it is dropped.
    EXPECT_EQ(VersionWord("3.11.2 (main, Mar 13 2023, 12:18:29) [GCC 12.2.0]"), std::optional<std::string>("3.11.2"));
    EXPECT_EQ(VersionWord("3.13.0rc1"), std::optional<std::string>("3.13.0rc1"));
    EXPECT_FALSE(VersionWord(nullptr));
    EXPECT_FALSE(VersionWord(""));
    // The word must start with a digit at the very first character; leading space is not skipped.
    EXPECT_FALSE(VersionWord(" 3.11"));
    EXPECT_FALSE(VersionWord("x3.11"));
    // A control character inside the word refuses all of it, instead of ending the word early. The
    // next line does the same for a word of 100 characters.
    EXPECT_FALSE(VersionWord("3.11\x01 x"));
    EXPECT_FALSE(VersionWord(std::string(100, '3').c_str()));
}

// --- the scripts of Python.cfg --------------------------------------------

std::vector<std::uint8_t> Units(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text) {
        // The low byte goes first whatever the machine's own order, so the letter a becomes 61 00.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST(PythonCfg, EntriesAsQuillonReadsThem) {
    std::vector<std::string> paths{"/s/a.py", "/s/folder", "/s/\xc3\xbc.py"};
    // Writes the list with one function and reads it back with the other, so the two must agree on
    // the format. The UTF-8 bytes C3 BC of the third path return as the single unit U+00FC.
    std::vector<std::u16string> entries = PythonCfgEntries(PythonCfgBytes(paths));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], u"/s/a.py");
    EXPECT_EQ(entries[2], u"/s/\u00fc.py");
    EXPECT_TRUE(IsScriptEntry(entries[0]));
    EXPECT_FALSE(IsScriptEntry(entries[1]));
    // The ending is compared with its case, and it needs the dot: .py alone is a script, py is
    // not.
    EXPECT_FALSE(IsScriptEntry(u"/s/A.PY"));
    EXPECT_FALSE(IsScriptEntry(u"py"));
    EXPECT_TRUE(IsScriptEntry(u".py"));
    // Up to the first empty entry; an entry the file ends without its zero
    // unit, and an odd last byte.
    EXPECT_EQ(PythonCfgEntries(Units(std::u16string(u"a.py\0\0b.py\0", 11))), std::vector<std::u16string>{u"a.py"});
    std::vector<std::uint8_t> open = Units(u"a.py");
    // The list is now nine bytes long. The last one is half a unit and is dropped, while the entry
    // before it counts although no zero unit closes it.
    open.push_back('x');
    EXPECT_EQ(PythonCfgEntries(open), std::vector<std::u16string>{u"a.py"});
    EXPECT_TRUE(PythonCfgEntries({}).empty());
    // The first unit is zero, so the list ends before the letter behind it.
    EXPECT_TRUE(PythonCfgEntries({0, 0, 'a', 0}).empty());
}

TEST(PythonCfg, ScriptFilesAsQuillonFindsThem) {
    std::vector<std::u16string> entries{u"/examples", u"tagging.py", u"sub/x.py", u"y.py", u"../z.py",
                                        u"/abs/w.py", u"/r.py", u"rel/", u"q.py", u"/a/./b/../c.py"};
    // Folder entries name no script and give nullopt, yet they move the folder: rel/ turns /abs
    // into /abs/rel for q.py. The entry /r.py has no folder part of its own and is looked up in
    // /abs, not in the root.
    std::vector<std::optional<std::string>> expected{std::nullopt,         "/examples/tagging.py",
                                                     "/examples/sub/x.py", "/examples/sub/y.py",
                                                     "/examples/z.py",     "/abs/w.py",
                                                     "/abs/r.py",          std::nullopt,
                                                     "/abs/rel/q.py",      "/a/c.py"};
    EXPECT_EQ(ScriptFiles(entries, "/start"), expected);
    // Before any entry has set a folder, the start folder given by the caller applies.
    EXPECT_EQ(ScriptFiles({u"s.py", u"f/t.py"}, "/start"),
              (std::vector<std::optional<std::string>>{"/start/s.py", "/start/f/t.py"}));
}

// Gives each test a fresh folder, so files of the same name in two tests cannot meet.
class ScriptFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to the literal, because mkdtemp writes the name it has chosen
        // over the six X.
        char pattern[] = "/tmp/xthost-scripts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Write(const std::string& name, std::string_view content) {
        std::string path = folder_ + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the content is
        // written out before the path is returned. Writing to an existing name replaces the old
        // content.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string folder_;
};

TEST_F(ScriptFolder, FileSha256) {
    std::string why;
    // The hash comes back as 64 lower-case hex digits. The texts "abc" and "" have well-known
    // digests, so the expected values do not depend on the code under test.
    EXPECT_EQ(FileSha256(Write("abc.py", "abc"), why),
              std::optional<std::string>("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(FileSha256(Write("empty.py", ""), why),
              std::optional<std::string>("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // A failure gives no hash and puts its reason in the second argument, for a missing file in
    // the system's own words.
    EXPECT_FALSE(FileSha256(folder_ + "/missing.py", why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(FileSha256(folder_, why));
    EXPECT_EQ(why, "it is a directory");
    // A FIFO is refused, not waited on.
    std::string fifo = folder_ + "/fifo.py";
    // Nothing opens this FIFO for writing, so an ordinary open for reading would block and hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(FileSha256(fifo, why));
    EXPECT_EQ(why, "it is not a regular file");
}

TEST_F(ScriptFolder, HashedBeforeAndAfterXTInit) {
    std::string same = Write("same.py", "print(1)\n");
    std::string changed = Write("changed.py", "print(2)\n");
    std::string gone = Write("gone.py", "print(3)\n");
    std::string config = folder_ + "/Python.cfg";
    // One entry for each outcome: an unchanged script, a folder, a script that changes, one that
    // disappears, one that never existed, and one given by a relative path.
    std::vector<std::uint8_t> bytes =
        PythonCfgBytes({same, folder_, changed, gone, folder_ + "/missing.py", "relative/../nowhere.py"});
    std::ofstream(config, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    ScriptHashes hashes;
    // Before must see the files as they are now, and After looks at them again. What happens
    // between the two calls stands for what happens while XT_Init runs.
    hashes.Before(config);
    Write("changed.py", "print(22)\n");
    std::filesystem::remove(gone);
    std::vector<ScriptRecord> records = hashes.After();
    // There is one record per entry, in the order of the list and with the folder included, so the
    // indexes below match the list above.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].path, same);
    EXPECT_EQ(records[0].file, same);
    std::string why;
    EXPECT_EQ(records[0].sha256, FileSha256(same, why));
    EXPECT_FALSE(records[0].note);
    EXPECT_EQ(records[1].path, folder_);
    // A folder entry keeps its path but has neither a file nor a hash.
    EXPECT_FALSE(records[1].file);
    EXPECT_FALSE(records[1].sha256);
    EXPECT_EQ(records[1].note, std::optional<std::string>("folder entry"));
    // The content no longer matches what Before saw, so the record gives a note in place of either
    // hash.
    EXPECT_FALSE(records[2].sha256);
    EXPECT_EQ(records[2].note, std::optional<std::string>("changed while the run imported it"));
    EXPECT_FALSE(records[3].sha256);
    // This file could be read before but not after, and it gets the same note as the next one,
    // which was never there.
    EXPECT_EQ(records[3].note, std::optional<std::string>("could not be read: No such file or directory"));
    EXPECT_EQ(records[4].note, std::optional<std::string>("could not be read: No such file or directory"));
    // Relative to the folder entered last.
    EXPECT_EQ(records[5].path, "relative/../nowhere.py");
    // The folder in force is that of missing.py, although that file does not exist. The part
    // relative/.. cancels out in the path's text, since no folder of that name exists here.
    EXPECT_EQ(records[5].file, folder_ + "/nowhere.py");
    // No list: no scripts.
    hashes.Before(folder_ + "/no-such.cfg");
    // Calling Before again on the same object also drops the six records of the first list.
    EXPECT_TRUE(hashes.After().empty());
}

}  // namespace
}  // namespace xthost
