/*
 * Runs the navigator panel: clock, budget, points and casualty texts, unit group buttons, speed
 * and pause buttons, and the menu button. Create resolves the layout's elements into pointers and
 * drops them all if a required one is missing, so later methods test one pointer, mOpen or mMenu,
 * and then use the rest directly. Update refreshes the texts and match state each frame, while
 * OnEvent turns button events into group, speed, menu and slide actions. Other screens are reached
 * only through the hooks in GetNeighbours, each of which is tested before it is called and may be
 * left empty.
 */
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Actions.h"

#include "GUI/Sw3Buttons.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

constexpr float kNavigatorSlideTime = 0.15f;

const char16_t* const kStandardFolder = u"base:gui/Navigator/";
const char16_t* const kHistoricFolder = u"base:gui/2014/button/";

BLWString Wide(const char* text) {
    return BLString(text).ToWide();
}

// Replaces each "%d" with n and copies the rest as it stands. The 0 in "btn_nav-group0%d" is plain
// text, so n = 3 gives "btn_nav-group03".
BLWString Numbered(const char16_t* pattern, int n) {
    char16_t buffer[64];
    int i = 0;
    for (const char16_t* p = pattern; *p && i < 56; ++p) {
        if (p[0] == u'%' && p[1] == u'd') {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", n);
            for (const char* d = digits; *d; ++d) buffer[i++] = char16_t(*d);
            ++p;
        } else {
            buffer[i++] = *p;
        }
    }
    buffer[i] = 0;
    return BLWString(buffer);
}

// Calls Show or Hide only when the state really changes, which suits UpdateTexts asking every
// frame. Null is accepted because the budget and score tooltip areas are optional.
void SetShown(UIElement* element, bool shown) {
    if (!element) return;
    if (shown) {
        if (element->IsHidden()) element->Show();
    } else if (!element->IsHidden()) {
        element->Hide();
    }
}

EScene* Scene() {
    return GetScene();
}

} // namespace

CSw3Navigator::Neighbours& CSw3Navigator::GetNeighbours() {
    // One shared set of hooks, built on the first call; whoever owns the other screens fills it
    // in.
    static Neighbours neighbours;
    return neighbours;
}

CSw3Navigator::~CSw3Navigator() = default;

// Puts every element pointer back to null, the state the other methods read as "no layout". Create
// needs it before loading and again when it refuses a layout, as the pointers would otherwise
// outlive the removed children.
void CSw3Navigator::ForgetElements() {
    mOpen = mClose = mMenu = nullptr;
    mSurvivors = mGangster = mTimeOfDay = nullptr;
    mCountdown = mBudget = mPoints = nullptr;
    for (auto& g : mGroups) g = nullptr;
    for (auto& s : mSpeeds) s = nullptr;
    mCountdownBG = nullptr;
    mTimeOfDayTip = mCountdownTip = mBudgetTip = mScoreTip = mVictimsTip = mGangsterTip = nullptr;
    mIconVictims = mIconGangster = mIconTimeOfDay = nullptr;
    mIconCountdown = mIcoBudget = mIcoPoints = nullptr;
    mBackground = nullptr;
}

bool CSw3Navigator::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    // The first id not found (kept, as some ids are formed in a buffer).
    BLString missing;
    // Only the first missing id is kept for the message; the search goes on after it, and the
    // refusal comes once all ids have been tried.
    auto find = [&](const char* id, bool required) -> UIBase* {
        UIBase* found = FindById(id);
        if (!found && required && missing.IsEmpty()) missing = id;
        return found;
    };
    // An element that exists but has the wrong type counts as missing too, here and in the helpers
    // below.
    auto element = [&](const char* id) -> UIElement* {
        UIBase* b = find(id, true);
        UIElement* e = b ? b->AsElement() : nullptr;
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    // With required false, an absent or wrongly typed button just leaves a null pointer and does
    // not cause the layout to be refused.
    auto button = [&](const char* id, bool required = true) -> UIGeneralButton* {
        UIBase* b = find(id, required);
        UIGeneralButton* e = b ? b->AsGeneralButton() : nullptr;
        if (!e && required && missing.IsEmpty()) missing = id;
        return e;
    };
    auto text = [&](const char* id) -> UIStaticText* {
        // A dynamic_cast of null yields null, so the one test below catches both an absent element
        // and one of another type.
        auto* e = dynamic_cast<UIStaticText*>(find(id, true));
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto blink = [&](const char* id) -> UISw3BlinkText* {
        auto* e = dynamic_cast<UISw3BlinkText*>(find(id, true));
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto bitmap = [&](const char* id) -> UIStaticBitmap* {
        auto* e = dynamic_cast<UIStaticBitmap*>(find(id, true));
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };

    mOpen = button("btnOpen");
    mClose = button("btnClose");
    mSurvivors = text("Survivors");
    mGangster = text("gangster");
    mTimeOfDay = text("timeofday");
    mCountdown = blink("countdown");
    mBudget = blink("Budget");
    // The four areas that only carry a tooltip may be left out; the pointer shows no
    // click hint over those that exist.
    mBudgetTip = button("btnBudgetToolTip", false);
    mScoreTip = button("btnScoreToolTip", false);
    mVictimsTip = button("btnVictimsToolTip", false);
    mGangsterTip = button("btnGangsterToolTip", false);
    for (UIGeneralButton* tip : {mBudgetTip, mScoreTip, mVictimsTip, mGangsterTip})
        if (tip) tip->SetButtonFlag(false);
    mPoints = blink("points");
    mIconVictims = bitmap("iconVictims");
    mIconGangster = bitmap("iconGangster");
    mIconTimeOfDay = bitmap("iconTimeOfDay");
    mIconCountdown = element("iconCountdown");
    mIcoBudget = element("ico_budget");
    mIcoPoints = element("ico_points");
    mBackground = bitmap("bg");
    mMenu = button("btnMenu");
    // Looked up once for all group buttons; without a string table the bare id serves as the text.
    const BLWString groupText =
        GetStringTable() ? GetStringTable()->Lookup("ID_TOOLTIP_GROUPNR") : Wide("ID_TOOLTIP_GROUPNR");
    // The layout counts groups from 1 and the array from 0: "btnGroup1" becomes mGroups[0], and
    // its tooltip ends in " 1".
    for (int n = 1; n <= kGroups; ++n) {
        char id[32];
        std::snprintf(id, sizeof id, "btnGroup%d", n);
        mGroups[n - 1] = button(id);
        // A missing button is refused only after all lookups, so it can still be null here.
        if (mGroups[n - 1]) {
            BLWString tip = groupText;
            tip += u" ";
            tip += Numbered(u"%d", n);
            mGroups[n - 1]->SetTooltip(tip);
        }
    }
    // Speeds count from 0 in both the layout and the array; the index is also the game speed, with
    // 0 for pause.
    for (int n = 0; n < kSpeeds; ++n) {
        char id[32];
        std::snprintf(id, sizeof id, "btnSpeed%d", n);
        UIBase* b = find(id, true);
        mSpeeds[n] = b ? b->AsToggleButton() : nullptr;
        if (!mSpeeds[n] && missing.IsEmpty()) missing = id;
    }
    // Unlike the four tooltip areas above, these two are required, because the set-ups and
    // EnableButtons use them without a test.
    mTimeOfDayTip = button("btnTimeOfDay");
    mCountdownTip = button("btnCountdown");
    if (mTimeOfDayTip) mTimeOfDayTip->SetButtonFlag(false);
    if (mCountdownTip) mCountdownTip->SetButtonFlag(false);
    mCountdownBG = element("bmpCountdownBG");
    if (!missing.IsEmpty()) {
        // Every part but the tooltip areas is used without a test; a layout from a
        // modification that lacks one is refused instead.
        ConPrint("?CSw3Navigator: missing element '%s'", missing.GetText());
        ForgetElements();
        RemoveAllChildren();
        return false;
    }

    const float w = GetScreenWidth(), h = GetScreenHeight();
    // Both points share the height h - 159, so the panel slides sideways only, by 234 units. On a
    // 1024 by 768 screen they are (767, 609) and (1001, 609).
    SetSlide(w - 257.0f, h - 159.0f, w - 23.0f, h - 159.0f, kNavigatorSlideTime, false);
    mClose->Hide();
    mOpen->Show();
    // A tutorial mission keeps the pointer restriction it has; RestrictPointer makes the same
    // exception.
    if (!InTutorialMission())
        if (UIManager* manager = UIManager::GetInstance()) manager->ClearRestriction();
    mCountdownBG->Hide();
    mMenuEnabled = true;
    CSw3Dialog::OpenAnimated(0.0f);
    return true;
}

bool CSw3Navigator::InTutorialMission() const {
    Game* game = Game::Current();
    // Without a game, a mission or the hook the answer is false, so the pointer rules for ordinary
    // missions apply.
    if (!game || !Game::GetMission()) return false;
    const Neighbours& n = GetNeighbours();
    return n.isTutorialMission && n.isTutorialMission(game->GetMissionIndex());
}

// Swaps the two slide buttons along with the movement, so that the visible one offers the opposite
// action; CloseAnimated does the reverse.
void CSw3Navigator::OpenAnimated(float delay) {
    CSw3Dialog::OpenAnimated(delay);
    if (mOpen) mOpen->Hide();
    if (mClose) mClose->Show();
}

void CSw3Navigator::CloseAnimated() {
    CSw3Dialog::CloseAnimated();
    if (mClose) mClose->Hide();
    if (mOpen) mOpen->Show();
}

// --- Frame ---

void CSw3Navigator::Update() {
    CSw3Dialog::Update();
    Game* game = Game::Current();
    // UpdateTexts uses the game, the mission and the elements without testing them and relies on
    // this line. mOpen stands for the whole layout, since Create keeps either all required
    // elements or none.
    if (!game || !Game::GetMission() || !mOpen) return;
    if (EScene* scene = Scene()) {
        for (int n = 0; n < kGroups; ++n) {
            // A lit button means the group holds units. This is asked anew each frame, so storing
            // or clearing a group needs no update of its own.
            if (scene->IsGroupEmpty(n))
                mGroups[n]->Unhighlight();
            else
                mGroups[n]->Highlight();
        }
    }
    UpdateTexts();
    UpdateMatchState();
}

void CSw3Navigator::UpdateTexts() {
    Game* game = Game::Current();
    EMission* mission = Game::GetMission();
    char buffer[32];
    // Freeplay in a mode other than 2 shows the scene's time of day and the points; everything
    // else shows the elapsed mission time. Without a scene the clock reads 00:00.
    if (game->IsFreeplay() && game->GetFreeplayMode() != 2) {
        int hours = 0, minutes = 0;
        if (EScene* scene = Scene()) {
            hours = scene->GetTimeOfDay().mHours;
            minutes = scene->GetTimeOfDay().mMinutes;
        }
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", hours, minutes);
        mTimeOfDay->SetText(Wide(buffer));
        if (EFreeplay* freeplay = EFreeplay::GetRunning()) {
            std::snprintf(buffer, sizeof buffer, "%d", freeplay->GetPoints());
            SetPointsText(buffer);
        }
    } else {
        // Mission time at 20 ticks a second, in minutes and seconds.
        const int seconds = game->GetTick() / 20;
        // Tick 2500 gives 125 seconds and so "02:05". Minutes are not carried into hours: tick
        // 90000 reads "75:00".
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
        mTimeOfDay->SetText(Wide(buffer));
    }
    // The budget text's visibility is decided here each frame; SetupMission and SetupFreeplay
    // switch only its icon and tooltip area.
    SetShown(mBudget, game->IsFreeplay() || Game::IsMultiplayer());
    mBudget->SetText(FormatMoney(double(mission->GetMoney())));
    std::snprintf(buffer, sizeof buffer, "%d", mission->GetStatistic("Injured Persons"));
    mSurvivors->SetText(Wide(buffer));
    std::snprintf(buffer, sizeof buffer, "%d", mission->GetStatistic("Gangsters"));
    mGangster->SetText(Wide(buffer));
}

// --- Texts ---

void CSw3Navigator::SetCountdownText(const BLString& text) {
    if (mCountdown) mCountdown->SetText(text.ToWide());
}

void CSw3Navigator::SetCountdownColor(float red, float green, float blue) {
    if (!mCountdown) return;
    UIColor colour;
    // The alpha is fixed at 1, so callers can change the hue but cannot fade the text.
    colour.SetFloats(red, green, blue, 1.0f);
    mCountdown->SetColor(colour);
}

void CSw3Navigator::SetCountdownBlinking(bool on, float seconds) {
    if (mCountdown) mCountdown->SetBlinking(on, seconds);
}

void CSw3Navigator::SetPointsText(const BLString& text) {
    // While UpdateTexts shows freeplay points it calls this every frame, so a text set from
    // elsewhere lasts only until the next update there.
    if (mPoints) mPoints->SetText(GroupDigits(text.ToWide()));
}

void CSw3Navigator::SetPointsBlinking(bool on, float seconds) {
    if (mPoints) mPoints->SetBlinking(on, seconds);
}

void CSw3Navigator::SetBudgetBlinking(bool on, float seconds) {
    if (mBudget) mBudget->SetBlinking(on, seconds);
}

void CSw3Navigator::SetCountdownBackgroundHidden(bool hidden) {
    if (!mCountdownBG) return;
    if (hidden)
        mCountdownBG->Hide();
    else
        mCountdownBG->Show();
}

void CSw3Navigator::SetSlideButtonsBlinking(bool on) {
    // Both buttons get the same state, so the blinking carries on when the panel opens or closes
    // and the other one becomes visible.
    if (mOpen) mOpen->SetBlinking(on, true);
    if (mClose) mClose->SetBlinking(on, true);
}

void CSw3Navigator::DisableButtons() {
    // mMenu stands for a complete layout, which is why the loops need no null tests. The open and
    // close buttons are left alone, so the panel can still be slid.
    if (!mMenu) return;
    mMenu->Disable();
    for (auto* g : mGroups) g->Disable();
    for (auto* s : mSpeeds) s->Disable();
    mTimeOfDayTip->Disable();
    mCountdownTip->Disable();
}

void CSw3Navigator::EnableButtons() {
    // Covers the same buttons as DisableButtons, so a button added to one list belongs in the
    // other. They are enabled whatever their state was before.
    if (!mMenu) return;
    mMenu->Enable();
    for (auto* g : mGroups) g->Enable();
    for (auto* s : mSpeeds) s->Enable();
    mTimeOfDayTip->Enable();
    mCountdownTip->Enable();
}

// --- Set-ups ---

void CSw3Navigator::SetupMission() {
    if (!mMenu) return;
    mCountdownTip->SetTooltip(BLWString(u"ID_TOOLTIP_COUNTDOWN"));
    mTimeOfDayTip->SetTooltip(BLWString(u"ID_TOOLTIP_TIME_CAMPAIGN"));
    // The tooltip areas may be null, which SetShown accepts; the required elements below are
    // called directly.
    SetShown(mBudgetTip, false);
    SetShown(mScoreTip, false);
    mCountdownBG->Hide();
    // An earlier shared freeplay game may have left these disabled through SetupFreeplay.
    for (auto* s : mSpeeds) s->Enable();
    mIcoBudget->Hide();
    mIcoPoints->Hide();
    SetShown(mPoints, false);
}

void CSw3Navigator::SetupFreeplay() {
    if (!mMenu) return;
    mCountdownTip->SetTooltip(BLWString(u"ID_TOOLTIP_COUNTDOWN"));
    mTimeOfDayTip->SetTooltip(BLWString(u"ID_TOOLTIP_TIME_FREEPLAY"));
    if (mBudgetTip) {
        mBudgetTip->SetTooltip(BLWString(u"ID_TOOLTIP_BUDGET"));
        mBudgetTip->Show();
    }
    if (mScoreTip) {
        mScoreTip->SetTooltip(BLWString(u"ID_TOOLTIP_SCORE_FREEPLAY"));
        mScoreTip->Show();
    }
    mCountdownBG->Show();
    if (Game::IsMultiplayer()) {
        // First all are disabled, then the server gets index 0 back. A client ends up with none,
        // and nobody gets a button for a faster speed.
        for (auto* s : mSpeeds) s->Disable();
        // Only the server may pause a shared game.
        if (Game::IsServerSide()) mSpeeds[0]->Enable();
    } else {
        for (auto* s : mSpeeds) s->Enable();
    }
    mIcoBudget->Show();
    mIcoPoints->Show();
    mPoints->Show();
}

void CSw3Navigator::ToggleOpen() {
    if (!mOpen) return;
    // Goes through this class's own open and close methods, so the slide buttons are swapped as
    // well.
    if (IsOpen())
        CloseAnimated();
    else
        OpenAnimated(0.0f);
}

// --- Speed and pause ---

void CSw3Navigator::UpdateSpeedButtons() {
    if (!mMenu) return;
    // Cleared first, so at most one button is left toggled at the end.
    for (auto* s : mSpeeds) s->SetToggled(false);
    Game* game = Game::Current();
    if (Game::IsMultiplayer()) {
        // A shared game marks only the pause button; with the game running no button is toggled.
        if (game && game->IsPaused()) mSpeeds[0]->SetToggled(true);
        return;
    }
    // A paused game runs at 0.001, whose whole part is 0.
    const int speed = int(GetGameSpeed());
    // The whole part picks the button: 2.0 toggles mSpeeds[2] and 1.5 toggles mSpeeds[1]. A speed
    // past the last button leaves them all untoggled.
    if (speed >= 0 && speed < kSpeeds) mSpeeds[speed]->SetToggled(true);
}

// Index 0 pauses, a higher index becomes the speed itself, and a negative one does nothing. A
// client is turned away at once, as the speed of a shared game is not its to set.
void CSw3Navigator::SetSpeed(int index) {
    if (Game::IsClient()) return;
    Game* game = Game::Current();
    const Neighbours& n = GetNeighbours();
    if (index > 0) {
        // A whole part below 1 means the game is paused, as at 0.001. Resuming comes first, so
        // that the speed chosen here is the last one set.
        if (int(GetGameSpeed()) < 1) ResumeGame();
        SetGameSpeed(float(index));
        if (n.refreshSpeedWindow) n.refreshSpeedWindow();
        return;
    }
    if (index < 0) return;
    if (game) game->Pause(false, true);
    if (n.showPausePage) n.showPausePage(false);
    // The video is paused only while the supervisor is open; ResumeGame has the same condition for
    // starting it again.
    if (n.supervisorOpen && n.supervisorOpen() && n.pauseSupervisorVideo) n.pauseSupervisorVideo();
    // Once for the pause and once for the speed it keeps.
    if (n.refreshSpeedWindow) {
        n.refreshSpeedWindow();
        n.refreshSpeedWindow();
    }
}

// Does what SetSpeed(0) does, except that the caller decides whether the pause page comes with its
// menu; SetSpeed passes false.
void CSw3Navigator::PauseGame(UIElement* /*caller*/, bool showMenu) {
    const Neighbours& n = GetNeighbours();
    if (Game* game = Game::Current()) game->Pause(false, true);
    if (n.showPausePage) n.showPausePage(showMenu);
    if (n.supervisorOpen && n.supervisorOpen() && n.pauseSupervisorVideo) n.pauseSupervisorVideo();
    if (n.refreshSpeedWindow) n.refreshSpeedWindow();
}

void CSw3Navigator::ResumeGame() {
    const Neighbours& n = GetNeighbours();
    // The game is resumed before the page is hidden and the speed window refreshed, so the refresh
    // comes after the change it has to show.
    if (Game* game = Game::Current()) game->Resume();
    if (n.hidePausePage) n.hidePausePage();
    if (n.supervisorOpen && n.supervisorOpen() && n.resumeSupervisorVideo) n.resumeSupervisorVideo();
    if (n.refreshSpeedWindow) n.refreshSpeedWindow();
}

// --- Menu, pointer, match ---

void CSw3Navigator::ToggleMenu() {
    if (!mMenuEnabled) return;
    Game* game = Game::Current();
    EMission* mission = Game::GetMission();
    if (!game || !mission) return;
    const bool shared = game->IsFreeplay() || Game::IsMultiplayer();
    // A result other than 0 means the mission has been decided, and the menu stays shut from then
    // on.
    if (mission->GetForcedResult() != 0) return;
    // Finished objectives block the menu only in a single campaign mission; freeplay and
    // multiplayer skip this test.
    if (!shared && mission->GetObjectives().AreAllDone()) return;
    ECutscene* cutscene = mission->GetCutscene();
    // A mission without a cutscene object is treated like one whose cutscene is running: the menu
    // does not open.
    if (!cutscene || cutscene->IsRunning()) return;
    const Neighbours& n = GetNeighbours();
    if (shared) {
        // Shared and freeplay games toggle the quit dialog. It opens only while the result screens
        // are hidden, and an empty hook counts as hidden.
        if (n.quitDialogVisible && n.quitDialogVisible()) {
            if (n.closeQuitDialog) n.closeQuitDialog();
        } else if (!n.resultScreensHidden || n.resultScreensHidden()) {
            if (n.openQuitDialog) n.openQuitDialog();
        }
        return;
    }
    // One call does one step: close the open menu, else open it, else put away the load and save
    // dialog. With that dialog showing, the first call hides it and only the next one opens the
    // menu.
    if (n.ingameMenuAttached && n.ingameMenuAttached()) {
        if (n.closeIngameMenu) n.closeIngameMenu();
    } else if (!n.loadSaveDialogHidden || n.loadSaveDialogHidden()) {
        if (n.openIngameMenu) n.openIngameMenu();
    } else if (n.hideLoadSaveDialog) {
        n.hideLoadSaveDialog();
    }
}

void CSw3Navigator::SetOrderPending(bool pending) {
    // The flag is kept even in a tutorial mission, where RestrictPointer returns without changing
    // anything.
    mOrderPending = pending;
    RestrictPointer(pending);
}

void CSw3Navigator::RestrictPointer(bool on) {
    // Tutorial missions are left out both ways, so an order can neither replace nor lift the
    // restriction in force there.
    if (InTutorialMission()) return;
    UIManager* manager = UIManager::GetInstance();
    if (!manager) return;
    if (on) {
        manager->RestrictToBlinkingButtons();
        const Neighbours& n = GetNeighbours();
        // The radar map button is exempted after the restriction is set, so it stays usable while
        // an order waits for its target, even when it does not blink.
        if (UIGeneralButton* map = n.radarMapButton ? n.radarMapButton() : nullptr)
            map->SetRestrictionExempt(true);
    } else {
        manager->ClearRestriction();
    }
}

void CSw3Navigator::UpdateMatchState() {
    Game* game = Game::Current();
    EMission* mission = Game::GetMission();
    if (!game || !mission || !Game::IsMatch()) return;
    // A freeplay match that has ended keeps its last state.
    if (!game->IsFreeplay() || mission->GetForcedResult() != 0) return;
    const Neighbours& n = GetNeighbours();
    if (game->MayLocalPlayerOrder()) {
        // The alarm needs at least two connected players. With one player left it is hidden, even
        // if that player is active.
        if (game->IsLocalPlayerActive() && game->CountConnectedPlayers() >= 2) {
            if (n.showAlarm) n.showAlarm();
        } else if (n.hideAlarm) {
            n.hideAlarm();
        }
    } else {
        // A player who may not give orders also loses any open browser, and since this runs every
        // frame, one opened meanwhile is closed again.
        if (n.hideAlarm) n.hideAlarm();
        if (n.closeOpenBrowsers) n.closeOpenBrowsers();
    }
    // Reached whether or not the player may order, but no longer once the match has a result.
    if (n.updateVehicleInfoParking) n.updateVehicleInfoParking();
}

// --- Skins ---

namespace {

// Builds all picture names from one base: "btn_nav-time02" gives "btn_nav-time02.dds",
// "btn_nav-time02_over.dds" and so on. The toggled state shares the "_down" picture, so the chosen
// speed looks like a button held down.
void SetSpeedImages(UIToggleButton* button, const BLWString& folder, const BLWString& name) {
    if (!button) return;
    const BLWString base = folder + name;
    // Appends to a copy, so the endings do not pile up on the base from one call to the next.
    auto with = [&base](const char16_t* ending) {
        BLWString out = base;
        out += ending;
        return out;
    };
    button->SetStateImageSized(with(u".dds"), UISelectable::kNormal);
    button->SetStateImageSized(with(u"_over.dds"), UISelectable::kHighlighted);
    button->SetStateImageSized(with(u"_down.dds"), UISelectable::kPressed);
    button->SetStateImageSized(with(u"_disabled.dds"), UISelectable::kDisabled);
    button->SetToggledImage(with(u"_down.dds"));
}

} // namespace

// Changes pictures and the countdown icon only, so it can be called in any order with the mission
// and freeplay set-ups. Names carry their number in the middle: group 3 uses
// "btn_nav-group03_2014m01".
void CSw3Navigator::SetHistoricSkin() {
    if (!mMenu) return;
    const BLWString folder(kHistoricFolder);
    CSw3MainMenu::SetButtonImages(mOpen, folder, BLWString(u"btn_standard-open_2014m01"));
    CSw3MainMenu::SetButtonImages(mClose, folder, BLWString(u"btn_standard-close_2014m01"));
    for (int n = 1; n <= kGroups; ++n)
        CSw3MainMenu::SetButtonImages(mGroups[n - 1], folder, Numbered(u"btn_nav-group0%d_2014m01", n));
    for (int n = 0; n < kSpeeds; ++n)
        SetSpeedImages(mSpeeds[n], folder, Numbered(u"btn_nav-time0%d_2014m01", n));
    CSw3MainMenu::SetButtonImages(mMenu, folder, BLWString(u"btn_nav-options_2014m01"));
    mIconVictims->SetBitmap(BLWString(u"base:gui/2014/button/ui_ico-casualty_historic.dds"), false);
    mIconGangster->SetBitmap(BLWString(u"base:gui/2014/button/ui_ico-bandit_historic.dds"), false);
    mIconTimeOfDay->SetBitmap(BLWString(u"base:gui/2014/button/ui_ico-timeofday_historic.dds"), false);
    // This icon is a plain element that gets no historic picture, so it is hidden; SetStandardSkin
    // has to show it again.
    mIconCountdown->Hide();
    mBackground->SetBitmap(BLWString(u"base:gui/2014/background/ui_navigation_2014m01.dds"), false);
}

void CSw3Navigator::SetStandardSkin() {
    if (!mMenu) return;
    // The two slide buttons come from this folder and the rest from the navigator's own, whereas
    // the historic set keeps all its buttons in one.
    const BLWString standard(u"base:gui/ui_standard/");
    const BLWString folder(kStandardFolder);
    CSw3MainMenu::SetButtonImages(mOpen, standard, BLWString(u"btn_standard-open"));
    CSw3MainMenu::SetButtonImages(mClose, standard, BLWString(u"btn_standard-close"));
    for (int n = 1; n <= kGroups; ++n)
        CSw3MainMenu::SetButtonImages(mGroups[n - 1], folder, Numbered(u"btn_nav-group0%d", n));
    for (int n = 0; n < kSpeeds; ++n) SetSpeedImages(mSpeeds[n], folder, Numbered(u"btn_nav-time0%d", n));
    CSw3MainMenu::SetButtonImages(mMenu, folder, BLWString(u"btn_nav-options"));
    mIconVictims->SetBitmap(BLWString(u"base:gui/Navigator/ui_ico-casualty.dds"), false);
    mIconGangster->SetBitmap(BLWString(u"base:gui/Navigator/ui_ico-bandit.dds"), false);
    mIconTimeOfDay->SetBitmap(BLWString(u"base:gui/Navigator/ui_ico-time.dds"), false);
    mIconCountdown->Show();
    mBackground->SetBitmap(BLWString(u"base:gui/Navigator/ui_navigation.dds"), false);
}

// --- Departments ---

void CSw3Navigator::ToggleFireDepartment() {
    // The four toggles pass fixed numbers: 0 fire, 1 police, 2 ambulance, 3 technical. Whoever
    // fills the hook has to use the same order.
    if (GetNeighbours().toggleDepartment) GetNeighbours().toggleDepartment(0);
}

void CSw3Navigator::TogglePolice() {
    if (GetNeighbours().toggleDepartment) GetNeighbours().toggleDepartment(1);
}

void CSw3Navigator::ToggleAmbulance() {
    if (GetNeighbours().toggleDepartment) GetNeighbours().toggleDepartment(2);
}

void CSw3Navigator::ToggleTechnical() {
    if (GetNeighbours().toggleDepartment) GetNeighbours().toggleDepartment(3);
}

// --- Events ---

bool CSw3Navigator::OnEvent(UIEvent* event) {
    // Without a layout the button pointers are null, and an event with a null sender would match
    // the first group below; such events go to the base class instead.
    if (!event || !mMenu) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    for (int n = 0; n < kGroups; ++n) {
        if (sender != mGroups[n]) continue;
        EScene* scene = Scene();
        // The event counts as handled even without a scene, so the base class does not see it.
        if (!scene) return true;
        if (type == 0) {
            // The same button stores and recalls. With group 0 empty and units selected, the first
            // event of type 0 stores them and the next recalls them; type 7 empties the group, and
            // the cycle starts over. With nothing selected an empty group stays empty.
            if (!scene->IsGroupEmpty(n)) {
                scene->RecallGroup(n);
                // The command bar's buttons show what the recalled units can do.
                if (CSw3Actions* bar = SW3Interface::Actions) bar->UpdateCommands(0.0f, 0.0f, 1.0f, true);
            } else if (EScene::Selection* selection = scene->GetSelection();
                       selection && !selection->IsEmpty()) {
                scene->StoreGroup(n);
            }
            return true;
        }
        if (type == 7) {
            if (!scene->IsGroupEmpty(n)) scene->ClearGroup(n);
            return true;
        }
        // Other event types on a group button leave the loop and reach the base class at the end,
        // as the sender matches none of the buttons tested in between.
        break;
    }
    // The slide buttons act on type 2, while the speed and menu buttons below act on type 0.
    if (type == 2 && (sender == mOpen || sender == mClose)) {
        ToggleOpen();
        return true;
    }
    if (type == 0) {
        for (int n = 0; n < kSpeeds; ++n)
            if (sender == mSpeeds[n]) {
                // The button's index is passed on as the speed, so "btnSpeed0" pauses and
                // "btnSpeed2" sets 2.0.
                SetSpeed(n);
                return true;
            }
        if (sender == mMenu) {
            ToggleMenu();
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}
