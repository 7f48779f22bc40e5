/*
 * Defines the game's console variables, the callbacks that run when some of them change, and plain
 * accessors for those kept private to this file. A callback receives a flag that tells the call
 * before a change from the one after it, and its effects belong to the later call. Effects on the
 * rooms above go through a table of function pointers, where an empty entry is skipped. Variables
 * outside the unnamed namespaces are read directly by other code.
 */
#include "Game/state/GameVariables.h"

#include <cstdlib>

#include "Game/state/AppView.h"
#include "Game/state/GameVariableHooks.h"
#include "platform/engine/vtimer.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

namespace {

// Declared ahead because the variable definition below needs the callback's address.
bool OnGameSpeedChanged(BLVariable* variable, bool before, const BLWString& text);
bool OnEndlessMoneyChanged(BLVariable* variable, bool before, const BLWString& text);

BLVariable q4_gamespeed("q4_gamespeed", 1.0f, 0, OnGameSpeedChanged);
// 20 steps per game second make a step of 0.05 seconds.
BLVariable q4_tickspersecond("q4_tickspersecond", 20, BLVariable::kReadOnly);
BLVariable q4_nettickdivider("q4_nettickdivider", 3);
// Has to stay above the constant that follows: its initialiser passes this variable on, and
// objects in one file are constructed in the order they are defined.
BLVariable q4_difficulty("q4_difficulty", 1, BLVariable::kPersistent);
// 0 easy, 1 medium, any other value hard.
[[maybe_unused]] const bool kDifficultyTyped = (SetVariableTyped(q4_difficulty), true);
BLVariable q4_firesteps("q4_firesteps", 5);

bool OnGameSpeedChanged(BLVariable* variable, bool before, const BLWString&) {
    // The call before the change only gives its consent; speed and hook are handled once the
    // variable holds the new value.
    if (before) return true;
    // The game speed is the engine's time scale (0 freezes particles).
    Vision::Timer.SetTimeScale(variable->GetFloat());
    if (auto changed = GetGameVariableHooks().gameSpeedChanged) changed(variable->GetFloat());
    return true;
}

// Switching the cheat on fills the running mission's purse.
bool OnEndlessMoneyChanged(BLVariable* variable, bool before, const BLWString&) {
    // Switching the cheat off does nothing here, so money already given stays in the purse.
    if (before || !variable->GetBool()) return true;
    if (auto on = GetGameVariableHooks().endlessMoneyOn) on();
    return true;
}

} // namespace

// The table is built on the first call, so it can be used even while static objects of other files
// are still being constructed. The reference is to the one shared table, and start-up code
// installs its functions by writing to it.
GameVariableHooks& GetGameVariableHooks() {
    static GameVariableHooks hooks;
    return hooks;
}

float GetGameSpeed() {
    return q4_gamespeed.GetFloat();
}
void SetGameSpeed(float speed) {
    q4_gamespeed.SetFloat(speed);
}
int GetTicksPerSecond() {
    return q4_tickspersecond.GetInt();
}
// At 20 steps per game second, a divider of 3 means a flush every 0.15 game seconds.
int GetNetTickDivider() {
    return q4_nettickdivider.GetInt();
}
int GetDifficulty() {
    return q4_difficulty.GetInt();
}
int GetFireSteps() {
    return q4_firesteps.GetInt();
}

namespace {
BLVariable q4_mod("q4_mod", "", BLVariable::kReadOnly);
BLVariable q4_ver_major("q4_ver_major", 3, BLVariable::kReadOnly);
BLVariable q4_ver_minor("q4_ver_minor", 1, BLVariable::kReadOnly);
BLVariable q4_ver_type("q4_ver_type", "f", BLVariable::kReadOnly);
} // namespace

// Returns a copy of its own, which later changes of the variable don't affect.
std::string GetActiveModVariable() {
    return std::string(q4_mod.GetString().View());
}
void SetActiveModVariable(const std::string& folder) {
    q4_mod.SetString(folder.c_str());
}
int GetVersionMajor() {
    return q4_ver_major.GetInt();
}
int GetVersionMinor() {
    return q4_ver_minor.GetInt();
}
std::string GetVersionType() {
    return std::string(q4_ver_type.GetString().View());
}

namespace {

// The new value arrives as wide text and is narrowed for atoi, which yields 0 for text without a
// leading number. For "1", the first call returns early and the hook runs in the second. The hook
// gets no argument, so its receiver has to read the level from the variable itself.
bool OnDetailLevelChanged(BLVariable*, bool before, const BLWString& text) {
    if (before) {
        // Checking a value in range has no side effects.
        int level = std::atoi(os::WideToNarrow(text.View()).c_str());
        if (level >= 0 && level <= 2) return true;
    }
    if (auto changed = GetGameVariableHooks().detailLevelChanged) changed();
    return true; // never refuses
}

bool OnGammaChanged(BLVariable* variable, bool before, const BLWString&) {
    if (before) return true;
    // Without an application or before its engine is initialised, the gamma is only kept in the
    // variable.
    if (EAppView* app = EAppView::Current(); app && app->IsEngineInitialized())
        app->SetGamma(variable->GetFloat());
    return true;
}

} // namespace

// Any variable named in the check list further down must be defined above it, since that list runs
// during static initialisation in file order.
BLVariable q4_highlightnewvehicles("q4_highlightnewvehicles", true, BLVariable::kPersistent);
BLVariable q4_autogetequipment("q4_autogetequipment", true);
BLVariable q4_leftclicksystem("q4_leftclicksystem", false);
BLVariable q4_highlightingicons("q4_highlightingicons", true);
BLVariable q4_detaillevel("q4_detaillevel", 2, BLVariable::kPersistent, OnDetailLevelChanged);
// Shadow intensities (0-255) of the map last loaded; every map file carries its own.
BLVariable q4_shadow_object("q4_shadow_object", 64, BLVariable::kPersistent);
BLVariable q4_shadow_terrain("q4_shadow_terrain", 128, BLVariable::kPersistent);
BLVariable q4_footprints("q4_footprints", true, BLVariable::kPersistent);
BLVariable q4_footprinttime("q4_footprinttime", 10.0f, BLVariable::kPersistent);
BLVariable q4_make_screenshot("q4_make_screenshot", true, BLVariable::kPersistent);
BLVariable q4_playername("q4_playername", u"", BLVariable::kPersistent);
BLVariable q4_tutorialenabled("q4_tutorialenabled", true, BLVariable::kPersistent);
BLVariable q4_showFireDroneHint("q4_showFireDroneHint", true, BLVariable::kPersistent);
BLVariable q4_showFireHelicopterHint("q4_showFireHelicopterHint", true, BLVariable::kPersistent);
BLVariable r_gamma("r_gamma", 1.0f, BLVariable::kPersistent, OnGammaChanged);
BLVariable q4_fakeshadow("q4_fakeshadow", true, BLVariable::kPersistent);
BLVariable q4_voiceactive("q4_voiceactive", true, BLVariable::kPersistent);
// Footprints last up to an hour; the brightness slider clamps a gamma outside 0 to 4.
[[maybe_unused]] const bool kGameSettingChecks =
    (SetVariableTyped(q4_highlightnewvehicles), SetVariableTyped(q4_detaillevel),
     SetVariableTyped(q4_shadow_object), SetVariableTyped(q4_shadow_terrain), SetVariableTyped(q4_footprints),
     SetVariableRange(q4_footprinttime, 0, 3600), SetVariableTyped(q4_make_screenshot),
     SetVariableTyped(q4_tutorialenabled), SetVariableTyped(q4_showFireDroneHint),
     SetVariableTyped(q4_showFireHelicopterHint), SetVariableTyped(r_gamma), SetVariableTyped(q4_fakeshadow),
     SetVariableTyped(q4_voiceactive), true);
// From here on no variable is persistent or listed in the checks above.
BLVariable q4_novistest("q4_novistest", false);
BLVariable q4_fastchildupdate("q4_fastchildupdate", false);
BLVariable q4_mp_noragdolls("q4_mp_noragdolls", true);
BLVariable q4_mp_nophysics("q4_mp_nophysics", false);
BLVariable cheat_alwaysclassified("cheat_alwaysclassified", false);
BLVariable cheat_developerkeys("cheat_developerkeys", false);
BLVariable cheat_mastermode("cheat_mastermode", false);
// The 0 stands for no flags and is needed to reach the callback parameter.
BLVariable cheat_endlessmoney("cheat_endlessmoney", false, 0, OnEndlessMoneyChanged);
BLVariable cheat_sharpshooterphysic("cheat_sharpshooterphysic", false);
