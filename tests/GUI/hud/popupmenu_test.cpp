// The pop-up command menu: its layout loaded once, its twenty elements, the pointer
// pictures the game shows, and close, show and hide on the menu that is never attached.

#include "../guitestutil.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "ui/core/UIElement.h"

#include <string>

namespace {

std::string PopUpMenuLayout(const std::string& without = "") {
    std::string xml =
        "<dialog id=\"PopupDialog\" version=\"1\"><Box id=\"popupbox\" width=\"520\" height=\"48\">";
    for (int i = 0; i < 10; ++i) {
        const std::string button = "button" + std::to_string(i), picture = "bmpButton" + std::to_string(i);
        if (button != without)
            xml += "<Button id=\"" + button +
                   "\" width=\"48\" height=\"48\"><normal image=\"base:gui/px.dds\"/></Button>";
        if (picture != without)
            xml +=
                "<StaticBitmap id=\"" + picture + "\" width=\"32\" height=\"32\" image=\"base:gui/px.dds\"/>";
    }
    return xml + "</Box></dialog>";
}

class PopUpMenuTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Write("gui/px.dds", uitest::MakeDds(4, 4));
    }
    void TearDown() override {
        if (menu) manager->DestroyElement(menu);
        menu = nullptr;
        GuiTest::TearDown();
    }
    CSw3PopUpMenu* menu = nullptr;
};

TEST_F(PopUpMenuTest, BuildsOnceAndKeepsItsPointerPictures) {
    Write("gui/popupdialog.xml", PopUpMenuLayout("bmpButton4"));
    menu = new CSw3PopUpMenu();
    EXPECT_STREQ(menu->GetClassName(), "CSw3PopUpMenu");
    EXPECT_TRUE(menu->IsCreated());
    EXPECT_EQ(menu->GetParent(), nullptr);
    EXPECT_EQ(menu->GetEntryCount(), 0u);
    for (int i = 0; i < 10; ++i) EXPECT_NE(menu->GetButton(i), nullptr) << i;
    EXPECT_EQ(menu->GetPicture(4), nullptr);
    EXPECT_NE(menu->GetPicture(5), nullptr);
    EXPECT_EQ(menu->GetNormalPointer(), BLWString(u"base:gui/icons/cursor/default.dds"));
    EXPECT_EQ(menu->GetReadyPointer(), BLWString(u"base:gui/Icons/cursor/cursor_ready01.dds"));

    // A second Create loads nothing: the layout may be gone by then.
    UIElement* first = menu->GetButton(0);
    Write("gui/popupdialog.xml", std::vector<uint8_t>{'x'});
    EXPECT_TRUE(menu->Create());
    EXPECT_EQ(menu->GetButton(0), first);

    // Its children stay when the framework clears it.
    menu->Clear();
    EXPECT_NE(menu->FindById("button0"), nullptr);

    // Close on the never-attached menu: still detached, the list empty.
    menu->Close();
    EXPECT_EQ(menu->GetParent(), nullptr);
    EXPECT_EQ(menu->GetEntryCount(), 0u);
    EXPECT_FALSE(menu->IsMenuOpen());

    // Show: the dialog shown, all twenty elements hidden; Hide hides all.
    for (int i = 0; i < 10; ++i) menu->GetButton(i)->Show();
    menu->Show();
    EXPECT_FALSE(menu->IsHidden());
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(menu->GetButton(i)->IsHidden()) << i;
        if (menu->GetPicture(i)) EXPECT_TRUE(menu->GetPicture(i)->IsHidden()) << i;
    }
    menu->Hide();
    EXPECT_TRUE(menu->IsHidden());
}

TEST_F(PopUpMenuTest, AMissingLayoutBindsNothing) {
    menu = new CSw3PopUpMenu();
    EXPECT_FALSE(menu->IsCreated());
    EXPECT_FALSE(menu->Create());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(menu->GetButton(i), nullptr);
        EXPECT_EQ(menu->GetPicture(i), nullptr);
    }
    menu->Show();
    menu->Hide();
    menu->Close();
    EXPECT_EQ(menu->GetParent(), nullptr);
    EXPECT_EQ(menu->GetNormalPointer(), BLWString(u"base:gui/icons/cursor/default.dds"));
}

} // namespace
