/*
 * Fills and shows the table of a mission's best results and carries out the player's choice of
 * where to go next. Create looks up the elements once, and ShowTable then sets title, buttons and
 * rows at each showing. A click on one of the three handled buttons reaches OnEvent, which resumes
 * the game and hides the dialog before it acts. The running mission's campaign entry decides both
 * which buttons ShowTable offers and which ending OnContinue plays. The skin methods swap images
 * only.
 */
#include "GUI/menus/CSw3LocalCampaignHighscore.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EHighscoreTable.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>
#include <string_view>

namespace {

// The order fixes the second index of mRows: Create stores by it, GetRowText searches by it and
// ShowTable hands each row on in it. For example, "textScore" is column 2.
const char* const kLocalCampaignRowTexts[5] = {"textRank", "textName", "textScore", "textTime", "textDate"};

// The campaign entry of the running mission; null without a mission or an entry.
const ECampaignMission* LocalCampaignRunningEntry() {
    const Game* game = Game::Current();
    const ECampaignProgress* progress = GetCampaignProgress();
    if (!game || !progress || !GameState::GetMission()) return nullptr;
    return progress->FindMission(game->GetMissionIndex());
}

} // namespace

CSw3LocalCampaignHighscore& CSw3LocalCampaignHighscore::Instance() {
    static CSw3LocalCampaignHighscore* view = new CSw3LocalCampaignHighscore();
    return *view;
}

// Drops the element pointers but keeps the two colours, which Create reads again after a
// successful load.
void CSw3LocalCampaignHighscore::Forget() {
    mTitle = nullptr;
    mMainMenu = mRerun = mContinue = mNextMission = nullptr;
    for (auto& row : mRows)
        for (UIStaticText*& text : row) text = nullptr;
    mBackground = nullptr;
}

void CSw3LocalCampaignHighscore::Clear() {
    // Forgotten before the base class clears the dialog, so no pointer outlives its element.
    Forget();
    UIModalDialog::Clear();
}

bool CSw3LocalCampaignHighscore::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    UIElement* main = dynamic_cast<UIElement*>(FindById("ShowLocalHighscore"));
    mMainMenu = GetButton("btnMainMenu");
    mNextMission = GetButton("btnNextMission");
    mContinue = GetButton("btnContinue");
    // Picks the first absent part in this order, or null when all four are there. Only these four
    // make the build fail.
    const char* missing = !main           ? "ShowLocalHighscore"
                          : !mMainMenu    ? "btnMainMenu"
                          : !mNextMission ? "btnNextMission"
                          : !mContinue    ? "btnContinue"
                                          : nullptr;
    if (missing) {
        ConPrint("?CSw3LocalCampaignHighscore: missing element '%s'", missing);
        Forget();
        // Takes out the partly usable layout, so a later build does not start with its elements
        // still in place.
        UIContainer::RemoveAllChildren();
        return false;
    }
    // The title, the rerun button, the background and the row texts are optional: a layout without
    // them still builds.
    mTitle = dynamic_cast<UIStaticText*>(FindById("textTitle"));
    mRerun = GetButton("btnRerun");
    mBackground = dynamic_cast<UIStaticBitmap*>(FindById("bmpBackground"));
    sw3::ReadHighscoreColours(*this, mHighlight, mNormal);
    // Runs from "player0" to "player9". The texts are searched inside their own row because every
    // row uses the same five ids. A missing row keeps the null pointers set by Forget.
    for (int i = 0; i < kRows; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "player%d", i);
        auto* row = dynamic_cast<UIElement*>(FindById(id));
        for (int t = 0; t < 5 && row; ++t)
            mRows[i][t] = dynamic_cast<UIStaticText*>(row->FindById(kLocalCampaignRowTexts[t]));
    }
    main->CenterOnScreen();
    return true;
}

// The const_cast is only there to call FindById from a const method. An element that is not a
// button gives null, just like an absent one.
UIGeneralButton* CSw3LocalCampaignHighscore::GetButton(const char* id) const {
    return dynamic_cast<UIGeneralButton*>(const_cast<CSw3LocalCampaignHighscore*>(this)->FindById(id));
}

UIStaticText* CSw3LocalCampaignHighscore::GetRowText(int row, const char* id) const {
    if (row < 0 || row >= kRows) return nullptr;
    // Compares the characters, not the pointers, so the id may come from any string. An unknown id
    // gives null.
    for (int t = 0; t < 5; ++t)
        if (std::string_view(kLocalCampaignRowTexts[t]) == id) return mRows[row][t];
    return nullptr;
}

// The title names the progress's current mission, while the buttons follow the running one. Both
// lookups may find nothing; the table is shown all the same.
void CSw3LocalCampaignHighscore::ShowTable(int32_t rank, bool online) {
    ECampaignProgress* progress = GetCampaignProgress();
    if (mTitle) {
        BLWString title = GetStringTable()->Lookup(BLWString(u"ID_STATIC_HIGHSCORE"));
        title += u": ";
        if (const ECampaignMission* current = progress ? progress->GetCurrentMission() : nullptr)
            title += GetStringTable()->Lookup(current->name);
        mTitle->SetText(title);
    }
    // The usual choice is set first and then changed for a final mission, so each showing starts
    // afresh and nothing carries over from the one before.
    sw3::SetElementShown(mMainMenu, true);
    sw3::SetElementShown(mRerun, false);
    sw3::SetElementShown(mContinue, false);
    sw3::SetElementShown(mNextMission, true);
    const ECampaignMission* running = LocalCampaignRunningEntry();
    if (running && running->final) {
        sw3::SetElementShown(mNextMission, false);
        sw3::SetElementShown(mRerun, false);
        sw3::SetElementShown(mContinue, true);
    }
    // Stands in when there is no progress or no list, so table is never null in the loop below.
    // The order of preference is the online list if asked for, the mission's own list, then this
    // empty one.
    EHighscoreTable empty;
    const EHighscoreTable* table = &empty;
    if (progress) {
        const EHighscoreTable* list = online ? progress->GetOnlineHighscores() : nullptr;
        table = list ? list : progress->LoadMissionHighscores();
        if (!table) table = &empty;
    }
    // Ranks count from 1 and rows from 0: rank 3 lights row 2, and a rank above 10 lights none.
    // Rows beyond the last entry are passed a null entry, so with 4 entries that is rows 4 to 9.
    for (int i = 0; i < kRows; ++i) {
        UIStaticText** texts = mRows[i];
        sw3::SetHighscoreRow(texts, i < table->GetEntryCount() ? &table->GetEntry(i) : nullptr,
                             i + 1 == rank ? mHighlight : mNormal);
    }
    Show();
    BringToFront();
}

void CSw3LocalCampaignHighscore::OnNextMission() {
    ECampaignProgress* progress = GetCampaignProgress();
    const int32_t next = progress ? progress->GetFollowingMissionIndex() : -1;
    // A negative index means that no mission follows, and nothing is offered.
    if (next >= 0) CSw3TransevacMenu::OfferMission(next, 0);
}

void CSw3LocalCampaignHighscore::OnContinue() {
    const ECampaignMission* running = LocalCampaignRunningEntry();
    ECampaignProgress* progress = GetCampaignProgress();
    // Checked here as well as in ShowTable, since the method is public and can be called without
    // the button.
    if (!running || !running->final || !progress) return;
    // The first flag that is set wins, so the order matters for an entry with several: with both
    // year flags set, the 2014 ending plays. An entry with none of them gets the main campaign's
    // ending.
    if (running->specialMission2014)
        progress->Play2014CampaignEnd();
    else if (running->specialMission2013)
        progress->Play2013CampaignEnd();
    else if (running->specialMission)
        progress->PlaySpecialCampaignEnd();
    else
        progress->PlayMainCampaignEnd();
}

bool CSw3LocalCampaignHighscore::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    // The null sender is ruled out first, since it would equal a button pointer that Forget has
    // reset. Everything else, a click on the rerun button included, is left to the base class.
    if (event->GetType() != 2 || !sender ||
        (sender != mMainMenu && sender != mNextMission && sender != mContinue))
        return UIModalDialog::OnEvent(event);
    // Done for all three buttons before the branch, so the game is resumed and this dialog hidden
    // by the time a mission is offered, an ending plays or the session ends.
    CSw3MissionSucceeded::ResumeGame();
    Hide();
    if (sender == mMainMenu) {
        // The session's end alone opens no main menu: the in-game menu's way out does both.
        if (CSw3MainMenuInGame* menu = SW3Interface::MainMenuInGame)
            menu->LeaveForMainMenu();
        else if (Game* game = Game::Current())
            game->EndSession(0);
    } else if (sender == mNextMission) {
        OnNextMission();
    } else {
        // Only the continue button is left here, as the test at the top let through no other
        // sender.
        OnContinue();
    }
    return true;
}

// Changes the same three parts as UseHistoricSkin, so either can follow the other without leaving
// a mixed look. The continue and rerun buttons keep the layout's images.
void CSw3LocalCampaignHighscore::UseStandardSkin() {
    CSw3MainMenu::SetButtonImages(mMainMenu, BLWString(u"base:gui/ui_standard/"),
                                  BLWString(u"btn_standard-wd-left"));
    CSw3MainMenu::SetButtonImages(mNextMission, BLWString(u"base:gui/ui_standard/"),
                                  BLWString(u"btn_standard-wd-right"));
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/MissionResult/ui_mission-success06.dds"), false);
}

void CSw3LocalCampaignHighscore::UseHistoricSkin() {
    CSw3MainMenu::SetButtonImages(mMainMenu, BLWString(u"base:gui/2014/button/"),
                                  BLWString(u"btn_mission01-left_historic"));
    CSw3MainMenu::SetButtonImages(mNextMission, BLWString(u"base:gui/2014/button/"),
                                  BLWString(u"btn_mission01-right_historic"));
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_mission-success06_historic.dds"),
                              false);
}
