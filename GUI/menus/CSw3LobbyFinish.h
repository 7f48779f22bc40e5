#pragma once
// The screen at the end of a multiplayer freeplay: whether the host's score is being, has
// been or is not published, a chat among the match's players, and Finish to leave the
// game. It opens itself when told the publishing result; on a client the host's events
// tell it. The menu backdrop stands behind it while it is built.

#include "GUI/Sw3Dialog.h"

#include <string>

class UIGeneralButton;
class UIStaticText;
class UISw3ScrollText;
class UITextEdit;

class CSw3LobbyFinish : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Multiplayer/lobby_finish.xml";

    static CSw3LobbyFinish& Instance();
    const char* GetClassName() const override { return "CSw3LobbyFinish"; }

    // The layout; a missing element fails with "?CSw3LobbyFinish: missing element '%s'".
    bool Create() override;
    // Built and attached; a client tells its host it is back; the chat takes the keys; the
    // message of the publishing rule.
    void Open() override;
    // The elements forgotten, then the backdrop let go.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: as Finish.
    void OnBack();

    // Opens when needed; "published" whatever the rule; the host passes the text on to its
    // clients; then the leaderboard gets it.
    void ShowScorePublished(const std::string& scoreText);
    // Opens when needed; the message of the rule; the host tells its clients.
    void ShowScoreNotPublished();
    void AddChatLine(const std::u16string& sender, const std::u16string& text);
    void SendChat();

    // No modification active and the freeplay in mode 1 or 4.
    static bool IsPublishingRuleMet();

    UIStaticText* GetMessage() const { return mMessage; }
    UITextEdit* GetChatEdit() const { return mChatEdit; }
    UISw3ScrollText* GetChatScroll() const { return mChatScroll; }

private:
    void Finish();
    void ShowRuleMessage(const char16_t* whenPublishing);

    UIGeneralButton* mFinish = nullptr;
    UIStaticText* mMessage = nullptr;
    UITextEdit* mChatEdit = nullptr;
    UISw3ScrollText* mChatScroll = nullptr;
    UIGeneralButton* mSendChat = nullptr;
    bool mBackdropHeld = false;
};
