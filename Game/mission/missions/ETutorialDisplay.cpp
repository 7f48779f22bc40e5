#include "Game/mission/missions/ETutorialDisplay.h"

#include "Game/state/GameDisplay.h"
#include "audio/musicplayer.h"

namespace {

ETutorialDisplay g_standIn;
ETutorialDisplay* g_tutorialDisplay = &g_standIn;

} // namespace

// A call made while a box is attached is dropped along with its text, and the flag keeps its
// value.
void ETutorialDisplay::OpenMessageWindow(const char16_t* textId) {
    if (IsMessageWindowAttached()) return;
    GetGameDisplay()->OpenTutorialMessage(BLWString(textId ? textId : u""), "", -1.0f);
    mMessageOpened = true;
}

bool ETutorialDisplay::IsMessageWindowAttached() {
    return GetGameDisplay()->IsTutorialMessageOpen();
}

// Stays true after the close until the flags are reset or another box opens.
bool ETutorialDisplay::HasPlayerContinued() {
    // The box has one button, and it closes the box: closed after an opening is a continue.
    return mMessageOpened && !GetGameDisplay()->IsTutorialMessageOpen();
}

void ETutorialDisplay::ResetMessageWindowFlags() {
    mMessageOpened = false;
}

void ETutorialDisplay::ShowInstruction(const char16_t* textId, float x, float y) {
    EGameDisplay* display = GetGameDisplay();
    display->CloseTutorialInstruction();
    display->ShowTutorialInstruction(BLWString(textId ? textId : u""), x, y);
}

void ETutorialDisplay::CloseInstruction() {
    GetGameDisplay()->CloseTutorialInstruction();
}

void ETutorialDisplay::ShowFinishedNotice(const char16_t* textId) {
    GetGameDisplay()->ShowNotice(BLWString(textId ? textId : u"").ToNarrow().GetText());
    mNoticeShown = true;
}

bool ETutorialDisplay::WasNoticeConfirmed() {
    // The game display's notice has its OK alone: closed after it was shown is confirmed.
    return mNoticeShown && !GetGameDisplay()->IsNoticeOpen();
}

void ETutorialDisplay::HideIngameGui(bool close) {
    GetGameDisplay()->HideIngameGui(close);
}

void ETutorialDisplay::StopMusic() {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->StopAll();
}

ETutorialDisplay* GetTutorialDisplay() {
    return g_tutorialDisplay;
}

// The pointer is stored without taking ownership, so an installed display must be replaced, for
// instance with null, before it is destroyed.
void SetTutorialDisplay(ETutorialDisplay* display) {
    g_tutorialDisplay = display ? display : &g_standIn;
}
