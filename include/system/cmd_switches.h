// Named switches of a command line: "-name", "/name", "-name:value" and
// "-name:"quoted value"". Names are compared without regard to case; a later
// switch of the same name replaces the earlier value.
#pragma once

#include <windows.h>

#include <map>

#include "cstring.h"

class CCommandSwitches {
public:
    CCommandSwitches() {}
    explicit CCommandSwitches(const wchar_t* commandLine) { Parse(commandLine); }

    // Adds the switches of the text to the map; FALSE only for a null text.
    BOOL Parse(const wchar_t* commandLine);
    BOOL HasSwitch(const wchar_t* name) const;
    // The value of a switch ("1" for a bare switch); FALSE when not given.
    BOOL GetSwitchValue(const wchar_t* name, CStringW& value) const;
    BOOL SetSwitch(const wchar_t* name, const wchar_t* value);
    BOOL SetSwitchInt(const wchar_t* name, int value);
    int GetCount() const { return static_cast<int>(m_switches.size()); }

private:
    struct NoCaseLess {
        bool operator()(const CStringW& a, const CStringW& b) const;
    };
    typedef std::map<CStringW, CStringW, NoCaseLess> SwitchMap;

    CStringW m_commandLine;
    SwitchMap m_switches;
};
