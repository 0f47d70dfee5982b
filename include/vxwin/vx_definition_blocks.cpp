/*
 * Parses each block of a definition resource in turn and passes its root's children to the
 * caller's callback.
 */
#include "vx_definition_blocks.h"

#include <cstring>
#include <vector>

#include "system/xml_text.h"
#include "tinyxml.h"
#include "vx_resource_loader.h"

BOOL ForEachDefinition(UINT id, const char* rootName, const std::function<void(const TiXmlElement&)>& visit) {
    std::vector<VxByteBuffer> blocks;
    if (!VxResourceLoader::Instance().GetAllResourceData(id, blocks, L"xml")) return FALSE;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The tables may come from the writable resource folder too.
        TiXmlDocument document;
        // An empty block has no element 0 to take the address of.
        const char* bytes = blocks[i].empty() ? NULL : reinterpret_cast<const char*>(&blocks[i][0]);
        if (!ParseXmlBytes(document, bytes, blocks[i].size(), TIXML_ENCODING_UTF8)) continue;
        const TiXmlElement* root = document.RootElement();
        if (!root || strcmp(root->Value(), rootName) != 0) continue;
        for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // The element dies with this block's document, so visit must copy whatever it keeps.
            visit(*child);
        }
    }
    // TRUE even when every block was skipped.
    return TRUE;
}
