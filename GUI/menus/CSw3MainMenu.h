#pragma once
// The main menu: the screen after the intro films and the one every menu returns to. Two
// side panels slide in from the left with eight button pairs; a pair's action runs once
// the panels have slid out again. While open it pauses a running single-player game and
// plays the menu music. It also keeps what every menu shares: the edition the player chose
// (three persistent switches, at most one on), the buttons' picture sets and the save
// game's screenshot.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AStream;
class UIGeneralButton;
class UIStaticBitmap;

class CSw3MainMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/mainmenu.xml";
    static constexpr const char16_t* kMusic = u"base:Audio/Soundtracks/01_maintheme.ogg";
    static constexpr int kThumbWidth = 250, kThumbHeight = 166, kThumbBytes = 250 * 166 * 3;

    // Version-selection purposes.
    enum Purpose {
        kPurposeCampaign = 0,
        kPurposeMultiplayer = 1,
        kPurposeFreeplay = 2,
        kPurposeAchievements = 3
    };
    enum SlideState { kIn = 0, kSlidingOut = 1, kOut = 2, kSlidingIn = 3 };

    // What the menu asks of the game, the music, the online service and the screens it
    // opens. Each is empty until its owner wires it; empty ones do nothing (and answer
    // false, or the values noted).
    struct Neighbours {
        std::function<bool()> canSaveGame;
        std::function<void()> pauseLevelMusic, resumeLevelMusic;
        std::function<float()> musicVolume; // empty: 1
        // A game exists / is multiplayer / is paused; pause with sounds; resume.
        std::function<bool()> gameExists, gameIsMultiplayer, gameIsPaused;
        std::function<void()> pauseGame, resumeGame;
        std::function<bool()> pausePageShown, supervisorPlaying;
        std::function<void()> pauseSupervisorVideo, resumeSupervisorVideo;
        std::function<bool()> tutorialInstructionShown;
        std::function<void(bool)> showTutorialInstruction;
        std::function<bool()> hasCampaignProgress;
        // Online service.
        std::function<void()> onlineUpdate, onlinePollState;
        std::function<bool()> onlineIsBusy, onlineHasUpdateUrl;
        std::function<std::string()> onlineUpdateUrl;
        std::function<void(const std::string&)> downloadAndRunUpdate;
        // Screenshot source: fills width, height and rows top-down of 4-byte pixels; false
        // when there is no render target.
        std::function<bool(int&, int&, std::vector<uint8_t>&)> readRenderTarget;
        // Ends the main loop after this frame (empty: the base library's RequestQuit).
        std::function<void()> requestQuit;
        // Allocation of the screenshot buffer (empty: the heap); null for failure.
        std::function<uint8_t*(size_t)> allocate;
    };
    static Neighbours& GetNeighbours();
    // The ones the game, the load and save menu and the music player answer today.
    static Neighbours DefaultNeighbours();

    CSw3MainMenu();
    ~CSw3MainMenu() override;
    const char* GetClassName() const override { return "CSw3MainMenu"; }

    bool Create() override;
    void Open() override;
    void Close() override;
    void Update() override;
    // Never hidden: it leaves by sliding out or by closing.
    void Hide() override {}
    bool OnEvent(UIEvent* event) override;
    // Escape.
    virtual void OnBack();

    // The four state pictures folder + name + ".dds" (normal), "_over.dds" (highlighted),
    // "_down.dds" (pressed) and "_disabled.dds" (disabled), set in that order; nothing
    // for a null button.
    static void SetButtonImages(UIGeneralButton* button, const BLWString& folder, const BLWString& name);
    // The same with the edition's suffix on the name: "_2014" while that edition is on,
    // else "_2013" while that one is, else none.
    static void SetEditionButtonImages(UIGeneralButton* button, const BLWString& folder,
                                       const BLWString& name);
    // "_2014" while that edition is on, else "_2013" while that one is, else nothing.
    static const char16_t* EditionSuffix();
    // The picture stem + the edition's suffix + ".dds" on the bitmap; nothing for a null one.
    static void SetEditionImage(UIStaticBitmap* bitmap, const BLWString& stem);
    // Back to the base edition.
    static void ResetEditionMode();
    // The menu as a game left for it: the editions' mode from the start, opened or shown.
    static void OpenAfterGame();
    // Each switches the other two off.
    static void SelectEdition2012();
    static void SelectEdition2013();
    static void SelectEdition2014();
    static bool IsEdition2012();
    static bool IsEdition2013();
    static bool IsEdition2014();

    void OpenVersionSelection(int purpose);
    void SlideIn(bool force);
    void SlideOut();
    void SetSlidOut();
    void RefreshEdition(bool noSlide);
    void ApplyEditionBackground();
    static void GrowButtonPair(UIElement* first, UIElement* second, float fullWidth, float duration,
                               float delay);
    static void ShrinkButtonPair(UIElement* first, UIElement* second, float fullWidth, float duration,
                                 float delay);
    void StopMusic();
    void RestartMusic() { mMusicCountdown = 2; }
    bool IsSliding() const;
    // 124500 bytes of 250 x 166 blue-green-red pixels, top row first; -1 without a
    // screenshot (also for screens smaller than the thumbnail).
    int GetSaveThumbnail(uint8_t* out, int& width, int& height, int& bytesPerPixel);
    void InvalidateScreenshot() { mScreenshotValid = false; }
    void CaptureScreen();
    // Back in the main menu after a game: its screenshot (a screen of pixels) goes, since
    // nothing is saved until the next game, which takes its own.
    void ReleaseScreenshot();

    void OpenOptions();
    void OpenCredits();
    void OpenAchievements();
    void OpenMatchmaking();
    void OpenCampaignGildra();
    void OpenCampaign2013();
    void OpenCampaign2014();
    void OpenFreeplay();
    // A dialog-closed event from one of these hands the player back: the options,
    // modifications, standard and 2013 freeplay, matchmaking, credits, Gildra campaign,
    // load and save, and achievements menus.
    static bool IsReturningScreen(const UIElement* sender);
    // The screens the openers were asked for, by class name, in order (those that do not
    // exist yet are only noted here).
    static const std::vector<std::string>& GetOpenedMenus();
    static void ClearOpenedMenus();

    int GetSlideState() const { return mSlideState; }
    int GetMusicCountdown() const { return mMusicCountdown; }
    bool IsBusy() const { return mBusy; }
    bool IsFirstSlideInPending() const { return mFirstSlideIn; }
    float GetFullButtonWidth() const { return mFullButtonWidth; }
    float GetRestingX() const { return mRestingX; }
    // The badge, the title and the subtitle (null where the layout has none).
    UIElement* GetBrandPart(int i) const { return i >= 0 && i < kBrandParts ? mBrand[i] : nullptr; }
    AStream* GetMusic() const { return mMusic; }
    bool IsScreenshotValid() const { return mScreenshotValid; }

private:
    struct Pair {
        const char* first;
        const char* second;
        UIGeneralButton* a = nullptr;
        UIGeneralButton* b = nullptr;
    };
    enum PairIndex {
        kCampaign,
        kFreeplay,
        kMultiplayer,
        kAchievements,
        kOptions,
        kCheckPatch,
        kCredits,
        kQuit,
        kPairs
    };

    void ForgetElements();
    int PairOf(const UIElement* element) const;
    void AskReallyQuit();
    void RunPendingAction();
    void StepUpdateCheck();
    void StepMusic();

    Pair mPairs[kPairs];
    UIElement* mTestMap = nullptr;
    UIStaticBitmap* mBackgroundFrame = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    UIGeneralButton* mClicked = nullptr;
    bool mBusy = false;
    UIStaticBitmap* mSliderTopLeftBitmap = nullptr;
    UIElement* mSliderTopLeft = nullptr;
    UIStaticBitmap* mSliderDownLeftBitmap = nullptr;
    UIElement* mSliderDownLeft = nullptr;
    static constexpr int kBrandParts = 3;
    UIElement* mBrand[kBrandParts] = {};
    AStream* mMusic = nullptr;
    uint8_t* mScreenshot = nullptr;
    int mScreenshotWidth = -1, mScreenshotHeight = -1;
    bool mScreenshotValid = false;
    bool mSavedRestriction = false;
    UIGeneralButton* mNoticePurpose = nullptr;
    float mRestingX = 0.0f;
    float mFullButtonWidth = 0.0f;
    bool mFirstSlideIn = true;
    bool mUpdateCheckPending = false;
    bool mUpdateDownloadRunning = false;
    int mMusicCountdown = -1;
    int mSlideState = kIn;
};
