#pragma once
// The menu over a running single-player game: save, load, back to the game, restart, leave
// for the main menu and quit; in the tutorial continue, skip and cancel instead. While it
// is open the game stands still, the mission music pauses and the menu plays its own
// track. Leaving, restarting and quitting ask first through the notice. Every opening
// builds the elements anew; closing destroys them.

#include "GUI/Sw3Dialog.h"

#include <functional>

class AStream;
class UIGeneralButton;
class UIStaticBitmap;

class CSw3MainMenuInGame : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/mainmenuingame.xml";
    static constexpr const char16_t* kMusic = u"base:Audio/Soundtracks/01_maintheme.ogg";
    static constexpr int kTutorialMission = 20;

    // What the menu asks of screens and services that come later; each empty one answers
    // false or does nothing.
    struct Neighbours {
        std::function<bool()> resultScreenShown;
        std::function<void()> closeResultScreens;
        std::function<bool()> supervisorActive;
        std::function<void()> pauseSupervisorVideo, resumeSupervisorVideo;
        std::function<bool()> pausePageShown;
        std::function<bool()> tutorialInstructionShown;
        std::function<void(bool show)> showTutorialInstruction;
        std::function<void()> resetMouseState;
        // The mission-succeeded screen's resume step (empty: the game resumed).
        std::function<void()> resumeAfterResult;
        std::function<bool(int index, int flag)> launchMission;
        std::function<void()> skipNextFrame;
        std::function<void()> requestQuit; // empty: the base library's RequestQuit
        std::function<bool()> isRunning;   // empty: true
    };
    static Neighbours& GetNeighbours();
    static Neighbours DefaultNeighbours();

    CSw3MainMenuInGame() = default;
    ~CSw3MainMenuInGame() override;
    const char* GetClassName() const override { return "CSw3MainMenuInGame"; }

    bool Create() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    void Open() override;
    // Without a forced result the menu closes; otherwise the quit question.
    void Close() override;
    void CloseMenu();
    void AskQuitGame();
    void AskQuitMission();
    void AskRestartMission();
    // Sounds stopped, the interface hidden, the game reset on the default map, the main
    // menu shown, this menu closed and the next frame skipped (also the freeplay quit
    // dialog's way out of a finished shift).
    void LeaveForMainMenu();

    UIGeneralButton* GetButton(const char* id) const;
    AStream* GetMusicStream() const { return mMusic; }
    UIGeneralButton* GetAsking() const { return mAsking; }
    bool WasRestricted() const { return mRestricted; }
    static int GetStreamsCreated();
    static int GetStreamsReleased();

private:
    void ForgetElements();
    void StartMusic();
    void ReleaseMusic();
    void SetOrdinaryPickable(bool on);
    void StopSounds();
    void OpenFiles(bool saving);
    bool IsOrdinary(const UIElement* element) const;

    UIGeneralButton* mSave = nullptr;
    UIGeneralButton* mLoad = nullptr;
    UIGeneralButton* mLeave = nullptr;
    UIGeneralButton* mQuit = nullptr;
    UIGeneralButton* mBack = nullptr;
    UIGeneralButton* mRestart = nullptr;
    UIGeneralButton* mContinue = nullptr;
    UIGeneralButton* mSkip = nullptr;
    UIGeneralButton* mCancel = nullptr;
    AStream* mMusic = nullptr;
    bool mRestricted = false;
    UIGeneralButton* mAsking = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    bool mBackdropHeld = false;
};
