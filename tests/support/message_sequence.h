// Message-order checks in the manner of Wine's user32 conformance tests: a
// window under test writes what it receives into a log, one short line per
// event ("WM_CREATE", "notify 7 item 12"), and a test compares the log with
// the table of what must arrive, in order. A mismatch prints both columns.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testbed {

// The names of the messages these tests look at; any other prints in hex.
inline std::string MessageName(UINT message) {
    // Pairs a message number with the text that a log line carries for it.
    struct Name {
        UINT message;
        const char* name;
    };
    // Static, so the table is set up once and later calls just search it. The search runs from the
    // top and the first match wins.
    static const Name names[] = {
        {WM_CREATE, "WM_CREATE"},           {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},               {WM_SIZE, "WM_SIZE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},       {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},             {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SETCURSOR, "WM_SETCURSOR"},     {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NOTIFY, "WM_NOTIFY"},           {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},     {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},     {WM_COMMAND, "WM_COMMAND"},
        {WM_INITDIALOG, "WM_INITDIALOG"},   {WM_TIMER, "WM_TIMER"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},     {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},     {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},   {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},         {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_PRINT, "WM_PRINT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},   {0x037F, "WM_FORWARDMSG"},
    };
    for (const Name& name : names)
        if (name.message == message) return name.name;
    // The number is padded to four capital hex digits: WM_USER + 1 prints as 0x0401. The widest
    // value, 0xFFFFFFFF, takes ten characters and a terminator, so 16 bytes are enough.
    char text[16];
    snprintf(text, sizeof(text), "0x%04X", message);
    return text;
}

// Holds events in order of arrival. Messages and free-text lines go into the same list, so their
// order relative to each other is kept. There is no lock: events must come from one thread at a
// time.
class MessageLog {
public:
    void Add(const std::string& event) { m_events.push_back(event); }
    void AddMessage(UINT message) { m_events.push_back(MessageName(message)); }
    void Clear() { m_events.clear(); }
    // Hands out the live list, not a copy: a later Add or Clear changes what the caller sees.
    const std::vector<std::string>& Events() const { return m_events; }

private:
    std::vector<std::string> m_events;
};

// Passes when both lists have the same length and the same text at each place, so one extra event
// at the end is a mismatch too.
inline ::testing::AssertionResult SameSequence(const std::vector<std::string>& recorded,
                                               const std::vector<std::string>& expected) {
    if (recorded == expected) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "\n  #   expected                          received\n";
    // The longer list sets the number of rows, and "-" fills the gap in the shorter one. With
    // three events expected and two received, the row numbered 2 shows the third name, "-" and the
    // arrow.
    const size_t rows = recorded.size() > expected.size() ? recorded.size() : expected.size();
    for (size_t i = 0; i < rows; ++i) {
        const std::string want = i < expected.size() ? expected[i] : "-";
        const std::string got = i < recorded.size() ? recorded[i] : "-";
        char row[160];
        // The expected text is padded to 33 columns but not cut there. The buffer limits the whole
        // row to 159 characters.
        snprintf(row, sizeof(row), "  %-3u %-33s %s%s\n", static_cast<unsigned>(i), want.c_str(), got.c_str(),
                 want == got ? "" : "   <--");
        failure << row;
    }
    return failure;
}

// Lets a test write the expected events as a braced list of literals. They are copied into strings
// for the comparison above, so no entry may be null.
inline ::testing::AssertionResult SameSequence(const std::vector<std::string>& recorded,
                                               std::initializer_list<const char*> expected) {
    return SameSequence(recorded, std::vector<std::string>(expected.begin(), expected.end()));
}

}  // namespace testbed
