// The two ways one file is copied, each held to the same promise: the
// target ends up as the whole source, data, attributes and write time, or
// stays as it was; no temporary file is left either way. The copier takes
// plain files itself and hands the others to the system's copy.
#include <gtest/gtest.h>

#include "backup/backup_file_copy.h"
#include "backup_harness.h"
#include "tree_files.h"

using namespace testbackup;
using velmarch::FILE_COPY_CANCELLED;
using velmarch::FILE_COPY_DONE;
using velmarch::FILE_COPY_FAILED;
using velmarch::FileCopyResult;

namespace {

// Gives the copier's method the same signature as CopyFileBySystem, so that both fit in kWays. The
// copier is made anew for each call: nothing it holds can carry over from one case to the next.
FileCopyResult ByCopier(const CString& source, const CString& target, volatile BOOL* cancel, DWORD* error) {
    velmarch::BackupFileCopier copier;
    return copier.Copy(source, target, cancel, error);
}

// One way to copy a file, with the name that SCOPED_TRACE shows when a case fails. Tests that loop
// over kWays hold both ways to the same expectations.
struct CopyWay {
    const char* name;
    FileCopyResult (*copy)(const CString&, const CString&, volatile BOOL*, DWORD*);
};
const CopyWay kWays[] = {{"copier", &ByCopier}, {"system", &velmarch::CopyFileBySystem}};

const DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Looks up one file in the folder's manifest. A missing name gives an entry with -3 in its first
// field instead of stopping the test. Two missing names would look alike, so one side must be
// known to exist, as MakeCase ensures for the source.
ManifestEntry EntryOf(const CStringW& folder, const wchar_t* name) {
    const Manifest manifest = TakeManifest(folder);
    const auto found = manifest.find(name);
    return found == manifest.end() ? ManifestEntry{-3, std::string(), 0, 0} : found->second;
}

// Share mode 0 makes every other open of the file fail until the handle is closed, the test's own
// reads included.
HANDLE OpenWithoutSharing(const CStringW& path) {
    return CreateFileW(LongForm(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

// Holds the folder pair of the current case. MakeCase must run before Source or Target is used,
// since both build their paths from m_from and m_to.
class FileCopy : public BackupCase {
protected:
    // A fresh pair of folders for each case, "from\<name>" made with the bytes.
    void MakeCase(int index, const std::string& bytes, DWORD attributes) {
        // The index keeps cases apart: 3 gives "case3-from" and "case3-to". Cases within one test
        // need different numbers, or one would find the other's files.
        CStringW name;
        name.Format(L"case%d", index);
        m_from = Scratch(name + L"-from");
        m_to = Scratch(name + L"-to");
        // A failed ASSERT leaves only this method, not the test that called it, which is why
        // callers wrap MakeCase in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(AllInsideScratch({m_from, m_to}));
        ASSERT_TRUE(MakeFile(m_from + L"\\文件.dat", bytes, attributes));
    }
    CString Source() const { return LongForm(m_from + L"\\文件.dat"); }
    CString Target() const { return LongForm(m_to + L"\\文件.dat"); }

    CStringW m_from, m_to;
};

TEST_F(FileCopy, TargetBecomesTheWholeSource) {
    // What stands at the target's path before the copy. The old attributes matter as much as the
    // old bytes: a read-only target must still be replaced, and none of its attributes may survive
    // on the new file.
    enum Before { NO_TARGET, OLD_TARGET, READ_ONLY_TARGET, HIDDEN_SYSTEM_TARGET };
    const struct {
        size_t size;
        DWORD attributes;
        Before before;
    } cases[] = {
        {5000, FILE_ATTRIBUTE_NORMAL, NO_TARGET},
        {0, FILE_ATTRIBUTE_NORMAL, NO_TARGET},
        // Past the copy buffer, and not a multiple of it.
        {(5u << 19) + 7, FILE_ATTRIBUTE_NORMAL, OLD_TARGET},
        {3000, FILE_ATTRIBUTE_READONLY, NO_TARGET},
        {3000, kHiddenSystem, OLD_TARGET},
        {3000, FILE_ATTRIBUTE_NORMAL, READ_ONLY_TARGET},
        {3000, FILE_ATTRIBUTE_READONLY, READ_ONLY_TARGET},
        {3000, FILE_ATTRIBUTE_NORMAL, HIDDEN_SYSTEM_TARGET},
    };
    // Counts on across both ways: the eight cases are 1 to 8 for the copier and 9 to 16 for the
    // system's copy. The number also seeds the bytes, so each case has folders and a pattern seed
    // of its own.
    int index = 0;
    for (const CopyWay& way : kWays) {
        for (const auto& c : cases) {
            ++index;
            SCOPED_TRACE(testing::Message() << way.name << " case " << index);
            ASSERT_NO_FATAL_FAILURE(MakeCase(index, PatternBytes(c.size, index), c.attributes));
            if (c.before != NO_TARGET) {
                const DWORD old = c.before == READ_ONLY_TARGET       ? FILE_ATTRIBUTE_READONLY
                                  : c.before == HIDDEN_SYSTEM_TARGET ? kHiddenSystem
                                                                     : FILE_ATTRIBUTE_NORMAL;
                // These 15 bytes match no size in the table, so a target that was left alone
                // cannot pass for a copied one.
                ASSERT_TRUE(MakeFile(m_to + L"\\文件.dat", "the old content", old));
            }
            // Starts as neither success nor a likely result, so the check below fails if a
            // successful copy leaves the error unset.
            DWORD error = 12345;
            EXPECT_EQ(FILE_COPY_DONE, way.copy(Source(), Target(), nullptr, &error));
            EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), error);
            // Compares the whole manifest entries, not just the bytes; the differences are worked
            // out only for the failure message.
            EXPECT_EQ(EntryOf(m_from, L"文件.dat"), EntryOf(m_to, L"文件.dat"))
                << DescribeDifferences(TakeManifest(m_from), TakeManifest(m_to));
            EXPECT_TRUE(LeftoverTempFiles(m_to).empty());
        }
    }
}

TEST_F(FileCopy, TargetThatCannotBeReplacedStaysAsItWas) {
    int index = 0;
    for (const CopyWay& way : kWays) {
        // Two obstacles: a file that another handle holds without sharing, and a folder with a
        // file in it under the target's name. Neither may be damaged by the failed attempt.
        for (bool heldOpen : {true, false}) {
            ++index;
            SCOPED_TRACE(testing::Message() << way.name << (heldOpen ? " held open" : " folder in its place"));
            ASSERT_NO_FATAL_FAILURE(MakeCase(index, PatternBytes(4000, index), FILE_ATTRIBUTE_NORMAL));
            // Stays invalid in the folder case, so that only a handle that was really opened is
            // closed after the copy.
            HANDLE held = INVALID_HANDLE_VALUE;
            if (heldOpen) {
                ASSERT_TRUE(MakeFile(m_to + L"\\文件.dat", "the user's open file"));
                held = OpenWithoutSharing(m_to + L"\\文件.dat");
                ASSERT_NE(INVALID_HANDLE_VALUE, held);
            } else {
                ASSERT_TRUE(MakeFolder(m_to + L"\\文件.dat"));
                ASSERT_TRUE(MakeFile(m_to + L"\\文件.dat\\inside.txt", "inside"));
            }
            // Starts as success, so the check for a failure code passes only if the copy itself
            // reported one.
            DWORD error = ERROR_SUCCESS;
            const FileCopyResult result = way.copy(Source(), Target(), nullptr, &error);
            // Close before any check: the handle shares nothing, and ReadWholeFile could not open
            // the file while it is held.
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

            EXPECT_EQ(FILE_COPY_FAILED, result);
            EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), error);
            if (heldOpen) {
                EXPECT_EQ("the user's open file", ReadWholeFile(m_to + L"\\文件.dat"));
            } else {
                EXPECT_EQ("inside", ReadWholeFile(m_to + L"\\文件.dat\\inside.txt"));
            }
            EXPECT_TRUE(LeftoverTempFiles(m_to).empty());
        }
    }
}

TEST_F(FileCopy, MissingSourceLeavesNothingBehind) {
    int index = 0;
    for (const CopyWay& way : kWays) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(MakeCase(++index, "x", FILE_ATTRIBUTE_NORMAL));
        DWORD error = ERROR_SUCCESS;
        // Only the file is missing, its folder exists; Windows would report a missing folder as
        // ERROR_PATH_NOT_FOUND instead.
        EXPECT_EQ(FILE_COPY_FAILED, way.copy(LongForm(m_from + L"\\no such file"), Target(), nullptr, &error));
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
        // An empty manifest rules out an empty target as well as a forgotten temporary file.
        EXPECT_TRUE(TakeManifest(m_to).empty());
    }
}

// A program that keeps its file open for writing while sharing it, as a log
// or a mail store does: the file is read all the same.
TEST_F(FileCopy, FileOpenForWritingByItsProgramIsCopied) {
    int index = 0;
    for (const CopyWay& way : kWays) {
        SCOPED_TRACE(way.name);
        ++index;
        ASSERT_NO_FATAL_FAILURE(MakeCase(index, PatternBytes(7000, index), FILE_ATTRIBUTE_NORMAL));
        // The writer lets others read and write, but a reader must in turn share writing, or its
        // open fails with a sharing violation. The handle therefore stays open until the copy has
        // returned.
        HANDLE writer = CreateFileW(Source(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, writer);
        DWORD error = ERROR_SUCCESS;
        EXPECT_EQ(FILE_COPY_DONE, way.copy(Source(), Target(), nullptr, &error));
        CloseHandle(writer);
        EXPECT_EQ(PatternBytes(7000, index), ReadWholeFile(m_to + L"\\文件.dat"));
    }
}

// Only the copier: Wine's own copy does not look at the flag.
TEST_F(FileCopy, CancelledCopyLeavesTheTargetAsItWas) {
    for (bool oldTarget : {true, false}) {
        SCOPED_TRACE(oldTarget ? "old target" : "no target");
        // 3 MiB, 3145728 bytes, so the source is not a tiny file that is finished in one small
        // step.
        ASSERT_NO_FATAL_FAILURE(MakeCase(oldTarget ? 1 : 2, PatternBytes(3u << 20, 5), FILE_ATTRIBUTE_NORMAL));
        if (oldTarget) { ASSERT_TRUE(MakeFile(m_to + L"\\文件.dat", "old")); }
        // Set before the call, so the outcome does not depend on timing: the copy has to notice
        // the flag and report a cancel, not a failure.
        volatile BOOL cancel = TRUE;
        DWORD error = ERROR_SUCCESS;
        EXPECT_EQ(FILE_COPY_CANCELLED, ByCopier(Source(), Target(), &cancel, &error));
        if (oldTarget) {
            EXPECT_EQ("old", ReadWholeFile(m_to + L"\\文件.dat"));
        } else {
            EXPECT_FALSE(PathExists(m_to + L"\\文件.dat"));
        }
        EXPECT_TRUE(LeftoverTempFiles(m_to).empty());
    }
}
