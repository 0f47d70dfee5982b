#include "vx_style_registry.h"

#include "tinyxml.h"
#include "vx_definition_blocks.h"

VxStyleRegistry& VxStyleRegistry::Instance() {
    static VxStyleRegistry* registry = new VxStyleRegistry;
    return *registry;
}

BOOL VxStyleRegistry::LoadStyles(UINT id) {
    m_styles.clear();
    m_styles[""];
    return ForEachDefinition(id, "style", [this](const TiXmlElement& element) {
        if (strcmp(element.Value(), "class") != 0) return;
        const char* name = element.Attribute("name");
        if (!name || m_styles.count(name)) return;
        m_styles[name].Load(&element);
    });
}

VxStyle* VxStyleRegistry::GetStyle(const char* name) {
    if (name) {
        std::unordered_map<std::string, VxStyle>::iterator found = m_styles.find(name);
        if (found != m_styles.end()) return &found->second;
    }
    return &m_styles[""];
}
