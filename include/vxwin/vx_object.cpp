/*
 * Applies attributes without looking at the results, so unknown names are skipped; a null element
 * still gets OnAttributesLoaded and TRUE.
 */
#include "vx_object.h"

#include "tinyxml.h"

BOOL CVxObject::Load(const TiXmlElement* element) {
    if (element) {
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
            SetAttribute(CStringA(attribute->Name()), CStringA(attribute->Value()), TRUE);
        }
    }
    OnAttributesLoaded();
    return TRUE;
}

HRESULT CVxObject::SetAttribute(const CStringA&, const CStringA&, BOOL) { return E_FAIL; }
