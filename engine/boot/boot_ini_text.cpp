/*
 * Rewrites boot.ini text so that one entry is present and is the default. AddBootIniEntry splits
 * the text into lines that keep their own line ends, then makes one pass that replaces the lines
 * it finds and remembers where each section ends. Lines not found are inserted afterwards, and
 * sections not found are added while the result is joined. Untouched lines are joined back byte
 * for byte, because text and line end are stored apart and nothing is trimmed in place.
 */
#include "boot/boot_ini_text.h"

#include <vector>

namespace velmarch {

namespace {

struct Line {
    CStringA text;  // without its line end
    CStringA end;   // "\r\n", "\n" or empty for a last line without one
};

std::vector<Line> SplitLines(const CStringA& text) {
    std::vector<Line> lines;
    int start = 0;
    const int length = text.GetLength();
    while (start < length) {
        int newline = text.Find('\n', start);
        Line line;
        if (newline < 0) {
            line.text = text.Mid(start);
            start = length;
        } else {
            int cut = newline;
            // The test against start keeps an empty line from looking at the character before it.
            // For "ab\r\ncd" the newline is at 3 and cut becomes 2, giving the text "ab", the end
            // "\r\n" and the next start 4.
            if (cut > start && text[cut - 1] == '\r') --cut;
            line.text = text.Mid(start, cut - start);
            line.end = text.Mid(cut, newline + 1 - cut);
            start = newline + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// The lower-cased section name of a "[name]" line; FALSE for other lines.
BOOL SectionName(const CStringA& line, CStringA& name) {
    CStringA trimmed(line);
    trimmed.Trim();
    if (trimmed.GetLength() < 2 || trimmed[0] != '[') return FALSE;
    const int close = trimmed.Find(']');
    if (close < 0) return FALSE;
    name = trimmed.Mid(1, close - 1);
    name.Trim();
    name.MakeLower();
    return TRUE;
}

// The key of a "key=value" line, trimmed; FALSE for comments and other lines.
BOOL KeyName(const CStringA& line, CStringA& key) {
    CStringA trimmed(line);
    trimmed.TrimLeft();
    if (trimmed.IsEmpty() || trimmed[0] == ';' || trimmed[0] == '#') return FALSE;
    const int equals = trimmed.Find('=');
    // An '=' in first place means an empty key, so 0 is refused along with -1.
    if (equals <= 0) return FALSE;
    key = trimmed.Left(equals);
    key.Trim();
    return TRUE;
}

struct Section {
    CStringA name;
    size_t first;  // index of the header line
    size_t last;   // index of the last non-blank line of the section
};

}  // namespace

CStringA AddBootIniEntry(const CStringA& text, const char* entryPath, const char* title, int timeout) {
    std::vector<Line> lines = SplitLines(text);
    CStringA newline("\r\n");
    // New lines take the first line end found in the text, so a file with "\n" ends gets "\n";
    // "\r\n" serves only when no line has an end.
    for (const Line& line : lines) {
        if (!line.end.IsEmpty()) {
            newline = line.end;
            break;
        }
    }

    CStringA entryLine, defaultLine, timeoutLine;
    entryLine.Format("%s=\"%s\"", entryPath, title);
    defaultLine.Format("default=%s", entryPath);
    timeoutLine.Format("timeout=%d", timeout);

    bool inLoader = false, inSystems = false, haveLoader = false, haveSystems = false;
    bool setDefault = false, setTimeout = false, setEntry = false;
    size_t loaderLast = 0, systemsLast = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        CStringA name, key;
        if (SectionName(lines[i].text, name)) {
            inLoader = name == "boot loader";
            inSystems = name == "operating systems";
            // Only the first section of a name is edited.
            if (inLoader && haveLoader) inLoader = false;
            if (inSystems && haveSystems) inSystems = false;
            if (inLoader) {
                haveLoader = true;
                // The header counts as the section's last line until a non-blank one follows, so
                // an empty section gets its new lines right below its header.
                loaderLast = i;
            }
            if (inSystems) {
                haveSystems = true;
                systemsLast = i;
            }
            continue;
        }
        // Comments count here as well, so new lines land after a trailing comment but before the
        // blank lines that part two sections.
        CStringA trimmed(lines[i].text);
        trimmed.Trim();
        if (!trimmed.IsEmpty()) {
            if (inLoader) loaderLast = i;
            if (inSystems) systemsLast = i;
        }
        if (!KeyName(lines[i].text, key)) continue;
        // The set flags let only the first line of a key be replaced; a repeated one in the same
        // section stays as it is.
        if (inLoader && key.CompareNoCase("default") == 0 && !setDefault) {
            lines[i].text = defaultLine;
            setDefault = true;
        } else if (inLoader && key.CompareNoCase("timeout") == 0 && !setTimeout) {
            lines[i].text = timeoutLine;
            setTimeout = true;
        } else if (inSystems && key.CompareNoCase(entryPath) == 0 && !setEntry) {
            // The whole line is replaced, so whatever followed the old title on it goes too.
            lines[i].text = entryLine;
            setEntry = true;
        }
    }

    // Lines still missing go after the last non-blank line of their section;
    // insert from the back so the earlier index stays valid.
    struct Insertion {
        size_t after;
        std::vector<CStringA> texts;
    };
    std::vector<Insertion> insertions;
    Insertion loader, systems;
    if (haveLoader) {
        loader.after = loaderLast;
        if (!setTimeout) loader.texts.push_back(timeoutLine);
        if (!setDefault) loader.texts.push_back(defaultLine);
    }
    if (haveSystems) {
        systems.after = systemsLast;
        if (!setEntry) systems.texts.push_back(entryLine);
    }
    if (haveLoader && haveSystems && loader.after > systems.after) {
        insertions.push_back(systems);
        insertions.push_back(loader);
    } else {
        insertions.push_back(loader);
        insertions.push_back(systems);
    }
    for (std::vector<Insertion>::reverse_iterator it = insertions.rbegin(); it != insertions.rend(); ++it) {
        // This check must come before any use of the position: a missing section has no texts, and
        // its position was never set.
        if (it->texts.empty()) continue;
        // The line the new ones follow needs a line end of its own.
        if (lines[it->after].end.IsEmpty()) lines[it->after].end = newline;
        std::vector<Line> added;
        for (const CStringA& t : it->texts) added.push_back(Line{t, newline});
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(it->after + 1), added.begin(), added.end());
    }

    CStringA result;
    // For an empty text, path P, title T and timeout 5 the result is [boot loader], timeout=5,
    // default=P, [operating systems] and P="T", each on its own line.
    if (!haveLoader) {
        result += "[boot loader]" + newline;
        result += timeoutLine + newline;
        result += defaultLine + newline;
    }
    for (const Line& line : lines) result += line.text + line.end;
    if (!haveSystems) {
        // A last line without a line end would otherwise run together with the section header.
        if (!result.IsEmpty() && result.Right(1) != "\n") result += newline;
        result += "[operating systems]" + newline;
        result += entryLine + newline;
    }
    return result;
}

}  // namespace velmarch
