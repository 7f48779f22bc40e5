#pragma once
// The page over the whole screen while a game is paused: the game dimmed, the pause
// caption and how to go on, a catcher over the screen whose press resumes the game, and
// the chat, borrowed from the chat window so that players can talk during a pause. It
// stays attached for the whole game and is only shown and hidden.

#include "ui/core/UIDialog.h"

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3PausePage : public UIModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/PausePage.xml";
    static constexpr float kPauseLift = 25.0f;

    ~CSw3PausePage() override;
    const char* GetClassName() const override { return "CSw3PausePage"; }
    // The page takes every click (one resumes the game) but not the keys: the speed keys
    // resume a paused game and the camera keys look around it.
    bool IsModal() const override { return false; }
    void Clear() override;
    // Hides the black picture, then draws as any modal dialog.
    int Render(const UITransform& parent, int drawOrder) override;
    // The chat given back, the page hidden, the music going on.
    void Hide() override;
    // The texts (a client without the invitation to click: only the host resumes), the
    // player's waiting orders dropped, the chat borrowed, the music paused.
    void Show() override;
    // False when the layout cannot be read.
    bool Create() override;
    bool OnEvent(UIEvent* event) override;

    // Another screen pauses behind its own texts: ours go until the next Show.
    void HideTexts();
    bool AreTextsSuppressed() const { return mTextsSuppressed; }

    UIGeneralButton* GetClickCatcher() const { return mCatcher; }
    UIStaticText* GetClickText() const { return mClick; }
    UIStaticText* GetPauseText() const { return mPause; }
    UIStaticBitmap* GetBlackPicture() const { return mBlack; }

private:
    void ForgetElements();

    UIGeneralButton* mCatcher = nullptr;
    UIStaticBitmap* mBlack = nullptr;
    UIStaticText* mClick = nullptr;
    UIStaticText* mPause = nullptr;
    bool mTextsSuppressed = false;
};
