#pragma once
// The sign that fades in when the game speed changes: at normal speed for ten seconds,
// at double and triple speed for as long as that speed lasts; paused or slower than
// normal it fades out.

#include "GUI/Sw3Dialog.h"

class UIStaticBitmap;

class CSw3GameSpeedWindow : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/GameSpeedWindow/GameSpeedWindow.xml";
    static constexpr float kFadeTime = 0.1f;
    static constexpr float kNormalSpeedTime = 10.0f;

    CSw3GameSpeedWindow();
    ~CSw3GameSpeedWindow() override;
    const char* GetClassName() const override { return "CSw3GameSpeedWindow"; }
    // Counts the normal speed's time down by the measured frame time.
    void Update() override;
    // False when the layout cannot be read; else faded and closed at once.
    bool Create() override;
    // The fade starts and the window is shown.
    void OpenAnimated(float delay) override;
    // Closed and hidden; a level changed meanwhile is shown at once.
    void CloseNow() override;

    // After every change of the game speed: a changed level fades the old sign out and
    // the new one in; the navigator's speed buttons follow in every case.
    void OnSpeedChanged();
    // Shows the current level's sign (or closes below normal speed).
    void Refresh();

    // The integer part of the game speed: 0 paused or slower, 1 normal, 2, 3.
    static int CurrentLevel();
    int GetShownLevel() const { return mShownLevel; }
    float GetCountdown() const { return mCountdown; }
    UIStaticBitmap* GetIcon() const { return mIcon; }

private:
    UIStaticBitmap* mIcon = nullptr;
    float mCountdown = 0.0f;
    int mShownLevel = 0;
};
