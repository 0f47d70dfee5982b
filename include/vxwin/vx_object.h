// The base of everything the kit reads from XML (skins, styles, elements):
// each attribute of the element becomes one SetAttribute call, in document
// order, so a later attribute overrides an earlier one.
#pragma once

#include <windows.h>

#include <cstring>

#include "cstring.h"

class TiXmlElement;

class CVxObject {
public:
    virtual ~CVxObject() {}
    // TRUE for the class's own XML tag only (no walk up to the bases).
    virtual BOOL IsClass(const char* tag) const = 0;
    virtual const char* GetTagName() const = 0;
    virtual BOOL Load(const TiXmlElement* element);
    // Called once after Load has applied every attribute.
    virtual void OnAttributesLoaded() {}
    // E_FAIL for a name (or an enumerated value) the class does not know.
    // A class asks its base first and tries its own names only when the
    // base answers E_FAIL, so a base's names always win.
    virtual HRESULT SetAttribute(const CStringA& name, const CStringA& value, BOOL loading);
};

// The tag, the tag test and the factory of one concrete kit class.
#define VX_DECLARE_TAG(ClassName, tagText)                                                                    \
    static const char* StaticTagName() { return tagText; }                                                    \
    static ClassName* CreateIfTag(const char* tag) {                                                          \
        return (tag && strcmp(tag, tagText) == 0) ? new ClassName : NULL;                                    \
    }                                                                                                         \
    BOOL IsClass(const char* tag) const override { return tag && strcmp(tag, tagText) == 0; }                 \
    const char* GetTagName() const override { return tagText; }
