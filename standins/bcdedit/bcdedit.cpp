// A small bcdedit for test machines. It keeps a boot store in a text file,
// answers the commands the boot preparation runs in the words the system
// tool uses, records every command line, and can be told to answer a
// command differently so that failures can be tried.
//
// Its files are in the folder named by BRENVOX_BCDEDIT_DIR, else in
// "bcdedit-standin" beside the program:
//   calls.txt     one line per run: the arguments as given (UTF-8)
//   store.txt     the boot store, made with one Windows entry when missing:
//                   timeout <seconds>
//                   default <id>
//                   displayorder <id>          (one line per entry, in order)
//                   entry <id>\t<type>\t<description>\t<device>\t<path>
//   settings.txt  optional, one rule a line:
//                   reply <command> <exit code> [text]   print text (nothing
//                                 when left out) and exit with the code,
//                                 without doing the command
//                   noexport      /export answers success but writes no file
//                   hang <command> [text]  print text, then never end
//                                 (until ended from outside)
//                   late <command> <exit code> [text]   print text, close
//                                 the output and exit with the code 300 ms
//                                 later, without doing the command
//                   call <n> <exit code> [text]   like reply, for the n-th
//                                 run (its line in calls.txt, from 1),
//                                 whatever its command: so that any one
//                                 step of a series can be failed
//                   hold <command> <file>   wait until the file is in the
//                                 folder (the test releases the run), then
//                                 go on with the rules after this one
// Its files are shared for reading and writing, so a reader or another run
// never makes a write fail. A run that cannot read or write one of them
// changes nothing more and exits with kFilesUnusable (97) and a line that
// says so, so no record or store change can vanish unnoticed.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kDone[] = "The operation completed successfully.\r\n";
const char kNoEntry[] =
    "An error occurred while attempting to reference the specified entry.\r\n"
    "The system cannot find the file specified.\r\n";
const char kBadParameter[] = "The parameter is incorrect.\r\n";
const int kFilesUnusable = 97;
const char kFilesUnusableText[] = "bcdedit stand-in: its files cannot be read or written.\r\n";
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct Entry {
    std::string id, type, description, device, path;
};

struct Store {
    std::string timeout = "30";
    std::string defaultId;
    std::vector<std::string> displayOrder;
    std::vector<Entry> entries;
};

std::string Narrow(const std::wstring& text, UINT codePage = CP_UTF8) {
    if (text.empty()) return std::string();
    int needed = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string out(needed, '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &out[0], needed, nullptr, nullptr);
    return out;
}

std::wstring Folder() {
    wchar_t value[MAX_PATH] = {0};
    DWORD length = GetEnvironmentVariableW(L"BRENVOX_BCDEDIT_DIR", value, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return value;
    wchar_t self[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder = folder.substr(0, folder.find_last_of(L'\\'));
    folder += L"\\bcdedit-standin";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

enum ReadResult { kRead, kMissing, kUnreadable };

ReadResult ReadText(const std::wstring& path, std::string& text) {
    text.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kMissing : kUnreadable;
    }
    char buffer[4096];
    DWORD read = 0;
    BOOL ok = TRUE;
    while ((ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return ok ? kRead : kUnreadable;
}

bool WriteText(const std::wstring& path, const std::string& text, bool append) {
    HANDLE file = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, kShareAll, nullptr,
                              append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = text.empty() || (WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                               written == text.size());
    CloseHandle(file);
    return ok;
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(needed, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], needed);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}

Store DefaultStore() {
    Store store;
    store.defaultId = "{current}";
    store.displayOrder.push_back("{current}");
    store.entries.push_back(Entry{"{current}", "osloader", "Windows 7", "partition=C:", "\\Windows\\system32\\winload.exe"});
    return store;
}

// false when the store is there but cannot be read: a default store in its
// place would overwrite it at the next save.
bool LoadStore(const std::wstring& path, Store& store) {
    std::string text;
    const ReadResult read = ReadText(path, text);
    if (read == kUnreadable) return false;
    if (read == kMissing) {
        store = DefaultStore();
        return true;
    }
    store = Store();
    for (const std::string& line : Lines(text)) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (key == "timeout") store.timeout = value;
        else if (key == "default") store.defaultId = value;
        else if (key == "displayorder") store.displayOrder.push_back(value);
        else if (key == "entry") {
            std::vector<std::string> parts = SplitTabs(value);
            parts.resize(5);
            store.entries.push_back(Entry{parts[0], parts[1], parts[2], parts[3], parts[4]});
        }
    }
    return true;
}

std::string StoreText(const Store& store) {
    std::string text = "timeout " + store.timeout + "\r\n";
    if (!store.defaultId.empty()) text += "default " + store.defaultId + "\r\n";
    for (const std::string& id : store.displayOrder) text += "displayorder " + id + "\r\n";
    for (const Entry& e : store.entries)
        text += "entry " + e.id + "\t" + e.type + "\t" + e.description + "\t" + e.device + "\t" + e.path + "\r\n";
    return text;
}

Entry* FindEntry(Store& store, const std::string& id) {
    for (Entry& e : store.entries) {
        if (_stricmp(e.id.c_str(), id.c_str()) == 0) return &e;
    }
    return nullptr;
}

void Line(std::string& out, const char* name, const std::string& value) {
    std::string padded(name);
    padded.resize(24, ' ');
    out += padded + value + "\r\n";
}

std::string Listing(Store& store) {
    std::string out = "\r\nWindows Boot Manager\r\n--------------------\r\n";
    Line(out, "identifier", "{bootmgr}");
    Line(out, "device", "partition=\\Device\\HarddiskVolume1");
    Line(out, "description", "Windows Boot Manager");
    Line(out, "locale", "en-US");
    if (!store.defaultId.empty()) Line(out, "default", store.defaultId);
    for (size_t i = 0; i < store.displayOrder.size(); ++i) Line(out, i == 0 ? "displayorder" : "", store.displayOrder[i]);
    Line(out, "timeout", store.timeout);
    // Like the system tool, the plain listing shows the entries of the menu.
    for (const std::string& id : store.displayOrder) {
        Entry* e = FindEntry(store, id);
        if (!e) continue;
        const char* heading = e->type == "bootsector" ? "Real-mode Boot Sector" : "Windows Boot Loader";
        out += "\r\n" + std::string(heading) + "\r\n" + std::string(strlen(heading), '-') + "\r\n";
        Line(out, "identifier", e->id);
        if (!e->device.empty()) Line(out, "device", e->device);
        if (!e->path.empty()) Line(out, "path", e->path);
        Line(out, "description", e->description);
    }
    return out;
}

std::string NewId() {
    GUID guid;
    CoCreateGuid(&guid);
    char text[64];
    wsprintfA(text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", guid.Data1, guid.Data2, guid.Data3,
              guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
              guid.Data4[7]);
    return text;
}

std::wstring ArgumentTail() {
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

void Print(const std::string& text) {
    DWORD written = 0;
    if (!text.empty())
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int Finish(const std::string& text, int code) {
    Print(text);
    return code;
}

// The output is one pipe handle given as both standard output and error.
void CloseOutput() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (output && output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (error && error != INVALID_HANDLE_VALUE && error != output) CloseHandle(error);
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
}

// "<command> <exit code> [text]" of a reply or late rule for this command:
// false when the rule is for another command.
bool ReadReplyRule(const std::string& rest, const std::string& command, int& code, std::string& text) {
    size_t space = rest.find(' ');
    if (_stricmp(rest.substr(0, space).c_str(), command.c_str()) != 0) return false;
    const std::string tail = space == std::string::npos ? std::string() : rest.substr(space + 1);
    space = tail.find(' ');
    code = atoi(tail.substr(0, space).c_str());
    text = space == std::string::npos ? std::string() : tail.substr(space + 1);
    if (!text.empty()) text += "\r\n";
    return true;
}

void RemoveFromOrder(Store& store, const std::string& id) {
    std::vector<std::string>& order = store.displayOrder;
    order.erase(std::remove_if(order.begin(), order.end(),
                               [&](const std::string& x) { return _stricmp(x.c_str(), id.c_str()) == 0; }),
                order.end());
}

}  // namespace

int main() {
    const std::wstring folder = Folder();
    if (!WriteText(folder + L"\\calls.txt", Narrow(ArgumentTail()) + "\r\n", true))
        return Finish(kFilesUnusableText, kFilesUnusable);

    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Narrow(wide[i]));
    if (args.empty()) return Finish(kBadParameter, 1);
    const std::string command = args[0];

    // This run's number: the lines in calls.txt, its own included.
    auto runNumber = [&]() {
        std::string calls;
        ReadText(folder + L"\\calls.txt", calls);
        return std::to_string(Lines(calls).size());
    };

    std::string settings;
    bool noExport = false;
    const ReadResult settingsRead = ReadText(folder + L"\\settings.txt", settings);
    if (settingsRead == kUnreadable) return Finish(kFilesUnusableText, kFilesUnusable);
    if (settingsRead == kRead) {
        for (const std::string& line : Lines(settings)) {
            if (line == "noexport") noExport = true;
            if (line.compare(0, 5, "hold ") == 0) {
                const std::string rest = line.substr(5);
                const size_t space = rest.find(' ');
                if (space == std::string::npos || _stricmp(rest.substr(0, space).c_str(), command.c_str()) != 0)
                    continue;
                const std::wstring release = folder + L"\\" + Wide(rest.substr(space + 1));
                while (GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);
                continue;
            }
            if (line.compare(0, 5, "hang ") == 0) {
                std::string rest = line.substr(5);
                const size_t space = rest.find(' ');
                if (_stricmp(rest.substr(0, space).c_str(), command.c_str()) != 0) continue;
                if (space != std::string::npos) {
                    const std::string text = rest.substr(space + 1) + "\r\n";
                    DWORD written = 0;
                    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
                              nullptr);
                }
                for (;;) Sleep(INFINITE);
            }
            int code = 0;
            std::string text;
            if (line.compare(0, 5, "late ") == 0 && ReadReplyRule(line.substr(5), command, code, text)) {
                // A command whose output closes before it has ended, as
                // every command's does for a moment at its exit.
                Print(text);
                CloseOutput();
                Sleep(300);
                return code;
            }
            if (line.compare(0, 5, "call ") == 0 && ReadReplyRule(line.substr(5), runNumber(), code, text))
                return Finish(text, code);
            if (line.compare(0, 6, "reply ") != 0) continue;
            if (ReadReplyRule(line.substr(6), command, code, text)) return Finish(text, code);
        }
    }

    const std::wstring storePath = folder + L"\\store.txt";
    Store store;
    if (!LoadStore(storePath, store)) return Finish(kFilesUnusableText, kFilesUnusable);
    auto save = [&]() { return WriteText(storePath, StoreText(store), false); };

    if (command == "/enum" && args.size() == 1) return Finish(Listing(store), 0);
    if (command == "/export" && args.size() == 2) {
        if (!noExport) {
            int length = MultiByteToWideChar(CP_UTF8, 0, args[1].c_str(), -1, nullptr, 0);
            std::wstring target(length, L'\0');
            MultiByteToWideChar(CP_UTF8, 0, args[1].c_str(), -1, &target[0], length);
            target.resize(length - 1);
            if (!WriteText(target, StoreText(store), false))
                return Finish("The export operation has failed.\r\nAccess is denied.\r\n", 1);
        }
        return Finish(kDone, 0);
    }
    if (command == "/create" && args.size() == 5 && args[1] == "/d" && args[3] == "/application") {
        if (args[4] != "bootsector" && args[4] != "osloader") return Finish(kBadParameter, 1);
        Entry e{NewId(), args[4], args[2], "", ""};
        store.entries.push_back(e);
        if (!save()) return Finish(kFilesUnusableText, kFilesUnusable);
        return Finish("The entry " + e.id + " was successfully created.\r\n", 0);
    }
    if (command == "/delete" && args.size() == 2) {
        Entry* e = FindEntry(store, args[1]);
        if (!e) return Finish("An error occurred while attempting to delete the specified entry.\r\n"
                              "The system cannot find the file specified.\r\n", 1);
        const std::string id = e->id;
        store.entries.erase(store.entries.begin() + (e - &store.entries[0]));
        RemoveFromOrder(store, id);
        if (_stricmp(store.defaultId.c_str(), id.c_str()) == 0) store.defaultId.clear();
        if (!save()) return Finish(kFilesUnusableText, kFilesUnusable);
        return Finish(kDone, 0);
    }
    if (command == "/set" && args.size() == 4) {
        Entry* e = FindEntry(store, args[1]);
        if (!e) return Finish(kNoEntry, 1);
        if (args[2] == "device") e->device = args[3];
        else if (args[2] == "path") e->path = args[3];
        else if (args[2] == "description") e->description = args[3];
        else return Finish("The element data type specified is not recognized, or does not apply to the specified entry.\r\n", 1);
        if (!save()) return Finish(kFilesUnusableText, kFilesUnusable);
        return Finish(kDone, 0);
    }
    if (command == "/displayorder" && args.size() == 3 && args[2] == "/addlast") {
        if (!FindEntry(store, args[1])) return Finish(kNoEntry, 1);
        RemoveFromOrder(store, args[1]);
        store.displayOrder.push_back(args[1]);
        if (!save()) return Finish(kFilesUnusableText, kFilesUnusable);
        return Finish(kDone, 0);
    }
    if (command == "/timeout" && args.size() == 2) {
        store.timeout = args[1];
        if (!save()) return Finish(kFilesUnusableText, kFilesUnusable);
        return Finish(kDone, 0);
    }
    if (command == "/default" && args.size() == 2) {
        if (!FindEntry(store, args[1])) return Finish(kNoEntry, 1);
        store.defaultId = args[1];
        if (!save()) return Finish(kFilesUnusableText, kFilesUnusable);
        return Finish(kDone, 0);
    }
    return Finish(kBadParameter, 1);
}
