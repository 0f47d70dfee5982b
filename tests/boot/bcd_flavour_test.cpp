// The boot configuration store road (Vista and later) against the stand-in
// bcdedit in the prefix's system folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/bcd_output.h"
#include "boot/win7_reboot.h"
#include "boot_bed.h"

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

// A step the tool refuses (its exit code), or one that prints nothing,
// ends the preparation there: no later command, no command file.
TEST_F(BcdFlavour, FailedStepEndsThePreparation) {
    struct Case {
        const char* settings;
        size_t callsMade;  // commands run, the failing one included
        bool commandWritten;
    } cases[] = {
        {"reply /export 1 The export operation has failed.", 1},
        {"reply /enum 1 Access is denied.", 2},
        {"reply /enum 0", 2},  // printed nothing
        {"reply /create 1 The entry {11111111-2222-3333-4444-555555555555} was not created. Access is denied.", 3},
        {"reply /create 0 The operation completed successfully.", 3},  // no identifier
        {"reply /create 0 The entry {bad id; del} was successfully created.", 3},
        {"reply /set 1 An error occurred while attempting to reference the specified entry.", 4},
        {"reply /displayorder 1 The parameter is incorrect.", 6},
        {"reply /timeout 0", 7},
        // The command file is written (and read back) before the entry
        // becomes the default; the entry stays a choice of the boot menu.
        {"reply /default 1 Access is denied.", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        CleanRoot();
        ResetStandIn();
        WriteSettings(std::string(c.settings) + "\r\n");
        VLWin7Reboot flavour;
        EXPECT_FALSE(flavour.PrepareBoot());
        EXPECT_EQ(c.callsMade, Calls().size());
        EXPECT_EQ(c.commandWritten, Exists(L"C:\\tqgo.dat"));
    }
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
    EXPECT_EQ(CallsBeforeDefault(id), Calls()) << "no /default without the command file";
    const std::string store = Store();
    EXPECT_EQ(std::string::npos, store.find("default " + id)) << store;
    EXPECT_NE(std::string::npos, store.find("default ")) << "the earlier default stays: " << store;
}
