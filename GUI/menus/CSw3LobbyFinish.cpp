/*
 * Shows how the score of a finished multiplayer freeplay fares and keeps its players chatting
 * until they leave. Create collects the elements, Open attaches the dialog and sets a first
 * message, and the two ShowScore calls replace that message, opening the dialog themselves if
 * needed. On the host those calls also queue an event for the clients. Button clicks and the
 * return key arrive in OnEvent, which leads to SendChat or Finish. The element pointers are null
 * unless the layout is fully built, so the methods test them before use.
 */
#include "GUI/menus/CSw3LobbyFinish.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/ingame/CSw3FreeplayResults.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "net/mpfreeplayevents.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

namespace {

// An element of the wrong type counts as missing: the cast leaves out null and the same report is
// made.
template <typename T>
bool FindLobbyFinishElement(UIContainer& in, const char* id, T*& out) {
    UIBase* found = in.FindById(id);
    out = found ? dynamic_cast<T*>(found) : nullptr;
    if (out) return true;
    UIBase::Report("?CSw3LobbyFinish: missing element '%s'", id);
    return false;
}

// True implies that Game::Current() is not null, which the callers rely on when they queue events
// without testing it again.
bool LobbyFinishIsHost() {
    const Game* game = Game::Current();
    return game && IsHostingType(game->GetSessionType());
}

} // namespace

CSw3LobbyFinish& CSw3LobbyFinish::Instance() {
    static CSw3LobbyFinish* dialog = new CSw3LobbyFinish();
    return *dialog;
}

// Without a running freeplay the mode is taken as 0, which fails the rule.
bool CSw3LobbyFinish::IsPublishingRuleMet() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const int mode = freeplay ? freeplay->GetMode() : 0;
    return GetActiveModVariable().empty() && (mode == 1 || mode == 4);
}

bool CSw3LobbyFinish::Create() {
    mFinish = nullptr;
    mMessage = nullptr;
    mChatEdit = nullptr;
    mChatScroll = nullptr;
    mSendChat = nullptr;
    if (!Load(kLayout)) return false;
    // The chain stops at the first missing element, so one failed build reports one id.
    if (!FindLobbyFinishElement(*this, "btnFinish", mFinish) ||
        !FindLobbyFinishElement(*this, "textMessage", mMessage) ||
        !FindLobbyFinishElement(*this, "editChat", mChatEdit) ||
        !FindLobbyFinishElement(*this, "scrollChat", mChatScroll) ||
        !FindLobbyFinishElement(*this, "btnSendChat", mSendChat)) {
        // Elements found before the missing one belong to the children removed next, so their
        // pointers must go as well.
        mFinish = mSendChat = nullptr;
        mMessage = nullptr;
        mChatEdit = nullptr;
        mChatScroll = nullptr;
        // What was loaded goes too: a later opening must not find these elements.
        UIContainer::RemoveAllChildren();
        return false;
    }
    // Taken only after a complete build. The flag ties one Release in Clear to this Acquire, so
    // clearing a dialog that failed to build releases nothing.
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    return true;
}

void CSw3LobbyFinish::Clear() {
    mFinish = mSendChat = nullptr;
    mMessage = nullptr;
    mChatEdit = nullptr;
    mChatScroll = nullptr;
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        // Reset before the release, so a repeated Clear cannot let go twice.
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

void CSw3LobbyFinish::Open() {
    CSw3Dialog::Open();
    // The base class may fail to attach the dialog, for instance when Create returns false.
    if (!IsAttached() || !mMessage) return;
    // The result screens paused this client's part of the match; it is back now.
    if (Game* game = Game::Current(); game && IsClientType(game->GetSessionType())) game->ResumeNetwork();
    if (UIManager* manager = UIManager::GetInstance()) manager->SetFocus(mChatEdit);
    ShowRuleMessage(u"ID_MULTIPLAYER_WAIT_FOR_PUBLISHING_SCORE");
    Show();
}

void CSw3LobbyFinish::ShowRuleMessage(const char16_t* whenPublishing) {
    if (mMessage)
        mMessage->SetTextId(
            BLWString(IsPublishingRuleMet() ? whenPublishing : u"ID_FREEPLAY_MISSION_FINISHED"));
}

// The message written by Open is overwritten here. If opening fails, only the text is skipped: the
// clients' event and the leaderboard request still go out.
void CSw3LobbyFinish::ShowScorePublished(const std::string& scoreText) {
    if (!IsAttached()) Open();
    if (mMessage) mMessage->SetTextId(BLWString(u"ID_MULTIPLAYER_SCORE_PUBLISHED"));
    if (LobbyFinishIsHost()) Game::Current()->QueueEventToClients(new MPPublishScoreEvent(scoreText));
    CSw3NewHighscore::Instance().SendLeaderboardRequest(BLString(scoreText.c_str()));
}

void CSw3LobbyFinish::ShowScoreNotPublished() {
    if (!IsAttached()) Open();
    ShowRuleMessage(u"ID_MULTIPLAYER_SCORE_NOT_PUBLISHED");
    if (LobbyFinishIsHost()) Game::Current()->QueueEventToClients(new MPScoreNotPublished);
}

void CSw3LobbyFinish::AddChatLine(const std::u16string& sender, const std::u16string& text) {
    // Lines that arrive while the screen is not built are dropped, not kept for later.
    if (!mChatScroll) return;
    const std::u16string line = SW3Interface::FormatChatLine(sender, text);
    UIColor white;
    white.Set(255, 255, 255, 255);
    mChatScroll->AddLine(BLWString(std::u16string_view(line)), white);
}

void CSw3LobbyFinish::SendChat() {
    if (!mChatEdit || mChatEdit->GetText().GetLength() == 0) return;
    const Game* game = Game::Current();
    SW3Interface::SendChatLine(game ? game->GetLocalPlayerName() : std::u16string(),
                               std::u16string(mChatEdit->GetText().GetText()));
    // Sending may have ended the dialog's game; the edit is gone then.
    if (!mChatEdit) return;
    mChatEdit->SetText(BLWString());
    if (UIManager* manager = UIManager::GetInstance()) manager->SetFocus(mChatEdit);
}

// The dialog closes before the game is ended.
void CSw3LobbyFinish::Finish() {
    Close();
    EndGameFromResultScreen();
}

void CSw3LobbyFinish::OnBack() {
    if (IsAttached()) Finish();
}

bool CSw3LobbyFinish::OnEvent(UIEvent* event) {
    // A set mFinish means that the build succeeded and the other elements are set too, so an event
    // without a sender cannot match a null pointer below.
    if (event && mFinish) {
        UIElement* sender = event->GetSender();
        if (event->GetType() == 2 && sender == mFinish) {
            Finish();
            return true;
        }
        if ((event->GetType() == 2 && sender == mSendChat) ||
            (event->GetType() == UITextEdit::kEventReturn && sender == mChatEdit)) {
            SendChat();
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}
