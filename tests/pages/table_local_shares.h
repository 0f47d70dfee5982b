// A machine's names, addresses, mapped drives and shares, answered as
// Windows answers them: Wine keeps no share table and maps no drive to a
// share.
#pragma once

#include <map>
#include <vector>

#include "cstring.h"
#include "inspect/table_wmi.h"
#include "seams/local_shares.h"

namespace pagetest {

class TableLocalShares : public ILocalShares {
public:
    std::vector<CStringW> names;
    std::vector<OwnAddress> addresses;
    // "Z:" -> "\\server\share".
    std::map<CStringW, CStringW, velmarch::NoCaseLess> mappedDrives;
    // Share name -> the local folder it stands for.
    std::map<CStringW, CStringW, velmarch::NoCaseLess> shares;

    void OwnNames(std::vector<CStringW>& out) override { out = names; }
    void OwnAddresses(std::vector<OwnAddress>& out) override { out = addresses; }
    BOOL MappedDrive(const wchar_t* drive, CStringW& remote) override {
        return Look(mappedDrives, drive, remote);
    }
    BOOL SharedFolder(const wchar_t* share, CStringW& folder) override { return Look(shares, share, folder); }

private:
    static BOOL Look(const std::map<CStringW, CStringW, velmarch::NoCaseLess>& table, const wchar_t* key,
                     CStringW& value) {
        value.Empty();
        std::map<CStringW, CStringW, velmarch::NoCaseLess>::const_iterator found = table.find(key);
        if (found == table.end()) return FALSE;
        value = found->second;
        return TRUE;
    }
};

// Puts the shares behind their seam for one scope.
class InstalledLocalShares {
public:
    explicit InstalledLocalShares(ILocalShares& shares) { SetLocalShares(&shares); }
    ~InstalledLocalShares() { SetLocalShares(nullptr); }
};

}  // namespace pagetest
