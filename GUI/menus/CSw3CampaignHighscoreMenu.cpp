/*
 * Shows a ranked table of results for one mission and leads back to the current edition's campaign
 * menu. OpenFor keeps the mission number before Open, because Create builds the elements and at
 * once has FillTable read that number. Leaving takes two stages: Choose records the choice and
 * starts SlideOut, and Update closes the view once the right panel has stopped. ForgetElements
 * runs both before a build and on Clear, so no element pointer outlives its layout.
 */
#include "GUI/menus/CSw3CampaignHighscoreMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/MenuEscape.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/mission/ECampaignProgress.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

constexpr float kCampaignHighscorePanelTime = 300.0f;
// The order must match RowElement, since one index serves both: kPercent is 2 and picks
// "textScoreInPercent".
const char* const kCampaignHighscoreRowIds[CSw3CampaignHighscoreMenu::kRowElements] = {
    "textRank",
    "textName",
    "textScoreInPercent",
    "textScore",
    "bitmapMissionMedal",
    "bitmapMissionMedalBronze",
    "bitmapMissionMedalSilver",
    "bitmapMissionMedalGold"};

// Tests 2014, then 2013, and takes Gildra as the fallback, so there is always a menu to return to.
CSw3CampaignMenu& CampaignHighscoreEditionMenu() {
    if (CSw3MainMenu::IsEdition2014()) return CSw3CampaignMenu2014::Instance();
    if (CSw3MainMenu::IsEdition2013()) return CSw3CampaignMenu2013::Instance();
    return CSw3CampaignMenuGildra::Instance();
}

} // namespace

// Created on the first call and not deleted here, so callbacks that capture its pointer stay
// valid.
CSw3CampaignHighscoreMenu& CSw3CampaignHighscoreMenu::Instance() {
    static CSw3CampaignHighscoreMenu* menu = new CSw3CampaignHighscoreMenu();
    return *menu;
}

// The second IsAttached test is how a failed build shows itself: only then is the campaign menu
// opened instead. The mission is added to mOpened even when the build fails.
void CSw3CampaignHighscoreMenu::OpenFor(int mission) {
    mOpened.push_back(mission);
    mMission = mission;
    if (!IsAttached()) Open();
    if (IsAttached()) return;
    CSw3CampaignMenu& menu = CampaignHighscoreEditionMenu();
    if (!menu.IsAttached()) menu.Open();
}

// Leaves mMission alone, because Create calls this after OpenFor has set it, and mBackdropHeld,
// because Clear still has to read it afterwards.
void CSw3CampaignHighscoreMenu::ForgetElements() {
    mBack = mBack2 = nullptr;
    mTitle = nullptr;
    for (auto& row : mRows)
        for (UIElement*& e : row) e = nullptr;
    mDownLeft = mRight = nullptr;
    mPendingAction = nullptr;
    mPending = false;
    mSliderSkin = mSelectSkin = nullptr;
}

void CSw3CampaignHighscoreMenu::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
    // The flag pairs one Release with the Acquire in Create, so a second Clear, or one after a
    // failed build, releases nothing.
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

bool CSw3CampaignHighscoreMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    mBack = dynamic_cast<UIGeneralButton*>(FindById("campaignHighScoreBack"));
    mBack2 = dynamic_cast<UIGeneralButton*>(FindById("campaignHighScoreBack2"));
    mDownLeft = dynamic_cast<UIElement*>(FindById("CampaignHighScoreSliderDownLeft"));
    mRight = dynamic_cast<UIElement*>(FindById("CampaignHighScoreRight"));
    UIElement* frame = dynamic_cast<UIElement*>(FindById("campaignhighscore"));
    // Names just the first absent element. These three are dereferenced further down without
    // another test, so the build must stop here.
    const char* missing = !mBack    ? "campaignHighScoreBack"
                          : !mBack2 ? "campaignHighScoreBack2"
                          : !frame  ? "campaignhighscore"
                                    : nullptr;
    if (missing) {
        ConPrint("?CSw3CampaignHighscoreMenu: missing element '%s'", missing);
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    UIDualButton::Pair(mBack, mBack2);
    mButtonWidth = mBack->GetTransform().width;
    mTitle = dynamic_cast<UIStaticText*>(FindById("textTitle"));
    // Rows are named "player0" to "player9". A row the layout lacks keeps the null pointers that
    // ForgetElements gave it.
    for (int i = 0; i < kRows; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "player%d", i);
        auto* row = dynamic_cast<UIElement*>(FindById(id));
        // Searches inside the row rather than the whole dialog, because the same eight ids are
        // used for each row.
        for (int e = 0; e < kRowElements && row; ++e)
            mRows[i][e] = dynamic_cast<UIElement*>(row->FindById(kCampaignHighscoreRowIds[e]));
        // FillTable only ever shows a medal, so all three must start hidden here.
        for (int e : {kBronze, kSilver, kGold}) sw3::SetElementShown(mRows[i][e], false);
    }
    // Must come before FillTable, which paints the rows in mNormal.
    sw3::ReadHighscoreColours(*this, mHighlight, mNormal);
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    // The layout's offsets are the resting places of the panels. They must be read before SlideIn
    // starts moving anything.
    if (mDownLeft) mDownLeftX = mDownLeft->GetTransform().offsetX;
    if (mRight) mRightX = mRight->GetTransform().offsetX;
    frame->CenterOnScreen();
    mPanelWidth = frame->GetTransform().width;
    mSliderSkin = dynamic_cast<UIStaticBitmap*>(FindById("BmpCampaignHighScoreSliderDownLeft"));
    mSelectSkin = dynamic_cast<UIStaticBitmap*>(FindById("BmpCampaignHighScoreMissionSelect"));
    FillTable();
    // Forced, because the panel still stands at the offset just stored as its resting place and an
    // unforced call would return without animating.
    SlideIn(true);
    MenuEscape::SetScreen(MenuEscape::kCampaignHighscore,
                          {[this] { return IsAttached(); }, [this] { OnBack(); }});
    return true;
}

void CSw3CampaignHighscoreMenu::OnAttached() {
    CSw3Dialog::OnAttached();
    ApplyEditionSkin();
}

UIElement* CSw3CampaignHighscoreMenu::GetRowElement(int row, RowElement element) const {
    if (row < 0 || row >= kRows || element < 0 || element >= kRowElements) return nullptr;
    return mRows[row][element];
}

// Fills the rows from the table of mMission; a negative mission leaves the layout's own contents.
// With three entries, rows 0 to 2 are filled and rows 3 to 9 hidden.
void CSw3CampaignHighscoreMenu::FillTable() {
    if (mMission < 0) return;
    mTable.Load(mMission);
    if (mTitle) {
        BLWString title = GetStringTable()->Lookup(BLWString(u"ID_STATIC_ADDINFO"));
        title += u" ";
        const ECampaignProgress* progress = GetCampaignProgress();
        // Without progress, or for an unknown mission, the title is just the looked-up word and
        // the space.
        if (const ECampaignMission* entry = progress ? progress->FindMission(mMission) : nullptr)
            title += GetStringTable()->Lookup(entry->name);
        mTitle->SetText(title);
    }
    for (int i = 0; i < kRows; ++i) {
        UIElement** row = mRows[i];
        if (i >= mTable.GetEntryCount()) {
            // The three coloured medals are not in this list because Create has already hidden
            // them.
            for (int e : {kRank, kName, kScore, kPercent, kMedal}) sw3::SetElementShown(row[e], false);
            continue;
        }
        const EHighscoreEntry& entry = mTable.GetEntry(i);
        // Only colour and visibility are set; the rank's text is whatever the layout holds.
        if (auto* rank = dynamic_cast<UIStaticText*>(row[kRank])) {
            rank->SetColor(mNormal);
            rank->Show();
        }
        sw3::SetRowText(dynamic_cast<UIStaticText*>(row[kName]), entry.mName, mNormal);
        sw3::SetRowText(dynamic_cast<UIStaticText*>(row[kScore]), sw3::FormatGroupedScore(entry.mScore),
                        mNormal);
        if (auto* percent = dynamic_cast<UIStaticText*>(row[kPercent]))
            percent->SetText(sw3::FormatEfficiency(entry.mScorePercent));
        // Medal 1 is gold, 2 silver and 3 bronze. Any other value shows none of them, while kMedal
        // below is shown for every filled row.
        if (entry.mMedal == 1) sw3::SetElementShown(row[kGold], true);
        if (entry.mMedal == 2) sw3::SetElementShown(row[kSilver], true);
        if (entry.mMedal == 3) sw3::SetElementShown(row[kBronze], true);
        sw3::SetElementShown(row[kMedal], true);
    }
}

void CSw3CampaignHighscoreMenu::ApplyEditionSkin() {
    CSw3MainMenu::SetEditionButtonImages(mBack, BLWString(u"base:gui/MainMenu/"), BLWString(u"btn_mainmenu"));
    CSw3MainMenu::SetEditionButtonImages(mBack2, BLWString(u"base:gui/MainMenu/Campaign/"),
                                         BLWString(u"btn_mainmenu-back"));
    // The two pictures have no 2014 look of their own: only the 2013 one differs.
    const bool edition2013 = CSw3MainMenu::IsEdition2013();
    if (mSliderSkin)
        mSliderSkin->SetImage(BLWString(edition2013 ? u"base:gui/MainMenu/sm_menubtn-frame02-01_2013.dds"
                                                    : u"base:gui/MainMenu/sm_menubtn-frame02-01.dds"),
                              false);
    if (mSelectSkin)
        mSelectSkin->SetImage(BLWString(edition2013 ? u"base:gui/MainMenu/Campaign/sm_campaign_2013.dds"
                                                    : u"base:gui/MainMenu/Campaign/sm_campaign.dds"),
                              false);
}

// Without force, a panel already at rest is not animated again. The right panel starts 290 after
// the left one and takes 300, so the whole entrance lasts 590.
void CSw3CampaignHighscoreMenu::SlideIn(bool force) {
    if (!mDownLeft || !mRight) return;
    if (!force && mDownLeft->GetTransform().offsetX == mDownLeftX) return;
    mDownLeft->StartFade(0.0f, 1.0f, kCampaignHighscorePanelTime, 0.0f);
    mDownLeft->StartMove(-mDownLeft->GetTransform().width, mDownLeftX, kCampaignHighscorePanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mBack, mBack2, mButtonWidth, 250.0f, 250.0f);
    mRight->StartFade(0.0f, 1.0f, kCampaignHighscorePanelTime, 290.0f);
    mRight->StartMove(mPanelWidth, mRightX, kCampaignHighscorePanelTime, 290.0f);
}

void CSw3CampaignHighscoreMenu::SlideOut() {
    if (!mDownLeft || !mRight) return;
    const float out = -mDownLeft->GetTransform().width;
    // Already fully out: with a width of 200 that is an offset of -200. Starting again would make
    // the panel reappear at its resting place first.
    if (mDownLeft->GetTransform().offsetX == out) return;
    mDownLeft->StartFade(1.0f, 0.0f, kCampaignHighscorePanelTime, 0.0f);
    mDownLeft->StartMove(mDownLeftX, out, kCampaignHighscorePanelTime, 0.0f);
    CSw3MainMenu::ShrinkButtonPair(mBack, mBack2, mButtonWidth, 300.0f, 250.0f);
    mRight->StartFade(1.0f, 0.0f, kCampaignHighscorePanelTime, 290.0f);
    mRight->StartMove(mRightX, mPanelWidth, kCampaignHighscorePanelTime, 290.0f);
}

// mBack stands for both halves of the pair, so Update has a single value to compare with.
void CSw3CampaignHighscoreMenu::Choose() {
    mPendingAction = mBack;
    mPending = true;
    SlideOut();
}

bool CSw3CampaignHighscoreMenu::OnEvent(UIEvent* event) {
    // Once Back is chosen, further clicks skip the handling below and cannot restart the slide.
    if (mPendingAction) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    if (event->GetType() == 2 && sender && (sender == mBack || sender == mBack2)) {
        Choose();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3CampaignHighscoreMenu::OnBack() {
    if (mDownLeft && mDownLeft->IsAnimating()) return;
    Choose();
}

void CSw3CampaignHighscoreMenu::Update() {
    CSw3Dialog::Update();
    // Waits for the right panel because it is the last to start leaving.
    if (!mPending || !mRight || mRight->IsAnimating()) return;
    // Cleared before Close so that the choice is carried out once.
    mPending = false;
    if (mPendingAction != mBack) return;
    Close();
    CSw3CampaignMenu& menu = CampaignHighscoreEditionMenu();
    if (!menu.IsAttached()) menu.Open();
}
