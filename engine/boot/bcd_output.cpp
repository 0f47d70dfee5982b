#include "boot/bcd_output.h"

namespace velmarch {

BOOL IsBootEntryId(const CString& id) {
    const int length = id.GetLength();
    if (length < 3 || id[0] != L'{' || id[length - 1] != L'}') return FALSE;
    for (int i = 1; i < length - 1; ++i) {
        const wchar_t ch = id[i];
        const bool allowed = (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') ||
                             ch == L'-';
        if (!allowed) return FALSE;
    }
    return TRUE;
}

EarlierEntry FindEarlierBootEntry(const CString& listing, const CString& title, CString& id) {
    id.Empty();
    const int at = title.IsEmpty() ? -1 : listing.Find(title);
    if (at < 0) return kNoEarlierEntry;
    CString before = listing.Left(at);
    const int close = before.ReverseFind(L'}');
    if (close < 0) return kEarlierEntryUnreadable;
    before = before.Left(close + 1);
    const int open = before.ReverseFind(L'{');
    if (open < 0) return kEarlierEntryUnreadable;
    const CString found = before.Mid(open);
    if (!IsBootEntryId(found)) return kEarlierEntryUnreadable;
    id = found;
    return kEarlierEntryFound;
}

BOOL ReadCreatedEntryId(const CString& output, CString& id) {
    id.Empty();
    const int open = output.Find(L'{');
    if (open < 0) return FALSE;
    const int close = output.Find(L'}', open);
    if (close < 0) return FALSE;
    const CString found = output.Mid(open, close - open + 1);
    if (!IsBootEntryId(found)) return FALSE;
    id = found;
    return TRUE;
}

}  // namespace velmarch
