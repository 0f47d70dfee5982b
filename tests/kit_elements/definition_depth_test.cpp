// The skin, style and string tables read the blocks of the resource folder,
// which the user can write to; a block whose elements nest deeper than the
// parser's limit is refused before it is parsed (nesting deep enough would
// end the process in the parser's recursion), and adds nothing. The blocks
// here lie at the limit and one level beyond it: the process's end, which
// the test bed may not tell from a pass, is never what shows a fault.
#include <gtest/gtest.h>

#include <string>

#include "element_support.h"
#include "system/xml_depth_guard.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// A table block: its root, one definition and a chain of elements after it
// that makes the block `depth` elements deep (the root is the first).
std::string Block(const std::string& root, const std::string& definition, int depth) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + ">" + definition + Repeat("<a>", depth - 1) +
           Repeat("</a>", depth - 1) + "</" + root + ">";
}

struct Table {
    const char* what;
    const char* root;
    const char* definition;
    UINT id;
    BOOL (*load)(UINT id);
    bool (*defined)();
};

BOOL LoadSkinBlock(UINT id) { return VxSkinRegistry::Instance().LoadSkins(id); }
BOOL LoadStyleBlock(UINT id) { return VxStyleRegistry::Instance().LoadStyles(id); }
BOOL LoadStringBlock(UINT id) { return VxString::Instance().LoadStrings(id); }
bool SkinDefined() { return VxSkinRegistry::Instance().GetSkin("fx_depth") != NULL; }
bool StyleDefined() {
    VxStyleRegistry& styles = VxStyleRegistry::Instance();
    return styles.GetStyle("fx_depth") != styles.GetStyle("");
}
bool StringDefined() { return VxString::Instance().GetString(905) != NULL; }

const Table kTables[] = {
    {"skins", "skins", "<png name=\"fx_depth\" src=\"9001\"/>", 61100, &LoadSkinBlock, &SkinDefined},
    {"styles", "style", "<class name=\"fx_depth\" crtext=\"123456\"/>", 61101, &LoadStyleBlock, &StyleDefined},
    {"strings", "string", "<s id=\"905\">deep</s>", 61102, &LoadStringBlock, &StringDefined},
};

class DefinitionDepthTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testbed::FreshFolder(L"kit_elements_depth"); }
    void TearDown() override {
        testbed::RemoveTree(folder);
        LoadKitTables();
    }
    // The block as the folder file of the table's id, the folder as the resource folder.
    void WriteBlock(const Table& table, const std::string& text) {
        CStringW path;
        path.Format(L"%s\\%u.xml", folder.GetString(), table.id);
        ASSERT_TRUE(testbed::WriteFileBytes(path, text.data(), text.size()));
        VxResourceLoader::Instance().SetResourceFolder(folder);
    }

    CStringW folder;
};

TEST_F(DefinitionDepthTest, ABlockNestedDeeperThanTheLimitAddsNothing) {
    const struct {
        const char* what;
        int depth;
        bool defines;
    } depths[] = {
        {"at the limit", kMaxXmlElementDepth, true},
        {"one level deeper", kMaxXmlElementDepth + 1, false},
        {"two levels deeper", kMaxXmlElementDepth + 2, false},
    };
    for (const Table& table : kTables) {
        for (const auto& depth : depths) {
            SCOPED_TRACE(testing::Message() << table.what << ", " << depth.what);
            WriteBlock(table, Block(table.root, table.definition, depth.depth));
            EXPECT_TRUE(table.load(table.id)) << "the block is found";
            EXPECT_EQ(depth.defines, table.defined());
        }
    }
}

}  // namespace
