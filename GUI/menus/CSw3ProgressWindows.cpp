/*
 * Builds three mission progress windows on one base class, which loads the layout, finds the
 * common elements, pauses the game and handles the continue button. A mission calls a window's
 * Show with a stage: it opens the window, records the stage and then fills in the elements,
 * provided the window really got attached. Create asks the derived class for its own elements
 * through FindElements, and ForgetElements drops those pointers before the elements behind them
 * go. Continue runs the other way: OnEvent closes the window, which resumes the game, and then
 * calls TellMission. Two of the windows also animate in Update, by the game's step time.
 */
#include "GUI/menus/CSw3ProgressWindows.h"

#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

// Without a string table the id itself becomes the text, so the window still shows something
// traceable.
BLWString ProgressText(const char* id) {
    BLStringTable* table = GetStringTable();
    return table ? table->Lookup(id) : BLWString(id);
}

// Does nothing for a null element or one already in the wanted state: with shown true, a visible
// element has IsHidden() false, which differs from shown, and the call returns.
void ShowOrHide(UIElement* element, bool shown) {
    if (!element || element->IsHidden() != shown) return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

// The game's fixed step, by which the windows' timers run while the game stands.
float ProgressTickStep() {
    if (GameState* game = GameState::Current()) return game->GetStepTime();
    return 0.05f;
}

} // namespace

// --- What the three share ---

void CSw3ProgressWindow::ForgetElements() {
    mFrame = nullptr;
    mContinue = nullptr;
}

// The pointers are dropped first, because clearing the dialog removes the elements they point to.
// ForgetElements is virtual, so a derived window's pointers go with them.
void CSw3ProgressWindow::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

// Searches below the frame only and gives null while there is no frame, so mFrame must be set
// before any lookup through here or Need.
UIElement* CSw3ProgressWindow::InFrame(const char* id) const {
    UIBase* found = mFrame ? mFrame->FindById(id) : nullptr;
    return found ? found->AsElement() : nullptr;
}

UIElement* CSw3ProgressWindow::Need(const char* id) {
    UIElement* element = InFrame(id);
    if (!element) ConPrintAndLog("?%s: missing element '%s'", GetClassName(), id);
    return element;
}

// The order is fixed: layout, frame, continue button, then the derived class's elements, since
// those lookups go through mFrame. On a missing element the window is cleared and false is
// returned.
bool CSw3ProgressWindow::Create() {
    ForgetElements();
    if (!Load(mLayout)) return false;
    UIBase* frame = FindById(mFrameId);
    mFrame = frame ? frame->AsElement() : nullptr;
    if (!mFrame) {
        // Reported by hand because Need searches inside the frame, and it is the frame that is
        // missing.
        ConPrintAndLog("?%s: missing element '%s'", GetClassName(), mFrameId);
        Clear();
        return false;
    }
    mFrame->CenterOnScreen();
    mContinue = dynamic_cast<UIGeneralButton*>(Need("btnContinue"));
    // A window without its continue button could never be left: it does not come up.
    if (!mContinue || !FindElements()) {
        // What was loaded goes: the next opening starts from an empty window.
        Clear();
        return false;
    }
    return true;
}

void CSw3ProgressWindow::Open() {
    CSw3Dialog::Open();
    // A window that could not be built has no button to let the game run on again.
    if (!IsAttached()) return;
    Game* game = Game::Current();
    // Pauses only while a mission is running and the game is not already paused.
    if (game && Game::GetMission() && !game->IsPaused()) game->Pause(false, true);
}

void CSw3ProgressWindow::Close() {
    UIDialog::Close();
    Game* game = Game::Current();
    if (game && Game::GetMission() && game->IsPaused()) game->Resume();
}

bool CSw3ProgressWindow::OnEvent(UIEvent* event) {
    // The test of mContinue keeps an event without a sender from matching a button that was never
    // found.
    if (event && event->GetType() == 0 && mContinue && event->GetSender() == mContinue) {
        Close();
        // The game runs again before the mission hears of it.
        if (Game::Current() && Game::GetMission()) TellMission();
        return true;
    }
    return UIElement::OnEvent(event);
}

// --- The survey of the 2013 missions ---

void CSw3ProgressWindow2013::ForgetElements() {
    CSw3ProgressWindow::ForgetElements();
    mPoints = {};
    for (UIElement*& overlay : mOverlays) overlay = nullptr;
    mSurveyText = mPercentText = nullptr;
}

// Element ids are put together from the index, for example infoBoxPoint2, infoBoxField2 and
// infoTextField2 for the third point. The first missing element ends the search, and Create then
// clears the window.
bool CSw3ProgressWindow2013::FindElements() {
    char id[32];
    for (int d = 0; d < 4; ++d) {
        SurveyPoint& p = mPoints[d];
        std::snprintf(id, sizeof id, "infoBoxPoint%d", d);
        p.point = dynamic_cast<UIStaticBitmap*>(Need(id));
        std::snprintf(id, sizeof id, "infoBoxField%d", d);
        p.field = dynamic_cast<UIStaticBitmap*>(Need(id));
        std::snprintf(id, sizeof id, "infoTextField%d", d);
        p.text = dynamic_cast<UIStaticText*>(Need(id));
        if (!p.point || !p.field || !p.text) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The overlays are numbered from 1 in the layout but from 0 here: addBg1 is mOverlays[0],
        // which belongs to stage 0.
        std::snprintf(id, sizeof id, "addBg%d", i + 1);
        mOverlays[i] = Need(id);
        if (!mOverlays[i]) return false;
        ShowOrHide(mOverlays[i], false);
    }
    // The two summary texts are optional: without them the points alone tell the state.
    mSurveyText = dynamic_cast<UIStaticText*>(InFrame("textBoxTxt"));
    mPercentText = dynamic_cast<UIStaticText*>(InFrame("textBoxTxtPercent"));
    return true;
}

void CSw3ProgressWindow2013::SetSurveyPoint(const SurveyPoint& point, bool done, const BLWString& title) {
    const char16_t* colour = done ? u"green" : u"red";
    if (point.point)
        point.point->SetBitmap(BLWString(u"base:gui/Loading/menu_landcard_btn_field_%s.dds", colour), false);
    if (point.field)
        point.field->SetBitmap(BLWString(u"base:gui/Loading/menu_landcard_btn_%s.dds", colour), false);
    if (point.text) {
        // The looked-up strings are kept in locals because GetText is passed into the format call
        // below and they must live until it is done.
        const BLWString drilling = ProgressText("ID_2013_SURVEY_DRILLING");
        const BLWString state = ProgressText("ID_2013_SURVEY_STATE");
        point.text->SetText(BLWString(u"%s %s\n%s %d%%", drilling.GetText(), title.GetText(), state.GetText(),
                                      done ? 100 : 0));
    }
}

// Stage 1 marks points 0 and 1 as done and shows 50 %, with the second overlay visible. Stage 3
// completes all four for 100 % and matches no overlay, as there are only three.
void CSw3ProgressWindow2013::Show(int stage) {
    Open();
    mStage = stage;
    // The window may have failed to build, in which case the element pointers are null and there
    // is nothing to fill in.
    if (!IsAttached()) return;
    for (int i = 0; i < 3; ++i) ShowOrHide(mOverlays[i], stage == i);
    int percent = 0;
    for (int i = 0; i < 4; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "ID_2013_SURVEY_TITLE_%d", i + 1);
        const bool done = stage >= i;
        SetSurveyPoint(mPoints[i], done, ProgressText(id));
        if (done) percent += 25;
    }
    if (mSurveyText) {
        const BLWString state = ProgressText("ID_2013_SURVEY_STATE");
        const BLWString info = ProgressText("ID_2013_SURVAY_INFOTEXT");
        mSurveyText->SetText(BLWString(u"%s\n%s", state.GetText(), info.GetText()));
    }
    if (mPercentText) mPercentText->SetText(BLWString(u"%d %%", percent));
}

void CSw3ProgressWindow2013::Update() {
    CSw3Dialog::Update();
    if (!IsAttached()) return;
    mBlinkTimer -= ProgressTickStep();
    // The countdown restarts at its full length when it falls below zero, and the flag then turns
    // the fade round. With a step of 0.05 that is roughly every 30 updates.
    if (mBlinkTimer >= 0.0f) return;
    mBlinkTimer = kBlinkTime;
    mBlink = !mBlink;
    // Only points already reached blink: stage 2 fades points 0 to 2. The limit of 4 keeps a
    // larger stage inside the array.
    for (int i = 0; i < 4 && i <= mStage; ++i) {
        if (!mPoints[i].point) continue;
        if (mBlink)
            mPoints[i].point->StartFade(0.0f, 1.0f, kBlinkFade, 0.0f);
        else
            mPoints[i].point->StartFade(1.0f, 0.0f, kBlinkFade, 0.0f);
    }
}

void CSw3ProgressWindow2013::TellMission() {
    if (EMission* mission = Game::GetMission()) mission->OnProgress2013Closed();
}

// --- The map window of the Gildra missions ---

void CSw3ProgressWindowGildra::ForgetElements() {
    CSw3ProgressWindow::ForgetElements();
    for (UIElement*& map : mMaps) map = nullptr;
    for (UIStaticText*& text : mTexts) text = nullptr;
}

bool CSw3ProgressWindowGildra::FindElements() {
    char id[16];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(id, sizeof id, "map%d", i);
        mMaps[i] = Need(id);
        std::snprintf(id, sizeof id, "text%d", i);
        mTexts[i] = dynamic_cast<UIStaticText*>(Need(id));
        if (!mMaps[i] || !mTexts[i]) return false;
        // Texts start out empty, so the fourth one stays blank when Show gets a stage without a
        // text of its own.
        mTexts[i]->SetText(BLWString());
    }
    return true;
}

void CSw3ProgressWindowGildra::Open() {
    CSw3ProgressWindow::Open();
    mMapTimer = 0.0f;
}

// The first map is put up and the timer set to zero, so each opening begins with a full period of
// that map, wherever the alternation stood before.
void CSw3ProgressWindowGildra::Show(int stage) {
    Open();
    mStage = stage;
    mMapTimer = 0.0f;
    if (!IsAttached()) return;
    ShowOrHide(mMaps[0], true);
    for (int i = 1; i < 4; ++i) ShowOrHide(mMaps[i], false);
    mTexts[0]->SetTextId(BLWString(u"ID_GL_PROGRESS_PROJECT"));
    mTexts[1]->SetTextId(BLWString(u"ID_GL_PROGRESS_ORIGIN"));
    mTexts[2]->SetTextId(BLWString(u"ID_GL_PROGRESS_COMPLETION"));
    static const char16_t* const kStageTexts[3] = {u"ID_GL_PROGRESS_1", u"ID_GL_PROGRESS_2",
                                                   u"ID_GL_PROGRESS_3"};
    if (stage >= 0 && stage < 3) mTexts[3]->SetTextId(BLWString(kStageTexts[stage]));
}

void CSw3ProgressWindowGildra::Update() {
    CSw3Dialog::Update();
    if (!IsAttached() || !mFrame) return;
    mFrame->CenterOnScreen();
    if (mMapTimer >= kMapTime) {
        // What comes next is read from the first map itself and not from a flag. If it is hidden
        // it comes back and the others go; if it is visible it gives way to the stage's map, which
        // for stage 1 is mMaps[2].
        const bool firstHidden = mMaps[0] && mMaps[0]->IsHidden();
        ShowOrHide(mMaps[0], firstHidden);
        for (int i = 1; i < 4; ++i) ShowOrHide(mMaps[i], false);
        // Map 0 is shared by all stages, hence the + 1. A stage outside 0 to 2 has no map, and the
        // first one then just appears and disappears.
        if (!firstHidden && mStage >= 0 && mStage < 3) ShowOrHide(mMaps[mStage + 1], true);
        mMapTimer = 0.0f;
    }
    mMapTimer += ProgressTickStep();
}

void CSw3ProgressWindowGildra::TellMission() {
    if (EMission* mission = Game::GetMission()) mission->OnGildraProgressClosed();
}

// --- The 2014 window ---

void CSw3ProgressWindow2014::ForgetElements() {
    CSw3ProgressWindow::ForgetElements();
    for (UIElement*& background : mBackgrounds) background = nullptr;
}

bool CSw3ProgressWindow2014::FindElements() {
    char id[16];
    for (int i = 0; i < 3; ++i) {
        // The two-digit format gives background00 to background02. They are all hidden here, and
        // Show brings up the stage's one.
        std::snprintf(id, sizeof id, "background%02d", i);
        mBackgrounds[i] = Need(id);
        if (!mBackgrounds[i]) return false;
        ShowOrHide(mBackgrounds[i], false);
    }
    return true;
}

void CSw3ProgressWindow2014::Show(int stage) {
    Open();
    mStage = stage;
    if (!IsAttached()) return;
    for (UIElement* background : mBackgrounds) ShowOrHide(background, false);
    static const char* const kTextIds[5] = {"text_date", "text_meteor", "text_earth", "text_distance",
                                            "text_distance2"};
    // Per stage the text id of each text; null takes the text out of the window.
    static const char16_t* const kStages[3][5] = {
        {u"ID_PROGRESS_2014_DATE1", u"ID_PROGRESS_2014_METEOR", u"ID_PROGRESS_2014_EARTH",
         u"ID_PROGRESS_2014_DISTANCE1", nullptr},
        {u"ID_PROGRESS_2014_DATE2", u"ID_PROGRESS_2014_METEOR", u"ID_PROGRESS_2014_EARTH", nullptr,
         u"ID_PROGRESS_2014_DISTANCE2"},
        {nullptr, nullptr, nullptr, nullptr, nullptr}};
    // Any other stage leaves with all texts untouched and no background, before kStages and
    // mBackgrounds are indexed.
    if (stage < 0 || stage > 2) return;
    for (int i = 0; i < 5; ++i) {
        // The texts are looked up anew at each Show and no pointer is kept, because some of them
        // are destroyed below. Stage 0 removes text_distance2, stage 1 removes text_distance, and
        // stage 2 removes all five.
        UIElement* element = InFrame(kTextIds[i]);
        if (!element) continue;
        if (!kStages[stage][i]) {
            // Taken out for good: the next opening builds the window from its layout again.
            if (UIManager* manager = UIManager::GetInstance())
                manager->DestroyElement(element);
            else {
                // Detaching comes before the delete, so that the parent does not keep a child that
                // no longer exists.
                if (element->GetParent()) element->GetParent()->DetachChild(element);
                delete element;
            }
            continue;
        }
        if (auto* text = dynamic_cast<UIStaticText*>(element)) text->SetTextId(BLWString(kStages[stage][i]));
    }
    ShowOrHide(mBackgrounds[stage], true);
}

void CSw3ProgressWindow2014::TellMission() {
    if (EMission* mission = Game::GetMission()) mission->OnProgress2014Closed();
}
