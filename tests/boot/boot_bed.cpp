#include "boot_bed.h"

#include "seams/boot_file_write.h"
#include "system/sys_utils.h"
#include "system_tool.h"
#include "testbed.h"

using namespace velmarch;

namespace boottest {

// SetUp and CleanRoot walk this list up to the null at its end. A file a preparation leaves that
// is not named here would stay behind and show up in the next test.
const wchar_t* const kRootFiles[] = {L"C:\\tqldr",  L"C:\\tqdos.ima", L"C:\\tqldr.mbr",   L"C:\\tqgo.dat",
                                     L"C:\\bcd.bk", L"C:\\boot.bk",   L"C:\\boot.bktemp", L"C:\\boot.ini",
                                     nullptr};

namespace {

// Global because the reader hook is a bare function pointer and cannot carry a fixture with it.
BootSources g_sources;

void ReadTestSources(BootSources& sources) { sources = g_sources; }

// The same tag and size give the same bytes on every run, so a copied file can be compared whole.
// The tag's first letter enters the seed, which makes LOADER, FLOPPY and MBR differ throughout and
// not just at the start. The size must be at least the tag's length, or the result comes out
// longer than asked.
std::string Pattern(const char* tag, size_t size) {
    std::string bytes;
    unsigned value = 0x12345678u ^ static_cast<unsigned>(tag[0]);
    while (bytes.size() < size) {
        value = value * 1103515245u + 12345u;
        bytes += static_cast<char>(value >> 16);
    }
    return bytes.replace(0, strlen(tag), tag);
}

}  // namespace

// Two of these maps, taken before and after a step, compare equal only when names, attributes,
// sizes and digests all agree.
RootContents ReadRootContents() {
    RootContents contents;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(L"C:\\*", &data);
    if (find == INVALID_HANDLE_VALUE) return contents;
    do {
        const CStringW name(data.cFileName);
        if (name == L"." || name == L"..") continue;
        const std::string key(CW2A(name, CP_UTF8));
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            contents[key] = "folder";
            continue;
        }
        const CStringA bytes = testbed::ReadFileBytes(CStringW(L"C:\\") + name);
        // FNV-1a over 32 bits: each byte is mixed in before the multiplication, so the order of
        // the bytes counts too.
        unsigned digest = 2166136261u;
        for (int i = 0; i < bytes.GetLength(); ++i) digest = (digest ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
        char text[96];
        // The archive bit is masked out because Windows sets it whenever a file is written, even
        // with the same bytes.
        wsprintfA(text, "attributes %lx, %lu bytes, digest %08x", data.dwFileAttributes & ~FILE_ATTRIBUTE_ARCHIVE,
                  data.nFileSizeLow, digest);
        contents[key] = text;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return contents;
}

BOOL FailingWrite(HANDLE, const void*, DWORD) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// An odd size rounds down: 101 bytes become 50. The count is dropped, so the return value alone
// cannot tell the caller that bytes are lacking.
BOOL ShortWrite(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size / 2, &written, nullptr);
}

// Devices count from 0 here, while the imaging command counts disks from 1. Clearing the entry
// first also ends both texts, as wcsncpy adds no terminator when it cuts a long id.
LogicalDiskEntry Volume(const wchar_t* id, DWORD device, DWORD partition) {
    LogicalDiskEntry entry;
    memset(&entry, 0, sizeof(entry));
    wcsncpy(entry.DeviceID, id, anti_cheat::kRowTextChars - 1);
    wcsncpy(entry.Caption, id, anti_cheat::kRowTextChars - 1);
    entry.DriveType = 3;
    entry.deviceType = 7;
    entry.deviceNumber = device;
    entry.partitionNumber = partition;
    return entry;
}

void BootBed::SetUp() {
    // Everything these tests write must be inside the test bed.
    for (int i = 0; kRootFiles[i]; ++i) ASSERT_TRUE(testbed::IsInsideScratch(kRootFiles[i])) << kRootFiles[i];
    ASSERT_TRUE(SystemToolExists(L"bcdedit.exe")) << "the stand-in bcdedit is not installed";

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = testbed::FreshFolder(CStringW(L"boot-") + CStringW(info->name()));
    ASSERT_FALSE(folder.IsEmpty());
    standIn = folder + L"\\bcdedit";
    ResetStandIn();
    SetEnvironmentVariableW(L"BRENVOX_BCDEDIT_DIR", standIn);
    CleanRoot();

    loader = Pattern("LOADER", 9000);
    floppy = Pattern("FLOPPY", 1474560);
    bootRecord = Pattern("MBR", 512);
    // Starts from an empty record, or the volumes pushed below would pile up from test to test.
    g_sources = BootSources();
    g_sources.loaderFile = folder + L"\\tqldr";
    g_sources.floppyImageFile = folder + L"\\tqdos.ima";
    g_sources.mbrLoaderFile = folder + L"\\tqldr.mbr";
    WriteBytes(g_sources.loaderFile, loader);
    WriteBytes(g_sources.floppyImageFile, floppy);
    WriteBytes(g_sources.mbrLoaderFile, bootRecord);
    // Wine's own numbers: C: is partition 1 and d: partition 2 of disk 0.
    g_sources.imageFilePath = L"D:\\Brenvox\\Ghost\\win7.GHO";
    g_sources.logicalDisks.push_back(Volume(L"C:", 0, 1));
    g_sources.logicalDisks.push_back(Volume(L"D:", 0, 2));
    SetBootSourcesReader(&ReadTestSources);
}

void BootBed::TearDown() {
    SetBootSourcesReader(nullptr);
    SetBootFileWriteFunction(nullptr);
    SetEnvironmentVariableW(L"BRENVOX_BCDEDIT_DIR", nullptr);
    CleanRoot();
}

BootSources& BootBed::Sources() { return g_sources; }

void BootBed::CleanRoot() {
    for (int i = 0; kRootFiles[i]; ++i) {
        // DeleteFileW refuses a read-only file, and boot.ini is given that attribute by some
        // tests.
        SetFileAttributesW(kRootFiles[i], FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(kRootFiles[i]);
    }
    // Earlier files a preparation moved aside and did not put back.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(L"C:\\tq*.tmp", &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CStringW path = CStringW(L"C:\\") + data.cFileName;
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

void BootBed::ResetStandIn() {
    testbed::RemoveTree(standIn);
    CreateDirectoryW(standIn, nullptr);
}

void BootBed::ResetCalls() { DeleteFileW(standIn + L"\\calls.txt"); }

// Splits at CR LF; a last line without an end still counts, and a final end adds no empty line.
std::vector<std::string> BootBed::Calls() {
    std::vector<std::string> lines;
    const std::string text = ReadBytes(standIn + L"\\calls.txt");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string BootBed::Store() { return ReadBytes(standIn + L"\\store.txt"); }
void BootBed::WriteStore(const std::string& text) { WriteBytes(standIn + L"\\store.txt", text); }
void BootBed::WriteSettings(const std::string& text) { WriteBytes(standIn + L"\\settings.txt", text); }

std::string BootBed::ReadBytes(const wchar_t* path) {
    const CStringA bytes = testbed::ReadFileBytes(path);
    return std::string(bytes.GetString(), bytes.GetLength());
}

bool BootBed::Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The tool lives in the 64-bit system folder, as on Windows: a 32-bit test
// in a 64-bit prefix sees it only with the file-system redirection off, as
// the boot preparation itself does.
bool BootBed::SystemToolExists(const wchar_t* fileName) {
    BOOL isWow64 = FALSE;
    PVOID redirection = nullptr;
    // True only if redirection was really switched off, so it is put back exactly in that case.
    const bool redirected = QueryIsWow64(&isWow64) && isWow64 && DisableFsRedirection(&redirection);
    const bool found = Exists(SystemToolPath(fileName));
    if (redirected) RevertFsRedirection(redirection);
    return found;
}

void BootBed::WriteBytes(const wchar_t* path, const std::string& bytes) {
    ASSERT_TRUE(testbed::WriteFileBytes(path, bytes.data(), bytes.size())) << path;
}

}  // namespace boottest
