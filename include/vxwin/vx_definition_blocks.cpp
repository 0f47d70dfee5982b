#include "vx_definition_blocks.h"

#include <cstring>
#include <string>
#include <vector>

#include "system/xml_depth_guard.h"
#include "tinyxml.h"
#include "vx_resource_loader.h"

BOOL ForEachDefinition(UINT id, const char* rootName, const std::function<void(const TiXmlElement&)>& visit) {
    std::vector<VxByteBuffer> blocks;
    if (!VxResourceLoader::Instance().GetAllResourceData(id, blocks, L"xml")) return FALSE;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string text(blocks[i].begin(), blocks[i].end());
        // The tables may come from the writable resource folder too.
        if (!XmlDepthWithin(text.c_str(), TIXML_ENCODING_UTF8, kMaxXmlElementDepth)) continue;
        TiXmlDocument document;
        document.Parse(text.c_str(), NULL, TIXML_ENCODING_UTF8);
        if (document.Error()) continue;
        const TiXmlElement* root = document.RootElement();
        if (!root || strcmp(root->Value(), rootName) != 0) continue;
        for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
            visit(*child);
        }
    }
    return TRUE;
}
