// A machine's drives made from folders, junctions, mounted volumes and
// links, answered as Windows answers them: Wine makes none of them. The
// volumes they lead to are a described machine's (CTableMachineFacts).
#pragma once

#include <map>

#include "cstring.h"
#include "inspect/table_wmi.h"
#include "seams/machine_facts.h"
#include "seams/path_links.h"

namespace pagetest {

class TablePathLinks : public IPathLinks {
public:
    struct Entry {
        PathLinkKind kind;
        CStringW target;  // as the reparse point stores it ("\??\C:\Users")
    };

    // "S:" -> "\??\C:\Users\Public": a drive made from a folder.
    std::map<CStringW, CStringW, velmarch::NoCaseLess> drives;
    // Full paths of the links; any other path is a folder of its own.
    std::map<CStringW, Entry, velmarch::NoCaseLess> links;

    BOOL DriveTarget(const wchar_t* drive, CStringW& target) override {
        std::map<CStringW, CStringW, velmarch::NoCaseLess>::const_iterator found = drives.find(drive);
        if (found == drives.end()) return FALSE;
        target = found->second;
        return TRUE;
    }

    PathLinkKind Link(const wchar_t* path, CStringW& target) override {
        std::map<CStringW, Entry, velmarch::NoCaseLess>::const_iterator found = links.find(path);
        if (found == links.end()) return PATH_LINK_NONE;
        target = found->second.target;
        return found->second.kind;
    }
};

// Puts the links, or the machine's volumes, behind their seam for one scope.
class InstalledPathLinks {
public:
    explicit InstalledPathLinks(IPathLinks& links) { SetPathLinks(&links); }
    ~InstalledPathLinks() { SetPathLinks(nullptr); }
};

class InstalledMachineFacts {
public:
    explicit InstalledMachineFacts(IMachineFacts& facts) { SetMachineFacts(&facts); }
    ~InstalledMachineFacts() { SetMachineFacts(nullptr); }
};

}  // namespace pagetest
