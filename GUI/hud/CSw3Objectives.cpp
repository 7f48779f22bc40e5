/*
 * Runs the slide-down panel that lists a mission's objectives, freeplay incidents and multiplayer
 * chat lines. Create fetches the elements from the layout, and many methods take a null mOpen to
 * mean that it has not succeeded. Setters such as AddFreeplayEvent and SetEventState change stored
 * data, and Update copies that data into the rows while the panel is open. mFreeplayMode picks
 * between the two sets of rows, and mViewMode picks between list and chat in multiplayer. The
 * slide has a full and a partial open place, told apart by mPartial and the base Y, which the
 * open, close and toggle methods must change together. The two free functions at the end serve
 * input actions and reach the panel through SW3Interface.
 */
#include "GUI/hud/CSw3Objectives.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/CameraLookAt.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The order must match the Colour values: ReadColours fills mColours by position in this table,
// and UpdateFreeplayRows indexes it with names such as kSolvedNormal. A swapped pair would paint
// rows in the wrong state's colour without any error.
const char* const kObjectivesColourDefines[CSw3Objectives::kColourCount] = {
    "defRunningColorNormal",     "defRunningColorHighlighted", "defFailedColorNormal",
    "defFailedColorHighlighted", "defSolvedColorNormal",       "defSolvedColorHighlighted"};

// Calls Show or Hide only on a real change, since the row updates come through here on every
// Update while the panel is open. A null element is skipped, so callers can pass fields that
// Create has not filled.
void ObjectivesSetShown(UIElement* element, bool shown) {
    if (!element) return;
    if (shown) {
        if (element->IsHidden()) element->Show();
    } else if (!element->IsHidden()) {
        element->Hide();
    }
}

// Unlike ObjectivesSetShown this does not look at the present state first; Enable or Disable is
// called each time.
void ObjectivesEnable(UISelectable* s, bool on) {
    if (!s) return;
    if (on)
        s->Enable();
    else
        s->Disable();
}

// Hands the text over as a view, not as a format with arguments like the voice path in OnEvent, so
// a "%" in a chat line or an event text stays as it is.
BLWString ObjectivesWide(const std::u16string& text) {
    return BLWString(std::u16string_view(text));
}

// "%02d:%02d " in front of a text.
std::u16string ObjectivesTimePrefix(int hour, int minute) {
    // Hour 9 and minute 5 give "09:05 ". Even two ints of the greatest printed length, 11
    // characters each, fit with the colon, the space and the end mark: 25 of 32 bytes.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d ", hour, minute);
    std::u16string out;
    // The formatted text holds only digits, signs, a colon and a space, so widening each char by
    // itself gives correct UTF-16.
    for (const char* p = buffer; *p; ++p) out += char16_t(static_cast<unsigned char>(*p));
    return out;
}

} // namespace

// One set of callbacks is shared by the whole program and made on the first call. A callback may
// be empty, so it has to be tested before it is called, as OpenAnimated does.
CSw3Objectives::Neighbours& CSw3Objectives::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3Objectives::~CSw3Objectives() = default;

// Clears the pointers without deleting anything. It has to run whenever the children are about to
// be replaced or removed, because nothing else resets these fields; a null mOpen then switches off
// UpdateRows, UpdateModeElements and the panel's own event handling.
void CSw3Objectives::ForgetElements() {
    mOpen = mClose = mBtnChat = mBtnObjectives = mAgain = nullptr;
    mBoxObjectives = mChatBox = mIcon = mBackgroundSingle = mBackgroundTeam = nullptr;
    mTextBox = mHeadline = mMainText = nullptr;
    mInput = nullptr;
    for (int i = 0; i < kObjectiveRows; ++i) mCheck[i] = nullptr, mText6[i] = nullptr, mSelect6[i] = nullptr;
    for (int i = 0; i < 3; ++i) mText3[i] = nullptr, mSelect3[i] = nullptr;
    for (int i = 0; i < kFreeplayRows; ++i) mFPText[i] = nullptr, mFPButton[i] = nullptr;
}

// Looks up every element first and judges the result once at the end. The row methods use mText6,
// mText3, mFPText and others without null checks, so a panel with even one element missing must
// not be kept.
bool CSw3Objectives::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    BLString missing;
    // Only the first missing id is kept for the message. The typed helpers below also count an
    // element of the wrong type as missing, since their cast then gives null.
    auto find = [&](const char* id) -> UIBase* {
        UIBase* found = FindById(id);
        if (!found && missing.IsEmpty()) missing = id;
        return found;
    };
    auto element = [&](const char* id) -> UIElement* {
        UIBase* b = find(id);
        UIElement* e = b ? b->AsElement() : nullptr;
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto button = [&](const char* id) -> UIGeneralButton* {
        UIBase* b = find(id);
        UIGeneralButton* e = b ? b->AsGeneralButton() : nullptr;
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto text = [&](const char* id) -> UIStaticText* {
        auto* e = dynamic_cast<UIStaticText*>(find(id));
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    char id[40];
    mBoxObjectives = element("boxObjectives");
    mChatBox = element("chatBox");
    mOpen = button("btnOpen");
    mClose = button("btnClose");
    mBtnChat = button("BtnChat");
    mBtnObjectives = button("BtnObjectives");
    mTextBox = text("textBox");
    mInput = dynamic_cast<UITextEdit*>(find("input"));
    if (!mInput && missing.IsEmpty()) missing = "input";
    mAgain = button("BtnAgain");
    mHeadline = text("text");
    mIcon = element("icon");
    mBackgroundSingle = element("backgroundSingle");
    mBackgroundTeam = element("backgroundTeam");
    mMainText = text("ob_maintext");
    for (int i = 0; i < kObjectiveRows; ++i) {
        // Ids are built from the row number, so row 2 asks for "ob_button2", "ob_text_vis6_2" and
        // "btnSelect_vis6_2". The layout must number its rows from 0 without gaps.
        std::snprintf(id, sizeof id, "ob_button%d", i);
        mCheck[i] = dynamic_cast<UIToggleButton*>(find(id));
        if (!mCheck[i] && missing.IsEmpty()) missing = id;
        std::snprintf(id, sizeof id, "ob_text_vis6_%d", i);
        mText6[i] = text(id);
        std::snprintf(id, sizeof id, "btnSelect_vis6_%d", i);
        mSelect6[i] = button(id);
    }
    for (int i = 0; i < 3; ++i) {
        std::snprintf(id, sizeof id, "ob_text_vis3_%d", i);
        mText3[i] = text(id);
        std::snprintf(id, sizeof id, "btnSelect_vis3_%d", i);
        mSelect3[i] = button(id);
    }
    for (int i = 0; i < kFreeplayRows; ++i) {
        std::snprintf(id, sizeof id, "obFP_text_vis3_%d", i);
        mFPText[i] = text(id);
        std::snprintf(id, sizeof id, "btnFPSelect_vis3_%d", i);
        mFPButton[i] = button(id);
    }
    // These two are required in the layout but not stored; the calls are made only so that a
    // missing one fails the check below.
    element("boxMessageTicker");
    text("messagetext");
    if (!missing.IsEmpty()) {
        ConPrint("?CSw3Objectives: missing element '%s'", missing.GetText());
        // The pointers go before the children they point to, so no field is left pointing at a
        // removed element.
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    if (mHeadline) mHeadline->SetTextId(BLWString(u"ID_HEADLINE_OBJECTIVES"));
    mMainText->Hide();
    // The colours are read before the first UpdateRows, which may already paint freeplay rows with
    // them.
    ReadColours();
    InitLayout();
    UpdateRows();
    ObjectivesSetShown(mOpen, true);
    ObjectivesSetShown(mClose, false);
    return true;
}

// The open place is at y 0 and the closed one at kVisibleClosed - kHeight, which leaves a strip of
// kVisibleClosed on the screen. Only the centred x is used; the y that comes back with it is
// dropped. LeavePartial works with the same closed offset, so the two must change together.
void CSw3Objectives::InitLayout() {
    float x = 0.0f, y = 0.0f;
    GetCentredPosition(kWidth, kHeight, x, y);
    SetSlide(x, 0.0f, x, kVisibleClosed - kHeight, kDuration, false);
}

// For each colour the slide window's define wins, then the panel's own layout is asked. When
// neither has a value the entry stays a default UIColor, which is why it is reset first: a second
// call must not keep an old colour.
void CSw3Objectives::ReadColours() {
    for (int i = 0; i < kColourCount; ++i) {
        mColours[i] = UIColor();
        UIDefine* define = nullptr;
        if (SW3Interface::SlideWindow)
            define = SW3Interface::SlideWindow->FindDefine(kObjectivesColourDefines[i], true);
        if (!define) define = FindDefine(kObjectivesColourDefines[i], true);
        const char16_t* value = define ? define->FindValue(u"color") : nullptr;
        if (value) mColours[i].FromWideString(value);
    }
}

// The game mode or the view may have changed while the panel was hidden, so the parts are chosen
// anew each time it is shown.
void CSw3Objectives::Show() {
    UIElement::Show();
    UpdateModeElements();
}

// Sets which parts are visible from the game mode and mViewMode. In single player mViewMode plays
// no part: the list is shown and the chat and both tab buttons are hidden. In multiplayer the tab
// of the current view is disabled, so only the other one can be pressed.
void CSw3Objectives::UpdateModeElements() {
    if (!mOpen) return;
    if (Game::IsMultiplayer()) {
        const bool chat = mViewMode == 1;
        ObjectivesSetShown(mBoxObjectives, !chat);
        ObjectivesSetShown(mChatBox, chat);
        ObjectivesSetShown(mBtnChat, true);
        ObjectivesEnable(mBtnChat, !chat);
        ObjectivesSetShown(mBtnObjectives, true);
        ObjectivesEnable(mBtnObjectives, chat);
        // The chat view takes the keyboard at once, so a player who left the panel in chat can
        // type when it opens again.
        if (chat && mInput) mInput->BeginEditing();
        ObjectivesSetShown(mHeadline, false);
        ObjectivesSetShown(mIcon, false);
        ObjectivesSetShown(mBackgroundSingle, false);
        ObjectivesSetShown(mBackgroundTeam, true);
    } else {
        ObjectivesSetShown(mIcon, true);
        ObjectivesSetShown(mBackgroundSingle, true);
        ObjectivesSetShown(mHeadline, true);
        ObjectivesSetShown(mBoxObjectives, true);
        ObjectivesSetShown(mBackgroundTeam, false);
        ObjectivesSetShown(mBtnChat, false);
        ObjectivesSetShown(mBtnObjectives, false);
        ObjectivesSetShown(mChatBox, false);
    }
}

void CSw3Objectives::OpenAnimated(float delay) {
    // An open browser is left alone in one case: a closed panel coming out with mPartial set, as
    // OpenForTicker does it. Going from the partial to the full place does close the browser,
    // because IsOpen is already true then.
    if (!(mPartial && !IsOpen())) {
        const auto& close = GetNeighbours().closeFirstOpenBrowser;
        if (close) close();
    }
    CSw3Dialog::OpenAnimated(delay);
    ObjectivesSetShown(mOpen, false);
    ObjectivesSetShown(mClose, true);
}

// Opened for the ticker, the panel stands lower than its open place by its partial base;
// closed from there its title bar would slide out of the screen (a save made while the
// ticker ran and loaded again left the panel so, out of the player's reach). Before it
// closes, the base goes back to the top with the panel where it is now.
void CSw3Objectives::LeavePartial() {
    // Cleared even when the base is already 0 and nothing has to move.
    mPartial = false;
    if (GetBaseY() == 0.0f) return;
    const float offset = kVisibleClosed - kHeight;
    // Progress 1 is the open place and 0 the closed one, so a shift of the base can be expressed
    // as progress. With a base of a quarter of the offset and progress 1, the new progress is 1 -
    // 0.25 = 0.75, which from base 0 gives the same height. The clamp keeps the result inside the
    // slide.
    SetProgress(std::clamp(GetProgress() - GetBaseY() / offset, 0.0f, 1.0f));
    SetBaseY(0.0f);
}

void CSw3Objectives::CloseNow() {
    LeavePartial();
    CSw3Dialog::CloseNow();
}

void CSw3Objectives::CloseAnimated() {
    // Must come before the base call, so that the slide starts from base 0 and ends at the normal
    // closed place.
    LeavePartial();
    CSw3Dialog::CloseAnimated();
    ObjectivesSetShown(mClose, false);
    ObjectivesSetShown(mOpen, true);
}

// Brings the panel to the partial place whether or not it is open; Toggle uses it to go back from
// the full place while the ticker runs. It calls the base OpenAnimated directly, so no browser is
// closed, and the open button stays visible because the next press should open the panel fully.
void CSw3Objectives::OpenPartial() {
    mPartial = true;
    UpdateModeElements();
    SetBaseY(kPartialBaseY);
    mFirstRow = 0;
    CSw3Dialog::OpenAnimated(0.0f);
    ObjectivesSetShown(mOpen, true);
    ObjectivesSetShown(mClose, false);
}

void CSw3Objectives::OpenForTicker() {
    // A panel that the player has opened, or that already stands in the partial place, is not
    // moved by a further event.
    if (IsOpen() || mPartial) return;
    // Has to be set before the OpenAnimated call below, which reads it to decide whether a browser
    // is closed.
    mPartial = true;
    UpdateModeElements();
    SetBaseY(kPartialBaseY);
    mFirstRow = 0;
    OpenAnimated(0.0f);
    // OpenAnimated has just swapped the buttons as for a full opening; they are put back, since in
    // the partial place the open button leads on to the full one.
    ObjectivesSetShown(mClose, false);
    ObjectivesSetShown(mOpen, true);
}

// Chooses between three moves. Open without a ticker, it closes. Fully open with a ticker, it goes
// back to the partial place. Otherwise, closed or partial with a ticker, it opens fully.
void CSw3Objectives::Toggle() {
    // The partial base is turned into progress before a move is chosen, so the slide goes on from
    // around the present place and ends at the normal open or closed place. After this the base is
    // 0, so LeavePartial inside CloseAnimated has nothing left to convert.
    if (GetBaseY() != 0.0f) {
        SetBaseY(0.0f);
        SetProgress(1.0f - (-kPartialBaseY) / kHeight);
    }
    if (IsOpen() && !mTickerActive) {
        CloseAnimated();
        ObjectivesSetShown(mClose, false);
        ObjectivesSetShown(mOpen, true);
        // The contents are hidden only on this path; the next opening brings them back through
        // UpdateModeElements.
        ObjectivesSetShown(mBoxObjectives, false);
        ObjectivesSetShown(mChatBox, false);
        ObjectivesSetShown(mHeadline, false);
        ObjectivesSetShown(mBtnChat, false);
        ObjectivesSetShown(mBtnObjectives, false);
        mPartial = false;
    } else if (IsOpen() && mTickerActive && !mPartial) {
        OpenPartial();
    } else {
        mFirstRow = 0;
        OpenAnimated(0.0f);
        ObjectivesSetShown(mOpen, false);
        ObjectivesSetShown(mClose, true);
        UpdateModeElements();
        // Cleared last, because OpenAnimated above still needs the old value for its browser test.
        mPartial = false;
    }
}

void CSw3Objectives::SetMainText(const BLWString& textId) {
    if (mMainText) mMainText->SetTextId(textId);
}

// Stores what the mAgain button repeats. Nothing is played here; OnEvent uses the id on a press,
// and an empty id leaves the button without effect.
void CSw3Objectives::SetReplay(const BLWString& id, bool supervisorMessage) {
    mReplayId = id;
    mReplaySupervisor = supervisorMessage;
}

// Clears the list, its length and the scroll place together. mListed has to follow the size of
// mEvents, since scrolling is limited by it and not by the list itself.
void CSw3Objectives::EmptyList() {
    mEvents.clear();
    mListed = 0;
    mFirstRow = 0;
}

// Prepares both sets of mission rows, because the number of objectives is not looked at here;
// UpdateObjectiveRows later picks the set that fits.
void CSw3Objectives::SetupMission() {
    mFreeplayMode = false;
    EmptyList();
    ObjectivesSetShown(mClose, false);
    ObjectivesSetShown(mOpen, true);
    UIColor white;
    for (int i = 0; i < kObjectiveRows; ++i) {
        if (mText6[i]) mText6[i]->SetColor(white);
        ObjectivesSetShown(mSelect6[i], true);
        ObjectivesEnable(mSelect6[i], true);
        ObjectivesSetShown(mCheck[i], true);
        ObjectivesEnable(mCheck[i], true);
    }
    for (int i = 0; i < 3; ++i) {
        if (mText3[i]) mText3[i]->SetColor(white);
        ObjectivesSetShown(mSelect3[i], true);
        ObjectivesEnable(mSelect3[i], true);
    }
    // Freeplay rows are emptied and disabled here since UpdateRows does not touch them in a
    // mission, so old incidents would otherwise stay on the panel.
    for (int i = 0; i < kFreeplayRows; ++i) {
        if (mFPText[i]) mFPText[i]->SetText(BLWString());
        if (mFPButton[i]) {
            mFPButton[i]->SetTooltip(BLWString());
            mFPButton[i]->Disable();
            ObjectivesSetShown(mFPButton[i], false);
        }
    }
    mReplayId = BLWString();
    mReplaySupervisor = false;
    ClearChat();
}

// The counterpart of SetupMission: mission rows are emptied, hidden and disabled, because in
// freeplay mode UpdateRows returns before it reaches them.
void CSw3Objectives::SetupFreeplay() {
    mFreeplayMode = true;
    EmptyList();
    for (int i = 0; i < kObjectiveRows; ++i) {
        if (mText6[i]) {
            mText6[i]->SetText(BLWString());
            ObjectivesSetShown(mText6[i], false);
        }
        ObjectivesEnable(mSelect6[i], false);
        ObjectivesEnable(mCheck[i], false);
        ObjectivesSetShown(mCheck[i], false);
    }
    for (int i = 0; i < 3; ++i) {
        if (mText3[i]) {
            mText3[i]->SetText(BLWString());
            ObjectivesSetShown(mText3[i], false);
        }
        ObjectivesEnable(mSelect3[i], false);
    }
    for (int i = 0; i < kFreeplayRows; ++i) {
        if (mFPText[i]) mFPText[i]->SetText(BLWString());
        if (mFPButton[i]) {
            mFPButton[i]->SetTooltip(BLWString());
            mFPButton[i]->Enable();
            ObjectivesSetShown(mFPButton[i], true);
        }
    }
    mReplayId = BLWString();
    mReplaySupervisor = false;
    ClearChat();
}

// Empties the data and puts the buttons in the closed state, but leaves the row elements as they
// are. It therefore does not replace SetupFreeplay after a mission.
void CSw3Objectives::ResetForFreeplay() {
    mFreeplayMode = true;
    EmptyList();
    ObjectivesSetShown(mClose, false);
    ObjectivesSetShown(mOpen, true);
    mReplayId = BLWString();
    mReplaySupervisor = false;
    ClearChat();
}

// Puts the newest incident at the front and drops the oldest at the back once there are more than
// kMaxIncidents. The time is that of the scene's clock at this moment; without a scene the entry
// keeps its default time.
void CSw3Objectives::AddFreeplayEvent(const BLWString& textId, float x, float y, float z, float w,
                                      int32_t actorId, int32_t key) {
    CSw3FreeplayEventEntry entry;
    entry.textId = textId;
    if (EScene* scene = GetScene()) {
        const ETimeOfDay& time = scene->GetTimeOfDay();
        entry.hour = time.mHours, entry.minute = time.mMinutes, entry.second = time.mSeconds;
    }
    entry.x = x, entry.y = y, entry.z = z, entry.w = w;
    entry.actorId = actorId;
    entry.key = key;
    mEvents.push_front(std::move(entry));
    while (int(mEvents.size()) > kMaxIncidents) mEvents.pop_back();
    if (mListed < kMaxIncidents) ++mListed;
    // A new incident scrolls the list back to the top, where it has just been put.
    mFirstRow = 0;
    if (!IsOpen()) {
        UpdateModeElements();
        OpenForTicker();
    }
}

// Does not stop at the first match, so all entries with the same key change together; an unknown
// key changes nothing. The row's colour and button follow at the next UpdateRows.
void CSw3Objectives::SetEventState(int32_t key, bool solved, int32_t value) {
    for (CSw3FreeplayEventEntry& entry : mEvents) {
        if (entry.key != key) continue;
        entry.state = solved ? 1 : 2;
        entry.value = value;
    }
}

void CSw3Objectives::ClearChat() {
    for (BLWString& line : mChat) line = BLWString();
    if (mTextBox) mTextBox->SetText(BLWString());
}

// Breaks the text into lines that fit the box, moves the older lines up and writes the whole
// history again. The box itself is the measure: each try is set as its text and its lines are
// counted, which is why its contents must be rebuilt at the end.
void CSw3Objectives::AddChatLine(const BLWString& /*sender*/, const BLWString& text) {
    if (!mTextBox) return;
    std::vector<std::u16string> lines;
    const std::u16string whole(text.View());
    auto linesOf = [&](const std::u16string& s) {
        mTextBox->SetText(ObjectivesWide(s));
        return mTextBox->CountLines();
    };
    if (linesOf(whole) <= 1) {
        lines.push_back(whole);
    } else {
        std::u16string line, word;
        for (size_t i = 0; i < whole.size(); ++i) {
            const char16_t c = whole[i];
            const bool last = i + 1 == whole.size();
            // Words are gathered up to a space, and a run of several spaces counts as one.
            if (c != u' ') word += c;
            if (last) {
                line = line.empty() ? word : line + u' ' + word;
                lines.push_back(u"\u00a7(6)" + line);
                break;
            }
            if (c != u' ') continue;
            if (word.empty()) continue;
            const std::u16string tried = line.empty() ? word : line + u' ' + word;
            // A word that would make the line wrap starts the next one. A word too long for the
            // box still gets a line to itself, since an empty line accepts whatever comes.
            if (!line.empty() && linesOf(tried) > 1) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            word.clear();
        }
    }
    const int n = int(lines.size());
    // With 2 new lines the history moves up by 2 and the new ones fill the last 2 places. If the
    // text gives more than kChatLines lines, only its last ones are kept.
    const int take = std::min(n, kChatLines);
    for (int i = 0; i + take < kChatLines; ++i) mChat[i] = mChat[i + take];
    for (int i = 0; i < take; ++i) mChat[kChatLines - take + i] = ObjectivesWide(lines[size_t(n - take + i)]);
    std::u16string shown;
    for (const BLWString& line : mChat) {
        shown += line.View();
        shown += u" \n";
    }
    mTextBox->SetText(ObjectivesWide(shown));
}

void CSw3Objectives::Reset() {
    ClearChat();
    // Set before UpdateModeElements, which reads it to go back to the list.
    mViewMode = 0;
    if (mInput) mInput->EndEditing();
    UpdateModeElements();
}

// Changes the images only. ApplyStandardSkin must cover the same elements, or a part would keep
// this look after the skin is switched back.
void CSw3Objectives::ApplyHistoricSkin() {
    const BLWString folder(u"base:gui/2014/button/");
    CSw3MainMenu::SetButtonImages(mOpen, folder, BLWString(u"btn_objectives-open_2014m01"));
    CSw3MainMenu::SetButtonImages(mClose, folder, BLWString(u"btn_objectives-close_2014m01"));
    CSw3MainMenu::SetButtonImages(mBtnObjectives, folder, BLWString(u"btn_objectives-close_2014m01"));
    if (mAgain) {
        // Set state by state, because the pressed image's name does not follow the pattern of the
        // others: it has no "hint" in it.
        mAgain->SetStateImage(BLWString(u"base:gui/2014/button/btn_objective_hint_2014m01.dds"),
                              UISelectable::kNormal);
        mAgain->SetStateImage(BLWString(u"base:gui/2014/button/btn_objective_hint_2014m01_over.dds"),
                              UISelectable::kHighlighted);
        mAgain->SetStateImage(BLWString(u"base:gui/2014/button/btn_objective_2014m01_down.dds"),
                              UISelectable::kPressed);
        mAgain->SetStateImage(BLWString(u"base:gui/2014/button/btn_objective_hint_2014m01_disabled.dds"),
                              UISelectable::kDisabled);
    }
    // The field is a plain UIElement, so the image is set only if the layout really made it a
    // bitmap.
    if (auto* b = dynamic_cast<UIStaticBitmap*>(mBackgroundSingle))
        b->SetImage(BLWString(u"base:gui/2014/background/ui_objectives_2014m01.dds"), false);
    if (auto* b = dynamic_cast<UIStaticBitmap*>(mIcon))
        b->SetImage(BLWString(u"base:gui/2014/background/ui_ico-objectives_2014m01.dds"), false);
}

void CSw3Objectives::ApplyStandardSkin() {
    const BLWString folder(u"base:gui/Objectives/");
    CSw3MainMenu::SetButtonImages(mOpen, folder, BLWString(u"btn_objectives-open"));
    CSw3MainMenu::SetButtonImages(mClose, folder, BLWString(u"btn_objectives-close"));
    CSw3MainMenu::SetButtonImages(mBtnObjectives, folder, BLWString(u"btn_objectives"));
    if (mAgain) {
        mAgain->SetStateImage(BLWString(u"base:gui/Objectives/btn_objective_hint.dds"),
                              UISelectable::kNormal);
        mAgain->SetStateImage(BLWString(u"base:gui/Objectives/btn_objective_hint_over.dds"),
                              UISelectable::kHighlighted);
        mAgain->SetStateImage(BLWString(u"base:gui/Objectives/btn_objective_down.dds"),
                              UISelectable::kPressed);
        mAgain->SetStateImage(BLWString(u"base:gui/Objectives/btn_objective_hint_disabled.dds"),
                              UISelectable::kDisabled);
    }
    if (auto* b = dynamic_cast<UIStaticBitmap*>(mBackgroundSingle))
        b->SetImage(BLWString(u"base:gui/Objectives/ui_objectives.dds"), false);
    if (auto* b = dynamic_cast<UIStaticBitmap*>(mIcon))
        b->SetImage(BLWString(u"base:gui/Objectives/ui_ico-objectives.dds"), false);
}

void CSw3Objectives::Update() {
    CSw3Dialog::Update();
    // The rows are polled while the panel is open, so code that changes objectives or incidents
    // need not tell the panel.
    if (Game::Current() && IsOpen()) UpdateRows();
}

void CSw3Objectives::UpdateRows() {
    if (!mOpen) return;
    if (mFreeplayMode) {
        if (EFreeplay::GetRunning()) {
            UpdateFreeplayRows();
            LayoutFreeplayRows();
        }
        return;
    }
    UpdateObjectiveRows();
}

// Up to three objectives use the mText3 rows and more use mText6, while the check marks are shared
// by both. The set not in use is hidden, since the count may cross three during a mission.
void CSw3Objectives::UpdateObjectiveRows() {
    EMission* mission = Game::GetMission();
    if (!mission) return;
    auto& map = mission->GetObjectives().GetObjectives();
    const int count = mission->GetObjectives().GetCount();
    // GetCount must agree with the map walked below: with three or fewer, row is an index into
    // mText3, which has three entries.
    const bool six = count > 3;
    int row = 0;
    for (auto it = map.begin(); it != map.end() && row < kObjectiveRows; ++it, ++row) {
        const EObjective* objective = it->value.get();
        if (!objective) continue;
        // An objective without a text shows its name in its place.
        const BLWString display =
            objective->mText.IsEmpty() ? BLWString(objective->mName.GetText()) : objective->mText;
        if (mCheck[row]) {
            mCheck[row]->SetToggled(objective->mDone);
            ObjectivesSetShown(mCheck[row], true);
        }
        if (six) {
            mText6[row]->SetTextId(display);
            ObjectivesSetShown(mText6[row], true);
        } else {
            mText3[row]->SetTextId(display);
            ObjectivesSetShown(mText3[row], true);
            ObjectivesSetShown(mText6[row], false);
        }
    }
    if (six) {
        for (int i = 0; i < 3; ++i) ObjectivesSetShown(mText3[i], false);
    } else {
        for (int i = 3; i < kObjectiveRows; ++i) {
            ObjectivesSetShown(mCheck[i], false);
            ObjectivesSetShown(mText6[i], false);
        }
    }
    // Hides the rows after the last one filled, so objectives that have left the list do not stay
    // visible.
    for (int i = row; i < kObjectiveRows; ++i) {
        ObjectivesSetShown(mCheck[i], false);
        ObjectivesSetShown(mText6[i], false);
        if (i < 3) ObjectivesSetShown(mText3[i], false);
    }
}

// Fills the rows from mEvents starting at mFirstRow; rows past the end of the list are hidden.
// LayoutFreeplayRows has to run afterwards, because it works with the texts and the hidden state
// set here.
void CSw3Objectives::UpdateFreeplayRows() {
    if (mEvents.empty()) {
        for (int i = 0; i < kFreeplayRows; ++i) {
            ObjectivesSetShown(mFPText[i], false);
            ObjectivesSetShown(mFPButton[i], false);
        }
        return;
    }
    Game* game = Game::Current();
    const bool campaign = game && game->GetFreeplayMode() == 2;
    UIManager* manager = UIManager::GetInstance();
    UIElement* under = manager ? manager->GetElementUnderPointer() : nullptr;
    const int rows = std::min(int(mEvents.size()), kFreeplayRows);
    for (int i = 0; i < kFreeplayRows; ++i) {
        const int index = mFirstRow + i;
        if (i >= rows || index >= int(mEvents.size())) {
            ObjectivesSetShown(mFPText[i], false);
            ObjectivesSetShown(mFPButton[i], false);
            continue;
        }
        const CSw3FreeplayEventEntry& entry = mEvents[size_t(index)];
        // The looked-up text is an argument, never a format: a "%" in it stays as it is.
        std::u16string shown(GetStringTable()->Lookup(entry.textId).View());
        if (!campaign) shown = ObjectivesTimePrefix(entry.hour, entry.minute) + shown;
        mFPText[i]->SetText(ObjectivesWide(shown));
        // Only a running incident, state 0, has a tooltip; its id is the text id with "_TOOLTIP"
        // added, so "ID_X" asks for "ID_X_TOOLTIP".
        mFPButton[i]->SetTooltip(entry.state == 0
                                     ? ObjectivesWide(std::u16string(entry.textId.View()) + u"_TOOLTIP")
                                     : BLWString());
        const bool over = under && under == mFPButton[i];
        Colour colour = entry.state == 1   ? (over ? kSolvedHighlighted : kSolvedNormal)
                        : entry.state == 2 ? (over ? kFailedHighlighted : kFailedNormal)
                                           : (over ? kRunningHighlighted : kRunningNormal);
        mFPText[i]->SetColor(mColours[colour]);
        ObjectivesSetShown(mFPText[i], true);
        // A solved incident, state 1, loses its button and so cannot be flown to; a failed one
        // keeps it.
        ObjectivesSetShown(mFPButton[i], entry.state != 1);
    }
}

// Stacks the visible rows by their real height, as a text may take more than one line. If the
// first is 20 high it stands at 5 and the next at 5 + 20 + 3 = 28. Hidden rows take no space.
void CSw3Objectives::LayoutFreeplayRows() {
    float y = 5.0f;
    for (int i = 0; i < kFreeplayRows; ++i) {
        if (!mFPText[i] || mFPText[i]->IsHidden()) continue;
        mFPText[i]->SetX(0.0f, 10.0f);
        mFPText[i]->SetY(0.0f, y);
        if (mFPButton[i]) {
            mFPButton[i]->SetX(0.0f, 10.0f);
            mFPButton[i]->SetY(0.0f, y);
            if (!mFPButton[i]->IsDisabled()) mFPButton[i]->Highlight();
        }
        y += mFPText[i]->GetTransform().height + 3.0f;
    }
}

// Moves the camera to the incident in the given visible row. The row is added to mFirstRow, so the
// same button leads to another incident after scrolling; a row outside the list does nothing.
void CSw3Objectives::FlyToEvent(int row) {
    const int index = mFirstRow + row;
    if (row < 0 || index < 0 || index >= int(mEvents.size())) return;
    const CSw3FreeplayEventEntry& entry = mEvents[size_t(index)];
    EScene* scene = GetScene();
    if (!scene) return;
    // The recorded place is the fallback. It stays the target if there is no actor (a negative
    // id), or if the actor is gone, hidden or outside the map.
    VisVector_cl target(entry.x, entry.y, entry.z);
    if (entry.actorId >= 0) {
        EGenericObject* object = scene->FindObject(entry.actorId);
        if (object && !(object->mObjectFlags & EGenericObject::kFlagHidden) && object->IsInsideMapBounds()) {
            // An object with a parent is looked for at the parent's position.
            EGenericObject* holder = object->GetParentObject();
            const VisVector_cl& at = (holder ? holder : object)->GetLogicalPosition();
            target = VisVector_cl(at.x, at.y, at.z);
        }
    }
    ESceneCamera* camera = scene->GetCamera();
    if (!camera) return;
    VisVector_cl angles;
    // The present view angles are kept, so the camera shifts to the target without turning, except
    // near the edge.
    camera->GetOrientation(angles);
    // Near the map's edge the camera looks down as steeply as it may, so that it does not
    // stand outside the map to look at the incident.
    if (scene->mMapOuterBoundaries && scene->mMapOuterBoundaries->GetPointCount() > 0 &&
        scene->mMapOuterBoundaries->GetDistance(target, true, nullptr) < 500.0f)
        angles.y = camera->mMaxPitch;
    VisVector_cl position, rotation;
    ComputeCameraLookAt(target, angles, position, rotation, 2000.0f, true);
    VisVector_cl now;
    camera->GetPosition(now);
    const float dx = now.x - position.x, dy = now.y - position.y, dz = now.z - position.z;
    // A camera already within 50 units of the goal stays where it is, so repeated clicks start no
    // tiny flights.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= 50.0f) return;
    // Earlier moves are dropped first, so that this flight does not have to follow them.
    scene->ClearCameraMoves();
    scene->AddCameraMove(position, rotation, 1.0f, false, false);
}

void CSw3Objectives::SwitchView(int mode) {
    mViewMode = mode;
    const bool chat = mode == 1;
    ObjectivesSetShown(mBoxObjectives, !chat);
    ObjectivesSetShown(mChatBox, chat);
    ObjectivesSetShown(mInput, chat);
    if (mInput) {
        if (chat)
            mInput->BeginEditing();
        else
            mInput->EndEditing();
    }
    ObjectivesEnable(mBtnChat, !chat);
    ObjectivesSetShown(mBtnChat, true);
    ObjectivesSetShown(mBtnObjectives, true);
    ObjectivesEnable(mBtnObjectives, chat);
}

// Handles the panel's own buttons, the chat input and scrolling; what is left goes to the base
// class. Where a branch returns false, the base class does not see the event either.
bool CSw3Objectives::OnEvent(UIEvent* event) {
    if (!event || !mOpen) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    if (type == 0) {
        for (int i = 0; i < kFreeplayRows; ++i) {
            if (sender != mFPButton[i]) continue;
            // Incident buttons work only in freeplay and with the slide finished; otherwise the
            // event goes on to the base class.
            if (!(GetProgress() >= 1.0f) || !mFreeplayMode) break;
            FlyToEvent(i);
            return true;
        }
    }
    if (type == 2) {
        if (sender == mOpen || sender == mClose) {
            Toggle();
            return true;
        }
        if (sender == mBtnChat && mViewMode == 0) {
            SwitchView(1);
            return true;
        }
        if (sender == mAgain) {
            // The message is repeated only while the supervisor's queue is empty, so presses do
            // not pile up. A hint also needs its voice file: id "Foo" gives
            // "lang:Audio/FX/Voices/Hints/Foo.wav".
            if (!mReplayId.IsEmpty() && Supervisor::GetQueue().empty()) {
                if (mReplaySupervisor) {
                    Supervisor::QueueMessage(mReplayId.GetText());
                } else {
                    BLWString voice(u"lang:Audio/FX/Voices/Hints/%s.wav", mReplayId);
                    Supervisor::ShowHint(mReplayId.GetText(), voice.GetText());
                }
            }
            return false;
        }
        if (sender == mBtnObjectives && mViewMode == 1) {
            SwitchView(0);
            return false;
        }
        if (sender == mInput) {
            mInput->BeginEditing();
            return false;
        }
    }
    if (type == 11 && sender == mInput) {
        // An empty input sends nothing, but the event still counts as handled.
        if (!mInput->GetText().IsEmpty()) {
            const Game* game = Game::Current();
            SW3Interface::SendChatLine(game ? game->GetLocalPlayerName() : std::u16string(),
                                       std::u16string(mInput->GetText().View()));
            mInput->SetText(BLWString());
        }
        return true;
    }
    if (type == UIScrollEvent::kUp || type == UIScrollEvent::kDown) {
        // Only scrolling over the panel's own elements moves the list.
        if (!sender || !IsDescendant(sender)) return CSw3Dialog::OnEvent(event);
        if (mFreeplayMode) {
            if (type == UIScrollEvent::kUp && mListed > 4 && mFirstRow > 0) --mFirstRow;
            // Keeps a window of four rows inside the list. With 6 incidents mFirstRow can reach 2,
            // as 2 + 4 is no longer less than 6; with 4 or fewer it does not move.
            if (type == UIScrollEvent::kDown && mListed >= 5 && mFirstRow + 4 < mListed) ++mFirstRow;
        }
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

// Writes the count, then the fields of each entry. ReadEvents must read them in exactly this order
// and with these types, so a field added to one has to be added to the other.
bool CSw3Objectives::SaveEvents(EArchive& archive) {
    archive.Write(int32_t(mEvents.size()));
    for (const CSw3FreeplayEventEntry& e : mEvents) {
        archive.Write(int32_t(e.hour));
        archive.Write(int32_t(e.minute));
        archive.Write(int32_t(e.second));
        archive.Write(int32_t(e.actorId));
        archive.Write(int32_t(e.key));
        archive.Write(VisVector_cl(e.x, e.y, e.z));
        archive.Write(int32_t(e.state));
        archive.Write(e.textId);
        archive.Write(int32_t(e.value));
        archive.Write(int32_t(e.extra));
    }
    return true;
}

// Returns false on a damaged archive or an impossible count. The given list may then be partly
// filled, so the caller should pass a temporary one, as LoadEvents does.
bool CSw3Objectives::ReadEvents(EArchive& archive, std::deque<CSw3FreeplayEventEntry>& events) {
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged()) return false;
    // Five ints, the position, the state, the text's length, the value and the last int.
    constexpr int kSmallestEntry = 5 * 4 + 12 + 4 + 4 + 4 + 4;
    // An entry takes at least 48 bytes, so with 100 bytes left a count above 2 is refused before
    // the loop starts.
    if (count < 0 || count > archive.GetRemainingBytes() / kSmallestEntry) return false;
    events.clear();
    for (int32_t i = 0; i < count; ++i) {
        CSw3FreeplayEventEntry e;
        VisVector_cl position;
        archive.Read(e.hour);
        archive.Read(e.minute);
        archive.Read(e.second);
        archive.Read(e.actorId);
        archive.Read(e.key);
        archive.Read(position);
        archive.Read(e.state);
        archive.Read(e.textId);
        archive.Read(e.value);
        archive.Read(e.extra);
        // Checked before the entry is stored, so one that was cut off does not get into the list.
        if (archive.IsDamaged()) return false;
        e.x = position.x, e.y = position.y, e.z = position.z;
        events.push_back(std::move(e));
    }
    while (int(events.size()) > kMaxIncidents) events.pop_back();
    return true;
}

// Reads into a local list and takes it over only on success, so a failed load leaves the present
// incidents as they are. mListed and mFirstRow are set along with it to fit the new size.
bool CSw3Objectives::LoadEvents(EArchive& archive) {
    std::deque<CSw3FreeplayEventEntry> events;
    if (!ReadEvents(archive, events)) return false;
    mEvents = std::move(events);
    mListed = int(mEvents.size());
    mFirstRow = 0;
    return true;
}

// Acts only on a positive value in multiplayer. It shows the input and gives it the keyboard, but
// does not open the panel or change its view.
void ChatActionHandler(float value) {
    if (!Game::IsMultiplayer() || !(value > 0.0f)) return;
    CSw3Objectives* panel = SW3Interface::Objectives;
    UITextEdit* input = panel ? panel->GetInput() : nullptr;
    if (!input) return;
    input->Show();
    input->BeginEditing();
}

// Acts on a negative value, unlike ChatActionHandler, and only while a mission exists.
void SwitchObjectivesActionHandler(float value) {
    if (!(value < 0.0f) || !Game::Current() || !Game::GetMission()) return;
    CSw3Objectives* panel = SW3Interface::Objectives;
    if (!panel) return;
    UIManager* manager = UIManager::GetInstance();
    // While the pointer is restricted, the key works only if the panel has been given leave for
    // it.
    if (manager && manager->IsRestricted() && !panel->IsRestrictedToggleAllowed()) return;
    // With a slide window present the switch goes through it; the panel is toggled directly only
    // without one.
    if (CSw3SlideWindow* window = SW3Interface::SlideWindow)
        window->SwitchObjectives();
    else
        panel->Toggle();
}
