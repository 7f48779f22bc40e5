/*
 * Composes the panels' XML layouts as strings and brings the game's interface up around them and
 * down again. The layout functions are built from two helpers for a button and a picture, and the
 * ids they write are what the panel classes look elements up by. HudBenchWorld works in two
 * phases: its constructor writes just the shared picture, so a derived world can add files and set
 * clocks before Start() creates the managers, the scene, the game and the mission. Stop() undoes
 * this in reverse, and a flag lets it be called more than once.
 */
#pragma once
// The world the in-game panels' benchmarks stand in: a temporary "base:" device with a white
// picture, the interface and its managers, a scene, a game and a mission. A benchmark writes
// its panel's layout into `root`, then calls Start(); everything is torn down with the object.

#include "GUI/SW3Interface.h"
#include "Game/BaseGameEntity.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ECommandManager.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
#include "platform/os/files.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/benchmedia.h"

#include <memory>
#include <string>
#include <vector>

// The layouts of the info bar (with or without the command bar's button box) and the
// navigator, with every element their classes bind.
namespace hudbench {

// The id goes into the XML unescaped, so it must hold no quotes, ampersands or angle brackets. The
// picture is the px.dds that HudBenchWorld writes.
inline std::string Button(const std::string& id) {
    return "<Button id=\"" + id + "\" width=\"10\" height=\"10\"><normal image=\"base:px.dds\"/></Button>";
}
inline std::string Bitmap(const std::string& id) {
    return "<StaticBitmap id=\"" + id + "\" width=\"10\" height=\"10\" image=\"base:px.dds\"/>";
}

// With commandBox the result also holds boxCommands, with button0 to button49 and buttonEqu0 to
// buttonEqu9; without it the rest is the same. The boxes are opened and closed by hand across
// several statements, so an added box needs its end tag in the right place.
inline std::string InfobarLayout(bool commandBox) {
    std::string x = "<dialog id=\"i\" version=\"1\"><Box id=\"b\" width=\"383\" height=\"213\">";
    x += Button("btnHelp") + Button("btnOpen") + Button("btnClose") + Bitmap("bg");
    if (commandBox) {
        x += "<Box id=\"boxCommands\" x=\"4\" y=\"4\" width=\"328\" height=\"48\">";
        for (int i = 0; i < 50; ++i)
            x += "<ToggleButton id=\"button" + std::to_string(i) +
                 "\" width=\"48\" height=\"48\"><normal image=\"base:px.dds\"/></ToggleButton>";
        for (int i = 0; i < 10; ++i)
            x += "<ToggleButton id=\"buttonEqu" + std::to_string(i) +
                 "\" width=\"28\" height=\"28\"><normal image=\"base:px.dds\"/></ToggleButton>";
        x += "</Box>";
    }
    x += "<Box id=\"boxInfoText_outer\" width=\"100\" height=\"20\"><Box id=\"boxInfoText\" width=\"400\" "
         "height=\"20\"><StaticText id=\"Infotext\" font=\"base:t\" width=\"-1\" height=\"16\"/></Box></Box>";
    // The ids selstate, dead, contam, transprtw and others occur both here and in the info box
    // below. They are unique within their box only, so a lookup has to start from the right box.
    x += "<Box id=\"dlg\" width=\"383\" height=\"213\"><Box id=\"selection\" width=\"100\" height=\"200\">";
    for (const char* id : {"selected", "selstate", "dead", "contam", "transprtwon", "transprtwoff",
                           "transprhcon", "transprhcoff", "transprhc", "transrep", "transrepon"})
        x += Bitmap(id);
    x += Button("transprtw") + "</Box>";
    // Both boxes hold the same ids, seat0 to seat11 and seat0state to seat11state; the box alone
    // tells a passenger from a transported person. A full vehicle thus shows 24 seats.
    for (const char* box : {"passengers", "transports"}) {
        x += std::string("<Box id=\"") + box + "\" width=\"280\" height=\"100\">";
        for (int i = 0; i < 12; ++i)
            x += Button("seat" + std::to_string(i)) + Bitmap("seat" + std::to_string(i) + "state");
        x += "</Box>";
    }
    x += "<Box id=\"info\" width=\"200\" height=\"200\">" + Bitmap("selectedinfo") + Bitmap("repair");
    x += "<Box id=\"ekg\" width=\"100\" height=\"72\">" + Bitmap("0") + Bitmap("1") + "</Box>";
    for (const char* id : {"selstate", "dead", "transprtwon", "transprhcon", "transprtwoff", "transprhcoff",
                           "transprhc", "contam"})
        x += Bitmap(id);
    // The three end tags close info, dlg and the outer box b, in that order.
    x += Button("transprtw") + "</Box></Box></Box></dialog>";
    return x;
}

inline std::string NavigatorLayout() {
    std::string x = "<dialog id=\"n\" version=\"1\"><Box id=\"b\" width=\"257\" height=\"159\">";
    for (const char* id : {"btnOpen", "btnClose", "btnMenu", "btnTimeOfDay", "btnCountdown",
                           "btnBudgetToolTip", "btnScoreToolTip", "btnVictimsToolTip", "btnGangsterToolTip"})
        x += Button(id);
    // Groups count from 1 to 6, while the speed buttons below count from 0 to 3.
    for (int n = 1; n <= 6; ++n) x += Button("btnGroup" + std::to_string(n));
    for (int n = 0; n < 4; ++n)
        x += "<ToggleButton id=\"btnSpeed" + std::to_string(n) +
             "\" width=\"20\" height=\"20\"><normal image=\"base:px.dds\"/></ToggleButton>";
    for (const char* id : {"Survivors", "gangster", "timeofday"})
        x += std::string("<StaticText id=\"") + id + "\" font=\"base:t\" width=\"50\" height=\"10\"/>";
    for (const char* id : {"countdown", "Budget", "points"})
        x += std::string("<Sw3BlinkText id=\"") + id + "\" font=\"base:t\" width=\"50\" height=\"10\"/>";
    for (const char* id : {"iconVictims", "iconGangster", "iconTimeOfDay", "bg"}) x += Bitmap(id);
    for (const char* id : {"iconCountdown", "ico_budget", "ico_points", "bmpCountdownBG"})
        x += std::string("<Box id=\"") + id + "\" width=\"5\" height=\"5\"/>";
    return x + "</Box></dialog>";
}

} // namespace hudbench

struct HudBenchWorld : BenchMedia {
    class Mission : public EMission {};

    // Writes the one picture that the layouts above refer to as base:px.dds, so each layout needs
    // it.
    explicit HudBenchWorld(const std::string& tag) : BenchMedia(tag) { WriteImage("px.dds", 4, 4); }
    // Start() and Stop() work on process-wide managers, so one world must have one owner; a copy
    // would tear them down a second time.
    HudBenchWorld(const HudBenchWorld&) = delete;
    HudBenchWorld& operator=(const HudBenchWorld&) = delete;

    // Creates the missing folders first, for example gui/infobar below root for
    // gui/infobar/infobar.xml, then writes the characters as they are, without a terminating zero.
    void WriteText(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // The layouts are written: the interface, the scene, the game and the mission come up.
    void Start() {
        // Files were written since the last lookup, so cached path results are dropped before
        // anything searches for a layout.
        os::InvalidatePathCache();
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        SW3Interface::Init();
        UIManager::GetInstance()->Initialize();
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        ECommandManager::CreateInstance();
        scene = std::make_unique<EScene>();
        // The scene is made the current one before the game and the mission are built.
        SetScene(scene.get());
        game = std::make_unique<Game>();
        mission = std::make_unique<Mission>();
        // Set last, so Stop() does nothing for a world that was not fully started.
        started = true;
    }

    // A world whose actors use prototypes of its own calls this first in its destructor, so
    // the scene goes before them.
    void Stop() {
        if (!started) return;
        started = false;
        // The mission and the game go while the scene still exists. The current scene is then
        // unset before it is deleted, so the global pointer does not outlast it.
        mission.reset();
        game.reset();
        SetScene(nullptr);
        scene.reset();
        ECommandManager::DestroyInstance();
        UIManager::GetInstance()->Shutdown();
        StopUI();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
    }
    // Runs after the members of a derived world are gone, which is too late for actors that use
    // prototypes held there. When the derived destructor has already called Stop(), this call
    // returns at once.
    ~HudBenchWorld() { Stop(); }

    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<Mission> mission;
    bool started = false;
};
