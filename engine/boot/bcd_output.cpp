/*
 * Pulls entry identifiers and the boot menu's timeout out of text printed by the boot-store tool,
 * going by braces, underlines and number lines. Both identifier readers cut out one "{...}" piece
 * and pass it through IsBootEntryId, so a piece that fails that test never reaches the caller.
 * Each reader empties its output first and fills it only on success. The functions keep no state
 * between calls.
 */
#include "boot/bcd_output.h"

namespace velmarch {

BOOL IsBootEntryId(const CString& id) {
    const int length = id.GetLength();
    // At least one character must stand between the braces, so "{}" with its length of 2 is
    // refused.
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
    // With the text cut at its last '}', the last '{' left is the one that opens that pair: "{a} x
    // {b-1} T" searched for T gives "{b-1}".
    before = before.Left(close + 1);
    const int open = before.ReverseFind(L'{');
    if (open < 0) return kEarlierEntryUnreadable;
    const CString found = before.Mid(open);
    if (!IsBootEntryId(found)) return kEarlierEntryUnreadable;
    id = found;
    return kEarlierEntryFound;
}

namespace {

BOOL IsDecimal(const CString& text) {
    // Nine digits reach 999999999 at most, which still fits a 32-bit int.
    if (text.IsEmpty() || text.GetLength() > 9) return FALSE;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return FALSE;
    }
    return TRUE;
}

BOOL IsUnderline(const CString& line) {
    if (line.IsEmpty()) return FALSE;
    for (int i = 0; i < line.GetLength(); ++i) {
        if (line[i] != L'-') return FALSE;
    }
    return TRUE;
}

// "name value" with nothing else on the line: FALSE for any other line.
BOOL SplitNameAndValue(CString line, CString& name, CString& value) {
    line.Trim();
    int gap = 0;
    while (gap < line.GetLength() && line[gap] != L' ' && line[gap] != L'\t') ++gap;
    if (gap == 0 || gap == line.GetLength()) return FALSE;
    name = line.Left(gap);
    value = line.Mid(gap);
    value.Trim();
    return value.Find(L' ') < 0 && value.Find(L'\t') < 0;
}

}  // namespace

BOOL ReadBootMenuTimeout(const CString& listing, CString& seconds) {
    seconds.Empty();
    CString onlyNumber;
    int numbers = 0, underlines = 0;
    for (int start = 0; start < listing.GetLength();) {
        int end = listing.Find(L'\n', start);
        if (end < 0) end = listing.GetLength();
        CString line = listing.Mid(start, end - start);
        start = end + 1;
        line.TrimRight(L"\r");
        // The second underline starts the section after the boot manager's.
        if (IsUnderline(line) && ++underlines == 2) break;
        CString name, value;
        if (!SplitNameAndValue(line, name, value) || !IsDecimal(value)) continue;
        if (name.CompareNoCase(L"timeout") == 0) {
            seconds = value;
            return TRUE;
        }
        // Only a fallback: a "timeout" line further down the section still returns at once,
        // whatever was counted before it.
        onlyNumber = value;
        ++numbers;
    }
    // With two or more number lines nothing tells which one is the timeout, so the fallback needs
    // exactly one.
    if (numbers != 1) return FALSE;
    seconds = onlyNumber;
    return TRUE;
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
