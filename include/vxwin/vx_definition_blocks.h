// The kit's definition tables (skins, styles, strings) are read from every
// source that has their resource, in the resource loader's order, so a
// folder file can add definitions to the built-in ones.
#pragma once

#include <windows.h>

#include <functional>

class TiXmlElement;

// Calls visit for every child element of every "xml" block of the id whose
// root element is named rootName, block by block in source order and in
// document order within a block. A block that does not parse or has another
// root adds nothing. TRUE when at least one block was found.
BOOL ForEachDefinition(UINT id, const char* rootName, const std::function<void(const TiXmlElement&)>& visit);
