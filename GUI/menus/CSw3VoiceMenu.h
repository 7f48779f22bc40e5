#pragma once
// Calibration of the microphone for spoken commands, step by step: an introduction, a wait
// for the space bar, a recording of up to five seconds while the bar is held, and the
// question whether to record again. Only the buttons of the current step are shown. Every
// way out leads back to the options menu.

#include "GUI/Sw3Dialog.h"

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3VoiceMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Voice/voicemenu.xml";
    static constexpr const char16_t* kBeep = u"mod:Audio/FX/misc/spacebeep.wav";
    static constexpr float kRecordSeconds = 5.0f;

    enum State { kIntroduction = 0, kWaitForSpace = 1, kSpacePressed = 2, kRecording = 3, kRestart = 5 };

    static CSw3VoiceMenu& Instance();
    ~CSw3VoiceMenu() override;
    const char* GetClassName() const override { return "CSw3VoiceMenu"; }

    bool Create() override;
    void Update() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: back to the options menu.
    void OnBack() { Leave(); }

    // The bar's share, 0..1; small changes are not drawn.
    void SetProgress(float p);
    void ShowIntroduction();
    void ShowWaitForSpace();
    void Record();
    void ShowRestart();

    int GetState() const { return mState; }
    float GetLastProgress() const { return mLastProgress; }
    float GetFullWidth() const { return mFullWidth; }
    UIStaticBitmap* GetProgressBar() const { return mProgressBar; }

private:
    void Leave();
    void ForgetElements();
    void SetStepText(const char16_t* id);

    UIGeneralButton* mCancel = nullptr;
    UIGeneralButton* mOk = nullptr;
    UIGeneralButton* mStart = nullptr;
    UIGeneralButton* mYes = nullptr;
    UIGeneralButton* mNo = nullptr;
    UIElement* mTextBox = nullptr;
    UIStaticText* mText = nullptr;
    UIStaticBitmap* mProgressBar = nullptr;
    float mLastProgress = -1.0f;
    float mFullWidth = 0.0f;
    int mState = kIntroduction;
    bool mBackdropHeld = false;
};
