/*
 * Queries WMI for adapters with a MAC address and hands the rows out as a list.
 */
#include "inspect/network_card_info.h"

namespace anti_cheat {

HRESULT CGetNetWorkCardInfo::GetNetworkCards(std::vector<NetworkCardRow>& cards) {
    // Cleared before the query, so a failure cannot leave rows of an earlier call in the caller's
    // list.
    cards.clear();
    HRESULT hr = RunQuery(L"SELECT * FROM Win32_NetworkAdapter WHERE (MACAddress IS NOT NULL)");
    if (FAILED(hr)) return hr;
    CopyRowsOut(cards, false, [](NetworkCardRow&) {});
    return S_OK;
}

void CGetNetWorkCardInfo::ReadRow(IWbemClassObject* object, NetworkCardRow& row) {
    ReadTextProperty(object, L"Description", row.Description);
    ReadTextProperty(object, L"MACAddress", row.MACAddress);
    ReadTextProperty(object, L"Manufacturer", row.Manufacturer);
    ReadTextProperty(object, L"PNPDeviceID", row.PNPDeviceID);
}

}  // namespace anti_cheat
