// Every image and button tag through the containers' factory tables: the
// built-in list of a panel and the host's control creator.
#include "images_support.h"
#include "vxwin/vx_control_creator.h"
#include "vxwin/vx_dialog.h"

namespace {

// Checks that a tag name reaches the right factory table and comes back as an element of that
// class. The table below drives most of the tests: it says which tags the panel makes by itself,
// which need the control creator, and one attribute to try on the made element. The fixture joins
// a creator to a panel, and the tests ask the panel for single children or load a whole layout
// into it. Elements made singly belong to the test and are freed at the end of their scope, while
// those from a layout stay among the panel's children.
struct TagCase {
    const char* tag;
    bool extended;         // made by the control creator
    const char* ownName;   // one of the class's own attributes
};

const TagCase kTags[] = {
    {"text", false, NULL},
    {"button", false, NULL},
    {"img", false, "cliptype"},
    {"imgbg", false, "fill"},
    {"scrollimg", false, "hpos"},
    {"imgbtn", false, "caption_top"},
    {"skinbtn", false, "skin"},
    {"check", false, "checkbox_size"},
    {"icon", false, "size"},
    {"radio", false, "radiobox_size"},
    {"customradio", false, "radiobox_size"},
    {"link", false, NULL},
    {"memimage", false, "mempointer"},
    {"storageimage", false, "filepath"},
    {"imgbtnsized", false, "skinmid"},
    {"imggray", false, "gray"},
    {"imgex", false, "alpha"},
    {"imgrotale", false, "angle"},
    {"hicon", false, "autodel"},
    {"expendimg", true, "skinalpha"},
    {"imgex2", true, "topdraw"},
    {"dlgbtnEx2", true, NULL},
};

class FactoryTest : public ImageTablesTest {
protected:
    FactoryTest() { m_panel.SetControlCreator(&m_creator); }
    // Runs before the members are destroyed, so the panel gets its WM_DESTROY while both it and
    // the creator still exist.
    ~FactoryTest() override { m_panel.SendElementMessage(WM_DESTROY, 0, 0); }

    // Declared before the panel that is given its address: members are destroyed in reverse order,
    // so the creator outlives the panel.
    CVxControlCreator m_creator;
    CVxDialog m_panel;
};

TEST_F(FactoryTest, EveryTagMakesItsOwnClassAndOnlyThroughItsTable) {
    CVxDialog withoutCreator;
    for (const TagCase& c : kTags) {
        std::unique_ptr<CVxWindow> made(m_panel.CreateChild(c.tag));
        ASSERT_TRUE(made != NULL) << c.tag;
        EXPECT_STREQ(c.tag, made->GetTagName());
        EXPECT_TRUE(made->IsClass(c.tag)) << c.tag;
        // Asks the opposite table for the same tag: an extended tag goes to a panel without a
        // creator, a built-in one to the creator alone. A tag found in both tables would pass the
        // checks above and fail here.
        std::unique_ptr<CVxWindow> direct(c.extended ? withoutCreator.CreateChild(c.tag) : m_creator.CreateControl(c.tag));
        EXPECT_TRUE(direct == NULL) << c.tag << (c.extended ? " is not a built-in tag" : " is not an extended tag");
    }
}

TEST_F(FactoryTest, TagsCompareByCase) {
    for (const char* tag : {"IMG", "Check", "dlgbtnex2", "ImgEx2", "EXPENDIMG", "Text", "storageImage"}) {
        std::unique_ptr<CVxWindow> made(m_panel.CreateChild(tag));
        EXPECT_TRUE(made == NULL) << tag;
    }
}

TEST_F(FactoryTest, ClassesAnswerOnlyForTheirOwnTag) {
    std::unique_ptr<CVxWindow> imgex2(m_panel.CreateChild("imgex2"));
    // The longer name begins with the shorter one, so a comparison by prefix would wrongly answer
    // true.
    EXPECT_FALSE(imgex2->IsClass("imgex"));
    std::unique_ptr<CVxWindow> imgbtn(m_panel.CreateChild("imgbtn"));
    EXPECT_FALSE(imgbtn->IsClass("img"));
    std::unique_ptr<CVxWindow> custom(m_panel.CreateChild("customradio"));
    EXPECT_FALSE(custom->IsClass("radio"));
    std::unique_ptr<CVxWindow> button(m_panel.CreateChild("dlgbtnEx2"));
    EXPECT_FALSE(button->IsClass("dlgbtn"));
    EXPECT_TRUE(button->IsContainer());
}

TEST_F(FactoryTest, BaseAttributesAreTakenByTheBaseAndUnknownOnesFail) {
    for (const TagCase& c : kTags) {
        std::unique_ptr<CVxWindow> made(m_panel.CreateChild(c.tag));
        ASSERT_TRUE(made != NULL) << c.tag;
        EXPECT_EQ(S_OK, made->SetAttribute("id", "7", TRUE)) << c.tag;
        EXPECT_EQ(7, made->GetCmdID()) << c.tag;
        EXPECT_EQ(S_OK, made->SetAttribute("class", "ki_plain", TRUE)) << c.tag;
        EXPECT_EQ(CStringA("ki_plain"), made->GetStyleName()) << c.tag;
        EXPECT_EQ(S_OK, made->SetAttribute("pos", "1,2,30,40", TRUE)) << c.tag;
        VxWndPos pos;
        made->GetPosData(&pos);
        // The four values of "1,2,30,40" must be counted as four positions, whatever the class.
        EXPECT_EQ(4, pos.count) << c.tag;
        EXPECT_EQ(E_FAIL, made->SetAttribute("no_such_attribute", "1", TRUE)) << c.tag;
        if (c.ownName) {
            // Any success code will do here, where the base attributes above must give exactly
            // S_OK.
            EXPECT_TRUE(SUCCEEDED(made->SetAttribute(c.ownName, "1", TRUE))) << c.tag << " " << c.ownName;
        }
    }
}

TEST_F(FactoryTest, ALayoutOfEveryTagLoadsEveryChild) {
    CStringA xml("<dlg>");
    for (const TagCase& c : kTags) {
        xml += "<";
        xml += c.tag;
        xml += "/>";
    }
    // Neither of these two makes a child, and neither makes the load fail: the count below stays
    // at the 22 rows of the table.
    xml += "<IMG/><unknown/></dlg>";
    ASSERT_TRUE(LoadFromXml(m_panel, xml));
    const std::vector<CVxWindow*>& children = m_panel.GetChildren();
    ASSERT_EQ(sizeof(kTags) / sizeof(kTags[0]), children.size());
    // The children keep the order of the layout, so the index into the table is also the index of
    // the child.
    for (size_t i = 0; i < children.size(); ++i) EXPECT_STREQ(kTags[i].tag, children[i]->GetTagName());
}

}  // namespace
