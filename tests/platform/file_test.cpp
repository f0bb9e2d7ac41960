/*
 * Checks the Win32 file calls (CreateFileW, ReadFile, WriteFile, GetFileSize and CloseHandle)
 * against the results and last errors expected of Windows. The tests work in a temporary folder of
 * their own, where the standard library sets up and inspects files, so that effects on disk can be
 * judged without the calls under test. Two tables cover the creation dispositions and the opens
 * that must fail; the other tests take a handle through writing, reading, sizing and closing. A
 * later call may change the last error, so it is read right after the call it belongs to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "case_name.h"
#include "platform/win32.h"
#include "temp_folder.h"
#include "wine.h"

#ifndef _WIN32
#include "child_process.h"
#endif

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unaltered; text mode on Windows would turn CR LF into LF. A missing
// file gives an empty string just as an empty file does, so existence has to be checked
// separately.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// caller opens it.
void Store(const fs::path& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

// FILE_SHARE_READ admits other readers but no writers while the handle is open. The string behind
// WinText lives until the call has returned. A valid handle is the caller's to close.
HANDLE Open(const fs::path& path, DWORD access, DWORD disposition) {
    return CreateFileW(WinText(path.u16string().c_str()), access, FILE_SHARE_READ, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// GoogleTest builds a new fixture for each test, and with it a new folder, so several tests can
// use the same name, such as data.bin.
class FileTest : public testing::Test {
protected:
    fs::path Path(const std::string& name) const { return folder_.Path() / name; }

private:
    TempFolder folder_;
};

// The last error is part of every row, successful opens included, because CREATE_ALWAYS and
// OPEN_ALWAYS report through it that the file was already there.
struct DispositionCase {
    const char* what;
    DWORD disposition;
    bool fileExists;
    bool opens;
    DWORD lastError;
    // Contents afterwards; null when no file should be there.
    const char* contents;
};

class Dispositions : public FileTest, public testing::WithParamInterface<DispositionCase> {};

TEST_P(Dispositions, OpenCreateOrTruncateAsWindowsDoes) {
    const DispositionCase& c = GetParam();
    const fs::path path = Path("file.bin");
    if (c.fileExists) Store(path, "old");
    // A value that no row expects: where ERROR_SUCCESS is due, the open itself must have replaced
    // 0xDEAD.
    SetLastError(0xDEAD);
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(GetLastError(), c.lastError);
    if (c.opens) {
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // CreateFileW signals failure with INVALID_HANDLE_VALUE, so a null handle would slip
        // through the check above.
        EXPECT_NE(file, nullptr);
        EXPECT_TRUE(CloseHandle(file));
    } else {
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    }
    // Null contents mean that no file may exist, while "" means a file of zero bytes. Contents()
    // alone could not tell the two apart.
    EXPECT_EQ(fs::exists(path), c.contents != nullptr);
    if (c.contents != nullptr) {
        EXPECT_EQ(Contents(path), c.contents);
    }
}

// CREATE_ALWAYS and OPEN_ALWAYS both open an existing file and give ERROR_ALREADY_EXISTS, but the
// first leaves "" and the second keeps "old". CREATE_NEW fails on the same file with
// ERROR_FILE_EXISTS and leaves it untouched.
INSTANTIATE_TEST_SUITE_P(
    CreationDispositions, Dispositions,
    testing::Values(
        DispositionCase{"create_new_missing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"create_new_existing", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        DispositionCase{"create_always_missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"create_always_existing", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        DispositionCase{"open_existing_missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        DispositionCase{"open_existing_existing", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        DispositionCase{"open_always_missing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        DispositionCase{"open_always_existing", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        DispositionCase{"truncate_existing_missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        DispositionCase{"truncate_existing_existing", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""}),
    CaseName());

// The strings are plain pointers, so whatever they point to must last until the tests have run.
// wineDiffers stays null unless Wine is known to behave differently.
struct OpenFailureCase {
    const char* what;
    const char* relativePath;
    DWORD access;
    DWORD disposition;
    DWORD error;
    const char* wineDiffers = nullptr;
};

class OpenFailures : public FileTest, public testing::WithParamInterface<OpenFailureCase> {
protected:
    // With a folder and a file in place, a relative path can name a missing parent, a file used as
    // a folder, or a folder opened as a file.
    void SetUp() override {
        fs::create_directory(Path("folder"));
        Store(Path("plain.txt"), "x");
    }
};

TEST_P(OpenFailures, GiveInvalidHandleValueAndTheWindowsError) {
    const OpenFailureCase& c = GetParam();
    SKIP_WHERE_WINE_DIFFERS(c.wineDiffers);
    EXPECT_EQ(Open(Path(c.relativePath), c.access, c.disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
}

// A named constant, since the table below keeps only its c_str(); a temporary string would be gone
// when the tests run. Its 300 characters exceed MAX_PATH however short the temporary folder's path
// is.
const std::string longName(300, 'n');

// An existing folder gives ERROR_ACCESS_DENIED when opened as a file, but with CREATE_NEW the name
// already being taken decides, hence ERROR_FILE_EXISTS. Dispositions run from 1 to 5, so 0 and 6
// are the nearest invalid values on either side.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFailures,
    testing::Values(
        OpenFailureCase{"missing_folder", "nowhere/file.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        OpenFailureCase{"missing_folder_on_create", "nowhere/file.txt", GENERIC_WRITE, CREATE_ALWAYS,
                        ERROR_PATH_NOT_FOUND},
        OpenFailureCase{"file_as_folder", "plain.txt/file.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        OpenFailureCase{"folder_for_reading", "folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        OpenFailureCase{"folder_for_writing", "folder", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        OpenFailureCase{"folder_with_create_new", "folder", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        // A path beyond MAX_PATH is refused without the "\\?\" prefix.
        OpenFailureCase{"name_too_long", longName.c_str(), GENERIC_WRITE, CREATE_ALWAYS, ERROR_FILENAME_EXCED_RANGE,
                        "paths beyond MAX_PATH are taken"},
        // TRUNCATE_EXISTING needs GENERIC_WRITE.
        OpenFailureCase{"truncate_without_write_access", "plain.txt", GENERIC_READ, TRUNCATE_EXISTING,
                        ERROR_INVALID_PARAMETER, "TRUNCATE_EXISTING opens a file for reading only"},
        OpenFailureCase{"no_disposition", "plain.txt", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
        OpenFailureCase{"unknown_disposition", "plain.txt", GENERIC_READ, 6, ERROR_INVALID_PARAMETER}),
    CaseName());

// Unlike the name of a missing file, which gives ERROR_FILE_NOT_FOUND.
TEST_F(FileTest, EmptyNameIsAPathNotFound) {
    EXPECT_EQ(CreateFileW(WinText(u""), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}

// Windows documents no error number for a null name.
TEST_F(FileTest, NullNameFails) {
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

#ifndef _WIN32
// Windows grants access through access control lists; their Linux
// counterpart is the permission bits, which bind unprivileged users only.
TEST_F(FileTest, FolderWithoutAccessRefusesNewFiles) {
    fs::create_directory(Path("locked"));
    fs::permissions(Path("locked"), fs::perms::none);
    const int refused = RunInChild([&] {
        // A privileged user passes over the permission bits. The separate result 2 keeps a failed
        // drop from being taken for the expected refusal, 0, or for a wrong outcome, 1.
        if (DropPrivileges() != 0) return 2;
        const bool failed = Open(Path("locked/new.txt"), GENERIC_WRITE, CREATE_ALWAYS) == INVALID_HANDLE_VALUE;
        return failed && GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1;
    });
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(fs::exists(Path("locked/new.txt")));
}
#endif

TEST_F(FileTest, WrittenBytesAreReadBackInPieces) {
    const fs::path path = Path("data.bin");
    HANDLE writer = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // The explicit length keeps all 11 bytes, the zero in the middle included, and shows that
    // writing goes by the count and does not stop at a NUL.
    const std::string data("hello\0world", 11);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(writer, data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
    EXPECT_EQ(written, data.size());
    // Writing nothing succeeds and still sets the count, here from 11 back to 0.
    EXPECT_TRUE(WriteFile(writer, data.data(), 0, &written, nullptr));
    EXPECT_EQ(written, 0u);
    // The writer has to be closed first: the reader shares reading only, which Windows refuses
    // while a handle with write access is open.
    EXPECT_TRUE(CloseHandle(writer));
    EXPECT_EQ(Contents(path), data);

    HANDLE reader = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Starts nonzero to show that the high half is written for a small file too.
    DWORD high = 0xDEAD;
    EXPECT_EQ(GetFileSize(reader, &high), data.size());
    EXPECT_EQ(high, 0u);
    char buffer[8] = {};
    DWORD read = 99;
    // Each read continues where the last one ended, so the 11 bytes come as 8, 3 and 0. After a
    // short read only the first "read" bytes of the buffer are new; the rest are left from the
    // read before.
    EXPECT_TRUE(ReadFile(reader, buffer, 8, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), data.substr(0, 8));
    EXPECT_TRUE(ReadFile(reader, buffer, 8, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), data.substr(8));
    // At the end a read succeeds with nothing.
    EXPECT_TRUE(ReadFile(reader, buffer, 8, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(reader));
}

TEST_F(FileTest, ReadOnlyHandleDoesNotWrite) {
    const fs::path path = Path("data.bin");
    Store(path, "abc");
    HANDLE reader = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Starts at 99 to show that the failing call itself sets the count to zero.
    DWORD count = 99;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_EQ(count, 0u);
    CloseHandle(reader);
    EXPECT_EQ(Contents(path), "abc");
}

// GENERIC_WRITE does not imply reading. OPEN_EXISTING keeps the three stored bytes, so there is
// something to read and the refusal comes from the access alone.
TEST_F(FileTest, WriteOnlyHandleDoesNotRead) {
    const fs::path path = Path("data.bin");
    Store(path, "abc");
    HANDLE writer = Open(path, GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char buffer[4];
    DWORD count = 99;
    EXPECT_FALSE(ReadFile(writer, buffer, 3, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_EQ(count, 0u);
    CloseHandle(writer);
}

#ifndef _WIN32
// Linux's device that is always full.
TEST_F(FileTest, FullDiskIsReported) {
    // Opening the device succeeds; it is the write that fails.
    HANDLE full = Open("/dev/full", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(full, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(written, 0u);
    CloseHandle(full);
}
#endif

TEST_F(FileTest, SizeAbove4GiBComesInTwoParts) {
    const fs::path path = Path("sparse.bin");
    Store(path, "");
    // 0x1FFFFFFFF bytes: the low part equals INVALID_FILE_SIZE.
    fs::resize_file(path, 0x1FFFFFFFFull);
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD high = 0;
    // The size is high * 2^32 + low, here 1 and 0xFFFFFFFF. As that low half is also the failure
    // value, only the last error tells the two apart, so success must replace 0xDEAD with
    // ERROR_SUCCESS.
    SetLastError(0xDEAD);
    EXPECT_EQ(GetFileSize(file, &high), INVALID_FILE_SIZE);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
    CloseHandle(file);
}

TEST_F(FileTest, NamesBeyondAsciiReachTheFileSystemIntact) {
    // One character of a single UTF-16 unit and one of a surrogate pair, which take two and four
    // bytes in UTF-8.
    const std::u16string name = u"caf\u00E9 \xD83D\xDE00.txt";
    HANDLE file = Open(Path("") / name, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // On Linux the file system has the name in UTF-8.
    std::u16string stored;
    // The folder holds just this file, so the loop ends with its name; with no file there, stored
    // would stay empty.
    for (const auto& entry : fs::directory_iterator(Path(""))) stored = entry.path().filename().u16string();
    EXPECT_EQ(stored, name);
}

TEST_F(FileTest, ClosedAndForeignHandlesAreInvalid) {
    HANDLE file = Open(Path("a.txt"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    HANDLE other = Open(Path("b.txt"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_NE(file, other);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(CloseHandle(other));

    char buffer[1];
    DWORD count = 0;
    DWORD high = 0;
    // Nothing may be opened between the closing above and these checks: the system can give out a
    // closed handle's value again, and "file" would then be valid.
    for (HANDLE bad : {file, static_cast<HANDLE>(nullptr)}) {
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_FALSE(ReadFile(bad, buffer, 1, &count, nullptr));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_FALSE(WriteFile(bad, buffer, 1, &count, nullptr));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_EQ(GetFileSize(bad, &high), INVALID_FILE_SIZE);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    }
    // The current process's pseudo handle (the same value as
    // INVALID_HANDLE_VALUE) closes without effect.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

}  // namespace
