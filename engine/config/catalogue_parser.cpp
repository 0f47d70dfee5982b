#include "config/catalogue_parser.h"

#include <cstdlib>
#include <set>

#include "system/async_log.h"
#include "system/sys_utils.h"

namespace velmarch {

namespace {

CString ReadText(const CXmlCursor& cursor, const char* name) {
    CString value;
    cursor.ReadAttributeW(name, value);
    return value;
}

// The leading digits after an optional sign, 0 when there are none.
int ReadInt(const CXmlCursor& cursor, const char* name) {
    CString value;
    return cursor.ReadAttributeW(name, value) ? _wtoi(value) : 0;
}

// The whole attribute as a 32-bit decimal (white space around it and a
// leading minus allowed); FALSE for a missing, empty or partly numeric one.
BOOL ReadWholeInt(const CXmlCursor& cursor, const char* name, int& number) {
    CString value;
    if (!cursor.ReadAttributeW(name, value)) return FALSE;
    value.Trim();
    const BOOL negative = value.GetLength() > 0 && value[0] == L'-';
    const int first = negative ? 1 : 0;
    if (value.GetLength() <= first) return FALSE;
    // The magnitude of INT_MIN, the largest a minus allows.
    const unsigned long long limit = negative ? 2147483648ull : 2147483647ull;
    unsigned long long magnitude = 0;
    for (int i = first; i < value.GetLength(); ++i) {
        const wchar_t c = value[i];
        if (c < L'0' || c > L'9') return FALSE;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - L'0');
        if (magnitude > limit) return FALSE;
    }
    const long long signedValue = static_cast<long long>(magnitude);
    number = static_cast<int>(negative ? -signedValue : signedValue);
    return TRUE;
}

// The lists resolve an entry through its id (the system list's rows, the
// software page's picture files): an entry without one, or with one an
// earlier entry holds, would stand for another entry, so only the first
// entry of each id is taken.
class EntryIds {
public:
    explicit EntryIds(const wchar_t* kind) : m_kind(kind) {}

    BOOL Take(const CXmlCursor& cursor, int& id) {
        const CString title = ReadText(cursor, "title");
        if (!ReadWholeInt(cursor, "id", id)) {
            g_log.PrintW(L"<failed> catalogue %s \"%s\" has no id; left out", m_kind, title.GetString());
            return FALSE;
        }
        if (!m_seen.insert(id).second) {
            g_log.PrintW(L"<failed> catalogue %s \"%s\" repeats id %d; left out, the first one stays", m_kind,
                         title.GetString(), id);
            return FALSE;
        }
        return TRUE;
    }

private:
    const wchar_t* m_kind;
    std::set<int> m_seen;
};

SystemImageInfo ReadSystem(const CXmlCursor& cursor, int id) {
    SystemImageInfo system;
    system.id = id;
    system.description = ReadText(cursor, "description");
    system.title = ReadText(cursor, "title");
    system.tinyTitle = ReadText(cursor, "tinyTitle");
    system.url = ReadText(cursor, "url");
    system.md5 = ReadText(cursor, "md5");
    system.rebootMethod = ReadText(cursor, "rebootMethod");
    system.productInfo = ReadText(cursor, "productInfo");
    system.publishTime = ReadText(cursor, "publishTime");
    system.size = ParseDecimalInt64(ReadText(cursor, "size"));
    system.skinId = ReadInt(cursor, "skinId");
    system.minMemory = ReadInt(cursor, "minMemory");
    // The catalogue states the bitness; an image without the attribute is
    // not taken for a 32-bit one.
    system.is32 = ReadInt(cursor, "is32");
    return system;
}

SoftInfo ReadSoft(const CXmlCursor& cursor, int id) {
    SoftInfo soft;
    soft.id = id;
    soft.title = ReadText(cursor, "title");
    soft.url = ReadText(cursor, "url");
    soft.picUrl = ReadText(cursor, "picUrl");
    return soft;
}

}  // namespace

int ParseCatalogue(CXmlCursor& cursor, const char* text, ServerCatalogue& catalogue) {
    catalogue = ServerCatalogue();
    if (!text || !cursor.LoadFromText(text)) {
        g_log.PrintA("<failed> parse svrConfigFIle failed");
        return kCatalogueUnreadable;
    }
    if (!cursor.GoToPath("root/systems", FALSE) || !cursor.IntoFirstChild("system")) return kCatalogueUnreadable;
    EntryIds systemIds(L"system");
    do {
        int id = 0;
        if (systemIds.Take(cursor, id)) catalogue.systems.push_back(ReadSystem(cursor, id));
    } while (cursor.ToNextSibling("system"));
    // Not one system that a click could reach.
    if (catalogue.systems.empty()) {
        g_log.PrintA("<failed> catalogue has no system with an id of its own");
        return kCatalogueUnreadable;
    }

    if (cursor.GoToPath("root/softs", FALSE) && cursor.IntoFirstChild("soft")) {
        EntryIds softIds(L"soft");
        do {
            int id = 0;
            if (softIds.Take(cursor, id)) catalogue.softs.push_back(ReadSoft(cursor, id));
        } while (cursor.ToNextSibling("soft"));
    }
    CString value;
    if (cursor.GoToPath("root/report", FALSE) && cursor.ReadAttributeW("url", value)) {
        catalogue.hasReportUrl = TRUE;
        catalogue.reportUrl = value;
    }
    if (cursor.GoToPath("root/control", FALSE) && cursor.ReadAttributeW("open", value)) {
        catalogue.hasControlOpen = TRUE;
        catalogue.controlOpen = _wtoi(value);
    }
    return kCatalogueParsed;
}

}  // namespace velmarch
