// The network adapters that have a MAC address (Win32_NetworkAdapter).
#pragma once

#include <vector>

#include "inspect/hardware_rows.h"
#include "inspect/wmi_row_collector.h"

namespace anti_cheat {

class CGetNetWorkCardInfo : public CWmiRowCollector<NetworkCardRow> {
public:
    // S_OK, or the runner's failure with the list left empty. The collected
    // rows stay with the collector until it is destroyed.
    HRESULT GetNetworkCards(std::vector<NetworkCardRow>& cards);

protected:
    void ReadRow(IWbemClassObject* object, NetworkCardRow& row) override;
};

}  // namespace anti_cheat
