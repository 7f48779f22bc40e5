/*
 * Gives the HUD tests a small game interface whose parts a test builds on demand. SetUp writes a
 * font, pictures and two generated layouts into the test's folder, and the Build functions then
 * create the real panels from those files and put them into the shared SW3Interface slots.
 * StartGame adds the scene, the game and either a mission or freeplay. TearDown empties the slots
 * and releases the objects, so a test that destroys a panel itself must also clear its slot. Saved
 * and Loaded pass state through a temporary archive file.
 */
#pragma once
// The HUD panels' tests: the objectives panel and the side window built from small
// layouts of their own (one id can be left out), the message ticker attached to the
// panel, and a game with a scene and a mission or freeplay when a test asks for one.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "re_dodeziz/stringtable.h"
#include "support/bytebuilder.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hudtest {

// ".def" glyphs 8 x 16 texels: 8 pixels wide at size 16.
inline std::vector<uint8_t> DefFont() {
    // One record of five 16-bit values per printable character: the code, then left, top, right
    // and bottom in texels. The cells lie in a grid of 16 columns, so 'A' (65) is in column 1, row
    // 4 and gets 8, 64, 16, 80. The last one, 126, ends at 120 x 128, inside the 128 x 256 picture
    // SetUp writes.
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) {
        const int left = (code % 16) * 8, top = (code / 16) * 16;
        b.U16(uint16_t(code))
            .I16(int16_t(left))
            .I16(int16_t(top))
            .I16(int16_t(left + 8))
            .I16(int16_t(top + 16));
    }
    return b.bytes;
}

// The objectives panel's layout with one id left out (or none). The ticker's box is 200
// wide and its text 600.
inline std::string ObjectivesLayout(const std::string& without = "") {
    std::string xml = "<dialog id=\"Objectives\" version=\"1\">"
                      "<Define id=\"defRunningColorNormal\" color=\"102030\"/>"
                      "<Define id=\"defSolvedColorNormal\" color=\"00ff00\"/>"
                      "<Define id=\"defFailedColorNormal\" color=\"ff0000\"/>"
                      "<Box id=\"panel\" width=\"676\" height=\"214\">";
    // The id must match in full. With the default empty name no id matches, so the layout comes
    // out complete.
    auto keep = [&](const std::string& id) { return without != id; };
    auto button = [&](const std::string& id, const char* kind = "Button") {
        if (keep(id))
            xml += std::string("<") + kind + " id=\"" + id +
                   "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></" + kind + ">";
    };
    auto text = [&](const std::string& id, const char* width = "300") {
        if (keep(id))
            xml +=
                "<StaticText id=\"" + id + "\" font=\"base:Fonts/t\" width=\"" + width + "\" height=\"16\"/>";
    };
    auto box = [&](const std::string& id) {
        if (keep(id)) xml += "<Box id=\"" + id + "\" width=\"20\" height=\"20\"/>";
    };
    for (const char* id : {"btnOpen", "btnClose", "BtnChat", "BtnObjectives", "BtnAgain"}) button(id);
    box("boxObjectives");
    box("chatBox");
    text("textBox", "160");
    if (keep("input"))
        xml += "<TextEdit id=\"input\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\" width=\"300\" "
               "height=\"20\"/>";
    text("text");
    text("ob_maintext");
    for (const char* id : {"icon", "backgroundSingle", "backgroundTeam"})
        if (keep(id)) xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\"/>";
    for (int i = 0; i < 6; ++i) {
        button("ob_button" + std::to_string(i), "ToggleButton");
        text("ob_text_vis6_" + std::to_string(i));
        button("btnSelect_vis6_" + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        text("ob_text_vis3_" + std::to_string(i));
        button("btnSelect_vis3_" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        text("obFP_text_vis3_" + std::to_string(i));
        button("btnFPSelect_vis3_" + std::to_string(i));
    }
    if (keep("boxMessageTicker")) {
        xml += "<Box id=\"boxMessageTicker\" x=\"20\" y=\"160\" width=\"200\" height=\"20\">";
        text("messagetext", "600");
        xml += "</Box>";
    } else {
        // Leaving out the ticker's box must not take its text along: the text then stands directly
        // in the panel, and the layout still lacks exactly one id.
        text("messagetext", "600");
    }
    return xml + "</Box></dialog>";
}

inline std::string SlideWindowLayout() {
    std::string xml = "<dialog id=\"BaseWindow\" version=\"1\">"
                      "<Define id=\"defSolvedColorHighlighted\" color=\"0000ff\"/>"
                      "<Box id=\"w\" width=\"170\" height=\"250\">";
    for (const char* id : {"btnOpen", "btnClose", "btn1", "btn2", "btn3", "btn4", "btn5"})
        xml += std::string("<Button id=\"") + id +
               "\" width=\"20\" height=\"20\"><normal image=\"base:gui/px.dds\"/></Button>";
    // The text window and the slider share the strip's width: 140 for the text, then 10 for the
    // slider at x 140, together 150.
    xml +=
        "<Sw3ScrollText id=\"scrollTipps\" width=\"150\" height=\"40\"><textwindow id=\"tw\" width=\"140\" "
        "height=\"40\"/><texttemplate id=\"tl\" font=\"base:Fonts/t\" width=\"140\"/><slider id=\"ts\" "
        "x=\"140\" "
        "width=\"10\" height=\"40\" orientation=\"v\" knobHeight=\"10\"/></Sw3ScrollText>";
    xml += "<StaticBitmap id=\"bmpScrollbar\" image=\"base:gui/px.dds\"/>";
    return xml + "</Box></dialog>";
}

class TestMission : public EMission {};

class HudTest : public guitest::GuiTest {
protected:
    // The layouts, the font and the picture have to be on disk before a Build function runs,
    // because the panels read them while they are being built. The string table and the neighbour
    // hooks are static state, so they start empty here.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", DefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        Write("gui/Objectives/objectives.xml", ObjectivesLayout());
        Write("gui/BaseWindow/BaseWindow.xml", SlideWindowLayout());
        GetStringTable()->Clear();
        CSw3MessageTicker::GetNeighbours() = {};
        CSw3Objectives::GetNeighbours() = {};
        CSw3SlideWindow::GetNeighbours() = {};
        CSw3MessageTicker::SetMessageCounter(0);
        // The current sources are copied first and two entries replaced, so the other clocks stay
        // as they were. Both replaced clocks read guitest::g_running, which keeps application time
        // and running time equal in a test.
        AppClockSources clocks = GetAppClockSources();
        clocks.appTime = [] { return guitest::g_running; };
        clocks.rawRunningTime = [] { return guitest::g_running; };
        SetAppClockSources(clocks);
    }
    // The ticker goes before the panel it is attached to. The running freeplay is unset before its
    // object is freed, so no pointer to it is left behind, and the game objects go in the reverse
    // of StartGame's order. GuiTest::TearDown comes last because the manager is still needed
    // above.
    void TearDown() override {
        delete SW3Interface::MessageTicker;
        SW3Interface::MessageTicker = nullptr;
        if (SW3Interface::Objectives) manager->DestroyElement(SW3Interface::Objectives);
        SW3Interface::Objectives = nullptr;
        if (SW3Interface::SlideWindow) manager->DestroyElement(SW3Interface::SlideWindow);
        SW3Interface::SlideWindow = nullptr;
        CSw3MessageTicker::GetNeighbours() = {};
        CSw3Objectives::GetNeighbours() = {};
        CSw3SlideWindow::GetNeighbours() = {};
        EFreeplay::SetRunning(nullptr);
        freeplay.reset();
        mission.reset();
        game.reset();
        scene.reset();
        GetStringTable()->Clear();
        GuiTest::TearDown();
    }
    // The panel as the interface leaves it at start-up: built, attached and closed.
    CSw3Objectives* BuildPanel() {
        auto* panel = new CSw3Objectives();
        SW3Interface::Objectives = panel;
        panel->Open();
        panel->CloseNow();
        return panel;
    }
    // The ticker on the panel; each character 10 units wide.
    CSw3MessageTicker* BuildTicker() {
        // Makes the panel first when the test has not. The measurer is set before Init and
        // replaces the font's widths, so a test can count: 20 characters fill the 200-unit box,
        // and 25 make 250 units, 50 more than it holds.
        if (!SW3Interface::Objectives) BuildPanel();
        auto* ticker = new CSw3MessageTicker();
        SW3Interface::MessageTicker = ticker;
        ticker->SetMeasurer([](const std::u16string& s) { return 10.0f * float(s.size()); });
        ticker->Init();
        return ticker;
    }
    CSw3SlideWindow* BuildSlideWindow() {
        auto* window = new CSw3SlideWindow();
        SW3Interface::SlideWindow = window;
        // The qualified name calls UIDialog's own Open directly, without virtual dispatch.
        window->UIDialog::Open(nullptr);
        return window;
    }
    void StartGame(int sessionType = 0, bool asFreeplay = false, int mode = 0) {
        // The scene and the game exist before the mission or freeplay is made. One of the two is
        // created, and Mission() returns whichever it is.
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        game->SetSessionType(sessionType);
        if (asFreeplay) {
            game->SetFreeplay(mode, 1);
            freeplay = std::make_unique<EFreeplay>();
            EFreeplay::SetRunning(freeplay.get());
        } else {
            mission = std::make_unique<TestMission>();
        }
    }
    EMission* Mission() { return freeplay ? static_cast<EMission*>(freeplay.get()) : mission.get(); }
    // Frames of dt seconds until the predicate holds (false after the limit).
    template <typename Pred>
    bool Frames(float dt, int limit, Pred done, const std::function<void()>& frame) {
        // The predicate is asked before each frame and once more after the last, so one that
        // already holds costs no frame, and one that comes true in the final frame still counts. A
        // limit of 3 means up to four questions.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step(dt);
            frame();
        }
        return done();
    }
    // The bytes a writer puts into an archive (without the archive's start).
    static std::vector<uint8_t> Saved(const std::function<bool(EArchive&)>& writer) {
        scenetest::TempDir dir;
        const std::string path = dir.File("h.sav");
        {
            // The inner scope ends the archive's life before the file is read back, so that
            // everything it wrote is on disk by then.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_TRUE(writer(out));
        }
        const std::vector<uint8_t> file = scenetest::ReadFileBytes(path);
        return std::vector<uint8_t>(file.begin() + 5, file.end());
    }
    static bool Loaded(const std::vector<uint8_t>& body, const std::function<bool(EArchive&)>& reader) {
        scenetest::TempDir dir;
        const std::string path = dir.File("h.sav");
        // Five zero bytes stand where the archive's start was, the same five that Saved cuts off,
        // so a body from Saved can be handed straight to Loaded.
        std::vector<uint8_t> file = {0, 0, 0, 0, 0};
        file.insert(file.end(), body.begin(), body.end());
        scenetest::WriteFileBytes(path, file);
        EArchive archive;
        std::vector<uint8_t> header;
        EXPECT_TRUE(archive.OpenRead(path.c_str(), &header));
        return reader(archive);
    }
    static std::string Narrow(const std::u16string& s) {
        return BLWString(std::u16string_view(s)).ToNarrow().GetText();
    }

    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<TestMission> mission;
    std::unique_ptr<EFreeplay> freeplay;
};

} // namespace hudtest
