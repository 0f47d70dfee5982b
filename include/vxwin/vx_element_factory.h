// How a tag becomes an element: each class's CreateIfTag, wrapped so that
// the factory tables of the containers and the control creators hold one
// kind of entry. A container made this way gets the creator it was asked
// with, so nested containers know the same extra tags.
#pragma once

#include "vx_window.h"

class IVxControlCreator;

typedef CVxWindow* (*VxElementFactory)(const char* tag, IVxControlCreator* creator);

template <class Element>
CVxWindow* VxCreateIfTag(const char* tag, IVxControlCreator*) {
    return Element::CreateIfTag(tag);
}

// For the container classes (CVxPanel and below).
template <class Container>
CVxWindow* VxCreateContainerIfTag(const char* tag, IVxControlCreator* creator) {
    Container* container = Container::CreateIfTag(tag);
    if (container) container->SetControlCreator(creator);
    return container;
}

// The first factory of the table that answers the tag, or null.
CVxWindow* VxCreateFromTable(const VxElementFactory* table, size_t count, const char* tag, IVxControlCreator* creator);
