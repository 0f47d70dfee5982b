/*
 * Scans a command line in one pass with a small state machine and keeps the switches it finds in a
 * map whose order ignores case. Parse only notes where a name and value start and end, and hands
 * each finished pair to SetSwitch, which the direct setters share. Parsing does not empty the map
 * first, so a second text adds to the first or overrides it.
 */
#include "cmd_switches.h"

namespace {

// For "-size:10 /v" the scan goes from kBetween through the name to the colon, stores size = "10"
// at the blank, then stores v = "1" at the NUL.
enum ScanState {
    kBetween,     // between switches
    kNameStart,   // after '-' or '/'
    kInName,
    kAfterColon,
    kInValue,
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

// Works on upper-cased copies, so the map treats "Log" and "LOG" as one key while the stored
// spelling stays as given.
bool CCommandSwitches::NoCaseLess::operator()(const CStringW& a, const CStringW& b) const {
    CStringW upperA(a), upperB(b);
    upperA.MakeUpper();
    upperB.MakeUpper();
    return upperA < upperB;
}

// The NUL ends the scan in every state, so a line that ends in "-", "/" or
// -x:" never reads past its end. Quotes around a value hold until the closing
// quote, so a quoted value may contain blanks.
BOOL CCommandSwitches::Parse(const wchar_t* commandLine) {
    if (!commandLine) return FALSE;
    m_commandLine = commandLine;
    const wchar_t* text = commandLine;
    const int length = m_commandLine.GetLength();

    ScanState state = kBetween;
    bool inQuotes = false;
    int nameStart = 0, nameEnd = 0, valueStart = 0;
    for (int i = 0; i <= length; ++i) {
        const wchar_t c = text[i];  // text[length] is the NUL
        switch (state) {
        case kBetween:
            // A quoted stretch between switches, such as a program path with a '-' in it, is
            // passed over whole so that its characters start no switch.
            if (inQuotes) {
                if (c == L'"') inQuotes = false;
            } else if (c == L'-' || c == L'/') {
                state = kNameStart;
            } else if (c == L'"') {
                inQuotes = true;
            }
            break;
        case kNameStart:
            if (c == 0) return TRUE;
            nameStart = i;
            state = kInName;
            break;
        case kInName:
            if (IsBlank(c) || c == 0) {
                SetSwitch(CStringW(text + nameStart, i - nameStart), L"1");
                state = kBetween;
            } else if (c == L':') {
                nameEnd = i;
                state = kAfterColon;
            }
            break;
        case kAfterColon:
            if (c == L'"') {
                inQuotes = true;
                valueStart = i + 1;
                state = kInValue;
            } else if (IsBlank(c) || c == 0) {
                // A colon with nothing after it stores an empty value, which differs from the "1"
                // of a bare switch.
                SetSwitch(CStringW(text + nameStart, nameEnd - nameStart), L"");
                state = kBetween;
            } else {
                valueStart = i;
                state = kInValue;
            }
            break;
        case kInValue:
            // The same test ends both kinds of value: a quoted one at its quote, an unquoted one
            // at a blank, either one at the NUL. The closing quote is left out of the value.
            if (c == 0 || (inQuotes ? c == L'"' : IsBlank(c))) {
                SetSwitch(CStringW(text + nameStart, nameEnd - nameStart),
                          CStringW(text + valueStart, i - valueStart));
                inQuotes = false;
                state = kBetween;
            }
            break;
        }
    }
    return TRUE;
}

BOOL CCommandSwitches::HasSwitch(const wchar_t* name) const {
    return name && m_switches.find(CStringW(name)) != m_switches.end();
}

BOOL CCommandSwitches::GetSwitchValue(const wchar_t* name, CStringW& value) const {
    if (!name) return FALSE;
    SwitchMap::const_iterator found = m_switches.find(CStringW(name));
    if (found == m_switches.end()) return FALSE;
    value = found->second;
    return TRUE;
}

BOOL CCommandSwitches::SetSwitch(const wchar_t* name, const wchar_t* value) {
    // Replacing keeps the first spelling of the name, as a hash map's
    // assignment does.
    m_switches[CStringW(name)] = value;
    return TRUE;
}

BOOL CCommandSwitches::SetSwitchInt(const wchar_t* name, int value) {
    CStringW text;
    text.Format(L"%d", value);
    return SetSwitch(name, text);
}
