// The reader: each value type parses itself from a cursor over the text.
#include "vx_json.h"

#include <cwchar>
#include <string>

namespace VxJson {

namespace {

bool IsBlank(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == L' '; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The length test comes first so that the comparison stays inside the text. On a mismatch the
// cursor has not moved, so another word can be tried. Only the word itself is checked: in [nullx]
// the x is left for TakeSeparator, which refuses it.
bool MatchWord(ParseCursor& cursor, const wchar_t* word) {
    const int length = static_cast<int>(wcslen(word));
    if (cursor.remaining < length || wcsncmp(cursor.text + cursor.position, word, length) != 0) return false;
    cursor.Advance(length);
    return true;
}

// Counts one level of nesting for as long as a container parses.
class NestingGuard {
public:
    explicit NestingGuard(ParseCursor& cursor) : m_cursor(cursor) { ++m_cursor.depth; }
    // Each return from a container's Parse must lower depth again, or containers side by side
    // would add up as if nested.
    ~NestingGuard() { --m_cursor.depth; }

private:
    ParseCursor& m_cursor;
};

enum OpenResult { kOpenFailed, kOpenEmpty, kOpenWithItems };

// Takes a container's opening character (failing with startError) and, at
// once, its closing one for an empty container.
OpenResult OpenContainer(ParseCursor& cursor, wchar_t opening, wchar_t closing, ErrorCode startError) {
    if (!cursor.TakeExpected(opening)) {
        cursor.SetError(startError);
        return kOpenFailed;
    }
    // The guard has already counted this container, so the 512th level passes and the 513th fails.
    // The bracket is consumed by now, hence position - 1 to point at it.
    if (cursor.depth > kMaxDepth) {
        cursor.SetError(kErrorTooDeep, cursor.position - 1);
        return kOpenFailed;
    }
    return cursor.TakeExpected(closing) ? kOpenEmpty : kOpenWithItems;
}

// The value that the next character announces, with parent as its parent;
// null when no value can start there.
Value* NewValueFor(ParseCursor& cursor, Value* parent) {
    cursor.SkipBlanks();
    if (cursor.AtEnd()) return nullptr;
    // One character settles the type; the value's own Parse checks the rest. For tru a ValueBool
    // is made here and fails there.
    const wchar_t c = cursor.Peek();
    if (c == L'"') return new ValueString(parent);
    if (c == L'-' || IsDigit(c)) return new ValueLong(parent);
    if (c == L'[') return new ValueArray(parent);
    if (c == L't' || c == L'f') return new ValueBool(parent);
    if (c == L'n') return new ValueNull(parent);
    if (c == L'{') return new ValueObject(parent);
    return nullptr;
}

// Parses one member or element value; null (with the cursor's error set)
// when it is missing or fails.
Value* ParseChild(ParseCursor& cursor, Value* parent) {
    Value* value = NewValueFor(cursor, parent);
    if (value && value->Parse(cursor)) return value;
    // A value that failed is not yet stored in parent, so it must be released here.
    delete value;
    // The innermost failure keeps its code and place. Failures that record none, such as tru or a
    // minus before a letter, become kErrorValue at the point reached.
    if (!cursor.error.IsSet()) cursor.SetError(kErrorValue);
    return nullptr;
}

// After a member or element: ',' continues (true), the closing character
// ends the container (done), anything else fails with code 7.
bool TakeSeparator(ParseCursor& cursor, wchar_t closing, bool& done) {
    cursor.SkipBlanks();
    if (!cursor.AtEnd()) {
        const wchar_t c = cursor.Peek();
        // A comma promises another item: [1,] goes on to ParseChild, which finds no value at the
        // bracket and fails with kErrorValue.
        if (c == closing || c == L',') {
            cursor.Advance();
            done = c == closing;
            return true;
        }
    }
    cursor.SetError(kErrorSeparator);
    return false;
}

}  // namespace

ParseCursor::ParseCursor(const wchar_t* source, int length)
    : text(source), position(0), remaining(length), depth(0) {}

void ParseCursor::SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) Advance();
}

bool ParseCursor::TakeExpected(wchar_t ch) {
    SkipBlanks();
    if (AtEnd() || Peek() != ch) return false;
    Advance();
    return true;
}

void ParseCursor::SetError(ErrorCode code, int offset) {
    int line = 1, column = 1;
    for (int i = 0; i < offset; ++i) {
        if (text[i] == L'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    error.code = code;
    error.line = line;
    error.column = column;
}

BOOL ValueNull::Parse(ParseCursor& cursor) { return MatchWord(cursor, L"null"); }

BOOL ValueBool::Parse(ParseCursor& cursor) {
    if (MatchWord(cursor, L"true")) {
        m_flag = 1;
        return TRUE;
    }
    if (MatchWord(cursor, L"false")) {
        m_flag = 0;
        return TRUE;
    }
    return FALSE;
}

BOOL ValueLong::Parse(ParseCursor& cursor) {
    const int start = cursor.position;
    bool negative = false;
    if (!cursor.AtEnd() && cursor.Peek() == L'-') {
        cursor.Advance();
        if (cursor.AtEnd()) {
            cursor.SetError(kErrorMinusAtEnd);
            return FALSE;
        }
        negative = true;
    }
    // A number that does not fit is refused, never wrapped round: a reply's
    // {"code":4294967296} must not read as the 0 of an acceptance. The
    // magnitude of the most negative int is one more than the largest.
    const unsigned long long limit = negative ? 2147483648ull : 2147483647ull;
    unsigned long long magnitude = 0;
    bool beyond = false;
    int digits = 0;
    while (!cursor.AtEnd() && IsDigit(cursor.Peek())) {
        // Once beyond is set, the remaining digits are only skipped, so magnitude cannot overflow
        // its 64 bits however long the number is.
        if (!beyond) {
            magnitude = magnitude * 10u + static_cast<unsigned int>(cursor.Peek() - L'0');
            beyond = magnitude > limit;
        }
        cursor.Advance();
        ++digits;
    }
    if (digits == 0) return FALSE;
    if (beyond) {
        cursor.SetError(kErrorNumberRange, start);
        return FALSE;
    }
    // Negated in 64 bits, because 2147483648 does not fit an int while -2147483648 does.
    const long long value = static_cast<long long>(magnitude);
    m_number = static_cast<int>(negative ? -value : value);
    return TRUE;
}

BOOL ValueString::Parse(ParseCursor& cursor) {
    if (!cursor.TakeExpected(L'"')) {
        cursor.SetError(kErrorStringStart);
        return FALSE;
    }
    std::wstring text;
    for (;;) {
        if (cursor.AtEnd()) {
            cursor.SetError(kErrorStringEnd);
            return FALSE;
        }
        const wchar_t c = cursor.Peek();
        cursor.Advance();
        if (c == L'"') break;
        if (c != L'\\') {
            text += c;
            continue;
        }
        if (cursor.AtEnd()) {
            cursor.SetError(kErrorStringEnd);
            return FALSE;
        }
        const int escapeAt = cursor.position;
        const wchar_t e = cursor.Peek();
        cursor.Advance();
        switch (e) {
        case L'"': text += L'"'; break;
        case L'/': text += L'/'; break;
        case L'\\': text += L'\\'; break;
        case L'b': text += L'\b'; break;
        case L'f': text += L'\f'; break;
        case L'n': text += L'\n'; break;
        case L'r': text += L'\r'; break;
        case L't': text += L'\t'; break;
        case L'u': {
            unsigned int unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = cursor.AtEnd() ? -1 : HexValue(cursor.Peek());
                if (digit < 0) {
                    cursor.SetError(kErrorEscape, escapeAt);
                    return FALSE;
                }
                unit = unit * 16 + digit;
                cursor.Advance();
            }
            // A null character would cut the text short for callers that read it through GetString
            // as a null-terminated string.
            if (unit == 0) {
                cursor.SetError(kErrorEscape, escapeAt);
                return FALSE;
            }
            text += static_cast<wchar_t>(unit);
            break;
        }
        default:
            cursor.SetError(kErrorEscape, escapeAt);
            return FALSE;
        }
    }
    // Reached only after the closing quote, so a string that fails to parse leaves m_text as it
    // was.
    m_text = CStringW(text);
    return TRUE;
}

BOOL ValueArray::Parse(ParseCursor& cursor) {
    NestingGuard nesting(cursor);
    const OpenResult open = OpenContainer(cursor, L'[', L']', kErrorArrayStart);
    if (open != kOpenWithItems) return open == kOpenEmpty;
    for (bool done = false; !done;) {
        Value* element = ParseChild(cursor, this);
        if (!element) return FALSE;
        // The array owns the element from here, so a later failure needs no cleanup: deleting the
        // array deletes its elements.
        Append(element);
        if (!TakeSeparator(cursor, L']', done)) return FALSE;
    }
    return TRUE;
}

BOOL ValueObject::Parse(ParseCursor& cursor) {
    NestingGuard nesting(cursor);
    const OpenResult open = OpenContainer(cursor, L'{', L'}', kErrorObjectStart);
    if (open != kOpenWithItems) return open == kOpenEmpty;
    for (bool done = false; !done;) {
        // Names follow the same rules as string values, escapes included. No parent is needed,
        // since only the text is kept.
        ValueString name(nullptr);
        if (!name.Parse(cursor)) return FALSE;
        if (!cursor.TakeExpected(L':')) {
            cursor.SetError(kErrorColon);
            return FALSE;
        }
        Value* value = ParseChild(cursor, this);
        if (!value) return FALSE;
        // A repeated name replaces the earlier value: {"a":1,"a":2} ends with 2.
        Store(name.Get(), value);
        if (!TakeSeparator(cursor, L'}', done)) return FALSE;
    }
    return TRUE;
}

BOOL Document::Parse(const wchar_t* text) {
    ReleaseRoot();
    m_text = text;
    m_error.Clear();
    typedef Value* (*Factory)();
    static const Factory attempts[] = {
        []() -> Value* { return new ValueBool(nullptr); },
        []() -> Value* { return new ValueLong(nullptr); },
        []() -> Value* { return new ValueString(nullptr); },
        []() -> Value* { return new ValueArray(nullptr); },
        []() -> Value* { return new ValueObject(nullptr); },
    };
    for (Factory make : attempts) {
        // Each attempt needs a fresh cursor, since a failed one may have moved. The object comes
        // last, so when all fail its error is the one left: {"a" 1} gives kErrorColon at column 6.
        // A root of null is not among the attempts.
        ParseCursor cursor(m_text.GetString(), m_text.GetLength());
        Value* root = make();
        if (root->Parse(cursor)) {
            m_value = root;
            m_error.Clear();
            return TRUE;
        }
        delete root;
        m_error = cursor.error;
    }
    return FALSE;
}

}  // namespace VxJson
