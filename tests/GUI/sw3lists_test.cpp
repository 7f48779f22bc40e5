// The game's lists: rows that bind their children and select on "btnSelect", the wheel
// over a list, and each list's items and rows.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ModList.h"
#include "app/ModManager.h"
#include "guitestutil.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

class Sw3ListsTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("gui/bg.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", std::vector<uint8_t>(10, 0));
        Write("Fonts/t.dds", uitest::MakeDds(8, 8));
    }
    void TearDown() override {
        if (box) manager->DestroyElement(box);
        ModManager::DestroyInstance();
        fs_execdir.ResetToDefault();
        GuiTest::TearDown();
    }
    bool Build(const std::string& inner) {
        if (box) manager->DestroyElement(box);
        box = nullptr;
        GetConsole()->Clear();
        const std::string xml = "<Box id=\"r\">" + inner + "</Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        manager->AddRootElement(box);
        const bool ok = box->Build(doc->RootElement());
        doc.reset();
        return ok;
    }
    static std::string Text(const char* id) {
        return std::string("<StaticText id=\"") + id +
               "\" font=\"base:Fonts/t\" width=\"100\" height=\"10\"/>";
    }
    static std::string Bitmap(const char* id) {
        return std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/bg.dds\"/>";
    }
    // Packages below the modification path, each with its version.
    void InstallMods(const std::vector<std::tuple<std::string, int, int>>& mods) {
        fs_execdir.SetWString(os::Utf8ToWide((root / "run").string() + "/").c_str());
        std::filesystem::create_directories(root / "run");
        for (const auto& [name, major, minor] : mods)
            Write("mods/" + name + "/q4mod.info", "<q4mod><mod name=\"" + name + "\" author=\"a\" major=\"" +
                                                      std::to_string(major) + "\" minor=\"" +
                                                      std::to_string(minor) + "\"/></q4mod>");
        ModManager::DestroyInstance();
        ModManager::CreateInstance();
    }
    // Three rows 20 high.
    UISw3ModList* ModList(const std::string& skip = "") {
        std::string row;
        for (const char* id :
             {"btnSelect", "bmpIcon", "textNameNormal", "textNameSelected", "bmpSelectedBG"}) {
            if (skip == id) continue;
            if (std::string(id) == "btnSelect")
                row += "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>";
            else if (std::string(id).rfind("text", 0) == 0)
                row += Text(id);
            else
                row += Bitmap(id);
        }
        Build("<Sw3ModList id=\"l\" width=\"300\" height=\"60\" canselect=\"true\"><prev id=\"p\"/><next "
              "id=\"n\"/>"
              "<element id=\"row\" height=\"20\">" +
              row + "</element></Sw3ModList>");
        return dynamic_cast<UISw3ModList*>(box->FindById("l"));
    }
    template <typename T>
    static T* In(UIListElement* row, const char* id) {
        return dynamic_cast<T*>(row->FindById(id));
    }

    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

// --- Modification list ---

TEST_F(Sw3ListsTest, TheModListShowsEveryPackageAndRefusesThoseForANewerProgram) {
    // The program is 3.1.
    InstallMods({{"a_same", 3, 1}, {"b_newer", 3, 2}, {"c_older", 2, 5}});
    UISw3ModList* list = ModList();
    ASSERT_NE(list, nullptr) << ::testing::PrintToString(ConsoleLines());
    list->Fill();
    ASSERT_EQ(list->GetItemCount(), 4) << "the plain game first";
    EXPECT_EQ(list->GetItem(0)->name, u"");
    EXPECT_EQ(list->GetItem(3)->name, u"c_older");
    EXPECT_EQ(list->GetItem(4), nullptr);
    list->Refresh(1);

    struct Case {
        int item;
        bool usable;
    };
    const Case cases[] = {{1, true}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        list->SetFirstShown(c.item);
        list->SetSelected(c.item);
        list->Refresh(1);
        UIListElement* row = list->GetRows()[size_t(c.item - list->GetFirstShown())];
        ASSERT_EQ(row->GetItemIndex(), c.item);
        EXPECT_TRUE(row->IsSelected());
        auto* normal = In<UIStaticText>(row, "textNameNormal");
        auto* selected = In<UIStaticText>(row, "textNameSelected");
        EXPECT_EQ(In<UIButton>(row, "btnSelect")->IsDisabled(), !c.usable) << c.item;
        EXPECT_EQ(In<UIElement>(row, "bmpSelectedBG")->IsHidden(), !c.usable) << c.item;
        EXPECT_EQ(normal->IsHidden(), c.usable) << c.item;
        EXPECT_EQ(selected->IsHidden(), !c.usable) << c.item;
        UIStaticText* shown = c.usable ? selected : normal;
        EXPECT_EQ(std::u16string(shown->GetText().GetText()), list->GetItem(c.item)->name);
        // Not selected: always the normal look, the button as usable says.
        list->ClearSelection();
        list->Refresh(1);
        EXPECT_FALSE(normal->IsHidden());
        EXPECT_TRUE(selected->IsHidden());
        EXPECT_TRUE(In<UIElement>(row, "bmpSelectedBG")->IsHidden());
        EXPECT_EQ(In<UIButton>(row, "btnSelect")->IsDisabled(), !c.usable) << c.item;
    }
}

TEST_F(Sw3ListsTest, AModIconThatCannotBeShownFallsBackToTheDefaultIcon) {
    Write("gui/MainMenu/mm_icon_moddefault.dds", uitest::MakeDds(8, 8));
    InstallMods({{"noicon", 3, 0}});
    UISw3ModList* list = ModList();
    ASSERT_NE(list, nullptr);
    list->Fill();
    list->Refresh(1);
    auto* icon = In<UIStaticBitmap>(list->GetRows()[1], "bmpIcon");
    ASSERT_NE(icon->GetBitmap(), nullptr);
    EXPECT_EQ(std::u16string(icon->GetBitmap()->GetName().GetText()),
              u"base:gui/MainMenu/mm_icon_moddefault.dds");
}

TEST_F(Sw3ListsTest, ARowMissingAChildRefusesTheList) {
    for (const char* id : {"btnSelect", "bmpIcon", "textNameNormal", "textNameSelected", "bmpSelectedBG"}) {
        EXPECT_EQ(ModList(id), nullptr) << id;
        const std::vector<std::string> lines = ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("?UISw3ModListElement: missing element '") + id + "'"),
                  lines.end())
            << id;
    }
}

TEST_F(Sw3ListsTest, APressOnARowsButtonSelectsItsItemAndTheWheelScrollsOnlyWithAnAmount) {
    InstallMods({{"m1", 3, 0}, {"m2", 3, 0}, {"m3", 3, 0}, {"m4", 3, 0}});
    UISw3ModList* list = ModList();
    ASSERT_NE(list, nullptr);
    list->Fill();
    list->Refresh(1);
    UIListElement* second = list->GetRows()[1];
    UIEvent press(0, In<UIElement>(second, "btnSelect"));
    EXPECT_TRUE(box->OnEvent(&press));
    EXPECT_EQ(list->GetSelected(), 1);
    UIEvent click(2, In<UIElement>(second, "btnSelect"));
    EXPECT_FALSE(box->OnEvent(&click)) << "only the press selects";

    struct Case {
        int type;
        float amount;
        bool inside;
        bool taken;
        int firstShown;
    };
    const Case cases[] = {
        {UIScrollEvent::kDown, 1.0f, true, true, 1},   {UIScrollEvent::kDown, 0.0f, true, true, 1},
        {UIScrollEvent::kDown, 1.0f, true, true, 2},   {UIScrollEvent::kDown, 1.0f, true, true, 2},
        {UIScrollEvent::kUp, 0.5f, true, true, 1},     {UIScrollEvent::kUp, -1.0f, true, true, 1},
        {UIScrollEvent::kDown, 1.0f, false, false, 1},
    };
    for (const Case& c : cases) {
        UIElement* over = c.inside ? In<UIElement>(list->GetRows()[2], "textNameNormal") : box;
        UIScrollEvent event(c.type, over, c.amount);
        EXPECT_EQ(box->OnEvent(&event), c.taken);
        EXPECT_EQ(list->GetFirstShown(), c.firstShown) << c.type << " " << c.amount;
    }
    UIScrollEvent overList(UIScrollEvent::kUp, list, 1.0f);
    EXPECT_TRUE(box->OnEvent(&overList)) << "the list itself counts";
    EXPECT_EQ(list->GetFirstShown(), 0);
}

} // namespace
