#include "config/catalogue_parser.h"

#include <cstdlib>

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

// An id is taken only when the element has one; the record keeps its own
// value otherwise.
void ReadId(const CXmlCursor& cursor, int& id) {
    CString value;
    if (cursor.ReadAttributeW("id", value)) id = _wtoi(value);
}

SystemImageInfo ReadSystem(const CXmlCursor& cursor) {
    SystemImageInfo system;
    ReadId(cursor, system.id);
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

SoftInfo ReadSoft(const CXmlCursor& cursor) {
    SoftInfo soft;
    ReadId(cursor, soft.id);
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
    do {
        catalogue.systems.push_back(ReadSystem(cursor));
    } while (cursor.ToNextSibling("system"));

    if (cursor.GoToPath("root/softs", FALSE) && cursor.IntoFirstChild("soft")) {
        do {
            catalogue.softs.push_back(ReadSoft(cursor));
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
