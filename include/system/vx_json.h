// The program's JSON document: a tree of values in 16-bit text (null, bool,
// 32-bit integers, strings, arrays, objects; no fractions or exponents),
// parsed with an error code, line and column, built through handles and
// written compactly or indented.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "cstring.h"

namespace VxJson {

enum ValueType {
    kTypeNull = 1,
    kTypeObject = 2,
    kTypeBool = 3,
    kTypeString = 4,
    kTypeLong = 5,
    kTypeArray = 7,
};

enum ErrorCode {
    kErrorNone = 0,
    kErrorObjectStart = 1,     // an object does not begin with '{'
    kErrorStringStart = 3,     // a string does not begin with '"'
    kErrorStringEnd = 4,       // the text ends inside a string
    kErrorMinusAtEnd = 5,      // a '-' is the last character of the text
    kErrorColon = 6,           // a member name is not followed by ':'
    kErrorSeparator = 7,       // neither ',' nor the closing bracket
    kErrorEscape = 8,          // a bad escape after a backslash
    kErrorValue = 9,           // a value is missing or failed without a code
    kErrorArrayStart = 10,     // an array does not begin with '['
    kErrorTooDeep = 11,        // arrays and objects nested deeper than kMaxDepth
    kErrorNumberRange = 12,    // an integer beyond the 32 bits of a number value
};

// Arrays and objects parse recursively; outside text may not nest deeper
// than this, so a hostile reply cannot exhaust the stack.
enum { kMaxDepth = 512 };

class Error {
public:
    Error() { Clear(); }
    virtual ~Error() {}
    void Clear() { code = kErrorNone; line = -1; column = -1; }
    bool IsSet() const { return column != -1; }

    ErrorCode code;
    int line;    // from 1
    int column;  // from 1
};

// Where a parse stands in the text.
class ParseCursor {
public:
    ParseCursor(const wchar_t* text, int length);

    bool AtEnd() const { return remaining <= 0; }
    wchar_t Peek() const { return text[position]; }
    void Advance(int count = 1) { position += count; remaining -= count; }
    void SkipBlanks();
    // Skips blanks, then consumes ch when it is next.
    bool TakeExpected(wchar_t ch);
    // Records code at offset (converted to line and column).
    void SetError(ErrorCode code, int offset);
    void SetError(ErrorCode code) { SetError(code, position); }

    const wchar_t* text;
    int position;
    int remaining;
    Error error;
    int depth;
};

class Value;

// A reference to a value and its parent; owns nothing and is copied freely.
class Handle {
public:
    Handle() : m_parent(nullptr), m_value(nullptr) {}
    Handle(Value* parent, Value* value) : m_parent(parent), m_value(value) {}
    virtual ~Handle() {}

    // The one handle that refers to nothing.
    static const Handle& Empty();

    // The member of that name, added as null when missing. A value that is
    // not an object is first replaced in its parent by an empty object; a
    // value without a parent (a root) answers the empty handle instead.
    Handle Child(const wchar_t* name);
    // Like Child, but a handle without value first gets a new empty object.
    Handle RootChild(const wchar_t* name);
    // Replaces the value in its parent by a string (a string stays) holding
    // text; nothing changes without a parent or value.
    Handle& SetString(const wchar_t* text);
    int GetLong() const;
    const wchar_t* GetString() const;
    // Forgets the value without releasing it: the caller now owns it.
    Value* Detach();

    Value* GetValue() const { return m_value; }
    bool IsEmpty() const { return m_value == nullptr; }

protected:
    Value* m_parent;
    Value* m_value;
};

class Value : public Handle {
public:
    virtual ~Value() {}
    virtual BOOL Parse(ParseCursor& cursor);
    virtual BOOL Write(CStringW& out, BOOL pretty, int indent, int step) const;

    ValueType GetType() const { return m_type; }
    Value* GetParentValue() const { return m_parent; }

protected:
    Value(ValueType type, Value* parent);

private:
    friend class ValueObject;
    friend class ValueArray;
    friend class Handle;

    // Puts replacement in this value's place in its parent and releases this.
    void ReplaceInParent(Value* replacement);

    ValueType m_type;
    CStringW m_memberName;  // place in an object parent
    size_t m_index;         // place in an array parent
};

class ValueNull : public Value {
public:
    explicit ValueNull(Value* parent) : Value(kTypeNull, parent) {}
    ~ValueNull() override {}
    BOOL Parse(ParseCursor& cursor) override;
    BOOL Write(CStringW& out, BOOL pretty, int indent, int step) const override;
};

class ValueBool : public Value {
public:
    explicit ValueBool(Value* parent) : Value(kTypeBool, parent), m_flag(0) {}
    ~ValueBool() override {}
    BOOL Parse(ParseCursor& cursor) override;
    BOOL Write(CStringW& out, BOOL pretty, int indent, int step) const override;
    BOOL Get() const { return m_flag; }

private:
    BOOL m_flag;  // 0 or 1
};

class ValueString : public Value {
public:
    explicit ValueString(Value* parent) : Value(kTypeString, parent) {}
    ~ValueString() override {}
    BOOL Parse(ParseCursor& cursor) override;
    BOOL Write(CStringW& out, BOOL pretty, int indent, int step) const override;
    const CStringW& Get() const { return m_text; }
    void Set(const wchar_t* text) { m_text = text; }

private:
    CStringW m_text;
};

class ValueLong : public Value {
public:
    explicit ValueLong(Value* parent) : Value(kTypeLong, parent), m_number(0) {}
    ~ValueLong() override {}
    BOOL Parse(ParseCursor& cursor) override;
    BOOL Write(CStringW& out, BOOL pretty, int indent, int step) const override;
    int Get() const { return m_number; }

private:
    int m_number;
};

class ValueArray : public Value {
public:
    explicit ValueArray(Value* parent) : Value(kTypeArray, parent) {}
    ~ValueArray() override;
    BOOL Parse(ParseCursor& cursor) override;
    BOOL Write(CStringW& out, BOOL pretty, int indent, int step) const override;

    size_t GetCount() const { return m_elements.size(); }
    Value* GetAt(size_t index) const { return index < m_elements.size() ? m_elements[index] : nullptr; }
    // Takes ownership.
    void Append(Value* element);

private:
    friend class Value;
    std::vector<Value*> m_elements;
};

class ValueObject : public Value {
public:
    typedef std::map<CStringW, Value*> MemberMap;  // ordinal order of the names

    explicit ValueObject(Value* parent) : Value(kTypeObject, parent) {}
    ~ValueObject() override;
    BOOL Parse(ParseCursor& cursor) override;
    BOOL Write(CStringW& out, BOOL pretty, int indent, int step) const override;

    const MemberMap& GetMembers() const { return m_members; }
    Value* Find(const wchar_t* name) const;
    // Takes ownership; an earlier member of that name is released.
    void Store(const CStringW& name, Value* value);

private:
    friend class Value;
    MemberMap m_members;
};

// A handle without parent whose value is the (owned) root.
class Document : public Handle {
public:
    Document() {}
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // TRUE with the parsed root; FALSE leaves no root and sets the error.
    // Text after the root value is not examined.
    BOOL Parse(const wchar_t* text);
    // The root written from indent 0; empty when there is none.
    CStringW ToString(BOOL pretty, int step) const;
    const Error& GetError() const { return m_error; }
    Value* GetRoot() const { return m_value; }

private:
    void ReleaseRoot();

    CStringW m_text;
    Error m_error;
};

}  // namespace VxJson
