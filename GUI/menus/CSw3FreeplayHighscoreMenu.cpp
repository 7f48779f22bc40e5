/*
 * Shows the high scores of one free-play map, in challenge or endless mode, on sliding panels.
 * OpenFor stores map, players and mode, opens the view and applies the edition's pictures; Create
 * finds the parts, fills the table and starts the slide-in. Clicks do not act at once: OnEvent or
 * OnBack notes the button in mPendingAction, sets mPending and starts an outward slide, and Update
 * carries the action out when the right panel has stopped. Clear drops the element pointers and
 * any pending action, and gives the backdrop back.
 */
#include "GUI/menus/CSw3FreeplayHighscoreMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/MenuEscape.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>
#include <string>

namespace {

constexpr float kFPHighscorePanelTime = 300.0f;
constexpr float kFPHighscorePairTime = 250.0f;
constexpr float kFPHighscoreTableTime = 150.0f;
// The order gives the second index of mRows: 0 is the rank, 1 the name, 2 the score. FillTable
// relies on it.
const char* const kFPHighscoreRowTexts[3] = {"textRank", "textName", "textScore"};
// Runs parallel to the image patterns below: entry i here is the element that gets pattern i, so
// both lists must change together.
const char* const kFPHighscoreSkinIds[4] = {"OptionsBmpSliderTopLeft", "CampaignBmpSliderDownLeft",
                                            "CampaignBmpSliderRight", "bgImage"};
const char* const kFPHighscoreSkinImages[4] = {
    "base:gui/MainMenu/sm_menubtn-frame01-02%s.dds", "base:gui/MainMenu/sm_menubtn-frame02-01%s.dds",
    "base:gui/MainMenu/Freeplay/sm_freeplay-highscore%s.dds", "base:gui/MainMenu/sm_mainmenu-frame%s.dds"};

void FPHighscoreEnable(UIGeneralButton* button, bool on) {
    if (!button) return;
    if (on)
        button->Enable();
    else
        button->Disable();
}

} // namespace

CSw3FreeplayHighscoreMenu& CSw3FreeplayHighscoreMenu::Instance() {
    static CSw3FreeplayHighscoreMenu* view = new CSw3FreeplayHighscoreMenu();
    return *view;
}

// Back to map 0 in endless mode with one player; the count of openings starts again too.
void CSw3FreeplayHighscoreMenu::Reset() {
    mMapIndex = mOpens = mChallenge = 0;
    mPlayers = 1;
}

void CSw3FreeplayHighscoreMenu::OpenFor(int mapIndex, int players, int challenge) {
    mMapIndex = mapIndex;
    mPlayers = players;
    // Any value but 0 becomes 1, because the rest of the class compares the mode with exactly 0 or
    // 1.
    mChallenge = challenge ? 1 : 0;
    ++mOpens;
    // Map, players and mode are stored by now, as Create reads them for the mode buttons and the
    // table.
    if (!IsAttached()) Open();
    if (IsAttached()) {
        // Create fills mSkins and the button pairs, so the pictures can be set only once the view
        // has been built.
        ApplyEditionSkin();
        return;
    }
    // Without the view the player would be left before an empty backdrop.
    CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
    if (!menu.IsAttached()) menu.Open();
}

void CSw3FreeplayHighscoreMenu::ForgetElements() {
    mTitle = nullptr;
    for (Pair& pair : mPairs) pair.a = pair.b = nullptr;
    for (auto& row : mRows)
        for (UIStaticText*& text : row) text = nullptr;
    mTopLeft = mDownLeft = mRight = nullptr;
    mPendingAction = nullptr;
    // An action still waiting is dropped with its button; otherwise OnEvent would go on swallowing
    // input after the next opening.
    mPending = false;
    for (UIStaticBitmap*& skin : mSkins) skin = nullptr;
}

void CSw3FreeplayHighscoreMenu::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

bool CSw3FreeplayHighscoreMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    const char* missing = nullptr;
    for (Pair& pair : mPairs) {
        pair.a = dynamic_cast<UIGeneralButton*>(FindById(pair.first));
        pair.b = dynamic_cast<UIGeneralButton*>(FindById(pair.second));
        // Keeps the first gap found, with the pairs tested before the panels and the frame. The
        // title is not tested, and FillTable does without it.
        if (!missing && !pair.a) missing = pair.first;
        if (!missing && !pair.b) missing = pair.second;
        UIDualButton::Pair(pair.a, pair.b);
    }
    mTitle = dynamic_cast<UIStaticText*>(FindById("textTitle"));
    mTopLeft = dynamic_cast<UIElement*>(FindById("OptionsSliderTopLeft"));
    mDownLeft = dynamic_cast<UIElement*>(FindById("FPHighScoreSliderDownLeft"));
    mRight = dynamic_cast<UIElement*>(FindById("FPHighScoreSliderRight"));
    UIElement* frame = dynamic_cast<UIElement*>(FindById("FPHighScore"));
    if (!missing && !mTopLeft) missing = "OptionsSliderTopLeft";
    if (!missing && !mDownLeft) missing = "FPHighScoreSliderDownLeft";
    if (!missing && !mRight) missing = "FPHighScoreSliderRight";
    if (!missing && !frame) missing = "FPHighScore";
    if (missing) {
        // Layouts come from modifications: a menu without one of its parts stays closed.
        ConPrint("?CSw3FreeplayHighscoreMenu: missing element '%s'", missing);
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    // The Back pair's first button gives the width for all three pairs when they grow and shrink.
    mButtonWidth = mPairs[kBackPair].a->GetTransform().width;
    sw3::ReadHighscoreColours(*this, mHighlight, mNormal);
    // Rows are looked up as player0, player1 and so on up to kRows - 1. An absent row or text
    // leaves null entries in mRows and does not stop the menu from opening.
    for (int i = 0; i < kRows; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "player%d", i);
        auto* row = dynamic_cast<UIElement*>(FindById(id));
        for (int t = 0; t < 3 && row; ++t)
            mRows[i][t] = dynamic_cast<UIStaticText*>(row->FindById(kFPHighscoreRowTexts[t]));
    }
    // The resting places have to be read before SlideIn below, which sets the panels moving.
    mTopLeftX = mTopLeft->GetTransform().offsetX;
    mRightX = mRight->GetTransform().offsetX;
    frame->CenterOnScreen();
    mPanelWidth = frame->GetTransform().width;
    // The menu stands on the menus' backdrop like the other menus of the main menu.
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    SetModeButtons();
    FillTable();
    // The panels are at rest here, so without force the call would return and nothing would slide
    // in.
    SlideIn(true);
    for (int i = 0; i < 4; ++i) mSkins[i] = dynamic_cast<UIStaticBitmap*>(FindById(kFPHighscoreSkinIds[i]));
    // The callbacks hold this object's address and ask IsAttached when called, so the registration
    // can stay in place while the view is closed.
    MenuEscape::SetScreen(MenuEscape::kFreeplayHighscore,
                          {[this] { return IsAttached(); }, [this] { OnBack(); }});
    return true;
}

// Null for a row outside 0 to kRows - 1, for an id other than the three in the table above, and
// for a text the layout lacks.
UIStaticText* CSw3FreeplayHighscoreMenu::GetRowText(int row, const char* id) const {
    if (row < 0 || row >= kRows) return nullptr;
    for (int t = 0; t < 3; ++t)
        if (std::string_view(kFPHighscoreRowTexts[t]) == id) return mRows[row][t];
    return nullptr;
}

// The button of the mode on show is disabled: with mChallenge at 1 the challenge button is off and
// the endless one on. Only the first button of each pair is switched here.
void CSw3FreeplayHighscoreMenu::SetModeButtons() {
    FPHighscoreEnable(mPairs[kChallengePair].a, mChallenge != 1);
    FPHighscoreEnable(mPairs[kEndlessPair].a, mChallenge == 1);
}

// Loads the table for the current mode, player count and map, then writes title and rows. Create
// calls it once, and ShowChallenge and ShowEndless call it again after changing the mode.
void CSw3FreeplayHighscoreMenu::FillTable() {
    mTable.Load(mChallenge, mPlayers, mMapIndex);
    if (mTitle) {
        BLWString title = GetStringTable()->Lookup(BLWString(sw3::FreeplayMapTitleId(mMapIndex)));
        title += u" - ";
        title += sw3::FreeplayModeText(mChallenge, mPlayers);
        mTitle->SetText(title);
    }
    for (int i = 0; i < kRows; ++i) {
        UIStaticText** texts = mRows[i];
        // With 7 entries, the rows from index 7 on are hidden. Rows hidden for a short table come
        // back when a longer one is loaded.
        if (i >= mTable.GetEntryCount()) {
            for (int t = 0; t < 3; ++t) sw3::SetElementShown(texts[t], false);
            continue;
        }
        const EFPHighscoreEntry& entry = mTable.GetEntry(i);
        // The rank text gets only its colour and visibility here; its wording is left as it is.
        if (texts[0]) {
            texts[0]->SetColor(mNormal);
            texts[0]->Show();
        }
        sw3::SetRowText(texts[1], entry.mName, mNormal);
        sw3::SetRowText(texts[2], sw3::FormatGroupedScore(entry.mScore), mNormal);
    }
}

void CSw3FreeplayHighscoreMenu::ApplyEditionSkin() {
    const char16_t* suffix = CSw3MainMenu::EditionSuffix();
    // One entry for each button of the three pairs: second chooses between the a and b button,
    // folder and name say where its pictures are.
    const struct {
        int pair;
        bool second;
        const char16_t* folder;
        const char16_t* name;
    } buttons[] = {{kChallengePair, false, u"base:gui/MainMenu/", u"btn_mainmenu"},
                   {kEndlessPair, false, u"base:gui/MainMenu/", u"btn_mainmenu"},
                   {kBackPair, false, u"base:gui/MainMenu/", u"btn_mainmenu"},
                   {kChallengePair, true, u"base:gui/MainMenu/Freeplay/", u"btn_mainmenu-challenge"},
                   {kEndlessPair, true, u"base:gui/MainMenu/Freeplay/", u"btn_mainmenu-endless"},
                   {kBackPair, true, u"base:gui/MainMenu/Campaign/", u"btn_mainmenu-back"}};
    for (const auto& b : buttons) {
        UIGeneralButton* button = b.second ? mPairs[b.pair].b : mPairs[b.pair].a;
        CSw3MainMenu::SetEditionButtonImages(button, BLWString(b.folder), BLWString(b.name));
    }
    const std::string narrowSuffix = BLWString(suffix).ToNarrow().GetText();
    for (int i = 0; i < 4; ++i) {
        if (!mSkins[i]) continue;
        std::string image = kFPHighscoreSkinImages[i];
        // Each pattern has to contain %s: without it find returns npos and replace throws. With a
        // suffix of _x the last pattern ends in sm_mainmenu-frame_x.dds.
        image.replace(image.find("%s"), 2, narrowSuffix);
        mSkins[i]->SetImage(BLString(image.c_str()).ToWide(), false);
    }
}

// The parts start one after another: top left panel at 0 ms, challenge pair at 250, endless pair
// at 290, lower left panel at 330, Back pair at 370, right panel at 410. The right panel is the
// last to finish, at 710 ms.
void CSw3FreeplayHighscoreMenu::SlideIn(bool force) {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    if (!force && mTopLeft->GetTransform().offsetX == mTopLeftX) return;
    const float topX = mTopLeft->GetTransform().offsetX, downX = mDownLeft->GetTransform().offsetX;
    mTopLeft->StartFade(0.0f, 1.0f, kFPHighscorePanelTime, 0.0f);
    mTopLeft->StartMove(0.0f, topX, kFPHighscorePanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mPairs[kChallengePair].a, mPairs[kChallengePair].b, mButtonWidth,
                                 kFPHighscorePairTime, 250.0f);
    CSw3MainMenu::GrowButtonPair(mPairs[kEndlessPair].a, mPairs[kEndlessPair].b, mButtonWidth,
                                 kFPHighscorePairTime, 290.0f);
    mDownLeft->StartFade(0.0f, 1.0f, kFPHighscorePanelTime, 330.0f);
    mDownLeft->StartMove(0.0f, downX, kFPHighscorePanelTime, 330.0f);
    CSw3MainMenu::GrowButtonPair(mPairs[kBackPair].a, mPairs[kBackPair].b, mButtonWidth, kFPHighscorePairTime,
                                 370.0f);
    mRight->StartFade(0.0f, 1.0f, kFPHighscorePanelTime, 410.0f);
    mRight->StartMove(mPanelWidth, mRightX, kFPHighscorePanelTime, 410.0f);
}

// Uses the same delays as SlideIn, so the right panel again ends last, at 710 ms. That is why
// Update can wait for this one panel before it closes the view.
void CSw3FreeplayHighscoreMenu::SlideOut() {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    const float out = -mTopLeft->GetTransform().width;
    // The top left panel is already outside, so there is nothing left to slide.
    if (mTopLeft->GetTransform().offsetX == out) return;
    mTopLeft->StartFade(1.0f, 0.0f, kFPHighscorePanelTime, 0.0f);
    mTopLeft->StartMove(mTopLeftX, out, kFPHighscorePanelTime, 0.0f);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kChallengePair].a, mPairs[kChallengePair].b, mButtonWidth,
                                   kFPHighscorePairTime, 250.0f);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kEndlessPair].a, mPairs[kEndlessPair].b, mButtonWidth,
                                   kFPHighscorePairTime, 290.0f);
    mDownLeft->StartFade(1.0f, 0.0f, kFPHighscorePanelTime, 330.0f);
    mDownLeft->StartMove(mTopLeftX, -mDownLeft->GetTransform().width, kFPHighscorePanelTime, 330.0f);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kBackPair].a, mPairs[kBackPair].b, mButtonWidth,
                                   kFPHighscorePairTime, 370.0f);
    mRight->StartFade(1.0f, 0.0f, kFPHighscorePanelTime, 410.0f);
    mRight->StartMove(mRightX, mPanelWidth, kFPHighscorePanelTime, 410.0f);
}

// Moves the table alone out of the way for a change of mode, from 250 to 400 ms; the left side
// stays. Update then refills the table and calls ShowTablePanel.
void CSw3FreeplayHighscoreMenu::HideTablePanel() {
    if (!mRight) return;
    mRight->StartFade(1.0f, 0.0f, kFPHighscoreTableTime, 250.0f);
    mRight->StartMove(mRightX, mPanelWidth, kFPHighscoreTableTime, 250.0f);
}

void CSw3FreeplayHighscoreMenu::ShowTablePanel() {
    if (!mRight) return;
    mRight->StartFade(0.0f, 1.0f, kFPHighscoreTableTime, 150.0f);
    mRight->StartMove(mPanelWidth, mRightX, kFPHighscoreTableTime, 150.0f);
}

// Sets the mode first, since both the buttons and the table are worked out from mChallenge.
void CSw3FreeplayHighscoreMenu::ShowChallenge() {
    mChallenge = 1;
    SetModeButtons();
    FillTable();
}

void CSw3FreeplayHighscoreMenu::ShowEndless() {
    mChallenge = 0;
    SetModeButtons();
    FillTable();
}

// Closes this view before opening the menu of the active edition, which is left alone if it is
// already attached.
void CSw3FreeplayHighscoreMenu::BackToFreeplayMenu() {
    Close();
    CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
    if (!menu.IsAttached()) menu.Open();
}

// Either button of a pair gives the same index. The null test comes first because the pairs hold
// null after ForgetElements, and a null sender would otherwise match pair 0.
int CSw3FreeplayHighscoreMenu::PairOf(const UIElement* element) const {
    if (!element) return -1;
    for (int i = 0; i < kPairs; ++i)
        if (element == mPairs[i].a || element == mPairs[i].b) return i;
    return -1;
}

bool CSw3FreeplayHighscoreMenu::OnEvent(UIEvent* event) {
    // One action at a time: further events are swallowed until Update has carried out the one that
    // waits.
    if (mPending) return true;
    if (event->GetType() == 2) {
        switch (PairOf(event->GetSender())) {
            case kBackPair:
                // The first button stands for the whole pair, whichever half was clicked, because
                // Update compares with that one.
                mPendingAction = mPairs[kBackPair].a;
                mPending = true;
                SlideOut();
                return true;
            case kChallengePair:
                // A click on the mode already shown is consumed but starts nothing, so the table
                // does not slide out and in for no change.
                if (mChallenge == 0) {
                    mPendingAction = mPairs[kChallengePair].a;
                    mPending = true;
                    HideTablePanel();
                }
                return true;
            case kEndlessPair:
                if (mChallenge == 1) {
                    mPendingAction = mPairs[kEndlessPair].a;
                    mPending = true;
                    HideTablePanel();
                }
                return true;
            default: break;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3FreeplayHighscoreMenu::OnBack() {
    if (mTopLeft && mDownLeft && mTopLeft->IsAnimating() && mDownLeft->IsAnimating()) return;
    if (mPending) return;
    mPendingAction = mPairs[kBackPair].a;
    mPending = true;
    SlideOut();
}

void CSw3FreeplayHighscoreMenu::Update() {
    CSw3Dialog::Update();
    if (!mPending || !mRight || mRight->IsAnimating()) return;
    // The state is cleared before the action runs, since going back closes the view and starting a
    // mode sets off a new slide. The local copy keeps the button for the comparisons below.
    mPending = false;
    UIGeneralButton* action = mPendingAction;
    mPendingAction = nullptr;
    if (action && action == mPairs[kBackPair].a) {
        BackToFreeplayMenu();
    } else if (action && action == mPairs[kChallengePair].a) {
        // The table is refilled before its panel is sent in again, so the rows change while the
        // panel is out of view.
        ShowChallenge();
        ShowTablePanel();
    } else if (action && action == mPairs[kEndlessPair].a) {
        ShowEndless();
        ShowTablePanel();
    }
}
