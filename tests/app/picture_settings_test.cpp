// The picture page's save, the whole way: the page read from the configuration of the
// run before, one setting changed, the save confirmed (which ends the program), then the
// configuration the program left and the next start. The save keeps what the page showed,
// changes only what the player changed, and the next start draws what the page says.
#include "tests/app/freeplay_session.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3OptionsMenu.h"
#include "platform/os/text.h"
#include "re_dodeziz/variable.h"
#include "render/postprocess/antialias.h"
#include "support/playerinput.h"
#include "tests/support/filebytes.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticText.h"

#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;

class PictureSettings : public freeplaytest::FreeplayGame {
protected:
    PictureSettings() : FreeplayGame("picture_", 1.0f / 30.0f, 7) {}

    // Every variable the configuration file holds, by name.
    std::map<std::string, std::string> ReadConfig() {
        std::map<std::string, std::string> vars;
        fs::path file;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".cfg") file = entry.path();
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(in.good()) << "the program wrote its configuration";
        const std::string bytes = ReadStreamAs<std::string>(in);
        std::u16string wide;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            wide.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        const std::string text = os::WideToUtf8(wide);
        const std::regex var("<Var Name=\"([^\"]*)\" Value=\"([^\"]*)\"");
        for (std::sregex_iterator it(text.begin(), text.end(), var), end; it != end; ++it)
            vars[(*it)[1]] = (*it)[2];
        return vars;
    }
    int Int(const char* name) {
        const BLVariable* v = GetVariableManager()->Find(name);
        return v ? v->GetInt() : -1;
    }
    void Frames(GameApp& app, int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app.RunFrame());
    }
    // A click on the element of the dialog, as the interface hands a player's click on.
    void Click(UIContainer& in, const char* id) {
        UIBase* found = in.FindById(id);
        ASSERT_NE(found, nullptr) << id;
        UIEvent event(2, found->AsElement());
        UIManager::GetInstance()->BroadcastEvent(&event);
    }
    // The main menu's Settings, then the picture page.
    CSw3OptionsMenu* OpenPicturePage(GameApp& app) {
        CSw3MainMenu* main = SW3Interface::MainMenu;
        EXPECT_NE(main, nullptr);
        if (!main) return nullptr;
        Frames(app, 90);
        Click(*main, "options");
        CSw3OptionsMenu* options = SW3Interface::OptionsMenu;
        for (int i = 0; i < 150 && !(options && options->IsAttached()); ++i) Frames(app, 1);
        EXPECT_TRUE(options && options->IsAttached()) << "the settings opened";
        if (!options || !options->IsAttached()) return nullptr;
        Frames(app, 60);
        Click(*options, "btnSelectGfxOptions");
        Frames(app, 60);
        return options;
    }
    std::u16string ShownAntialias(CSw3OptionsMenu& options) {
        auto* text = dynamic_cast<UIStaticText*>(options.FindById("textGfxAA"));
        return text ? std::u16string(text->GetTextId().View()) : u"(none)";
    }
};

TEST_F(PictureSettings, SavingKeepsWhatThePageShowsAndChangesNothingElse) {
    {
        // The run before: the 2012 edition chosen, smooth edges off, the program left.
        GameApp app;
        ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
        CSw3MainMenu::SelectEdition2012();
        // The page's levels as the player left them the time before.
        const std::pair<const char*, int> levels[] = {{"start_antialias", 2},  {"start_lightingdetail", 3},
                                                      {"start_upscale", 2},    {"start_shadowdetail", 4},
                                                      {"start_postdetail", 5}, {"start_effectdetail", 1}};
        for (const auto& [name, level] : levels) GetVariableManager()->Find(name)->SetInt(level);
        Frames(app, 3);
        app.DeInit();
    }
    const std::map<std::string, std::string> before = ReadConfig();
    ASSERT_EQ(before.at("za2012_mode_active"), "1");
    ASSERT_EQ(before.at("start_antialias"), "2");
    {
        GameApp app;
        ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
        EXPECT_TRUE(CSw3MainMenu::IsEdition2012()) << "the chosen edition stays at the start";
        ASSERT_NE(app.GetAntiAlias(), nullptr);
        EXPECT_FALSE(app.GetAntiAlias()->IsActive()) << "smooth edges off: not smoothed";
        CSw3OptionsMenu* page = OpenPicturePage(app);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ShownAntialias(*page), u"ID_STATIC_OFF");
        EXPECT_TRUE(CSw3MainMenu::IsEdition2012()) << "the menus keep the chosen edition";
        // Lights one higher, then the save, confirmed: the program ends.
        Click(*page, "btnGfxLightingRight");
        Click(*page, "btnGfxSaveSettings");
        CSw3Notice& notice = CSw3Notice::Instance();
        ASSERT_TRUE(notice.IsAttached());
        Click(notice, "btnOk");
        bool ended = false;
        for (int i = 0; i < 10 && !ended; ++i) ended = !app.RunFrame();
        EXPECT_TRUE(ended) << "a confirmed save leaves the program";
        app.DeInit();
    }
    const std::map<std::string, std::string> after = ReadConfig();
    for (const auto& [name, value] : after) {
        const auto was = before.find(name);
        if (name == "start_lightingdetail") {
            EXPECT_EQ(value, "4") << "the one setting changed";
            continue;
        }
        EXPECT_TRUE(was != before.end() && was->second == value)
            << name << " became " << value << ", was " << (was == before.end() ? "(none)" : was->second);
    }
    EXPECT_EQ(after.size(), before.size());
    {
        // The next start draws as the page said and shows it so again.
        GameApp app;
        ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
        EXPECT_EQ(Int("start_lightingdetail"), 4);
        EXPECT_TRUE(CSw3MainMenu::IsEdition2012());
        ASSERT_NE(app.GetAntiAlias(), nullptr);
        EXPECT_FALSE(app.GetAntiAlias()->IsActive());
        CSw3OptionsMenu* page = OpenPicturePage(app);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ShownAntialias(*page), u"ID_STATIC_OFF");
        app.DeInit();
    }
}

// A configuration file the player edited by hand with values the game cannot use: the first
// main menu names those settings in a notice (once), each keeps its usual value, a good
// value beside them is taken, and the file written at the end holds what the game used.
TEST_F(PictureSettings, SettingsWithValuesTheGameCannotUseAreNamedOnceAndKeepTheirUsualValues) {
    // The game binds its default keys anew, as a fresh start does.
    Game::ResetInputActionsForTest();
    const std::string usualPort = GetVariableManager()->Find("game_server_port")->GetString().GetText();
    {
        std::ofstream out(folder / ("q4" + std::string("picture_") + ".cfg"), std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<Q4Config Version=\"1\">\n"
               "  <Var Name=\"game_server_port\" Value=\"abc\" />\n"
               "  <Var Name=\"s_mousespeed\" Value=\"60%\" />\n"
               "  <Var Name=\"start_shadowdetail\" Value=\"3\" />\n"
               "</Q4Config>\n";
    }
    {
        GameApp app;
        ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
        playerinput::Player player(app);
        ASSERT_TRUE(player.Settle());
        CSw3Notice& notice = CSw3Notice::Instance();
        ASSERT_TRUE(notice.IsAttached() && !notice.IsHidden()) << "a notice over the main menu";
        EXPECT_EQ(CSw3Notice::GetTextId(), "ID_CONFIG_VALUES_REFUSED");
        auto* message = dynamic_cast<UIStaticText*>(notice.FindById("textMessage"));
        ASSERT_NE(message, nullptr);
        const std::string text = os::WideToUtf8(message->GetText().GetText());
        EXPECT_NE(text.find("game_server_port"), std::string::npos) << text;
        EXPECT_NE(text.find("s_mousespeed"), std::string::npos) << text;
        EXPECT_EQ(text.find("start_shadowdetail"), std::string::npos)
            << "a good value is not named: " << text;
        EXPECT_EQ(text.find("ID_"), std::string::npos) << "the text is the string table's: " << text;
        ASSERT_TRUE(player.Key("Return"));
        ASSERT_TRUE(player.Settle());
        EXPECT_FALSE(notice.IsAttached() && !notice.IsHidden()) << "Return lets it go";
        EXPECT_TRUE(SW3Interface::MainMenu->IsAttached()) << "the main menu behind it";
        EXPECT_EQ(Int("start_shadowdetail"), 3);
        EXPECT_EQ(std::string(GetVariableManager()->Find("game_server_port")->GetString().GetText()),
                  usualPort);
        ASSERT_TRUE(player.Frames(10));
        EXPECT_FALSE(notice.IsAttached() && !notice.IsHidden()) << "named once";
        app.DeInit();
    }
    const std::map<std::string, std::string> after = ReadConfig();
    EXPECT_EQ(after.at("game_server_port"), usualPort);
    EXPECT_EQ(after.at("start_shadowdetail"), "3");
    Game::ResetInputActionsForTest();
}

} // namespace
