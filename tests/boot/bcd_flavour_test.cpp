// The boot configuration store road (Vista and later) against the stand-in
// bcdedit in the prefix's system folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/bcd_output.h"
#include "boot/win7_reboot.h"
#include "boot_bed.h"
#include "seams/boot_file_write.h"

using namespace velmarch;
using namespace boottest;

namespace {

const char kTwoLineCommand[] =
    "ghost.exe -noide -nousb -clone,mode=pload,src=\"1:2\\Brenvox\\Ghost\\win7.GHO:1\",dst=\"1:1\" -fro -crcignore "
    "-sure -fx -batch \r\nif errorlevel 0 fixact 1 /activate:1 >nul";

std::string Narrow(const CString& text) { return std::string(CW2A(text, CP_ACP)); }

std::vector<std::string> ExpectedCalls(const std::string& id, const std::string& deleted = std::string()) {
    std::vector<std::string> calls = {"/export C:\\bcd.bk", "/enum"};
    if (!deleted.empty()) calls.push_back("/delete " + deleted);
    calls.push_back("/create /d \"RerOra Rorudura\" /application bootsector");
    calls.push_back("/set " + id + " device partition=C:");
    calls.push_back("/set " + id + " path \\tqldr.mbr");
    calls.push_back("/displayorder " + id + " /addlast");
    calls.push_back("/timeout 3");
    calls.push_back("/default " + id);
    return calls;
}

// The calls of a preparation that ends before the entry is made the default.
std::vector<std::string> CallsBeforeDefault(const std::string& id) {
    std::vector<std::string> calls = ExpectedCalls(id);
    calls.pop_back();
    return calls;
}

// The store the stand-in starts with, written out so that the store after
// a preparation can be compared byte for byte.
const char kStoreBefore[] =
    "timeout 30\r\ndefault {current}\r\ndisplayorder {current}\r\n"
    "entry {current}\tosloader\tWindows 7\tpartition=C:\t\\Windows\\system32\\winload.exe\r\n";
// The same with an entry of an earlier preparation, not the default.
const char kEarlierId[] = "{0eeeeeee-0000-0000-0000-00000000000e}";
const char kStoreWithEarlierEntry[] =
    "timeout 30\r\ndefault {current}\r\ndisplayorder {current}\r\ndisplayorder {0eeeeeee-0000-0000-0000-00000000000e}\r\n"
    "entry {current}\tosloader\tWindows 7\tpartition=C:\t\\Windows\\system32\\winload.exe\r\n"
    "entry {0eeeeeee-0000-0000-0000-00000000000e}\tbootsector\tRerOra Rorudura\tpartition=C:\t\\tqldr.mbr\r\n";

// The first callsMade commands of a preparation, then those that put the
// store back: the entry made goes (once /create has answered with it), and
// the timeout read from the listing (30) comes back once /timeout ran.
std::vector<std::string> CallsOfFailure(const std::string& id, size_t callsMade, const std::string& deleted) {
    std::vector<std::string> calls = ExpectedCalls(id, deleted);
    const size_t offset = deleted.empty() ? 0 : 1;
    calls.resize(callsMade);
    if (!id.empty()) calls.push_back("/delete " + id);
    if (callsMade >= 7 + offset) calls.push_back("/timeout 30");
    return calls;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class BcdFlavour : public BootBed {};

TEST_F(BcdFlavour, PreparesFilesEntryAndCommand) {
    VLWin7Reboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());

    EXPECT_TRUE(ReadBytes(L"C:\\tqldr") == loader);
    EXPECT_TRUE(ReadBytes(L"C:\\tqdos.ima") == floppy);
    EXPECT_TRUE(ReadBytes(L"C:\\tqldr.mbr") == bootRecord);
    EXPECT_EQ(kTwoLineCommand, ReadBytes(L"C:\\tqgo.dat"));
    EXPECT_TRUE(Exists(L"C:\\bcd.bk"));

    const std::string id = Narrow(flavour.GetEntryId());
    EXPECT_EQ(38u, id.size()) << id;
    EXPECT_TRUE(IsBootEntryId(flavour.GetEntryId())) << id;
    EXPECT_EQ(ExpectedCalls(id), Calls());

    const std::string store = Store();
    EXPECT_NE(std::string::npos, store.find("entry " + id + "\tbootsector\tRerOra Rorudura\tpartition=C:\t\\tqldr.mbr"))
        << store;
    EXPECT_NE(std::string::npos, store.find("default " + id)) << store;
    EXPECT_NE(std::string::npos, store.find("timeout 3")) << store;
    EXPECT_NE(std::string::npos, store.find("displayorder {current}\r\ndisplayorder " + id)) << store;
}

TEST_F(BcdFlavour, SecondPreparationReplacesTheFirstEntry) {
    VLWin7Reboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());
    const std::string first = Narrow(flavour.GetEntryId());
    ResetCalls();
    ASSERT_TRUE(flavour.PrepareBoot());
    const std::string second = Narrow(flavour.GetEntryId());
    EXPECT_NE(first, second);
    EXPECT_EQ(ExpectedCalls(second, first), Calls());
    const std::string store = Store();
    EXPECT_EQ(1u, Count(store, "RerOra Rorudura")) << store;
    EXPECT_EQ(std::string::npos, store.find(first)) << store;
}

TEST_F(BcdFlavour, OnlyTheFirstOfTwoEarlierEntriesIsDeleted) {
    const std::string a = "{0aaaaaaa-0000-0000-0000-000000000001}", b = "{0bbbbbbb-0000-0000-0000-000000000002}";
    WriteStore("timeout 30\r\ndefault " + b + "\r\ndisplayorder {current}\r\ndisplayorder " + a + "\r\ndisplayorder " +
               b + "\r\nentry {current}\tosloader\tWindows 7\tpartition=C:\t\\Windows\\system32\\winload.exe\r\n"
               "entry " + a + "\tbootsector\tRerOra Rorudura\tpartition=C:\t\\tqldr.mbr\r\n"
               "entry " + b + "\tbootsector\tRerOra Rorudura\tpartition=C:\t\\tqldr.mbr\r\n");
    VLWin7Reboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());
    const std::string id = Narrow(flavour.GetEntryId());
    EXPECT_EQ(ExpectedCalls(id, a), Calls());
    const std::string store = Store();
    EXPECT_EQ(std::string::npos, store.find(a)) << store;
    EXPECT_NE(std::string::npos, store.find("entry " + b)) << store;
    EXPECT_EQ(2u, Count(store, "RerOra Rorudura")) << store;
}

// Each step of the preparation fails in turn: a command the tool refuses
// (its exit code), or one that prints nothing, or a step on the disk (a
// released file missing, the export never written, the command file not
// made, its write failing or falling short). The preparation ends there,
// runs no later step, and puts back what it changed: the boot store and
// C:'s root are as they were before it.
TEST_F(BcdFlavour, FailedStepEndsThePreparation) {
    enum Disk { kDiskWorks, kNoFloppy, kNoBootRecord, kCommandIsAFolder, kWriteFails, kWriteFallsShort };
    struct Case {
        const char* settings;
        size_t callsMade;  // commands of the preparation, the failing one included
        Disk disk;
        bool earlierEntry;
        // The store is not wholly put back (the rule answers the undo's
        // /timeout too, or an earlier entry was deleted): the export of the
        // store as it was stays on C:.
        bool exportKept;
    } cases[] = {
        {"", 0, kNoFloppy},
        {"", 0, kNoBootRecord},
        {"reply /export 1 The export operation has failed.", 1},
        {"noexport", 1},
        {"reply /enum 1 Access is denied.", 2},
        {"reply /enum 0", 2},  // printed nothing
        // Whether a refused /delete deleted nothing is not known: the
        // export stays.
        {"reply /delete 1 Access is denied.", 3, kDiskWorks, true, true},
        {"reply /create 1 The entry {11111111-2222-3333-4444-555555555555} was not created. Access is denied.", 3},
        {"reply /create 0 The operation completed successfully.", 3},  // no identifier
        {"reply /create 0 The entry {bad id; del} was successfully created.", 3},
        {"reply /set 1 An error occurred while attempting to reference the specified entry.", 4},
        {"call 5 1 The element data type specified is not recognized.", 5},  // the second /set, the path
        {"reply /displayorder 1 The parameter is incorrect.", 6},
        {"reply /displayorder 1 The parameter is incorrect.", 7, kDiskWorks, true, true},
        {"call 7 0", 7},  // /timeout printed nothing
        {"reply /timeout 0", 7, kDiskWorks, false, true},
        {"", 7, kCommandIsAFolder},
        {"", 7, kWriteFails},
        {"", 7, kWriteFallsShort},
        // The command file is written (and read back) before the entry
        // becomes the default.
        {"reply /default 1 Access is denied.", 8},
    };
    const std::string released = Narrow(Sources().mbrLoaderFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " / disk step " + std::to_string(c.disk) + " / " +
                     std::to_string(c.callsMade) + " calls");
        CleanRoot();
        ResetStandIn();
        WriteStore(c.earlierEntry ? kStoreWithEarlierEntry : kStoreBefore);
        if (*c.settings) WriteSettings(std::string(c.settings) + "\r\n");
        Sources().floppyImageFile = c.disk == kNoFloppy ? folder + L"\\missing.ima" : folder + L"\\tqdos.ima";
        Sources().mbrLoaderFile = c.disk == kNoBootRecord ? folder + L"\\missing.mbr" : folder + L"\\tqldr.mbr";
        if (c.disk == kCommandIsAFolder) {
            ASSERT_TRUE(CreateDirectoryW(L"C:\\tqgo.dat", nullptr));
        }
        SetBootFileWriteFunction(c.disk == kWriteFails ? &FailingWrite : c.disk == kWriteFallsShort ? &ShortWrite : nullptr);
        const RootContents rootBefore = ReadRootContents();
        const std::string storeBefore = Store();

        VLWin7Reboot flavour;
        EXPECT_FALSE(flavour.PrepareBoot());

        SetBootFileWriteFunction(nullptr);
        const std::string id = c.callsMade > 3 ? Narrow(flavour.GetEntryId()) : std::string();
        EXPECT_EQ(CallsOfFailure(id, c.callsMade, c.earlierEntry ? kEarlierId : ""), Calls());
        // An earlier preparation's entry, deleted before the new one was
        // made, stays deleted (with the export of the store that held it).
        EXPECT_EQ(c.earlierEntry && c.callsMade > 3 ? std::string(kStoreBefore) : storeBefore, Store());
        RootContents rootAfter = ReadRootContents();
        if (c.exportKept) {
            EXPECT_EQ(storeBefore, ReadBytes(L"C:\\bcd.bk"));
            rootAfter.erase("bcd.bk");
        }
        EXPECT_EQ(rootBefore, rootAfter);
        if (c.disk == kCommandIsAFolder) RemoveDirectoryW(L"C:\\tqgo.dat");
    }
}

// Files of those names that were on C: before the preparation (the user's,
// or an earlier preparation's) are back as they were, read-only one
// included, after it fails; one that succeeds replaces them and leaves
// nothing of them behind.
TEST_F(BcdFlavour, FailedPreparationBringsBackTheFilesThatWereThere) {
    const wchar_t* const earlier[] = {L"C:\\tqldr", L"C:\\tqdos.ima", L"C:\\tqldr.mbr", L"C:\\tqgo.dat",
                                      L"C:\\bcd.bk"};
    for (const wchar_t* path : earlier) WriteBytes(path, "the earlier " + Narrow(path));
    ASSERT_TRUE(SetFileAttributesW(L"C:\\tqdos.ima", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    WriteStore(kStoreBefore);
    const RootContents rootBefore = ReadRootContents();
    for (const char* settings : {"reply /default 1 Access is denied.", "reply /set 1 Access is denied."}) {
        SCOPED_TRACE(settings);
        ResetCalls();
        WriteSettings(std::string(settings) + "\r\n");
        VLWin7Reboot flavour;
        EXPECT_FALSE(flavour.PrepareBoot());
        EXPECT_EQ(kStoreBefore, Store());
        EXPECT_EQ(rootBefore, ReadRootContents());
    }
    WriteSettings("");
    VLWin7Reboot flavour;
    ASSERT_TRUE(flavour.PrepareBoot());
    EXPECT_TRUE(ReadBytes(L"C:\\tqldr.mbr") == bootRecord);
    EXPECT_EQ(kTwoLineCommand, ReadBytes(L"C:\\tqgo.dat"));
    const RootContents rootAfter = ReadRootContents();
    EXPECT_EQ(rootBefore.size(), rootAfter.size()) << "no earlier file is left beside the new ones";
}

TEST_F(BcdFlavour, ExportThatNeverAppearsFails) {
    WriteSettings("noexport\r\n");
    VLWin7Reboot flavour;
    EXPECT_FALSE(flavour.PrepareBoot());
    EXPECT_EQ(std::vector<std::string>{"/export C:\\bcd.bk"}, Calls());
    EXPECT_FALSE(Exists(L"C:\\bcd.bk"));
}

// An image the command file cannot name is refused before anything on the
// disk or in the boot store changes.
TEST_F(BcdFlavour, UnusableImageChangesNothing) {
    const wchar_t* const paths[] = {
        L"Brenvox\\Ghost\\win7.GHO",        // no drive
        L"E:\\Brenvox\\Ghost\\win7.GHO",    // not among the volumes
        L"D:\\Brenvox\\Ghost\\wi\"n7.GHO",  // a quote
        L"D:\\Brenvox\\Ghost\\a\r\nformat c:.GHO",
        L"D:\\Brenvox\\%PATH%.GHO",
        L"D:\\Brenvox\\Ghost\\系统.GHO",
        L"D:\\Brenvox\\a|b.GHO",
        L"D:",
    };
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(Narrow(path));
        Sources().imageFilePath = path;
        VLWin7Reboot flavour;
        EXPECT_FALSE(flavour.PrepareBoot());
        EXPECT_TRUE(Calls().empty());
        for (int i = 0; kRootFiles[i]; ++i) EXPECT_FALSE(Exists(kRootFiles[i])) << Narrow(kRootFiles[i]);
    }
    Sources().imageFilePath = L"D:\\Brenvox\\Ghost\\win7.GHO";
    Sources().logicalDisks[0].partitionNumber = 0;
    VLWin7Reboot flavour;
    EXPECT_FALSE(flavour.PrepareBoot());
    EXPECT_TRUE(Calls().empty());
}

// D: is C:'s own partition under another letter: the imaging would lay the
// image over itself. Refused before anything changes, and the refusal can
// be told apart from any other failure.
TEST_F(BcdFlavour, ImageOnThePartitionLaidOverChangesNothing) {
    EXPECT_FALSE(VLRebootBase::ImageOnTargetVolume());
    Sources().logicalDisks[1] = Volume(L"D:", 0, 1);
    EXPECT_TRUE(VLRebootBase::ImageOnTargetVolume());
    VLWin7Reboot flavour;
    EXPECT_FALSE(flavour.PrepareBoot());
    EXPECT_TRUE(Calls().empty());
    for (int i = 0; kRootFiles[i]; ++i) EXPECT_FALSE(Exists(kRootFiles[i])) << Narrow(kRootFiles[i]);
}

TEST_F(BcdFlavour, MissingReleasedFileFails) {
    Sources().mbrLoaderFile = folder + L"\\missing.mbr";
    VLWin7Reboot flavour;
    EXPECT_FALSE(flavour.PrepareBoot());
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(Exists(L"C:\\tqldr.mbr"));
}

}  // namespace

// The entry is made the default only once its command file is written: a
// command file that cannot be written leaves the earlier default in place.
TEST_F(BcdFlavour, CommandFileThatCannotBeWrittenLeavesTheDefaultAlone) {
    // A folder of that name: the file cannot be created.
    ASSERT_TRUE(CreateDirectoryW(L"C:\\tqgo.dat", nullptr));
    VLWin7Reboot flavour;
    const BOOL prepared = flavour.PrepareBoot();
    RemoveDirectoryW(L"C:\\tqgo.dat");
    EXPECT_FALSE(prepared);
    const std::string id = Narrow(flavour.GetEntryId());
    std::vector<std::string> calls = CallsBeforeDefault(id);
    calls.push_back("/delete " + id);
    calls.push_back("/timeout 30");
    EXPECT_EQ(calls, Calls()) << "no /default without the command file, and the entry goes again";
    const std::string store = Store();
    EXPECT_EQ(std::string::npos, store.find("default " + id)) << store;
    EXPECT_NE(std::string::npos, store.find("default ")) << "the earlier default stays: " << store;
}
