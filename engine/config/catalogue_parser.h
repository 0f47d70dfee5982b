// Reading the catalogue out of the server configuration's XML text:
// root/systems/system (one or more), root/softs/soft, root/report "url" and
// root/control "open". Every value is an attribute.
#pragma once

#include <windows.h>

#include <vector>

#include "cstring.h"
#include "system/xml_cursor.h"

#include "config/soft_info.h"
#include "config/system_image_info.h"

namespace velmarch {

struct ServerCatalogue {
    std::vector<SystemImageInfo> systems;
    std::vector<SoftInfo> softs;
    BOOL hasReportUrl;
    CString reportUrl;
    BOOL hasControlOpen;
    int controlOpen;

    ServerCatalogue() : hasReportUrl(FALSE), hasControlOpen(FALSE), controlOpen(1) {}
};

enum CatalogueParseResult {
    kCatalogueParsed = 0,
    kCatalogueUnreadable = 10,  // not XML, or no root/systems with a system element that has an id
};

// Loads text (UTF-8, read up to its first NUL) into the cursor, which is
// emptied first, and fills catalogue. Logs "<failed> parse svrConfigFIle
// failed" for text that is not XML. A system or soft element is taken only
// with an id (a whole 32-bit decimal) that no earlier element of its list
// has: the windows find an entry by its id. Each one left out is logged.
int ParseCatalogue(CXmlCursor& cursor, const char* text, ServerCatalogue& catalogue);

}  // namespace velmarch
