/*
 * Reads a text description of a machine and can make it the source of the facts that the
 * inspection code asks for. The file's bytes are taken as UTF-8 and split into lines; section
 * headers set the parser's state, and each key=value line is stored according to the section in
 * force. The first bad line stops the parse with its line number. Parsing fills a separate
 * description that reaches the caller only when the whole text is good, and installation follows
 * only after that.
 */
#include "inspect/machine_description_file.h"

#include <cwchar>
#include <functional>
#include <memory>

#include "inspect/os_version.h"
#include "inspect/system_env_detector.h"

namespace velmarch {

namespace {

// A leading minus is refused because _wcstoui64 would wrap it to a huge value. Base 0 takes "0x1F"
// as 31 and also "010" as 8, and the end check refuses trailing characters as in "12a".
bool ParseNumber(const CStringW& text, unsigned long long& value) {
    if (text.IsEmpty() || text[0] == L'-') return false;
    wchar_t* end = nullptr;
    value = _wcstoui64(text, &end, 0);
    return end && *end == L'\0';
}

bool ParseSigned(const CStringW& text, long long& value) {
    if (text.IsEmpty()) return false;
    wchar_t* end = nullptr;
    value = _wcstoi64(text, &end, 0);
    return end && *end == L'\0';
}

// Keeps the current section, its argument and the current WMI row between lines. It writes
// straight into the description it was given, which must outlive it.
class DescriptionParser {
public:
    explicit DescriptionParser(MachineDescription& machine) : m_machine(machine), m_row(nullptr) {}

    bool Parse(const CStringW& text, CStringW& error) {
        int line = 0;
        int start = 0;
        // A final newline leaves start equal to the length, which yields one last empty line that
        // is skipped; start then becomes -1 and ends the loop. Blank and comment lines are counted
        // too, so the reported number matches an editor's.
        while (start >= 0 && start <= text.GetLength()) {
            int end = text.Find(L'\n', start);
            CStringW current = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
            start = end < 0 ? -1 : end + 1;
            ++line;
            // Trimming also removes the carriage return of a CR LF line end, which would otherwise
            // hide the closing bracket of a header.
            current.Trim();
            if (current.IsEmpty() || current[0] == L'#' || current[0] == L';') continue;
            CStringW problem;
            if (!ParseLine(current, problem)) {
                error.Format(L"line %d: %s", line, problem.GetString());
                return false;
            }
        }
        return true;
    }

private:
    bool ParseLine(const CStringW& line, CStringW& problem) {
        if (line[0] == L'[') {
            // A lone "[" fails here, as its last character is not "]", so the length passed to Mid
            // below is never negative.
            if (line[line.GetLength() - 1] != L']') return Fail(problem, L"a section header must end with ]");
            return StartSection(line.Mid(1, line.GetLength() - 2), problem);
        }
        int equals = line.Find(L'=');
        // Zero means an empty key and -1 no equals sign. The split is at the first one, so a value
        // may itself contain "=".
        if (equals <= 0) return Fail(problem, L"expected key=value");
        CStringW key = line.Left(equals), value = line.Mid(equals + 1);
        key.Trim();
        value.Trim();
        if (m_section.IsEmpty()) return Fail(problem, L"a key before the first section");
        return SetValue(key, value, problem);
    }

    bool StartSection(CStringW header, CStringW& problem) {
        header.Trim();
        // Only the first blank separates: "wmi SELECT * FROM X" gives the section "wmi" and the
        // argument "SELECT * FROM X", with its inner blanks kept.
        int blank = header.Find(L' ');
        m_section = blank < 0 ? header : header.Left(blank);
        m_argument = blank < 0 ? CStringW() : header.Mid(blank + 1);
        m_argument.Trim();
        const bool needsArgument = m_section == L"volume" || m_section == L"wmi" || m_section == L"registry";
        const bool plain = m_section == L"machine" || m_section == L"version" || m_section == L"bitness" ||
                           m_section == L"disk" || m_section == L"paths";
        if (needsArgument && m_argument.IsEmpty()) return Fail(problem, L"this section needs a name after it");
        if (plain && !m_argument.IsEmpty()) return Fail(problem, L"this section takes no name");
        if (!needsArgument && !plain) return Fail(problem, L"unknown section [" + m_section + L"]");
        // Opening the same volume again starts it from zero, while a repeated registry section
        // adds to the values already there.
        if (m_section == L"volume") m_machine.volumes[m_argument] = STORAGE_DEVICE_NUMBER();
        // The lookup alone creates the entry, so a registry section without keys still leaves its
        // key in the description.
        if (m_section == L"registry") m_machine.registry[m_argument];
        if (m_section == L"wmi") {
            // Each wmi header adds one row, so two headers with the same argument describe a
            // two-row answer. push_back may move the rows, so m_row is taken afresh after it, and
            // the former pointer is not used again.
            std::vector<WmiRowValues>& rows = m_machine.wmi[m_argument].rows;
            rows.push_back(WmiRowValues());
            m_row = &rows.back();
        }
        return true;
    }

    // Sections with free key names are served first, then the keys whose values are text or a
    // special word; what remains must be a plain number for NumberStore.
    bool SetValue(const CStringW& key, const CStringW& value, CStringW& problem) {
        if (m_section == L"wmi") return SetWmiValue(key, value, problem);
        if (m_section == L"registry") {
            m_machine.registry[m_argument][key] = value;
            return true;
        }
        if (m_section == L"paths") {
            if (key != L"path" || value.IsEmpty()) return Fail(problem, L"expected path=<file or folder>");
            m_machine.paths.insert(value);
            return true;
        }
        if (m_section == L"machine" && key == L"probe_host") {
            m_machine.probeHost = ATL::ToNarrow(value, CP_ACP);
            return true;
        }
        if (m_section == L"version" && key == L"true_version") return SetTrueVersion(value, problem);
        // "none" has to be caught before the numeric path, which would refuse it. It describes a
        // system that lacks the function, which differs from one where it answers 0.
        if (m_section == L"bitness" && key == L"is_wow64_process" && value == L"none") {
            m_machine.hasIsWow64Process = FALSE;
            return true;
        }
        if (m_section == L"disk" && key == L"style") return SetStyle(value, problem);
        if (m_section == L"volume" && key == L"volume_name") {
            if (value.IsEmpty()) return Fail(problem, L"volume_name needs a name");
            m_machine.volumeNames[m_argument] = value;
            return true;
        }

        unsigned long long number = 0;
        long long signedNumber = 0;
        if (m_section == L"machine" && key == L"wmi_connect") {
            if (!ParseSigned(value, signedNumber)) return Fail(problem, L"wmi_connect must be a number");
            // The value is parsed in 64 bits so that a failure code can be written in hex:
            // 0x80041003 is read as 2147749891 and the cast makes it the negative HRESULT.
            m_machine.wmiConnectResult = static_cast<HRESULT>(signedNumber);
            return true;
        }
        // The key is looked up before its value is parsed, so a misspelt key is reported as
        // unknown and not as a bad number.
        std::function<void(DWORD)> store = NumberStore(key);
        if (!store) return Fail(problem, L"unknown key " + key + L" in [" + m_section + L"]");
        // Values must fit a DWORD. A text too long even for 64 bits is caught as well, since
        // _wcstoui64 then returns its maximum.
        if (!ParseNumber(value, number) || number > 0xFFFFFFFFull) return Fail(problem, key + L" must be a number");
        store(static_cast<DWORD>(number));
        return true;
    }

    // Where a plain numeric key of the current section goes; empty for an
    // unknown key.
    std::function<void(DWORD)> NumberStore(const CStringW& key) {
        // m refers to the parser's description, not to a local copy, so the returned functions can
        // write to it after this method has ended.
        MachineDescription& m = m_machine;
        if (m_section == L"version") {
            if (key == L"reported") return [&m](DWORD v) { m.versionReported = v != 0; };
            if (key == L"platform") return [&m](DWORD v) { m.platformId = v; };
            if (key == L"major") return [&m](DWORD v) { m.major = v; };
            if (key == L"minor") return [&m](DWORD v) { m.minor = v; };
            if (key == L"build") return [&m](DWORD v) { m.build = v; };
            if (key == L"product_type") return [&m](DWORD v) { m.productType = static_cast<BYTE>(v); };
        }
        if (m_section == L"bitness") {
            if (key == L"native_architecture") return [&m](DWORD v) { m.nativeArchitecture = static_cast<WORD>(v); };
            if (key == L"is_wow64_process")
                return [&m](DWORD v) {
                    // A number also marks the function as present, so it overrides an earlier
                    // "none" in the file.
                    m.hasIsWow64Process = TRUE;
                    m.isWow64 = v != 0;
                };
        }
        if (m_section == L"disk") {
            if (key == L"opens") return [&m](DWORD v) { m.diskOpens = v != 0; };
            if (key == L"partitions") return [&m](DWORD v) { m.partitionCount = v; };
        }
        if (m_section == L"volume") {
            // The section header has already made this entry. SetValue calls the returned function
            // at once, before another line can change the volumes.
            STORAGE_DEVICE_NUMBER* volume = &m.volumes[m_argument];
            if (key == L"device_type") return [volume](DWORD v) { volume->DeviceType = v; };
            if (key == L"device_number") return [volume](DWORD v) { volume->DeviceNumber = v; };
            if (key == L"partition_number") return [volume](DWORD v) { volume->PartitionNumber = v; };
        }
        return std::function<void(DWORD)>();
    }

    bool SetTrueVersion(const CStringW& value, CStringW& problem) {
        if (value == L"none") {
            m_machine.trueVersionKnown = FALSE;
            return true;
        }
        int dot = value.Find(L'.');
        unsigned long long major = 0, minor = 0;
        // Both parts must be whole numbers: "10.0" gives 10 and 0, while "6.1.7601" fails because
        // "1.7601" is left for the minor part. A missing dot or an empty part fails too.
        if (dot <= 0 || !ParseNumber(value.Left(dot), major) || !ParseNumber(value.Mid(dot + 1), minor))
            return Fail(problem, L"true_version must be major.minor or none");
        m_machine.trueVersionKnown = TRUE;
        m_machine.trueMajor = static_cast<DWORD>(major);
        m_machine.trueMinor = static_cast<DWORD>(minor);
        return true;
    }

    bool SetStyle(const CStringW& value, CStringW& problem) {
        if (value.CompareNoCase(L"mbr") == 0) m_machine.partitionStyle = PARTITION_STYLE_MBR;
        else if (value.CompareNoCase(L"gpt") == 0) m_machine.partitionStyle = PARTITION_STYLE_GPT;
        else if (value.CompareNoCase(L"raw") == 0) m_machine.partitionStyle = PARTITION_STYLE_RAW;
        else return Fail(problem, L"style must be mbr, gpt or raw");
        return true;
    }

    // The type follows the name after a colon and is text when left out: "DriveType:i4=3" stores a
    // 32-bit 3, "Caption=C:" a string. m_row is set by then, because the only way into a wmi
    // section is the header that adds a row.
    bool SetWmiValue(const CStringW& key, const CStringW& value, CStringW& problem) {
        int colon = key.Find(L':');
        CStringW name = colon < 0 ? key : key.Left(colon);
        CStringW type = colon < 0 ? CStringW(L"text") : key.Mid(colon + 1);
        long long number = 0;
        if (name.IsEmpty()) return Fail(problem, L"a property needs a name");
        if (type == L"text") {
            m_row->push_back(std::make_pair(name, CComVariant(value.GetString())));
        } else if (type == L"i4" || type == L"i8") {
            if (!ParseSigned(value, number)) return Fail(problem, name + L" must be a number");
            if (type == L"i4") m_row->push_back(std::make_pair(name, CComVariant(static_cast<int>(number))));
            else m_row->push_back(std::make_pair(name, CComVariant(static_cast<LONGLONG>(number))));
        } else if (type == L"null") {
            CComVariant null;
            // A new CComVariant is VT_EMPTY and holds nothing to release, so the type can be set
            // directly. VT_NULL is how WMI hands over a property without a value.
            null.vt = VT_NULL;
            m_row->push_back(std::make_pair(name, null));
        } else {
            return Fail(problem, L"property type must be text, i4, i8 or null");
        }
        return true;
    }

    // Returns false so that a caller can set the message and leave in one statement.
    static bool Fail(CStringW& problem, const CStringW& text) {
        problem = text;
        return false;
    }

    MachineDescription& m_machine;
    CStringW m_section;
    CStringW m_argument;
    WmiRowValues* m_row;
};

}  // namespace

BOOL ParseMachineDescription(const wchar_t* text, MachineDescription& machine, CStringW& error) {
    // Parsing starts from a fresh description, so nothing of the caller's old one is mixed in, and
    // on failure the caller's stays as it was.
    MachineDescription parsed;
    DescriptionParser parser(parsed);
    if (!parser.Parse(CStringW(text), error)) return FALSE;
    machine = parsed;
    return TRUE;
}

BOOL LoadMachineDescriptionFile(const wchar_t* path, MachineDescription& machine, CStringW& error) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error.Format(L"cannot open the machine description %s (error %lu)", path ? path : L"", GetLastError());
        return FALSE;
    }
    LARGE_INTEGER size = {};
    CStringA bytes;
    // Files of 1 MiB or more are refused, which also keeps the casts to int and DWORD below within
    // range. An empty file passes and gives a description with nothing set by it.
    BOOL read = GetFileSizeEx(file, &size) && size.QuadPart < (1 << 20);
    DWORD got = 0;
    if (read && size.QuadPart > 0) {
        char* buffer = bytes.GetBufferSetLength(static_cast<int>(size.QuadPart));
        // A read that returns fewer bytes than the file's size counts as a failure, so a cut
        // description is never parsed.
        read = ReadFile(file, buffer, static_cast<DWORD>(size.QuadPart), &got, nullptr) && got == size.QuadPart;
    }
    CloseHandle(file);
    if (!read) {
        error.Format(L"cannot read the machine description %s", path);
        return FALSE;
    }
    const char* text = bytes.GetString();
    // A UTF-8 byte order mark is skipped; left in, it would stand before the "[" of a first-line
    // header, which would then not be seen as one.
    if (bytes.GetLength() >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    CStringW problem;
    if (!ParseMachineDescription(ATL::ToWide(text, CP_UTF8), machine, problem)) {
        error.Format(L"%s: %s", path, problem.GetString());
        return FALSE;
    }
    return TRUE;
}

BOOL InstallMachineDescriptionFile(const wchar_t* path, CStringW& error) {
    // Owns the table in use, since SetMachineFacts is given only a raw pointer; it must live as
    // long as that pointer is in use.
    static std::unique_ptr<CTableMachineFacts> installed;
    MachineDescription machine;
    if (!LoadMachineDescriptionFile(path, machine, error)) return FALSE;
    std::unique_ptr<CTableMachineFacts> facts(new CTableMachineFacts(machine));
    // The new table is set before the swap. The former one then sits in the local pointer and is
    // freed on return, when it is no longer the current source.
    SetMachineFacts(facts.get());
    installed.swap(facts);
    // This follows the switch, so that a version id worked out from the former facts does not
    // outlast them.
    ForgetOsVersionId();
    SystemEnvDetector::GetInstance()->SetProbeHost(machine.probeHost.IsEmpty() ? nullptr : machine.probeHost.GetString());
    return TRUE;
}

}  // namespace velmarch
