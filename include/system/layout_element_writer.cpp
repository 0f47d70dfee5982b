/*
 * Adds one layout element through a borrowed cursor and gives it its id and whichever optional
 * attributes the caller supplied.
 */
#include "layout_element_writer.h"

BOOL CLayoutElementWriter::AddElement(const char* tag, int id, const char* pos, const char* show,
                                      const char* skin, const char* className, const char* onlyDrawChild) {
    if (!m_cursor || !m_cursor->AddChild(tag, TRUE)) return FALSE;
    if (!m_cursor->PutAttributeInt("id", id)) return FALSE;
    const struct {
        const char* name;
        const char* value;
    } attributes[] = {
        {"show", show}, {"pos", pos}, {"skin", skin}, {"class", className}, {"onlydrawchild", onlyDrawChild},
    };
    // Null means leave the attribute out, while an empty string is still written. The first
    // failure ends the call, with no step back for what was already added.
    for (const auto& attribute : attributes) {
        if (attribute.value && !m_cursor->PutAttribute(attribute.name, attribute.value)) return FALSE;
    }
    return TRUE;
}
