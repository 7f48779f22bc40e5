#pragma once
// Notices of a running game. CSw3IngameNotice shows one text in the middle of the screen
// with OK (and optionally Cancel), or without buttons, optionally large and bold and with
// a button over the whole notice that confirms as well; a modal one blocks the game
// behind it. The freeplay's tutorial shows its steps in the global one; saving a game
// shows its own. CSw3NoticeAwardMP tells the player of a game with others of an award and
// goes by itself after four seconds.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

class UIGeneralButton;
class UIStaticText;

class CSw3IngameNotice : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Notice/Notice.xml";
    static constexpr const char16_t* kBoldFont = u"base:Fonts/arial_12_bold";
    // A notice without buttons sits this much higher for the same centre.
    static constexpr float kNoButtonsLift = 30.0f;

    // The one the tutorial uses, for the whole run.
    static CSw3IngameNotice& Instance();

    ~CSw3IngameNotice() override;
    const char* GetClassName() const override { return "CSw3IngameNotice"; }
    // False when the layout cannot be read.
    bool Create() override;
    // The content goes; the bold font is ours again.
    void Clear() override;
    // A modal notice takes every hit as its own: nothing behind it is pressed.
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;
    bool OnEvent(UIEvent* event) override;

    // Opens (when it is not) with the text: large is bold at 1.5 times the height; without
    // buttons the plain box shows; overall adds the button over the whole notice. The
    // player's waiting orders are dropped.
    void Show(const BLWString& textId, bool modal, bool withoutButtons, bool large, bool overall);
    using CSw3Dialog::Show;
    // Each shown box centred there.
    void SetCentre(float x, float y);
    bool WasConfirmed() const { return mConfirmed; }
    bool IsModal() const override { return mModal; }
    // Return: OK (or the button over the whole notice). Escape: Cancel, or OK where the
    // notice only tells.
    UISelectable* GetDefaultButton() override;
    UISelectable* GetCancelButton() override;

    UIElement* GetButtonsBox() const { return mBoxButtons; }
    UIElement* GetPlainBox() const { return mBoxNoButtons; }
    UIStaticText* GetButtonsText() const { return mTextButtons; }
    UIStaticText* GetPlainText() const { return mTextNoButtons; }
    UIGeneralButton* GetOk() const { return mOk; }
    UIGeneralButton* GetCancel() const { return mCancel; }
    UIGeneralButton* GetOverall() const { return mOverall; }
    UIElement* GetModalBackground() const { return mModalBG; }
    const BLWString& GetNormalFont() const { return mNormalFont; }

private:
    void ForgetElements();
    void ApplyButtons();
    void Place(UIElement* box, bool lifted);

    UIElement* mBoxButtons = nullptr;
    UIElement* mBoxNoButtons = nullptr;
    UIStaticText* mTextButtons = nullptr;
    UIStaticText* mTextNoButtons = nullptr;
    UIGeneralButton* mOk = nullptr;
    UIGeneralButton* mCancel = nullptr;
    UIGeneralButton* mOverall = nullptr;
    UIElement* mModalBG = nullptr;
    bool mModal = false;
    bool mCancelChoice = false;
    bool mConfirmed = false;
    float mCentreX = 512.0f, mCentreY = 384.0f;
    BLWString mNormalFont;
    BLWString mBoldFont{kBoldFont};
};

class CSw3NoticeAwardMP : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Notice/NoticeAwardMP.xml";
    static constexpr float kLifetime = 4.0f;

    static CSw3NoticeAwardMP& Instance();

    ~CSw3NoticeAwardMP() override;
    const char* GetClassName() const override { return "CSw3NoticeAwardMP"; }
    bool Create() override;
    void Clear() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    // Opens when it is not; the time starts again; the player's waiting orders go.
    void ShowAward();

    float GetElapsed() const { return mElapsed; }
    UIGeneralButton* GetOk() const { return mOk; }

private:
    UIGeneralButton* mOk = nullptr;
    UIElement* mBox = nullptr;
    float mElapsed = 0.0f;
};
