// Values, their ownership and the handle operations that build a tree.
#include "vx_json.h"

namespace VxJson {

// m_value points at the value itself, so a value is also a handle to itself and answers GetLong
// and GetString directly.
Value::Value(ValueType type, Value* parent) : Handle(parent, this), m_type(type), m_index(0) {}

BOOL Value::Parse(ParseCursor&) { return FALSE; }

BOOL Value::Write(CStringW&, BOOL, int, int) const { return FALSE; }

// Needs a parent, since a root has no slot to put replacement in. The slot is overwritten without
// a delete, and the old value goes last because its name or index finds that slot. Other handles
// to the old value are dead afterwards.
void Value::ReplaceInParent(Value* replacement) {
    Value* parent = m_parent;
    replacement->m_parent = parent;
    if (parent->GetType() == kTypeObject) {
        replacement->m_memberName = m_memberName;
        static_cast<ValueObject*>(parent)->m_members[m_memberName] = replacement;
    } else if (parent->GetType() == kTypeArray) {
        replacement->m_index = m_index;
        static_cast<ValueArray*>(parent)->m_elements[m_index] = replacement;
    }
    delete this;
}

ValueArray::~ValueArray() {
    for (size_t i = 0; i < m_elements.size(); ++i) delete m_elements[i];
}

void ValueArray::Append(Value* element) {
    element->m_parent = this;
    element->m_index = m_elements.size();
    m_elements.push_back(element);
}

ValueObject::~ValueObject() {
    for (MemberMap::iterator it = m_members.begin(); it != m_members.end(); ++it) delete it->second;
}

Value* ValueObject::Find(const wchar_t* name) const {
    MemberMap::const_iterator found = m_members.find(CStringW(name));
    return found == m_members.end() ? nullptr : found->second;
}

void ValueObject::Store(const CStringW& name, Value* value) {
    value->m_parent = this;
    value->m_memberName = name;
    Value*& slot = m_members[name];
    // For a new name operator[] has just made a null slot. The second test keeps a value stored
    // again under its own name from being deleted.
    if (slot && slot != value) delete slot;
    slot = value;
}

const Handle& Handle::Empty() {
    static const Handle empty;
    return empty;
}

Handle Handle::Child(const wchar_t* name) {
    if (!m_value) return Empty();
    // A handle to the 5 in {"a":5}, asked for b, turns the tree into {"a":{"b":null}}; the number
    // is gone. The handle must then follow the replacement, as the old value is deleted.
    if (m_value->GetType() != kTypeObject) {
        Value* parent = m_value->GetParentValue();
        if (!parent) return Empty();
        ValueObject* replacement = new ValueObject(parent);
        m_value->ReplaceInParent(replacement);
        m_value = replacement;
        m_parent = parent;
    }
    ValueObject* object = static_cast<ValueObject*>(m_value);
    const CStringW key(name);
    Value* member = object->Find(key);
    if (!member) {
        member = new ValueNull(object);
        object->Store(key, member);
    }
    return Handle(object, member);
}

Handle Handle::RootChild(const wchar_t* name) {
    // A Document releases this root itself; a plain Handle never does, so its user must take the
    // root over with Detach.
    if (!m_value) m_value = new ValueObject(nullptr);
    return Child(name);
}

Handle& Handle::SetString(const wchar_t* text) {
    if (!m_value) return *this;
    Value* parent = m_value->GetParentValue();
    if (!parent) return *this;
    if (m_value->GetType() != kTypeString) {
        ValueString* replacement = new ValueString(parent);
        m_value->ReplaceInParent(replacement);
        m_value = replacement;
        m_parent = parent;
    }
    static_cast<ValueString*>(m_value)->Set(text);
    return *this;
}

int Handle::GetLong() const {
    return m_value && m_value->GetType() == kTypeLong ? static_cast<ValueLong*>(m_value)->Get() : 0;
}

const wchar_t* Handle::GetString() const {
    // Null means that there is no string here, which keeps that case apart from an empty string.
    return m_value && m_value->GetType() == kTypeString ? static_cast<ValueString*>(m_value)->Get().GetString()
                                                         : nullptr;
}

Value* Handle::Detach() {
    Value* value = m_value;
    m_value = nullptr;
    return value;
}

Document::~Document() { ReleaseRoot(); }

void Document::ReleaseRoot() {
    delete m_value;
    m_value = nullptr;
}

CStringW Document::ToString(BOOL pretty, int step) const {
    CStringW out;
    // A failed write may have left part of the text in out, so a new empty string is returned
    // instead.
    if (!m_value || !m_value->Write(out, pretty, 0, step)) return CStringW();
    return out;
}

}  // namespace VxJson
