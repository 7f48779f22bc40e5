#include "GUI/ingame/CSw3TutorialDialogs.h"

#include "GUI/Sw3GameDisplay.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3MainMenu.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "Game/state/Supervisor.h"
#include "ui/elements/UIStaticText.h"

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

void CSw3TutorialInstruction::Clear() {
    mText = nullptr;
    mMain = this;
    mShown = false;
    UINonModalDialog::Clear();
}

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
    mMain->SetX(0.0f, x >= 0.0f ? x : atX);
    mMain->SetY(0.0f, y >= 0.0f ? y : atY);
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
    if (!cutscene || !cutscene->IsRunning()) {
        if (mShown && IsAttached()) Close();
        mShown = false;
        return;
    }
    // A spoken hint goes with the box: it stays until that voice has been heard.
    const int voice = Supervisor::GetVoiceHandle();
    if (!mArmed) {
        if (mShown && voice >= 0) mArmed = true;
        return;
    }
    if (mShown && IsAttached() && voice < 0) Close();
}

CSw3TutorialMessage& CSw3TutorialMessage::Instance() {
    static CSw3TutorialMessage* message = new CSw3TutorialMessage();
    return *message;
}

CSw3TutorialOverlay& CSw3TutorialOverlay::Instance() {
    static CSw3TutorialOverlay* overlay = new CSw3TutorialOverlay();
    return *overlay;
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

namespace sw3 {

namespace {

// Covered and uncovered: hidden while not hidden, shown again only while still shown.
void TutorialInstructionCover(bool show) {
    CSw3TutorialInstruction& box = CSw3TutorialInstruction::Instance();
    if (!box.IsShown() || !box.IsAttached()) return;
    if (show)
        box.UIElement::Show();
    else if (!box.IsHidden())
        box.Hide();
}

} // namespace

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
