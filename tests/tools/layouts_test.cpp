// The interface layouts: the generator's checks of a layout source, and every layout the
// build makes built by the interface's own loader, with the elements its screen looks up
// there under their ids and of the kind the screen uses them as.
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/xml.h"
#include "tests/support/filebytes.h"
#include "tests/tools/builtinterface.h"
#include "tools/mediagen/layouts.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/core/UITransform.h"
#include "ui/core/UIWindow.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UITextEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mediagen::CheckLayout;
using mediagen::LayoutNames;

// A small stock of made things for CheckLayout to resolve references against: pictures, a font, a
// style sheet, a film and one text id. The refusal cases below depend on what is absent, such as
// "gui/btn_down" or "ID_NOPE", so adding a name here can turn an expected error into a pass.
LayoutNames SomeNames() {
    LayoutNames names;
    for (const char* file : {"gui/MainMenu/bg.dds", "Fonts/default.fnt", "gui/ui_standard/styles.xml",
                             "video/backdrop.ogv", "gui/btn.dds", "gui/btn_over.dds"})
        names.AddFile(file);
    names.AddText("ID_OK");
    return names;
}

TEST(LayoutSource, NamesAreFoundWhateverTheirSpelling) {
    const LayoutNames names = SomeNames();
    // The normal form has no "base:" prefix and is all lower case. This is the form in which two
    // spellings of the same file become equal.
    EXPECT_EQ(LayoutNames::MediaName("base:gui/MainMenu/bg.dds"), "gui/mainmenu/bg.dds");
    // In the running program the literal holds two backslashes. They and the double slash each
    // become one slash, the leading slash goes, and a missing extension stays missing: finding
    // "bg.dds" for "bg" is left to the lookup.
    EXPECT_EQ(LayoutNames::MediaName("mod:/gui\\\\MainMenu//bg"), "gui/mainmenu/bg");
    // An empty result means "not a name the generator can check". A "lang:" name gets it although
    // it has the form of a media name.
    EXPECT_EQ(LayoutNames::MediaName("lang:video/x.ogv"), "");
    // A path that climbs out with ".." is not resolved but gives the empty result too, even though
    // it would lead back into a media folder.
    EXPECT_EQ(LayoutNames::MediaName("base:../media/video/x.ogv"), "");
    // Colour values contain a colon as well. The part before it is no known prefix, so "FFFFFF:80"
    // is not mistaken for a file, which matters for attributes such as modulationcolor.
    EXPECT_EQ(LayoutNames::MediaName("FFFFFF:80"), "");
    // The stock was filled with "gui/MainMenu/bg.dds", and the question differs from it in letter
    // case only. Text ids are held to the same rule on the next line.
    EXPECT_TRUE(names.HasFile("GUI/mainmenu/BG.dds"));
    EXPECT_TRUE(names.HasText("id_ok"));
}

// A layout that names only what is made passes and comes out as the program writes XML
// (UTF-16 with its mark, the same elements).
TEST(LayoutSource, AGoodLayoutIsWrittenAsTheProgramWritesXml) {
    // Each kind of reference occurs once in a spelling that must pass: a picture and a font
    // without extension, a picture with an upper-case prefix and doubled slashes, a style sheet, a
    // film, a known text id. "Literal" is plain text and no id, so it must not be looked up in the
    // string table.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<dialog id=\"d\" version=\"1\">\n"
        "  <StyleSheet file=\"base:gui/ui_standard/styles.xml\"/>\n"
        "  <StaticBitmap id=\"b\" image=\"base:gui/MainMenu/bg\" modulationcolor=\"FFFFFF:80\"/>\n"
        "  <Button id=\"k\"><normal image=\"base:gui/btn.dds\" font=\"base:Fonts/default\" "
        "text=\"ID_OK\"/><highlighted image=\"BASE:/gui//btn_over.dds\" text=\"Literal\"/></Button>\n"
        "  <StaticVideo id=\"v\" source=\"base:video/backdrop.ogv\"/>\n"
        "</dialog>\n";
    std::vector<uint8_t> saved;
    std::string error;
    // The output is only worth reading after success, so this is an assertion. The generator's
    // message is printed when it fails.
    ASSERT_TRUE(CheckLayout("a.xml", text, SomeNames(), saved, error)) << error;
    // Guards the two index reads below: with fewer bytes they would run past the end of the
    // vector.
    ASSERT_GT(saved.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16. The source was UTF-8, so the mark also
    // shows that the text was converted and not copied through.
    EXPECT_EQ(saved[0], 0xFF);
    EXPECT_EQ(saved[1], 0xFE);
    BLXmlDocument doc;
    // The saved bytes go back through the program's own XML reader, which shows that the result is
    // readable there and not merely well formed by the generator's standards.
    ASSERT_TRUE(doc.Parse(saved.data(), saved.size()));
    const BLXmlElement* button = doc.RootElement()->FirstChildElement("Button");
    ASSERT_NE(button, nullptr);
    // Attributes come back as 16-bit text, hence the u"" literal. The id must survive as the id:
    // the check resolves it but does not replace it with its translation.
    EXPECT_EQ(std::u16string(button->FirstChildElement("normal")->Attribute("text")), u"ID_OK");
}

// Each reference the generator cannot make good stops it with the file, the line that
// spells the name, and the name.
TEST(LayoutSource, WhatIsNotMadeIsRefusedWithItsLine) {
    // The body is one element that is put into a fixed frame, and the error is the whole message
    // expected, compared character by character.
    struct Case {
        const char* body;
        const char* error;
    };
    // One case for each way a reference can fail. The name in the message is spelled as in the
    // source, prefix and letter case included, and the kind named in it (picture, font, style
    // sheet, film) follows from the element and attribute. The last case has its id in a tooltip,
    // so ids are checked there as well as in "text".
    const Case cases[] = {
        {"<StaticBitmap id=\"b\" image=\"base:gui/nothing.dds\"/>",
         "a.xml:3: no picture \"base:gui/nothing.dds\" is made"},
        {"<Button id=\"b\"><pressed image=\"base:gui/btn_down\"/></Button>",
         "a.xml:3: no picture \"base:gui/btn_down\" is made"},
        {"<StaticText id=\"t\" font=\"base:Fonts/huge\"/>", "a.xml:3: no font \"base:Fonts/huge\" is made"},
        {"<StyleSheet file=\"base:gui/other.xml\"/>",
         "a.xml:3: no style sheet \"base:gui/other.xml\" is made"},
        {"<StaticVideo id=\"v\" source=\"base:video/none.ogv\"/>",
         "a.xml:3: no film \"base:video/none.ogv\" is made"},
        {"<StaticText id=\"t\" font=\"base:Fonts/default\" text=\"ID_NOT_THERE\"/>",
         "a.xml:3: text id ID_NOT_THERE is not in the string table"},
        {"<Button id=\"b\" tooltip=\"ID_NOPE\"/>", "a.xml:3: text id ID_NOPE is not in the string table"},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("<dialog id=\"d\" version=\"1\">\n  <Box id=\"x\"/>\n  ") + c.body + "\n</dialog>\n";
        // Declared inside the loop, so a message left by one case can never satisfy the next.
        std::vector<uint8_t> saved;
        std::string error;
        // An expectation, not an assertion: one case that wrongly passes does not keep the
        // remaining ones from being tried.
        EXPECT_FALSE(CheckLayout("a.xml", text, SomeNames(), saved, error)) << c.body;
        EXPECT_EQ(error, c.error);
    }
}

TEST(LayoutSource, OnlyVersionOneDialogsPagesAndStyleSheets) {
    // The text is a complete source here, not a fragment, because the root element itself is what
    // is being judged.
    struct Case {
        const char* text;
        bool ok;
    };
    // Three roots pass with version 1, in the letter case shown. Refused are a missing version,
    // version 2, a root of another name, and a dialog that is never closed and so is not
    // well-formed XML.
    const Case cases[] = {
        {"<dialog id=\"d\" version=\"1\"/>", true},  {"<Page id=\"p\" version=\"1\"/>", true},
        {"<stylesheet version=\"1\"/>", true},       {"<dialog id=\"d\"/>", false},
        {"<dialog id=\"d\" version=\"2\"/>", false}, {"<window id=\"w\" version=\"1\"/>", false},
        {"<dialog id=\"d\" version=\"1\">", false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> saved;
        std::string error;
        // The error is printed together with the source, so a good source that is refused tells
        // the reason at once.
        EXPECT_EQ(CheckLayout("a.xml", c.text, SomeNames(), saved, error), c.ok) << c.text << ": " << error;
    }
}

// ---- The layouts the build makes, built by the interface.

const fs::path kLayoutsMedia = Q4_BUILD_MEDIA;
// These layouts need other parts of the interface than the HUD tests do. As there, one constant
// serves both Start and Stop, which keeps the two in step.
const builtinterface::Parts kBuiltLayoutsParts{.startUI = true};

// Stands in for a real screen class: its Create does nothing but load the given file, so a layout
// can be built and searched without the behaviour of the screen that owns it. Nothing is loaded by
// the constructor, and the caller must call Create and look at its result.
class AnyDialog : public UIDialog {
public:
    explicit AnyDialog(std::u16string file) : mFile(std::move(file)) {}
    // The name is a member, so the pointer handed to Load stays good for as long as the dialog
    // lives.
    bool Create() override { return Load(mFile.c_str()); }

private:
    // Holds the full name with its "base:" prefix, as the loader expects it.
    std::u16string mFile;
};

// The counterpart of AnyDialog for layouts whose first element is a page. Which of the two fits is
// read from the file, see Build.
class AnyPage : public UIPage {
public:
    explicit AnyPage(std::u16string file) : mFile(std::move(file)) {}
    bool Create() override { return Load(mFile.c_str()); }

private:
    std::u16string mFile;
};

// Starts the interface anew for each test and offers the helpers the tests share. They are static,
// as none needs state of the fixture object; the test bodies may call them because TEST_F derives
// its classes from this one.
class BuiltLayouts : public ::testing::Test {
protected:
    // A failed start is a fatal failure, and GoogleTest then skips the test's body, so no test
    // runs against an interface that is half up.
    void SetUp() override { ASSERT_TRUE(builtinterface::Start(kLayoutsMedia, kBuiltLayoutsParts)); }
    void TearDown() override { builtinterface::Stop(kBuiltLayoutsParts); }
    // The console lines written since the last call that report a fault ('?') or a
    // warning ('!').
    static std::vector<std::string> Complaints() {
        // The lines are copied into strings of their own, so the result stays valid after the
        // console is emptied at the end.
        std::vector<std::string> lines;
        BLString** all = GetConsole()->GetLines();
        for (int i = 0; i < BLConsole::kLines; ++i)
            if (all[i] && !all[i]->IsEmpty()) {
                // A find that returns 0 means the line begins with the mark. "No font" counts
                // wherever it stands in the line, so that complaint is caught even without a mark
                // in front.
                const std::string line = all[i]->GetText();
                if (line.find('?') == 0 || line.find('!') == 0 || line.find("No font") != std::string::npos)
                    lines.push_back(line);
            }
        // Emptying the console is what ties a complaint to one layout: the next call sees only
        // what was printed after this one. Calling Complaints merely to look therefore changes
        // what the next check finds.
        GetConsole()->Clear();
        return lines;
    }
    // The layout built as the dialog or page its first element says; null when it does
    // not build.
    static std::unique_ptr<UIWindow> Build(const std::string& name) {
        // The name is widened and given the prefix. "gui/PausePage.xml" becomes
        // u"base:gui/PausePage.xml", with its letter case kept.
        const std::u16string file = u"base:" + std::u16string(BLWString(name.c_str()).GetText());
        const std::map<std::string, std::string>& layouts = Layouts();
        std::unique_ptr<UIWindow> window;
        // The table's keys are in lower case, so the name is lowered for the lookup only. A name
        // that is not in the table is tried as a dialog.
        if (layouts.count(Lower(name)) && layouts.at(Lower(name)) == "page") {
            auto page = std::make_unique<AnyPage>(file);
            // Ownership moves to the result only after Create succeeded. Otherwise the page is
            // destroyed at the end of this block and the caller gets null, which every caller
            // asserts against before using the window.
            if (page->Create()) window = std::move(page);
        } else {
            auto dialog = std::make_unique<AnyDialog>(file);
            if (dialog->Create()) window = std::move(dialog);
        }
        return window;
    }
    // Applied both to the keys of the layout table and to the names looked up in it; the two meet
    // only if both sides go through the same conversion.
    static std::string Lower(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(c)); });
        return s;
    }
    // The screen layouts (dialogs and pages) below gui/, by relative name in lower case
    // (the program finds names whatever their letter case). Read once: the built media do
    // not change while the tests run, and every layout built asks for its kind.
    static const std::map<std::string, std::string>& Layouts() {
        // Initialised on the first call and kept until the program ends, so later tests and every
        // Build reuse the one scan of the folder.
        static const std::map<std::string, std::string> layouts = ReadLayouts();
        return layouts;
    }
    static std::map<std::string, std::string> ReadLayouts() {
        // An ordered map, so a loop over the layouts takes them in the same order on every run,
        // whatever order the folder is listed in.
        std::map<std::string, std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(kLayoutsMedia / "gui")) {
            // Only regular files ending in ".xml" are opened; pictures, fonts and folders below
            // gui/ are passed over here.
            if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
            BLXmlDocument doc;
            const std::vector<uint8_t> bytes = ReadFileBytes(entry.path());
            // A file that does not parse is left out without a word. It shows up later only where
            // a test asks for it by name, as the "is not made" assertion does.
            if (!doc.Parse(bytes.data(), bytes.size()) || !doc.RootElement()) continue;
            // The root's name is lowered as well, since "Page" and "page" are both accepted
            // spellings. From here on the kind can be compared as plain text.
            std::string root = BLWString(doc.RootElement()->Value()).ToNarrow().GetText();
            std::transform(root.begin(), root.end(), root.begin(),
                           [](char c) { return char(std::tolower(c)); });
            // Style sheets and other XML are no screens and are skipped. "gui/PausePage.xml" is
            // stored under the key "gui/pausepage.xml" with its root's name as the value.
            // generic_string writes forward slashes on every platform, which the keys rely on.
            if (root == "dialog" || root == "page")
                out.emplace(Lower(fs::relative(entry.path(), kLayoutsMedia).generic_string()), root);
        }
        return out;
    }
};

// Every screen layout builds without one complaint: no unknown element, attribute or
// define, every picture loads, every text has its font.
TEST_F(BuiltLayouts, EveryLayoutBuildsWithoutAComplaint) {
    const std::map<std::string, std::string> layouts = Layouts();
    // Without a lower bound an empty gui/ folder would make the loop run zero times and the test
    // pass.
    EXPECT_GE(layouts.size(), 3u);
    for (const auto& [name, root] : layouts) {
        // Adds the layout's name to every failure inside this pass; the checks themselves do not
        // mention it.
        SCOPED_TRACE(name);
        const std::u16string file = u"base:" + std::u16string(BLWString(name.c_str()).GetText());
        // The key is in lower case, so the comparison must be too. This layout alone is built by
        // its real class and not by AnyPage or AnyDialog.
        if (name == "gui/radar/radar.xml") {
            // The radar panel's icon classes are read by the panel itself.
            CSw3Radar radar;
            EXPECT_TRUE(radar.Create());
            // Each branch empties its window while the object is still whole, before it leaves the
            // scope and its destructor runs.
            radar.Clear();
        } else if (root == "page") {
            AnyPage page(file);
            EXPECT_TRUE(page.Create());
            page.Clear();
        } else {
            AnyDialog dialog(file);
            EXPECT_TRUE(dialog.Create());
            dialog.Clear();
        }
        // Runs once per layout and empties the console, so a complaint is charged to the layout
        // that caused it and not to those after it.
        EXPECT_EQ(Complaints(), std::vector<std::string>());
    }
}

// What a screen needs an element to be. IsKind turns each value into one question to the element,
// so a new value needs a case there; without one it answers false for every element.
enum class Kind { Element, Button, Pair, Toggle, Bitmap, Text, Slider, Edit };

// One row asks for several ids of a single kind in a single layout. A layout whose screen uses
// several kinds takes several rows with the same name. The pointers refer to string literals, so
// the table owns no text.
struct Required {
    const char* layout;
    std::vector<const char*> ids;
    Kind kind;
};

// The element must not be null: every case calls through it or casts it. Callers therefore write
// "found && IsKind(...)", which stops at a missing element. The casts accept derived classes as
// well, so an element may be more than what is asked for.
bool IsKind(UIBase* found, Kind kind) {
    switch (kind) {
        // The loosest demand: any UIElement will do. It suits ids a screen only shows, hides or
        // moves.
        case Kind::Element: return found->AsElement() != nullptr;
        case Kind::Button: return found->AsGeneralButton() != nullptr;
        // The two buttons of a pair share their state through the dual button's partner.
        case Kind::Pair: return dynamic_cast<UIDualButton*>(found) != nullptr;
        // Stricter than Button: the element has to answer as a toggle button, not just as some
        // kind of button.
        case Kind::Toggle: return found->AsToggleButton() != nullptr;
        case Kind::Bitmap: return dynamic_cast<UIStaticBitmap*>(found) != nullptr;
        case Kind::Text: return dynamic_cast<UIStaticText*>(found) != nullptr;
        case Kind::Slider: return dynamic_cast<UISlider*>(found) != nullptr;
        case Kind::Edit: return found->AsTextEdit() != nullptr;
    }
    // Reached only with a value that has no case above. It counts as not matching, so a forgotten
    // case makes a test fail and not pass.
    return false;
}

// What each screen looks up in its layout and uses without asking whether it is there.
const std::vector<Required>& RequiredIds() {
    // Built on the first call and returned by reference, so the loop over it copies nothing. For
    // pairs both ids are listed, such as "quit" and "quit2", because each of the two must be a
    // dual button of its own. The order of the ids within a row has no meaning. Layout names may
    // be in any letter case, as both lookups lower them, but the ids are passed to FindById
    // exactly as written here.
    static const std::vector<Required> table = {
        {"gui/MainMenu/mainmenu.xml",
         {"campaign", "campaign2", "freeplay", "freeplay2", "multiplayer", "multiplayer2", "achievements",
          "achievements2", "options", "options2", "checkpatch", "checkpatch2", "credits", "credits2", "quit",
          "quit2"},
         Kind::Pair},
        {"gui/MainMenu/mainmenu.xml",
         {"bmpSliderTopLeft", "bmpSliderDownLeft", "bmpBackground", "bmpBackgroundFrame"},
         Kind::Bitmap},
        {"gui/MainMenu/mainmenu.xml",
         {"SliderTopLeft", "SliderDownLeft", "mainmenubox", "mainmenu", "TestMap", "SliderDownRight"},
         Kind::Element},
        {"gui/MainMenu/mainmenu.xml", {"textVersion"}, Kind::Text},
        {"gui/MainMenu/mainmenu_video.xml", {"mainmenu", "fade"}, Kind::Element},
        {"gui/MainMenu/Notice.xml", {"textMessage", "textHeader"}, Kind::Text},
        {"gui/MainMenu/Notice.xml", {"btnOk", "btnCancel", "btnOkSingle"}, Kind::Button},
        {"gui/MainMenu/Notice.xml", {"bmpBackground"}, Kind::Bitmap},
        {"gui/MainMenu/Notice.xml", {"Dialog_Notice"}, Kind::Element},
        {"gui/2014/selectGameVersionMenu/selectgameversionmenu.xml",
         {"btnSV_za2012", "btnSV_za2012_icon", "btnSV_sw2013", "btnSV_sw2013_icon", "btnSV_sw2014",
          "btnSV_sw2014_icon", "btnSV_back", "btnSV_back_icon"},
         Kind::Pair},
        {"gui/2014/selectGameVersionMenu/selectgameversionmenu.xml",
         {"SliderTopLeft_SelectVersion", "SliderDownLeft_SelectVersion", "selectgameversionmenu"},
         Kind::Element},
        {"gui/2014/selectGameVersionMenu/selectgameversionmenu.xml", {"btnSV_label"}, Kind::Text},
        {"gui/MainMenu/Campaign/campaignmenuGL.xml",
         {"campaignBack", "campaignBack2", "continuecampaign", "continuecampaign2", "newcampaign",
          "newcampaign2", "startmission", "startmission2", "loadsavegame", "loadsavegame2", "highscores",
          "highscores2", "campaigngildramissions", "campaigngildramissions2", "campaignnormalmissions",
          "campaignnormalmissions2"},
         Kind::Pair},
        {"gui/MainMenu/Campaign/campaignmenuGL.xml",
         {"listMissions", "CampaignSliderTopLeft", "CampaignSliderDownLeft", "CampaignMissionselect",
          "campaignmenu"},
         Kind::Element},
        {"gui/MainMenu/Campaign/campaignmenu2013.xml",
         {"campaignBack", "campaignBack2", "continuecampaign", "continuecampaign2", "newcampaign",
          "newcampaign2", "startmission", "startmission2", "loadsavegame", "loadsavegame2", "highscores",
          "highscores2"},
         Kind::Pair},
        {"gui/MainMenu/Campaign/campaignmenu2013.xml",
         {"listMissions", "CampaignSliderTopLeft", "CampaignSliderDownLeft", "CampaignMissionselect",
          "campaignmenu"},
         Kind::Element},
        {"gui/MainMenu/Campaign/campaignmenu2014.xml",
         {"campaignBack", "campaignBack2", "continuecampaign", "continuecampaign2", "newcampaign",
          "newcampaign2", "startmission", "startmission2", "loadsavegame", "loadsavegame2", "highscores",
          "highscores2"},
         Kind::Pair},
        {"gui/MainMenu/Campaign/campaignmenu2014.xml",
         {"listMissions", "CampaignSliderTopLeft", "CampaignSliderDownLeft", "CampaignMissionselect",
          "campaignmenu"},
         Kind::Element},
        {"gui/MainMenu/Credits/credits.xml", {"btnCreditsBack", "btnCreditsBack2"}, Kind::Pair},
        {"gui/MainMenu/Credits/credits.xml",
         {"CreditsSliderLeft", "CreditsSliderRight", "creditsmenu"},
         Kind::Element},
        {"gui/MainMenu/Options/Optionsmenu.xml",
         {"OptionsBtnBack", "OptionsBtnBack2", "btnSelectGameOptions", "btnSelectGameOptions2",
          "btnSelectGfxOptions", "btnSelectGfxOptions2", "btnSelectSoundOptions", "btnSelectSoundOptions2",
          "btnSelectUserOptions", "btnSelectUserOptions2"},
         Kind::Pair},
        {"gui/MainMenu/Options/Optionsmenu.xml",
         {"btnTooltipsLeft",
          "btnTooltipsRight",
          "btnScrollspeedLeft",
          "btnScrollspeedRight",
          "btnTutorialLeft",
          "btnTutorialRight",
          "btnScreenResolutionLeft",
          "btnScreenResolutionRight",
          "btnGfxLightingLeft",
          "btnGfxLightingRight",
          "btnGfxGameResLeft",
          "btnGfxGameResRight",
          "btnGfxShadowsLeft",
          "btnGfxShadowsRight",
          "btnGfxPostLeft",
          "btnGfxPostRight",
          "btnGfxEffectsLeft",
          "btnGfxEffectsRight",
          "btnGfxAALeft",
          "btnGfxAARight",
          "btnGfxSaveSettings",
          "btnBuildTextures",
          "btnClearTextures"},
         Kind::Button},
        {"gui/MainMenu/Options/Optionsmenu.xml",
         {"textTooltips", "textScrollspeed", "textTutorial", "textScreenResolution", "textGfxLighting",
          "textGfxGameRes", "textGfxShadows", "textGfxPost", "textGfxEffects", "textGfxAA"},
         Kind::Text},
        {"gui/MainMenu/Options/Optionsmenu.xml",
         {"sliderVolumeMusic", "sliderVolumeFX", "sliderVolumeVideos", "sliderBrightness"},
         Kind::Slider},
        {"gui/MainMenu/Options/Optionsmenu.xml",
         {"editVehicleFireDept", "editVehiclePolice", "editVehicleAmbulance", "editVehicleTEC"},
         Kind::Edit},
        {"gui/MainMenu/Options/Optionsmenu.xml",
         {"boxGameOptions", "boxGfxOptions", "boxSoundOptions", "boxUserOptions", "OptionsSliderDownLeft",
          "OptionsSliderTopLeft", "optionsmenu"},
         Kind::Element},
        {"gui/MainMenu/mainmenuingame.xml",
         {"savegames", "loadgames", "menu", "back2game", "restart", "quit", "tut_cancel", "tut_continue",
          "tut_skip"},
         Kind::Button},
        {"gui/MainMenu/mainmenuingame.xml", {"mainmenuingame"}, Kind::Element},
        {"gui/MainMenu/mainmenuingame.xml", {"bmpPdaBackground"}, Kind::Bitmap},
        {"gui/Gamefiles/gamefiles.xml", {"load", "save", "delete", "back", "btnDown", "btnUp"}, Kind::Button},
        {"gui/Gamefiles/gamefiles.xml",
         {"textMission", "textDate", "textTime", "HeaderTitleLoadSave"},
         Kind::Text},
        {"gui/Gamefiles/gamefiles.xml", {"SavegameThumb", "bmpPdaBackground"}, Kind::Bitmap},
        {"gui/Gamefiles/gamefiles.xml", {"gamefiles", "listSavegames"}, Kind::Element},
        {"gui/Freeplay/Earning.xml", {"btnClose"}, Kind::Button},
        {"gui/Freeplay/Earning.xml", {"textMessage"}, Kind::Text},
        {"gui/Freeplay/Earning.xml", {"Earning", "box"}, Kind::Element},
        {"gui/loading/loading.xml", {"briefing", "loadingInfoText"}, Kind::Text},
        {"gui/loading/loading.xml", {"LoadingMissionBtnStart", "LoadingMissionBtnStart2"}, Kind::Pair},
        {"gui/loading/loading.xml",
         {"progressbar", "bmpBackground", "loadingInfo", "MissionBackground", "bmpBackgroundFrame",
          "LoadingBmpSliderDownLeft", "CampaignBmpSliderTopLeft", "CampaignBmpMissionSelect"},
         Kind::Bitmap},
        {"gui/loading/loading.xml",
         {"loadingPoint", "loading", "CampaignSliderTopLeft", "LoadingSliderDownLeft",
          "CampaignMissionselect", "loadpage"},
         Kind::Element},
        {"gui/loading/download.xml", {"briefing"}, Kind::Text},
        {"gui/loading/download.xml", {"progressbar", "bmpBackground"}, Kind::Bitmap},
        {"gui/loading/download.xml", {"loading", "downloadpage"}, Kind::Element},
        {"gui/MainMenu/loadingsavegame.xml", {"name", "creationTime"}, Kind::Text},
        {"gui/FullscreenVideo/FullscreenVideo.xml", {"video", "back"}, Kind::Element},
        {"gui/MainMenu/Freeplay/freeplaymenu.xml",
         {"btnCancel", "btnCancel2", "btnOk", "btnOk2", "btnHighscore", "btnHighscore2", "mapButton1",
          "mapThumb1", "mapButton2", "mapThumb2", "mapButton3", "mapThumb3", "mapButtonGildra1",
          "mapThumbGildra1"},
         Kind::Pair},
        {"gui/MainMenu/Freeplay/freeplaymenu2013.xml",
         {"btnCancel", "btnCancel2", "btnOk", "btnOk2", "btnHighscore", "btnHighscore2"},
         Kind::Pair},
        {"gui/MainMenu/Freeplay/freeplaymenu2014.xml",
         {"btnCancel", "btnCancel2", "btnOk", "btnOk2", "btnHighscore", "btnHighscore2"},
         Kind::Pair},
        {"gui/MainMenu/Freeplay/freeplaygildramenu.xml",
         {"btnSelectOriginal", "btnSelectGildra"},
         Kind::Toggle},
        {"gui/MainMenu/Freeplay/freeplaygildramenu.xml", {"btnOk", "btnCancel"}, Kind::Button},
        {"gui/MainMenu/Freeplay/freeplaygildramenu.xml", {"boxOriginal", "boxGildra"}, Kind::Element},
        {"gui/MainMenu/Achievements/achievements.xml",
         {"btnAchievementsBack", "btnAchievementsBack2"},
         Kind::Pair},
        {"gui/MainMenu/Achievements/achievements.xml", {"btnScrollDown", "btnScrollUp"}, Kind::Button},
        {"gui/MainMenu/Achievements/achievements.xml",
         {"AchievementsVisibleBox", "AchievementsInside", "AchievementsSliderLeft", "AchievementsSliderRight",
          "AchievementsMenu", "za2012Achievments", "sw2013Achievments", "sw2014Achievments"},
         Kind::Element},
        {"gui/MainMenu/Achievements/achievements.xml",
         {"AchievementsBmpSliderDownLeft", "AchievementsFrame"},
         Kind::Bitmap},
        {"gui/MainMenu/Achievements/achievements.xml", {"textAchievementsNone"}, Kind::Text},
        {"gui/Multiplayer/createserver.xml",
         {"CreateServerBtnCreate", "CreateServerBtnCreate2", "CreateServerBtnBack", "CreateServerBtnBack2"},
         Kind::Pair},
        {"gui/Multiplayer/createserver.xml",
         {"editPlayerName", "editServerName", "editPassword"},
         Kind::Edit},
        {"gui/Multiplayer/createserver.xml",
         {"btnPrevVisibility", "btnNextVisibility", "btnPrevMap", "btnNextMap", "btnPrevMode", "btnNextMode",
          "btnPrevNumPlayers", "btnNextNumPlayers"},
         Kind::Button},
        {"gui/Multiplayer/createserver.xml",
         {"textVisibility", "textMap", "textMode", "textNumPlayers"},
         Kind::Text},
        {"gui/Multiplayer/createserver.xml",
         {"bmpBackgroundFrame", "picMapThumb", "BmpCreateServerSliderTopLeft",
          "BmpCreateServerLeftDownSlider", "BmpCreateServerRightSlider"},
         Kind::Bitmap},
        {"gui/Multiplayer/createserver.xml",
         {"CreateServerSliderTopLeft", "CreateServerLeftDownSlider", "CreateServerRightSlider",
          "createserver"},
         Kind::Element},
        {"gui/MissionResult/FreeplayFailed.xml",
         {"textTitle", "textReason", "textTime", "textPoints"},
         Kind::Text},
        {"gui/MissionResult/FreeplayFailed.xml", {"btnContinue"}, Kind::Button},
        {"gui/MissionResult/FreeplayFailed.xml", {"FreeplayFailed"}, Kind::Element},
        {"gui/MissionResult/FreeplayFinished.xml", {"textTime", "textPoints"}, Kind::Text},
        {"gui/MissionResult/FreeplayFinished.xml", {"btnContinue"}, Kind::Button},
        {"gui/MissionResult/FreeplayFinished.xml", {"FreeplayFinished"}, Kind::Element},
        {"gui/MissionResult/FreeplayMPScore.xml", {"btnContinue"}, Kind::Button},
        {"gui/MissionResult/FreeplayMPScore.xml",
         {"FreeplayMPScore", "player0", "player1", "player2", "player3"},
         Kind::Element},
        {"gui/MissionResult/FreeplayRanking.xml",
         {"textRankingTotal", "textHeader", "textRankingTitle", "textBottom"},
         Kind::Text},
        {"gui/MissionResult/FreeplayRanking.xml", {"bmpMedal0", "bmpMedal1", "bmpMedal2"}, Kind::Bitmap},
        {"gui/MissionResult/FreeplayRanking.xml", {"btnContinue"}, Kind::Button},
        {"gui/Multiplayer/lobby.xml",
         {"LobbyBtnBack", "LobbyBtnBack2", "LobbyBtnStart", "LobbyBtnStart2", "LobbyBtnKick",
          "LobbyBtnKick2"},
         Kind::Pair},
        {"gui/Multiplayer/lobby.xml",
         {"LobbyBtnPlayerReady", "btnPlayer1", "btnPlayer2", "btnPlayer3"},
         Kind::Button},
        {"gui/Multiplayer/lobby.xml",
         {"mp_text_playername", "mp_text_servername", "mp_text_gamemode", "mp_text_countPlayers",
          "textPlayerName0", "textPlayerName1", "textPlayerName2", "textPlayerName3", "textNoOtherPlayers",
          "textBox"},
         Kind::Text},
        {"gui/Multiplayer/lobby.xml",
         {"bmpHighlight0", "bmpHighlight1", "bmpHighlight2", "bmpHighlight3", "bmpReadyRed0", "bmpReadyRed1",
          "bmpReadyRed2", "bmpReadyRed3", "bmpReadyGreen0", "bmpReadyGreen1", "bmpReadyGreen2",
          "bmpReadyGreen3", "BmpCreateServerSliderTopLeft", "BmpCreateServerLeftDownSlider", "BmpSliderRight",
          "bmpBackground"},
         Kind::Bitmap},
        {"gui/Multiplayer/lobby.xml", {"editChat"}, Kind::Edit},
        {"gui/Multiplayer/lobby.xml",
         {"lobby", "scrollChat", "boxConnecting", "LobbySliderTopLeft", "LobbyLeftDownSlider",
          "LobbySliderRight"},
         Kind::Element},
        {"gui/Multiplayer/matchmaking.xml",
         {"MatchmakingBtnEnter", "MatchmakingBtnEnter2", "MatchmakingBtnBack", "MatchmakingBtnBack2",
          "btnCreateServer", "btnCreateServer2", "btnMatchmakingRefresh", "btnMatchmakingRefresh2"},
         Kind::Pair},
        {"gui/Multiplayer/matchmaking.xml",
         {"MatchmakingBtnConnectionTypeLeft", "MatchmakingBtnConnectionTypeRight",
          "MatchmakingBtnServerListUp", "MatchmakingBtnServerListDown", "MatchmakingBtnSortProtected",
          "MatchmakingBtnSortServerName", "MatchmakingBtnSortSlots", "MatchmakingBtnSortMission",
          "MatchmakingBtnSortGametype", "MatchmakingBtnSortLatency"},
         Kind::Button},
        {"gui/Multiplayer/matchmaking.xml",
         {"textMode", "textPlayers", "textNationality", "textTitleServerName"},
         Kind::Text},
        {"gui/Multiplayer/matchmaking.xml", {"editPlayerName", "editPassword"}, Kind::Edit},
        {"gui/Multiplayer/matchmaking.xml",
         {"BmpMatchmakingLeftTopSlider", "BmpMatchmakingLeftDownSlider", "BmpMatchmakingRightSlider"},
         Kind::Bitmap},
        {"gui/Multiplayer/matchmaking.xml",
         {"matchmaking", "listServers", "textEmptyList", "MatchmakingPasswordTitle", "boxServerDetails",
          "MatchmakingLeftTopSlider", "MatchmakingLeftDownSlider", "boxServerList"},
         Kind::Element},
        {"gui/Multiplayer/lobby_finish.xml", {"btnFinish", "btnSendChat"}, Kind::Button},
        {"gui/Multiplayer/lobby_finish.xml", {"textMessage"}, Kind::Text},
        {"gui/Multiplayer/lobby_finish.xml", {"editChat"}, Kind::Edit},
        {"gui/Multiplayer/lobby_finish.xml", {"scrollChat"}, Kind::Element},
        {"gui/MissionResult/NewHighscore.xml", {"textMessage", "textEnterName", "textScore"}, Kind::Text},
        {"gui/MissionResult/NewHighscore.xml", {"editName"}, Kind::Edit},
        {"gui/MissionResult/NewHighscore.xml", {"btnNext", "btnPublishHighscore"}, Kind::Button},
        {"gui/MissionResult/NewHighscore.xml", {"NewHighscore"}, Kind::Element},
        {"gui/MissionResult/MissionFailed.xml", {"btnRepeat", "btnMainMenu"}, Kind::Button},
        {"gui/MissionResult/MissionFailed.xml", {"textReason", "messagetext"}, Kind::Text},
        {"gui/MissionResult/MissionFailed.xml", {"bmpBackground", "supervisorimage"}, Kind::Bitmap},
        {"gui/MissionResult/MissionFailed.xml",
         {"MissionFailed", "video", "boxMessageTicker"},
         Kind::Element},
        {"gui/MissionResult/MissionSucceeded.xml",
         {"btnContinue", "btnMainMenu", "btnNextMission", "btnRepeat"},
         Kind::Button},
        {"gui/MissionResult/MissionSucceeded.xml",
         {"textTitle", "textMedal", "textTimeTitle", "textTime", "textPersonDmgTitle", "textPropertyDmgTitle",
          "textEfficiencyTitle", "textEfficiency", "messagetext"},
         Kind::Text},
        {"gui/MissionResult/MissionSucceeded.xml",
         {"bmpBackground", "bmpTimeScale", "bmpTimeEval", "bmpPersonDmgScale", "bmpPersonDmgEval",
          "bmpPropertyDmgScale", "bmpPropertyDmgEval", "supervisorimage"},
         Kind::Bitmap},
        {"gui/MissionResult/MissionSucceeded.xml",
         {"MissionSucceeded", "video", "boxMessageTicker"},
         Kind::Element},
        {"gui/MissionResult/MedalReward.xml", {"btnContinue"}, Kind::Button},
        {"gui/MissionResult/MedalReward.xml",
         {"textScore", "textRequiredScoreGold1", "textRequiredScoreSilver1", "textRequiredScoreBronze1",
          "textRequiredScoreGold2", "textRequiredScoreSilver2", "textRequiredScoreBronze2", "textRewardDesc",
          "messagetext"},
         Kind::Text},
        {"gui/MissionResult/MedalReward.xml", {"bmpBackground", "supervisorimage"}, Kind::Bitmap},
        {"gui/MissionResult/MedalReward.xml",
         {"MedalReward", "3DMedal", "video", "boxMessageTicker"},
         Kind::Element},
        {"gui/MissionResult/NewCampaignHighscore.xml",
         {"textMessage", "textEnterName", "textScore"},
         Kind::Text},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"editName"}, Kind::Edit},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"btnNext", "btnPublishHighscore"}, Kind::Button},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"NewHighscore"}, Kind::Element},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"bmpBackground"}, Kind::Bitmap},
        {"gui/MissionResult/NewCampaignHighscore.xml",
         {"textMessage", "textEnterName", "textScore"},
         Kind::Text},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"editName"}, Kind::Edit},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"btnNext", "btnPublishHighscore"}, Kind::Button},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"bmpBackground"}, Kind::Bitmap},
        {"gui/MissionResult/NewCampaignHighscore.xml", {"NewHighscore"}, Kind::Element},
        {"gui/MainMenu/Freeplay/FreeplayHighscore.xml",
         {"btnMainMenu", "btnMainMenu2", "btnShowChallenge", "btnShowChallenge2", "btnShowEndless",
          "btnShowEndless2"},
         Kind::Pair},
        {"gui/MainMenu/Freeplay/FreeplayHighscore.xml", {"textTitle"}, Kind::Text},
        {"gui/MainMenu/Freeplay/FreeplayHighscore.xml",
         {"OptionsSliderTopLeft", "FPHighScoreSliderDownLeft", "FPHighScoreSliderRight", "FPHighScore"},
         Kind::Element},
        {"gui/MissionResult/ShowLocalHighscore.xml", {"textTitle"}, Kind::Text},
        {"gui/MissionResult/ShowLocalHighscore.xml",
         {"btnMainMenu", "btnContinue", "btnNewFPGame"},
         Kind::Button},
        {"gui/MissionResult/ShowLocalHighscore.xml", {"bmpBackground"}, Kind::Bitmap},
        {"gui/MissionResult/ShowLocalHighscore.xml", {"ShowLocalHighscore"}, Kind::Element},
        {"gui/MissionResult/ShowLocalCampaignHighscore.xml", {"textTitle"}, Kind::Text},
        {"gui/MissionResult/ShowLocalCampaignHighscore.xml",
         {"btnMainMenu", "btnRerun", "btnContinue", "btnNextMission"},
         Kind::Button},
        {"gui/MissionResult/ShowLocalCampaignHighscore.xml", {"bmpBackground"}, Kind::Bitmap},
        {"gui/MissionResult/ShowLocalCampaignHighscore.xml", {"ShowLocalHighscore"}, Kind::Element},
        {"gui/MainMenu/Campaign/campaignhighscore.xml",
         {"campaignHighScoreBack", "campaignHighScoreBack2"},
         Kind::Pair},
        {"gui/MainMenu/Campaign/campaignhighscore.xml", {"textTitle"}, Kind::Text},
        {"gui/MainMenu/Campaign/campaignhighscore.xml",
         {"campaignhighscore", "CampaignHighScoreSliderDownLeft", "CampaignHighScoreRight"},
         Kind::Element},
        {"gui/MainMenu/Campaign/campaignhighscore.xml",
         {"BmpCampaignHighScoreSliderDownLeft", "BmpCampaignHighScoreMissionSelect"},
         Kind::Bitmap},
        {"gui/MissionResult/FreeplayFinished.xml", {"textTime", "textPoints"}, Kind::Text},
        {"gui/MissionResult/FreeplayFinished.xml", {"btnContinue"}, Kind::Button},
        {"gui/MissionResult/FreeplayFinished.xml", {"FreeplayFinished"}, Kind::Element},
        {"gui/MissionResult/FreeplayFailed.xml",
         {"textTitle", "textReason", "textTime", "textPoints"},
         Kind::Text},
        {"gui/MissionResult/FreeplayFailed.xml", {"btnContinue"}, Kind::Button},
        {"gui/MissionResult/FreeplayFailed.xml", {"FreeplayFailed"}, Kind::Element},
        {"gui/MissionResult/FreeplayRanking.xml",
         {"textRankingTotal", "textHeader", "textRankingTitle", "textBottom"},
         Kind::Text},
        {"gui/MissionResult/FreeplayRanking.xml", {"bmpMedal0", "bmpMedal1", "bmpMedal2"}, Kind::Bitmap},
        {"gui/MissionResult/FreeplayMPScore.xml", {"FreeplayMPScore", "player0", "player3"}, Kind::Element},
        {"gui/popupdialog.xml",
         {"button0", "button1", "button2", "button3", "button4", "button5", "button6", "button7", "button8",
          "button9"},
         Kind::Button},
        {"gui/popupdialog.xml",
         {"bmpButton0", "bmpButton1", "bmpButton2", "bmpButton3", "bmpButton4", "bmpButton5", "bmpButton6",
          "bmpButton7", "bmpButton8", "bmpButton9"},
         Kind::Bitmap},
        {"gui/Notice/Notice.xml", {"btnOk", "btnCancel", "btnOverall"}, Kind::Button},
        {"gui/Notice/Notice.xml", {"boxButtons", "boxNoButtons"}, Kind::Element},
        {"gui/Notice/Notice.xml", {"bmpModalDialogBG"}, Kind::Bitmap},
        {"gui/Notice/NoticeAwardMP.xml", {"Dialog_Notice_AwardMP"}, Kind::Element},
        {"gui/Notice/NoticeAwardMP.xml", {"btnOk"}, Kind::Button},
        {"gui/2013ProgressWindow/2013ProgressWindow.xml", {"Sw2013ProgressWindow"}, Kind::Element},
        {"gui/2013ProgressWindow/2013ProgressWindow.xml", {"btnContinue"}, Kind::Button},
        {"gui/2013ProgressWindow/2013ProgressWindow.xml",
         {"infoBoxPoint0", "infoBoxPoint1", "infoBoxPoint2", "infoBoxPoint3", "infoBoxField0",
          "infoBoxField1", "infoBoxField2", "infoBoxField3", "addBg1", "addBg2", "addBg3"},
         Kind::Bitmap},
        {"gui/2013ProgressWindow/2013ProgressWindow.xml",
         {"infoTextField0", "infoTextField1", "infoTextField2", "infoTextField3", "textBoxTxt",
          "textBoxTxtPercent"},
         Kind::Text},
        {"gui/GildraProgressWindow/gildraProgressWindow.xml", {"gildraProgressWindow"}, Kind::Element},
        {"gui/GildraProgressWindow/gildraProgressWindow.xml", {"btnContinue"}, Kind::Button},
        {"gui/GildraProgressWindow/gildraProgressWindow.xml", {"map0", "map1", "map2", "map3"}, Kind::Bitmap},
        {"gui/GildraProgressWindow/gildraProgressWindow.xml",
         {"text0", "text1", "text2", "text3"},
         Kind::Text},
        {"gui/2014ProgressWindow/2014ProgressWindow.xml", {"Sw2014ProgressWindow"}, Kind::Element},
        {"gui/2014ProgressWindow/2014ProgressWindow.xml", {"btnContinue"}, Kind::Button},
        {"gui/2014ProgressWindow/2014ProgressWindow.xml",
         {"background00", "background01", "background02"},
         Kind::Bitmap},
        {"gui/2014ProgressWindow/2014ProgressWindow.xml",
         {"text_date", "text_meteor", "text_earth", "text_distance", "text_distance2"},
         Kind::Text},
        {"gui/2013EndScreen/2013EndScreen.xml", {"Sw2013EndScreen"}, Kind::Element},
        {"gui/2013EndScreen/2013EndScreen.xml", {"bgImage", "bg"}, Kind::Bitmap},
        {"gui/2014EndScreen/2014EndScreen.xml", {"Sw2014EndScreen"}, Kind::Element},
        {"gui/2014EndScreen/2014EndScreen.xml", {"bgImage", "bg"}, Kind::Bitmap},
        {"gui/Notice/AchievementWindow.xml", {"achievementwindow"}, Kind::Element},
        {"gui/Notice/AchievementWindow.xml", {"btnContinue"}, Kind::Button},
        {"gui/Notice/AchievementWindow.xml", {"text"}, Kind::Text},
        {"gui/Notice/AchievementWindow.xml", {"bmpAchievement", "bmpBackground"}, Kind::Bitmap},
        {"gui/PausePage.xml", {"PausePage", "pausebitmap", "chatBox"}, Kind::Element},
        {"gui/PausePage.xml", {"btnClickDetector"}, Kind::Button},
        {"gui/PausePage.xml", {"bmpPitchBlack"}, Kind::Bitmap},
        {"gui/PausePage.xml", {"click", "pause"}, Kind::Text},
        {"gui/GameSpeedWindow/GameSpeedWindow.xml", {"speedicon"}, Kind::Bitmap},
        {"gui/MainMenu/LoadSave/loadsavemenu.xml",
         {"LoadSaveBtnBack", "LoadSaveBtnBack2", "LoadSaveBtnLoadGame", "LoadSaveBtnLoadGame2",
          "LoadSaveBtnDelete", "LoadSaveBtnDelete2"},
         Kind::Pair},
        {"gui/MainMenu/LoadSave/loadsavemenu.xml", {"btnScrollDown", "btnScrollUp"}, Kind::Button},
        {"gui/MainMenu/LoadSave/loadsavemenu.xml",
         {"listSavegames", "LoadSaveSliderTopLeft", "LoadSaveSliderDownLeft", "LoadSaveRightSlider",
          "loadsavemenu", "bmpBackgroundFrame"},
         Kind::Element},
        {"gui/MainMenu/LoadSave/loadsavemenu.xml", {"SavegameThumb", "BmpLoadSaveRight"}, Kind::Bitmap},
        {"gui/MainMenu/LoadSave/loadsavemenu.xml", {"editName"}, Kind::Edit},
        {"gui/MainMenu/mods/modsmenu.xml",
         {"btnOk", "btnCancel", "btnScrollUp", "btnScrollDown"},
         Kind::Button},
        {"gui/MainMenu/mods/modsmenu.xml", {"listMods"}, Kind::Element},
        {"gui/MainMenu/mods/modsmenu.xml", {"textAuthor", "textComment"}, Kind::Text},
    };
    return table;
}

TEST_F(BuiltLayouts, EachScreenFindsItsElementsAsTheKindItUses) {
    // A copy of the shared table, used only to tell a layout that was never made from one that
    // does not build.
    const std::map<std::string, std::string> layouts = Layouts();
    for (const Required& r : RequiredIds()) {
        // Checked before building, because Build answers null in both cases. Here a missing file
        // is reported as "is not made", and the assertion two lines down then means that the
        // layout exists but could not be built.
        ASSERT_TRUE(layouts.count(Lower(r.layout))) << r.layout << " is not made";
        // Built anew for every row, even when the row before named the same layout, so no row can
        // depend on what an earlier one did to the window.
        std::unique_ptr<UIWindow> window = Build(r.layout);
        ASSERT_TRUE(window) << r.layout;
        for (const char* id : r.ids) {
            // The search starts at the window, so it does not matter how deep in the layout the
            // element lies. Tests that care about the place search from a panel instead.
            UIBase* found = window->FindById(id);
            // The loop goes on after a failure, so one run lists all ids of the row that are
            // wrong. The message separates an element that is missing from one that exists as
            // another kind, which are mended in different places.
            EXPECT_TRUE(found && IsKind(found, r.kind))
                << r.layout << ": element \"" << id << "\" " << (found ? "is of another kind" : "is missing");
        }
        window->Clear();
    }
}

// The three free-play menus share their toggles, texts and panels.
TEST_F(BuiltLayouts, FreeplayMenusShareTheirToggles) {
    for (const char* layout :
         {"gui/MainMenu/Freeplay/freeplaymenu.xml", "gui/MainMenu/Freeplay/freeplaymenu2013.xml",
          "gui/MainMenu/Freeplay/freeplaymenu2014.xml"}) {
        // The three layouts are built one after the other, each released before the next, so equal
        // ids in them cannot be confused.
        std::unique_ptr<UIWindow> window = Build(layout);
        ASSERT_TRUE(window) << layout;
        // Pairs of id and kind, where RequiredIds has one kind per row: here most kinds apply to
        // only a few ids, and the same list holds for all three menus.
        const std::pair<const char*, Kind> shared[] = {
            {"btnToggleLeft", Kind::Button},          {"btnToggleRight", Kind::Button},
            {"btnTrainingLeft", Kind::Button},        {"btnTrainingRight", Kind::Button},
            {"textGameModeToggle", Kind::Text},       {"textTrainingToggle", Kind::Text},
            {"FreeplaySliderTopLeft", Kind::Element}, {"FreeplaySliderDownLeft", Kind::Element},
            {"FreeplaySliderRight", Kind::Element},   {"freeplaymenu", Kind::Element}};
        for (const auto& [id, kind] : shared) {
            // The id and the kind are checked in one expectation, so a failure names the layout
            // and the element but not which of the two was wrong.
            UIBase* found = window->FindById(id);
            EXPECT_TRUE(found && IsKind(found, kind)) << layout << ": element \"" << id << "\"";
        }
        window->Clear();
    }
}

// Every honour has its element, a selectable (it carries the honour's tooltip) in the group
// of its edition: 1 to 30, 31 to 38, 39 to 46.
TEST_F(BuiltLayouts, EveryHonourStandsInItsEditionsGroup) {
    // The group boxes checked here are also required by RequiredIds. This test adds what stands
    // inside them.
    std::unique_ptr<UIWindow> window = Build("gui/MainMenu/Achievements/achievements.xml");
    ASSERT_TRUE(window);
    // Numbers start at 1, not 0, and have no padding: "Achievement_1" to "Achievement_46".
    for (int n = 1; n <= 46; ++n) {
        // The limits belong to the lower group: 30 gives "za2012Achievments", 31 and 38 give
        // "sw2013Achievments", 39 gives "sw2014Achievments". The spelling of these ids is that of
        // the layout and has to stay as it is.
        const char* group = n <= 30   ? "za2012Achievments"
                            : n <= 38 ? "sw2013Achievments"
                                      : "sw2014Achievments";
        // A dynamic_cast of null is null, so the assertion below catches a missing group and one
        // that is no container alike.
        auto* box = dynamic_cast<UIContainer*>(window->FindById(group));
        ASSERT_NE(box, nullptr) << group;
        // Searched from the group and not from the window. An honour that stands in the wrong
        // edition's group is then not found, although the window does have it.
        UIBase* honour = box->FindById(("Achievement_" + std::to_string(n)).c_str());
        // An expectation, so one run reports all honours that are missing, misplaced or not
        // selectable.
        EXPECT_TRUE(honour && honour->AsSelectable()) << "Achievement_" << n << " in " << group;
    }
    window->Clear();
}

// The team result finds each row's texts inside the row.
TEST_F(BuiltLayouts, EveryTeamRowHoldsItsTexts) {
    std::unique_ptr<UIWindow> window = Build("gui/MissionResult/FreeplayMPScore.xml");
    ASSERT_TRUE(window);
    for (int i = 0; i < 4; ++i) {
        // "player0" to "player3". The cast to a container is needed to search inside the row, so a
        // row that is a plain element fails the assertion below.
        auto* row = dynamic_cast<UIContainer*>(window->FindById(("player" + std::to_string(i)).c_str()));
        ASSERT_NE(row, nullptr) << i;
        for (const char* id : {"textRank", "textName", "textMedal", "textStars"}) {
            // All rows use the same four ids. Only a search that starts at the row tells one
            // player's texts from another's; a search from the window could return the text of
            // another row and hide the gap.
            UIBase* found = row->FindById(id);
            EXPECT_TRUE(found && IsKind(found, Kind::Text)) << "player" << i << ": " << id;
        }
    }
    window->Clear();
}

// The lobby reads its three colours from defines of its right panel ("RRGGBB:AA").
TEST_F(BuiltLayouts, LobbyColoursAreDefinesOfItsRightPanel) {
    std::unique_ptr<UIWindow> window = Build("gui/Multiplayer/lobby.xml");
    ASSERT_TRUE(window);
    // Cast to UIElement because the defines are asked of the element itself and not of something
    // inside it.
    auto* panel = dynamic_cast<UIElement*>(window->FindById("LobbySliderRight"));
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"colorReady", "colorNotReady", "colorHighLight"}) {
        // Asserted, like the value below, since each pointer is read through in the following
        // step.
        UIDefine* define = panel->FindDefine(name, false);
        ASSERT_NE(define, nullptr) << name;
        const char16_t* value = define->FindValue(u"value");
        ASSERT_NE(value, nullptr) << name;
        const std::string colour = BLWString(value).ToNarrow().GetText();
        // Six digits, a colon and two digits make nine characters, with the colon at index 6, as
        // in "00FF00:80". Only this shape is checked, not that the other characters are
        // hexadecimal digits.
        EXPECT_EQ(colour.size(), 9u) << name;
        EXPECT_EQ(colour.find(':'), 6u) << name;
    }
    window->Clear();
}

// The two highscore views find ten rows with their texts inside, and their row colours as
// defines of the window with a "textcolor".
TEST_F(BuiltLayouts, HighscoreViewsHaveTenRowsAndTheirColours) {
    // Each layout comes with its own set of texts, from three to five: only the mission results
    // show time and date, and the campaign's list has a percentage instead. A view that gains a
    // column needs its id added here.
    const std::pair<const char*, std::vector<const char*>> views[] = {
        {"gui/MainMenu/Freeplay/FreeplayHighscore.xml", {"textRank", "textName", "textScore"}},
        {"gui/MissionResult/ShowLocalHighscore.xml",
         {"textRank", "textName", "textScore", "textTime", "textDate"}},
        {"gui/MissionResult/ShowLocalCampaignHighscore.xml",
         {"textRank", "textName", "textScore", "textTime", "textDate"}},
        {"gui/MainMenu/Campaign/campaignhighscore.xml",
         {"textRank", "textName", "textScore", "textScoreInPercent"}}};
    for (const auto& [layout, texts] : views) {
        // One layout at a time: the window is cleared and released at the end of the pass, before
        // the next one is built.
        std::unique_ptr<UIWindow> window = Build(layout);
        ASSERT_TRUE(window) << layout;
        for (int i = 0; i < 10; ++i) {
            // "player0" to "player9". Both a missing row and a row that can hold nothing end as
            // null here.
            auto* row = dynamic_cast<UIContainer*>(window->FindById(("player" + std::to_string(i)).c_str()));
            ASSERT_NE(row, nullptr) << layout << ": player" << i;
            for (const char* id : texts) {
                // As with the team result, the ids repeat in all ten rows, so the search has to
                // start at the row.
                UIBase* found = row->FindById(id);
                EXPECT_TRUE(found && IsKind(found, Kind::Text)) << layout << ": player" << i << " " << id;
            }
        }
        // The two colours are asked of the window itself, so a define placed on a row or an inner
        // box is not what is wanted here.
        for (const char* name : {"defHLColor", "defNormalColor"}) {
            UIDefine* define = window->FindDefine(name, false);
            ASSERT_NE(define, nullptr) << layout << ": " << name;
            // Only the presence of the attribute is tested; its value is not read.
            EXPECT_NE(define->FindValue(u"textcolor"), nullptr) << layout << ": " << name;
        }
        window->Clear();
    }
}

// The version selection sets its caption through the upper panel, so the caption lives
// inside it.
TEST_F(BuiltLayouts, VersionCaptionIsInsideTheUpperPanel) {
    std::unique_ptr<UIWindow> window = Build("gui/2014/selectGameVersionMenu/selectgameversionmenu.xml");
    ASSERT_TRUE(window);
    // The version menu's row in RequiredIds asks for the caption anywhere in the window. This test
    // narrows that to the inside of one panel, so a caption moved elsewhere passes there and fails
    // here.
    auto* panel = dynamic_cast<UIContainer*>(window->FindById("SliderTopLeft_SelectVersion"));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->FindById("btnSV_label"), nullptr);
    window->Clear();
}

// The training's instruction stands below the objectives panel: over it, it hid the tasks
// the panel lists under the first three.
TEST_F(BuiltLayouts, TheTrainingsInstructionLeavesTheTasksInSight) {
    // Both layouts are up at the same time, but each is measured through its own window, so ids
    // they share cannot be mixed up.
    std::unique_ptr<UIWindow> instruction = Build("gui/Tutorial/TutorialInstruction.xml");
    std::unique_ptr<UIWindow> objectives = Build("gui/Objectives/objectives.xml");
    ASSERT_TRUE(instruction && objectives);
    // Gives the upper and lower edge of an element on the screen. On a missing id, or one that is
    // no element, it returns false and leaves the two outputs alone, so callers must assert the
    // result before they use the numbers.
    auto rect = [](UIWindow& window, const char* id, float& top, float& bottom) {
        UIBase* found = window.FindById(id);
        UIElement* element = found ? found->AsElement() : nullptr;
        if (!element) return false;
        UITransform t;
        // Measured on the screen and not within the parent: the two elements belong to different
        // windows, and only screen positions can be compared.
        element->GetScreenTransform(t);
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        t.GetScreenRect(x, y, w, h);
        // The vertical axis points down, so the lower edge is the larger number: an element at 200
        // with a height of 30 ends at 230.
        top = y, bottom = y + h;
        return true;
    };
    // Four numbers because the helper fills in both edges; the comparison needs the upper edge of
    // the instruction and the lower one of the panel.
    float boxTop = 0.0f, boxBottom = 0.0f, panelTop = 0.0f, panelBottom = 0.0f;
    ASSERT_TRUE(rect(*instruction, "TutorialInstruction", boxTop, boxBottom));
    // The panel's tab hangs at its lower edge (the dialog and its box share the name).
    ASSERT_TRUE(rect(*objectives, "btnOpen", panelTop, panelBottom));
    // Touching is allowed: with the tab ending at 230, an instruction that starts at 230 passes
    // and one that starts at 229 fails. Both numbers are printed to show how far they overlap.
    EXPECT_GE(boxTop, panelBottom) << "the instruction from " << boxTop << ", the panel down to "
                                   << panelBottom;
    instruction->Clear();
    objectives->Clear();
}

// The in-game notice reads its message from the box of the layout it shows, so each box
// holds a text of its own.
TEST_F(BuiltLayouts, EachNoticeBoxHoldsItsOwnMessage) {
    std::unique_ptr<UIWindow> window = Build("gui/Notice/Notice.xml");
    ASSERT_TRUE(window);
    // The text found in each box is kept beyond the loop, so the two can be compared once both are
    // known.
    UIBase* texts[2] = {};
    const char* boxes[2] = {"boxButtons", "boxNoButtons"};
    for (int i = 0; i < 2; ++i) {
        auto* box = dynamic_cast<UIContainer*>(window->FindById(boxes[i]));
        ASSERT_NE(box, nullptr) << boxes[i];
        // Both boxes use the same id for their message, so the search starts at the box.
        texts[i] = box->FindById("textMessage");
        EXPECT_TRUE(texts[i] && IsKind(texts[i], Kind::Text)) << boxes[i];
    }
    // Finding a text in each box is not enough: if one box lay inside the other, both searches
    // could end at the same element. Different pointers rule that out.
    EXPECT_NE(texts[0], texts[1]);
    window->Clear();
}

// The main menu's entries come in pairs that light up together, so each pair shares its
// row; every entry has a label from the string table.
TEST_F(BuiltLayouts, MainMenuEntriesStandInRowsWithTheirSquares) {
    // Built directly and not through Build, as this layout is known to be a dialog; if it had
    // another root, Create is where the test would stop.
    AnyDialog dialog(u"base:gui/MainMenu/mainmenu.xml");
    ASSERT_TRUE(dialog.Create());
    // Below any position on the screen, so a first entry at the very top, at 0, still passes the
    // comparison.
    float previous = -1;
    // The order of this list is part of the test: it is the order from top to bottom. A new entry
    // has to be put in at its place on the screen.
    for (const char* id : {"campaign", "multiplayer", "freeplay", "achievements", "options", "checkpatch",
                           "credits", "quit"}) {
        auto* entry = dynamic_cast<UIElement*>(dialog.FindById(id));
        // The partner's id is the entry's with a "2" behind it: "campaign" and "campaign2".
        auto* square = dynamic_cast<UIElement*>(dialog.FindById((std::string(id) + "2").c_str()));
        // One assertion for both, as the lines below read through both pointers.
        ASSERT_TRUE(entry && square) << id;
        // Where each is drawn: its screen position and offsets.
        UITransform te, ts;
        entry->GetScreenTransform(te);
        square->GetScreenTransform(ts);
        float ex = 0, ey = 0, sx = 0, sy = 0;
        // Local point 0, 0 is the element's own corner, so the result is where that corner lands
        // on the screen.
        te.ToScreen(0, 0, ex, ey);
        ts.ToScreen(0, 0, sx, sy);
        // Same height means the same row. EXPECT_FLOAT_EQ allows for the last bits of rounding and
        // no more, so a square set one unit lower fails.
        EXPECT_FLOAT_EQ(ey, sy) << id;
        // The square stands to the left of its entry. The comparison is strict, so two elements on
        // the same spot fail.
        EXPECT_LT(sx, ex) << id;
        // Also strict: two entries in one row fail as well, not only entries in the wrong order.
        EXPECT_GT(ey, previous) << id << " stands above the entry before it";
        // Only the entry's height is carried on; the square was just shown to have the same one.
        previous = ey;
    }
    dialog.Clear();
}

// A campaign menu's row shows the mission's number and efficiency on one line and its name
// on at most two, each inside its box, in both looks of the row: the special series' and the later
// editions' numbers carry their series' name.
TEST_F(BuiltLayouts, EveryCampaignRowHoldsItsMissionsNumberAndName) {
    // The names are set by their ids below, so the string table has to be loaded before a row can
    // be measured with real text.
    ASSERT_TRUE(GetStringTable()->Load(u"base:Specs/metastrings.xml"));
    // The numbers are texts shown as they stand, whereas the names are ids that the string table
    // turns into text.
    struct Case {
        const char* layout;
        std::vector<const char*> numbers, names;
    };
    // The numbers are examples of the longest forms a row has to hold, such as a series' name with
    // two digits. The names are ids of the missions, since any of them may be the one that wraps
    // too often.
    const Case cases[] = {
        {"gui/MainMenu/Campaign/campaignmenuGL.xml",
         {"12.", "GILDRA 12."},
         {"MISSION01", "MISSION02", "MISSION03", "MISSION04", "MISSION05", "MISSION06", "MISSION07",
          "MISSION08", "MISSION09", "MISSION10", "MISSION11", "MISSION12", "ID_13", "ID_14", "ID_15",
          "ID_00"}},
        {"gui/MainMenu/Campaign/campaignmenu2013.xml", {"2013 04."}, {"ID_16", "ID_17", "ID_18", "ID_19"}},
        {"gui/MainMenu/Campaign/campaignmenu2014.xml",
         {"2014 04."},
         {"ID_21_2014", "ID_22_2014", "ID_23_2014", "ID_24_2014"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::unique_ptr<UIWindow> window = Build(c.layout);
        ASSERT_TRUE(window);
        auto* list = dynamic_cast<UIList*>(window->FindById("listMissions"));
        // The second half matters as much as the first: the texts are looked up in the first row
        // below, so an empty list has nothing to measure.
        ASSERT_TRUE(list && !list->GetRows().empty());
        // Puts each text in turn into one element of the first row and measures it. "set" writes
        // the i-th text, and "shown" gives the number of texts and their names for the messages.
        // The setter is a parameter because numbers are set as text and names by id. An ASSERT in
        // here leaves only this lambda, so the test goes on with the next element.
        auto fits = [&](const char* id, auto set, const std::vector<const char*>& shown, int lines) {
            auto* text = dynamic_cast<UIStaticText*>(list->GetRows()[0]->FindById(id));
            ASSERT_TRUE(text) << id;
            // A single character cannot wrap, so its height is that of one line in this element's
            // own font. The limits are multiples of it and need no change when the font does.
            text->SetText(BLWString(u"0"));
            const float oneLine = text->MeasureHeight();
            for (size_t i = 0; i < shown.size(); ++i) {
                set(*text, i);
                // An empty text would fit everywhere. Refusing it keeps an id that yields no text
                // from passing as one that fits.
                ASSERT_FALSE(text->GetText().IsEmpty()) << shown[i];
                // The half unit absorbs rounding. With a line of 20 and two lines allowed the
                // limit is 40.5, so two lines pass and a third, at 60, fails.
                EXPECT_LE(text->MeasureHeight(), float(lines) * oneLine + 0.5f)
                    << id << " wraps " << shown[i];
                // A separate limit: the text may have few enough lines and still be taller than
                // the box drawn for it.
                EXPECT_LE(text->MeasureHeight(), text->GetTransform().height + 0.5f)
                    << id << ": " << shown[i];
                // (A text wrapped to its box measures as one line.)
                if (lines == 1)
                    EXPECT_LE(text->MeasureWidth(), text->GetTransform().width + 0.5f)
                        << id << ": " << shown[i];
            }
        };
        // A row carries two sets of texts, one for each of its looks. They are separate elements
        // that may differ in font and size, so one that fits says nothing about the other.
        for (const char* id : {"textIndexNormal", "textIndexSelected"})
            fits(
                id, [&](UIStaticText& t, size_t i) { t.SetText(BLString(c.numbers[i]).ToWide()); }, c.numbers,
                1);
        // A whole percentage and one with two decimals; the second is the longer and so the one
        // that decides.
        const std::vector<const char*> efficiencies = {"100%", "99.75%"};
        for (const char* id : {"textEfficiencyNormal", "textEfficiencySelected"})
            fits(
                id, [&](UIStaticText& t, size_t i) { t.SetText(BLString(efficiencies[i]).ToWide()); },
                efficiencies, 1);
        // Set by id, so what is measured is the text of the loaded table. Names may take two
        // lines, where numbers and efficiencies get one.
        for (const char* id : {"textNameNormal", "textNameSelected"})
            fits(
                id, [&](UIStaticText& t, size_t i) { t.SetTextId(c.names[i]); }, c.names, 2);
        // The list and its rows belong to this window, so nothing found in it may be used after
        // this line.
        window->Clear();
    }
    // The string table is shared by the whole program; emptied here, it does not lend its texts to
    // the tests that follow.
    GetStringTable()->Clear();
}

// A campaign mission's loading page on our layout and texts: the mission's point and its
// information box stand on the mission's picture, the box beside the place the point
// marks and tall enough for its whole text, the text inside the box; and the text's
// spacing keeps its words apart and its letters from running into each other.
TEST_F(BuiltLayouts, EachMissionsInformationStandsOnItsPicture) {
    // Loaded before the page is prepared, since the information that is measured below comes from
    // these texts.
    ASSERT_TRUE(GetStringTable()->Load(u"base:Specs/metastrings.xml"));
    struct Rect {
        float x, y, w, h;
        // True when this rectangle lies within the other. Each side may stick out by half a unit,
        // so positions that differ only by rounding still count as inside.
        bool Inside(const Rect& o) const {
            return x >= o.x - 0.5f && y >= o.y - 0.5f && x + w <= o.x + o.w + 0.5f &&
                   y + h <= o.y + o.h + 0.5f;
        }
        // Strict on all sides and without tolerance: a point exactly on the edge is not covered.
        // For a box at 100 with a width of 50, 150 is outside and 149 inside.
        bool Holds(float px, float py) const { return px > x && px < x + w && py > y && py < y + h; }
    };
    // Where drawing puts an element: at the sum of its own and its panels' offsets.
    auto drawn = [](UIElement* e) {
        UITransform t;
        e->GetScreenTransform(t);
        return Rect{t.offsetX, t.offsetY, e->GetTransform().width, e->GetTransform().height};
    };
    // One page serves all missions, so the loop also covers a page that is prepared again after it
    // was detached.
    CSw3LoadingPage page;
    for (int mission = 1; mission <= 24; ++mission) {
        SCOPED_TRACE(mission);
        page.Prepare(mission, -1, true);
        // Asserted first, because everything below reads elements of the loaded layout.
        ASSERT_TRUE(page.IsLoaded());
        UIStaticText* info = page.GetInfoText();
        // A mission without a text would pass all the measurements below, so an empty one is
        // refused, and so is a hidden box on the next line.
        ASSERT_FALSE(info->GetText().IsEmpty());
        ASSERT_FALSE(page.GetInfoBox()->IsHidden());
        // All four rectangles are taken while the mission's own text is still in place; the width
        // checks further down overwrite it.
        const Rect picture = drawn(page.GetMissionBackground()), box = drawn(page.GetInfoBox()),
                   point = drawn(page.GetInfoPoint()), text = drawn(info);
        EXPECT_TRUE(box.Inside(picture)) << box.x << " " << box.y << " " << box.w << " x " << box.h;
        EXPECT_TRUE(point.Inside(picture));
        // The centre of the point is what counts: at x 100 with a width of 20, the box must not
        // reach over 110. The rim of the point may lie under the box.
        EXPECT_FALSE(box.Holds(point.x + point.w / 2, point.y + point.h / 2)) << "the box covers its place";
        EXPECT_TRUE(text.Inside(box));
        // Together with the check above this makes the chain complete: the text fits its element,
        // the element its box, and the box the picture.
        EXPECT_GE(text.h, info->MeasureHeight() - 0.5f) << "the whole text is shown";
        // The spacing this text got: a blank between two words of at least half a space,
        // two letters overlapping by at most a quarter of one.
        auto width = [info](const char16_t* s) {
            info->SetText(BLWString(s));
            return info->MeasureWidth();
        };
        const float space = width(u" "), a = width(u"a"), b = width(u"b");
        // Both limits are fractions of this width. At zero they would be zero too and no longer
        // say anything about the spacing.
        ASSERT_GT(space, 0.0f);
        // What is left after taking off the two letters is the gap. With letters of 10 and a space
        // of 6, "a b" must measure at least 23; at 22 the gap is only 2 and the words run
        // together.
        EXPECT_GE(width(u"a b") - a - b, 0.5f * space);
        // The same letters side by side may measure less than their sum, but not by much: with the
        // numbers above, "ab" may shrink from 20 to 18.5, and 18 fails.
        EXPECT_GE(width(u"ab") - a - b, -0.25f * space);
        // Taken off the interface before the next mission is prepared on the same object.
        page.Detach();
    }
    GetStringTable()->Clear();
}

} // namespace
