/*
 * Asks the factories in table order and stops at the first element, so order settles overlapping
 * tags.
 */
#include "vx_element_factory.h"

CVxWindow* VxCreateFromTable(const VxElementFactory* table, size_t count, const char* tag, IVxControlCreator* creator) {
    if (!tag) return NULL;
    for (size_t i = 0; i < count; ++i) {
        CVxWindow* element = table[i](tag, creator);
        if (element) return element;
    }
    return NULL;
}
