/*
 * Builds, fills and closes the tutorial's four boxes and joins them to the game display and to the
 * panels that cover them. Calls come in through the Sw3GameDisplay functions, which pass them to a
 * single lasting object per box, or to the interface's notice. Showing a box attaches it first,
 * because its child pointers are found by Create and dropped again by Clear; only then are text,
 * size and place set. The instruction box also keeps a shown flag apart from being hidden, which
 * the side window and the menus read through the callbacks installed at the end.
 */
#include "GUI/ingame/CSw3TutorialDialogs.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3MainMenu.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIScreen.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>

// Made on the first call and never deleted, so the reference stays valid and the destructor does
// not run at exit.
CSw3TutorialInstruction& CSw3TutorialInstruction::Instance() {
    static CSw3TutorialInstruction* instruction = new CSw3TutorialInstruction();
    return *instruction;
}

bool CSw3TutorialInstruction::Create() {
    mText = nullptr;
    if (!Load(kLayout)) return false;
    mText = dynamic_cast<UIStaticText*>(FindById("textInstruction"));
    // The window of the box: the layout's "TutorialInstruction" element (else the dialog).
    UIBase* main = FindById("TutorialInstruction");
    mMain = main && main->AsElement() ? main->AsElement() : this;
    mArmed = false;
    if (!mText) {
        UIContainer::RemoveAllChildren();
        return false;
    }
    return true;
}

// The pointers are dropped before the base clears the children. mMain falls back to the dialog
// instead of null, because GetX and GetY read it without a test.
void CSw3TutorialInstruction::Clear() {
    mText = nullptr;
    mMain = this;
    mShown = false;
    UINonModalDialog::Clear();
}

// When the box cannot be opened, nothing changes, the shown flag included. The text id is set
// before measuring, since the height comes from the new text: a text 60 high gives a box and frame
// of 80.
void CSw3TutorialInstruction::Show(const BLWString& textId, float x, float y) {
    if (!IsAttached() && !UIDialog::Open(nullptr)) return;
    if (IsHidden()) UIElement::Show();
    if (mText) {
        mText->SetTextId(textId);
        const float textHeight = mText->GetTextHeight();
        mText->SetHeight(textHeight);
        mMain->SetHeight(textHeight + 20.0f);
        // The frame behind the text grows and shrinks with the box.
        for (const char* id : {"box", "bmpInstructionBackground"})
            if (UIBase* frame = FindById(id); frame && frame->AsElement())
                frame->AsElement()->SetHeight(textHeight + 20.0f);
    }
    // Placed by its offset, as a centred window is.
    const float atX = GetX(), atY = GetY();
    // Both co-ordinates were read before either is written, so x = -1 with y = 300 keeps the
    // column and moves only the row. Zero is a real position, not a request to stay.
    mMain->SetX(0.0f, x >= 0.0f ? x : atX);
    mMain->SetY(0.0f, y >= 0.0f ? y : atY);
    // A new text has to see a voice of its own before the end of one may close it.
    mArmed = false;
    mShown = true;
}

void CSw3TutorialInstruction::Close() {
    if (IsAttached()) UIDialog::Close();
    mShown = false;
}

void CSw3TutorialInstruction::Update() {
    UINonModalDialog::Update();
    EMission* mission = Game::Current() ? Game::GetMission() : nullptr;
    if (mission && mission->GetMissionIndex() == kTutorialMission) return;
    const ECutscene* cutscene = mission ? mission->GetCutscene() : nullptr;
    // Without a mission there is no cutscene either, so the box goes then too. The flag is cleared
    // even for a detached box, or a panel would still count it as shown.
    if (!cutscene || !cutscene->IsRunning()) {
        if (mShown && IsAttached()) Close();
        mShown = false;
        return;
    }
    // A spoken hint goes with the box: it stays until that voice has been heard.
    const int voice = Supervisor::GetVoiceHandle();
    // Waiting for a voice and waiting for its end are separate steps. With handles -1, 12, 12, -1
    // over four updates, the first leaves the box alone, the second arms it and the fourth closes
    // it. Without arming, a box shown just before its voice starts would close at once. A hint
    // with no voice stays until the cutscene ends.
    if (!mArmed) {
        if (mShown && voice >= 0) mArmed = true;
        return;
    }
    if (mShown && IsAttached() && voice < 0) Close();
}

namespace {

// A missing element and one of another type both give null, so callers need a single test.
template <typename T>
T* TutorialDialogFind(UIBase* owner, const char* id) {
    UIBase* found = owner ? owner->FindById(id) : nullptr;
    return dynamic_cast<T*>(found);
}

} // namespace

CSw3TutorialMessage& CSw3TutorialMessage::Instance() {
    static CSw3TutorialMessage* message = new CSw3TutorialMessage();
    return *message;
}

CSw3TutorialMessage::~CSw3TutorialMessage() {
    StopVoice();
}

bool CSw3TutorialMessage::Create() {
    mText = nullptr;
    mAbort = nullptr;
    mMain = this;
    if (!Load(kLayout)) return false;
    mText = TutorialDialogFind<UIStaticText>(this, "textMessage");
    mAbort = TutorialDialogFind<UIGeneralButton>(this, "btnAbort");
    if (auto* main = TutorialDialogFind<UIElement>(this, "TutorialMessage")) mMain = main;
    // Read here because Show later overwrites the text's X; taking the margin from the moved text
    // would change it from one message to the next.
    if (mText) {
        // The text's place in the frame is its margin on either side.
        const UITransform& place = mText->GetTransform();
        mMarginX = place.x + place.offsetX;
        mMarginY = place.y + place.offsetY;
    }
    if (!mText || !mAbort) {
        UIContainer::RemoveAllChildren();
        mText = nullptr;
        mAbort = nullptr;
        mMain = this;
        return false;
    }
    return true;
}

void CSw3TutorialMessage::Clear() {
    mText = nullptr;
    mAbort = nullptr;
    mMain = this;
    UINonModalDialog::Clear();
}

bool CSw3TutorialMessage::OnEvent(UIEvent* event) {
    // The mark is taken and cleared before closing, so one press resumes at most once. The game is
    // looked up after the box has closed and resumed only if it is still paused.
    if (event && event->GetType() == 2 && mAbort && event->GetSender() == mAbort) {
        const bool resume = mResumesGame;
        mResumesGame = false;
        Close();
        if (Game* game = resume ? Game::Current() : nullptr; game && game->IsPaused()) game->Resume();
        return true;
    }
    return UINonModalDialog::OnEvent(event);
}

// The resume mark is cleared even when opening fails, so a caller that pauses the game must call
// SetResumesGame after this, not before.
void CSw3TutorialMessage::Show(const BLWString& textId, const BLWString& sound, float y, float lowered) {
    mResumesGame = false;
    if (!IsOpen() && !UIDialog::Open(nullptr)) return;
    if (IsHidden()) UIElement::Show();
    if (!mText) return;
    mText->SetTextId(textId);
    const float marginX = mMarginX, marginY = mMarginY;
    // The width is capped to the screen less both margins and set before the height is measured,
    // so the height belongs to that width.
    const float textWidth = std::min(mText->MeasureWidth(), ui::GetScreenWidth() - 2.0f * marginX);
    mText->SetWidth(textWidth);
    const float textHeight = mText->MeasureHeight();
    mText->SetHeight(textHeight);
    // The button sits below the text, in the middle.
    const UITransform& button = mAbort->GetTransform();
    // With margins 20 and 15, a text of 300 by 40 and a button of 100 by 30, the box is 340 by
    // 115: text at x 20, button at 120, 70, with 15 left below it. A text only 50 wide gives way
    // to the button: width 140, text at x 45.
    const float width = std::max(textWidth + 2.0f * marginX, button.width + 2.0f * marginX);
    const float height = textHeight + 2.0f * marginY + button.height + marginY;
    mText->SetX(0.0f, (width - textWidth) * 0.5f);
    mAbort->SetX(0.0f, (width - button.width) * 0.5f);
    mAbort->SetY(0.0f, marginY + textHeight + marginY);
    mMain->SetWidth(width);
    mMain->SetHeight(height);
    if (auto* frame = TutorialDialogFind<UIElement>(this, "bmpMessageBackground")) {
        frame->SetWidth(width);
        frame->SetHeight(height);
    }
    mMain->SetX(0.0f, (ui::GetScreenWidth() - width) * 0.5f);
    // The lowering counts only for a centred box; a given y is used as it is.
    mMain->SetY(0.0f, y >= 0.0f ? y : (ui::GetScreenHeight() - height) * 0.5f + lowered);
    mAbort->SetButtonFlag(true);
    // The old sound is stopped before its handle is overwritten, since afterwards nothing could
    // stop it. An empty name leaves the handle at -1.
    StopVoice();
    if (!sound.IsEmpty()) mVoice = ESoundPlayer::PlaySample2dLocal(sound, false);
}

// Resetting the handle makes a second call do nothing.
void CSw3TutorialMessage::StopVoice() {
    if (mVoice > 0) ESoundPlayer::StopSampleLocal(mVoice);
    mVoice = -1;
}

// The sound is stopped before the test, so it ends even if the box is already detached.
void CSw3TutorialMessage::Close() {
    StopVoice();
    if (IsOpen()) UIDialog::Close();
}

CSw3TutorialOverlay& CSw3TutorialOverlay::Instance() {
    static CSw3TutorialOverlay* overlay = new CSw3TutorialOverlay();
    return *overlay;
}

bool CSw3TutorialOverlay::Create() {
    mPicture = nullptr;
    if (!Load(kLayout)) return false;
    mPicture = TutorialDialogFind<UIElement>(this, "bmpVisibleOverlay");
    if (!mPicture) {
        UIContainer::RemoveAllChildren();
        return false;
    }
    return true;
}

void CSw3TutorialOverlay::Clear() {
    mPicture = nullptr;
    UINonModalDialog::Clear();
}

// Hiding affects the picture alone: the dialog is opened even for false and stays open until
// CloseTutorialOverlay.
void CSw3TutorialOverlay::SetPictureShown(bool shown) {
    if (!IsOpen() && !UIDialog::Open(nullptr)) return;
    if (IsHidden()) UIElement::Show();
    if (!mPicture) return;
    if (shown)
        mPicture->Show();
    else
        mPicture->Hide();
}

bool CSw3TutorialNotice::Create() {
    mText = nullptr;
    mOk = mCancel = nullptr;
    if (!Load(kLayout)) return false;
    mText = TutorialDialogFind<UIStaticText>(this, "textNotice");
    mOk = TutorialDialogFind<UIGeneralButton>(this, "btnOk");
    mCancel = TutorialDialogFind<UIGeneralButton>(this, "btnCancel");
    if (!mText || !mOk || !mCancel) {
        UIContainer::RemoveAllChildren();
        mText = nullptr;
        mOk = mCancel = nullptr;
        return false;
    }
    return true;
}

void CSw3TutorialNotice::Clear() {
    mText = nullptr;
    mOk = mCancel = nullptr;
    UINonModalDialog::Clear();
}

bool CSw3TutorialNotice::OnEvent(UIEvent* event) {
    // The sender is tested for null first, because mOk and mCancel are null while nothing is
    // loaded and would match it.
    if (event && event->GetType() == 2 && event->GetSender()) {
        UIElement* sender = event->GetSender();
        if (sender == mOk || sender == mCancel) {
            mAnswer = sender == mOk;
            Close();
            return true;
        }
    }
    return UINonModalDialog::OnEvent(event);
}

// An earlier answer is wiped only once the box is open; if opening fails, the old answer and mode
// remain.
void CSw3TutorialNotice::Show(const BLWString& textId, int mode) {
    if (!IsOpen() && !UIDialog::Open(nullptr)) return;
    if (IsHidden()) UIElement::Show();
    mMode = mode;
    mAnswer = false;
    if (mText) mText->SetTextId(textId);
    for (UIGeneralButton* button : {mOk, mCancel})
        if (button) button->SetButtonFlag(true);
    // Set either way on each call, because the box may still be open from a show in another mode.
    if (mCancel) mode == 1 ? mCancel->Show() : mCancel->Hide();
}

void CSw3TutorialNotice::Close() {
    if (IsOpen()) UIDialog::Close();
}

// --- What the game and the panels ask of the box ---

void Sw3GameDisplay::ShowTutorialInstruction(const BLWString& textId, float x, float y) {
    CSw3TutorialInstruction::Instance().Show(textId, x, y);
}

void Sw3GameDisplay::CloseTutorialInstruction() {
    CSw3TutorialInstruction::Instance().Close();
}

bool Sw3GameDisplay::IsTutorialInstructionShown() {
    return CSw3TutorialInstruction::Instance().IsShown();
}

void Sw3GameDisplay::OpenTutorialMessage(const BLWString& textId, const char* sound, float y) {
    // A null sound becomes an empty name, which plays nothing.
    CSw3TutorialMessage::Instance().Show(textId, BLString(sound ? sound : "").ToWide(), y);
}

bool Sw3GameDisplay::IsTutorialMessageOpen() {
    return CSw3TutorialMessage::Instance().IsOpen();
}

void Sw3GameDisplay::SetTutorialOverlayShown(bool shown) {
    CSw3TutorialOverlay::Instance().SetPictureShown(shown);
}

void Sw3GameDisplay::CloseTutorialOverlay() {
    CSw3TutorialOverlay& overlay = CSw3TutorialOverlay::Instance();
    if (overlay.IsOpen()) overlay.UIDialog::Close();
}

// The notice is the interface object's: without an interface there is none to ask.
void Sw3GameDisplay::OpenTutorialNotice(const BLWString& textId) {
    if (CSw3TutorialNotice* notice = SW3Interface::TutorialNotice) notice->Show(textId, 1);
}

// False can mean Cancel, no answer yet or no interface, so a caller has to check
// IsTutorialNoticeOpen to know whether the question is still pending.
bool Sw3GameDisplay::GetTutorialNoticeAnswer() {
    CSw3TutorialNotice* notice = SW3Interface::TutorialNotice;
    return notice && notice->GetAnswer();
}

void Sw3GameDisplay::CloseTutorialNotice() {
    if (CSw3TutorialNotice* notice = SW3Interface::TutorialNotice) notice->Close();
}

bool Sw3GameDisplay::IsTutorialNoticeOpen() {
    CSw3TutorialNotice* notice = SW3Interface::TutorialNotice;
    return notice && notice->IsOpen();
}

namespace sw3 {

namespace {

// Covered and uncovered: hidden while not hidden, shown again only while still shown.
void TutorialInstructionCover(bool show) {
    // Hiding leaves the shown flag set, which is how uncovering knows to bring the box back. If
    // the box is closed while covered, the flag is gone and uncovering does nothing.
    CSw3TutorialInstruction& box = CSw3TutorialInstruction::Instance();
    if (!box.IsShown() || !box.IsAttached()) return;
    if (show)
        box.UIElement::Show();
    else if (!box.IsHidden())
        box.Hide();
}

} // namespace

// The side window takes two callbacks without an argument, so the cover function is wrapped once
// for each direction; both menus take it directly. Running this again only assigns the same
// functions.
void InstallTutorialNeighbours() {
    auto shown = [] { return CSw3TutorialInstruction::Instance().IsShown(); };
    CSw3SlideWindow::Neighbours& side = CSw3SlideWindow::GetNeighbours();
    side.tutorialInstructionActive = shown;
    side.showTutorialInstruction = [] { TutorialInstructionCover(true); };
    side.hideTutorialInstruction = [] { TutorialInstructionCover(false); };
    CSw3MainMenu::Neighbours& menu = CSw3MainMenu::GetNeighbours();
    menu.tutorialInstructionShown = shown;
    menu.showTutorialInstruction = TutorialInstructionCover;
    CSw3MainMenuInGame::Neighbours& ingame = CSw3MainMenuInGame::GetNeighbours();
    ingame.tutorialInstructionShown = shown;
    ingame.showTutorialInstruction = TutorialInstructionCover;
}

} // namespace sw3
