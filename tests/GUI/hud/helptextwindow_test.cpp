// The unit help window: the word wrap (each separator, paragraph ends, the width test
// first, the line break escape in short words and mid-word, an over-wide first word),
// joining a page's lines, the page counts, the person keys by predicate and equipment,
// the vehicle keys and equipment names, the window's pages and views, an empty selection,
// and the first close after start-up that resumes nothing.

#include "GUI/hud/CSw3HelpTextWindow.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypetypes.h"
#include "hudtestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;
using Lines = CSw3HelpTextWindow::Lines;

// Every character 10 units wide.
float HelpTextTestMeasure(const std::u16string& s) {
    return 10.0f * float(s.size());
}

Lines HelpTextTestWrap(const std::u16string& text, float width) {
    return CSw3HelpTextWindow::WrapText(text, width, HelpTextTestMeasure);
}

TEST(HelpTextWrap, Table) {
    const struct {
        std::u16string text;
        float width;
        Lines lines;
    } rows[] = {
        {u"", 100.0f, {}},
        {u"one two", 1000.0f, {u"one two"}},
        // Each separator ends a word and stays with it.
        {u"a,b.c!d?e-f|g:h;i j", 1000.0f, {u"a,b.c!d?e-f|g:h;i j"}},
        // A line feed ends the paragraph and is dropped.
        {u"ab\ncd", 1000.0f, {u"ab", u"cd"}},
        {u"ab\n\ncd", 1000.0f, {u"ab", u"", u"cd"}},
        // Words move to the next line once the line is full.
        {u"aaa bbb ccc", 80.0f, {u"aaa bbb ", u"ccc"}},
        // The width test comes first: an overflowing paragraph end starts the next line
        // and the following words join it.
        {u"aaaa bbbb\ncc dd", 80.0f, {u"aaaa ", u"bbbbcc ", u"dd"}},
        // An escape in a word of two or three characters ends the line after it.
        {u"ab \\n cd", 1000.0f, {u"ab \\n ", u"cd"}},
        // A longer word: the line ends after the escape, its rest (the comma) goes on.
        {u"ab x\\n, cd", 1000.0f, {u"ab x\\n", u", cd"}},
        // Mid-word: the line ends after the escape, the rest begins the next one.
        {u"ab long\\nword", 1000.0f, {u"ab long\\n", u"word"}},
        // An over-wide first word gives an empty line 0.
        {u"overwide rest", 50.0f, {u"", u"overwide ", u"rest"}},
        // Separators only, and a lone backslash at the end.
        {u" ,.;", 1000.0f, {u" ,.;"}},
        {u"ab\\", 1000.0f, {u"ab\\"}},
        {u"ab cd\\n", 1000.0f, {u"ab cd\\n"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(BLWString(std::u16string_view(row.text)).ToNarrow().GetText());
        EXPECT_EQ(HelpTextTestWrap(row.text, row.width), row.lines);
    }
}

TEST(HelpTextWrap, LongTextsStayWhole) {
    std::u16string text;
    for (int i = 0; i < 50000; ++i) text += i % 7 == 6 ? u' ' : u'x';
    const Lines lines = HelpTextTestWrap(text, 400.0f);
    std::u16string joined;
    for (const auto& l : lines) {
        joined += l;
        EXPECT_LE(l.size(), 40u);
    }
    EXPECT_EQ(joined, text);
}

TEST(HelpTextWrap, JoinAndPages) {
    const Lines lines = {u"", u"b", u"c"};
    EXPECT_EQ(CSw3HelpTextWindow::JoinLines(lines, 0, 11), u"bc");
    EXPECT_EQ(CSw3HelpTextWindow::JoinLines(lines, 2, 13), u"c");
    EXPECT_EQ(CSw3HelpTextWindow::JoinLines(Lines{u"a", u"b"}, 0, 0), u"a");
    const struct { int lines, pages; } rows[] = {{0, 1}, {1, 1}, {12, 1}, {13, 2}, {24, 2}, {25, 3}};
    for (const auto& row : rows) EXPECT_EQ(CSw3HelpTextWindow::PageCount(row.lines), row.pages) << row.lines;
}

TEST(HelpTextKeys, Persons) {
    using Traits = CSw3HelpTextWindow::PersonTraits;
    auto with = [](bool Traits::*flag, int32_t equipment = 0) {
        Traits t;
        t.*flag = true;
        t.equipment = equipment;
        return t;
    };
    Traits healerFirefighter = with(&Traits::canHeal);
    healerFirefighter.standardFirefighter = true;
    const struct {
        Traits traits;
        const char* name;
        const char* purpose;
        const char* controls;
        const char* equipment;
    } rows[] = {
        {with(&Traits::standardFirefighter), "ID_NAME_FIREFIGHTER", "ID_PURPOSE_FIREFIGHTER_GLOVES",
         "ID_CONTROLS_FIREFIGHTER_GLOVES", "ID_NAME_GLOVES"},
        {with(&Traits::standardFirefighter, 1024), "ID_NAME_FIREFIGHTER", " ", " ", " "},
        {with(&Traits::standardFirefighter, 256), "ID_NAME_FIREFIGHTER", "ID_PURPOSE_FIREFIGHTER_FIRE HOSE",
         "ID_CONTROLS_FIREFIGHTER_FIRE HOSE", "ID_NAME_FIRE HOSE"},
        {with(&Traits::historicFirefighter, 512), "ID_NAME_FIREFIGHTER HISTORIC",
         "ID_PURPOSE_FIREFIGHTER HISTORIC_AXE_HISTORIC", "ID_CONTROLS_FIREFIGHTER HISTORIC_AXE_HISTORIC",
         "ID_NAME_AXE_HISTORIC"},
        {with(&Traits::canUseRoadBlock), "ID_NAME_POLICEMAN", "ID_PURPOSE_POLICEMAN_REDIRECTSIGN",
         "ID_CONTROLS_POLICEMAN_REDIRECTSIGN", "ID_NAME_REDIRECTSIGN"},
        {with(&Traits::canAimedShot), "ID_NAME_SHARP SHOOTER", "ID_PURPOSE_SHARP SHOOTER",
         "ID_CONTROLS_SHARP SHOOTER", "ID_NAME_RIFLE"},
        {with(&Traits::canDive), "ID_NAME_DIVER", "ID_PURPOSE_DIVER", "ID_CONTROLS_DIVER", " "},
        // The first predicate wins, but any firefighter predicate brings the equipment.
        {healerFirefighter, "ID_NAME_DOCTOR", " ", " ", " "},
        {Traits(), "", "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto set = CSw3HelpTextWindow::MakePersonTexts(row.traits);
        EXPECT_EQ(set.nameId, BLWString(row.name));
        EXPECT_EQ(set.purposeId, BLWString(row.purpose));
        EXPECT_EQ(set.controlsId, BLWString(row.controls));
        EXPECT_EQ(set.equipment, BLWString(row.equipment));
    }
    EXPECT_EQ(CSw3HelpTextWindow::GetEquipmentKey(1, true), u"FIRE_EXTINGUISHER_HISTORIC");
    EXPECT_EQ(CSw3HelpTextWindow::GetEquipmentKey(3, false), u"");
}

TEST(HelpTextKeys, Vehicles) {
    const struct {
        int32_t code;
        const char16_t* key;
    } rows[] = {{1, u"FGRR"}, {24, u"RTW"}, {30, u"TLF HISTORIC"}, {202, u"LFKF_HELI"}, {411, u"FWD"},
                {9, u""},     {-1, u""}};
    for (const auto& row : rows) EXPECT_EQ(CSw3HelpTextWindow::GetVehicleKey(row.code), row.key) << row.code;
    const auto unknown = CSw3HelpTextWindow::MakeVehicleTexts(9, 0);
    EXPECT_EQ(unknown.nameId, BLWString(u"ID_NAME_"));
    EXPECT_EQ(unknown.purposeId, BLWString(u"ID_PURPOSE_"));
    EXPECT_TRUE(unknown.equipment.IsEmpty());
}

class HelpTextWindowTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        std::string xml =
            "<dialog id=\"HelptextWindow\" version=\"1\"><Box id=\"helptextdialog\" width=\"620\" "
            "height=\"440\">";
        for (const char* id : {"btnBack", "btnTextNext", "btnTextPrev", "btnMission", "btnControls"})
            xml += std::string("<Button id=\"") + id +
                   "\" width=\"40\" height=\"30\"><normal image=\"base:gui/px.dds\"/></Button>";
        for (const char* id :
             {"unithelpunitname", "unithelpunitequipment", "unithelpequipmentheader", "pageinfo"})
            xml += std::string("<StaticText id=\"") + id +
                   "\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>";
        xml +=
            "<Box id=\"helptextbox\" width=\"400\" height=\"200\"><StaticText id=\"unitdescription\" "
            "font=\"base:Fonts/t\" width=\"400\" height=\"200\"/></Box><Box id=\"v_bitmap_p\" width=\"10\" "
            "height=\"10\"/><StaticBitmap id=\"vehiclePic\" image=\"base:gui/px.dds\"/><StaticBitmap "
            "id=\"bmpBackground\" image=\"base:gui/px.dds\"/></Box></dialog>";
        Write("gui/HelptextWindow/HelptextWindow.xml", xml);
        GetStringTable()->Add(u"ID_PAGE_TEXT", u"Page");
    }
    void TearDown() override {
        if (SW3Interface::HelpText) manager->DestroyElement(SW3Interface::HelpText);
        SW3Interface::HelpText = nullptr;
        HudTest::TearDown();
    }
    CSw3HelpTextWindow* Window() {
        auto* w = new CSw3HelpTextWindow();
        SW3Interface::HelpText = w;
        w->Open();
        w->CloseNow();
        return w;
    }
    static void Click(CSw3HelpTextWindow* w, const char* id) {
        UIEvent event(2, w->GetButton(id));
        w->OnEvent(&event);
    }
};

TEST_F(HelpTextWindowTest, NothingSelectedShowsOneEmptyPageAndKeepsTheTexts) {
    StartGame();
    CSw3HelpTextWindow* w = Window();
    EXPECT_FALSE(w->IsNotYetClosed());
    EXPECT_FALSE(game->IsPaused());
    w->GetNameText()->SetTextId(BLWString(u"ID_BEFORE"));
    w->ShowHelp(nullptr, false);
    EXPECT_FALSE(w->IsHidden());
    EXPECT_TRUE(w->GetDescription()->GetText().IsEmpty());
    EXPECT_EQ(w->GetPageInfo()->GetText(), BLWString(u"Page 1 / 1"));
    EXPECT_TRUE(w->GetButton("btnTextNext")->IsDisabled());
    EXPECT_TRUE(w->GetButton("btnTextPrev")->IsDisabled());
    EXPECT_TRUE(w->GetButton("btnMission")->IsDisabled());
    EXPECT_FALSE(w->GetButton("btnControls")->IsDisabled());
    EXPECT_EQ(w->GetNameText()->GetTextId(), BLWString(u"ID_BEFORE"));
    EXPECT_FALSE(w->GetPicture()->IsHidden());
    EXPECT_TRUE(w->GetModelPreview()->IsHidden());
    // A single-player game stands while the window is up; the back button resumes it.
    EXPECT_TRUE(game->IsPaused());
    Click(w, "btnBack");
    EXPECT_TRUE(w->IsHidden());
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(HelpTextWindowTest, ThirteenLinesGiveTwoPagesAndTheViewsStartAtTheirFirst) {
    CSw3HelpTextWindow* w = Window();
    // Each paragraph is a line of its own.
    std::u16string purpose;
    for (int i = 0; i < 13; ++i) purpose += u"L" + std::u16string(1, char16_t(u'a' + i)) + u"\n";
    w->FillPages(BLWString(std::u16string_view(purpose)), BLWString(u"only"));
    EXPECT_EQ(w->GetPageCount(0), 2);
    EXPECT_EQ(w->GetPageCount(1), 1);
    EXPECT_EQ(w->GetPageInfo()->GetText(), BLWString(u"Page 1 / 2"));
    EXPECT_FALSE(w->GetButton("btnTextNext")->IsDisabled());
    Click(w, "btnTextNext");
    EXPECT_EQ(w->GetDescription()->GetText(), BLWString(u"Lm"));
    EXPECT_EQ(w->GetPageInfo()->GetText(), BLWString(u"Page 2 / 2"));
    EXPECT_TRUE(w->GetButton("btnTextNext")->IsDisabled());
    EXPECT_FALSE(w->GetButton("btnTextPrev")->IsDisabled());
    Click(w, "btnControls");
    EXPECT_EQ(w->GetView(), 1);
    EXPECT_EQ(w->GetPage(), 0);
    EXPECT_EQ(w->GetDescription()->GetText(), BLWString(u"only"));
    EXPECT_TRUE(w->GetButton("btnControls")->IsDisabled());
    EXPECT_FALSE(w->GetButton("btnMission")->IsDisabled());
    EXPECT_TRUE(w->GetButton("btnTextPrev")->IsDisabled());
    Click(w, "btnMission");
    EXPECT_EQ(w->GetView(), 0);
    EXPECT_EQ(w->GetPage(), 0);
    EXPECT_EQ(w->GetPageInfo()->GetText(), BLWString(u"Page 1 / 2"));
}

TEST_F(HelpTextWindowTest, APrototypeIsExplainedThroughATemporaryUnit) {
    StartGame();
    CSw3HelpTextWindow* w = Window();
    EPrototypeVehicle truck(BLWString(u""), BLWString(u"truck"), BLWString(u"mod:Prototypes/Vehicles/v.q4p"),
                            EPrototype::New{});
    truck.mFlags = EPrototype::kChainsaw | EPrototype::kFirehose;
    GetStringTable()->Add(u"ID_NAME_CHAIN SAW", u"Saw");
    GetStringTable()->Add(u"ID_NAME_FIRE HOSE", u"Hose");
    w->ShowHelp(&truck, true);
    EXPECT_EQ(w->GetEquipmentHeader()->GetTextId(), BLWString(u"ID_UNITHELP_CARRY_EQUIPMENT_HEADER"));
    EXPECT_EQ(w->GetVehicleTexts().equipment, BLWString(u"Saw, Hose"));
    EXPECT_TRUE(w->GetModelPreview()->IsHidden());
    EPrototypePerson walker(BLWString(u""), BLWString(u"walker"), BLWString(u"mod:Prototypes/Persons/p.q4p"),
                            EPrototype::New{});
    w->ShowHelp(&walker, false);
    EXPECT_EQ(w->GetEquipmentHeader()->GetTextId(), BLWString(u"ID_UNITHELP_EQUIPMENT_HEADER"));
    EXPECT_TRUE(w->GetPersonTexts().nameId.IsEmpty());
    EXPECT_FALSE(w->GetModelPreview()->IsHidden());
    EXPECT_TRUE(w->GetPicture()->IsHidden());
}

TEST_F(HelpTextWindowTest, InAGameWithOthersNothingPauses) {
    StartGame(3);
    CSw3HelpTextWindow* w = Window();
    w->ShowHelp(nullptr, false);
    EXPECT_FALSE(game->IsPaused());
    w->CloseNow();
    EXPECT_FALSE(game->IsPaused());
    w->ShowHelp(nullptr, false);
    // The scripted close neither resumes nor counts as the first close.
    w->CloseAnimated();
    EXPECT_TRUE(w->IsHidden());
}

} // namespace
