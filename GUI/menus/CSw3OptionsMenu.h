#pragma once
// The settings screen: four tabs on the left (game, graphics, sound, vehicle lettering),
// each showing one page box on the right. Every setting is a console variable; a page
// reads its variables when it is shown and writes them back when it is left (game), while
// a slider moves (sound) or on an explicit save (graphics). Back keeps what was chosen,
// Escape restores the volumes and the brightness. One object lives for the whole run; its
// elements are built from the layout at every opening and dropped at every closing, while
// the two sound previews stay loaded.

#include "GUI/Sw3Dialog.h"
#include "audio/helper.h"

#include "platform/engine/vvideo.h"

#include <cstdint>
#include <functional>
#include <vector>

class UIGeneralButton;
class UITextEdit;
class UISlider;
class UIStaticText;

class CSw3OptionsMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Options/Optionsmenu.xml";
    static constexpr const char16_t* kEffectsPreview = u"mod:Audio/FX/sirens/swsiren01.wav";
    static constexpr const char16_t* kVideosPreview = u"lang:Audio/FX/voices/Hints/SUPERV_TUTORIAL_03.wav";
    static constexpr float kPageSwitchDuration = 150.0f;
    static constexpr float kPageSlideDuration = 300.0f;

    enum Page { kGame = 0, kGfx = 1, kSound = 2, kUser = 3, kPages = 4 };
    enum ScrollLevel { kSlow = 0, kMedium = 1, kFast = 2 };

    CSw3OptionsMenu();
    ~CSw3OptionsMenu() override;
    const char* GetClassName() const override { return "CSw3OptionsMenu"; }

    bool Create() override;
    void Update() override;
    // The elements go; the references with them, then the backdrop is given back.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: volumes and brightness as read, the game page unwritten, then out.
    void OnBack();

    // References, current page and pending action forgotten; previews loaded if missing.
    void Reset();

    void SlideIn(bool force);
    void SlideOut();
    void SlideInPage(UIElement* page, float duration, float delay);
    void SlideOutPage(UIElement* page, float duration, float delay);
    // Both side panels are moving or fading.
    bool IsSliding() const;

    void SelectTab(int page);
    // Writes and slides out the page now shown, before the one given comes in.
    void LeavePage(int page);

    void ReadGameOptions();
    void ShowTooltips(bool on);
    void ShowScrollSpeed(int level);
    void ShowTutorial(bool on);
    void ApplyGameOptions();
    void ApplyScrollSpeed(int level);

    void ReadSoundOptions();
    void SetMusicVolume(float v);
    void SetEffectsVolume(float v);
    void SetVideoVolume(float v);
    bool SoundOptionsChanged() const;
    void ApplySoundOptions();
    void RevertVolumesAndBrightness();

    // --- Graphics page: choices stay in the menu until a confirmed save, which quits ---
    enum Quality { kLighting, kGameRes, kShadows, kPost, kEffects, kQualities };
    static constexpr int kMinModeHeight = 768;

    // What the graphics and lettering pages ask of the application. Each is empty until
    // wired; empty ones take the defaults noted.
    struct Hooks {
        // The adapter's 32-bit modes in its order (empty: the video layer's).
        std::function<std::vector<VVideoMode>()> adapterModes;
        // Empty: the application's display gamma (nothing without an application).
        std::function<bool(float)> setGamma;
        // Empty: the base library's RequestQuit.
        std::function<void()> requestQuit;
        // The lettering generator: build from the fire, police, ambulance and technical
        // texts; delete what was built. Empty: nothing, false.
        std::function<bool(const BLWString&, const BLWString&, const BLWString&, const BLWString&)>
            buildTextures;
        std::function<bool()> deleteTextures;
    };
    static Hooks& GetHooks();

    // The modes at least minHeight high, each size once, in the adapter's order.
    static std::vector<VVideoMode> ListVideoModes(const std::vector<VVideoMode>& adapter, int minHeight);
    void FillDisplayModes();
    int FindCurrentMode() const;
    void ReadGfxOptions();
    void ShowResolution(int index);
    void ShowQualityLevel(int quality, int level);
    void ShowAntialias(int value);
    void SetBrightness(float sliderValue);
    bool GfxOptionsChanged() const;
    void RevertGfxOptions();
    void ApplyGfxOptionsAndQuit();
    void ApplyResolution(int index);
    void BuildTextures();
    void ClearTextures();

    const std::vector<VVideoMode>& GetDisplayModes() const { return mModes; }
    int GetModeIndex() const { return mModeIndex; }
    int GetQualityLevel(int quality) const { return mQuality[quality]; }
    int GetAntialias() const { return mAntialias; }
    float GetGammaRead() const { return mGammaRead; }

    // Test access.
    UIElement* GetPageBox(int page) const { return (page >= 0 && page < kPages) ? mBoxes[page] : nullptr; }
    UIElement* GetCurrentPage() const { return mCurrentPage; }
    void SetCurrentPageForTest(UIElement* page) { mCurrentPage = page; }
    UIGeneralButton* GetTab(int page, int which) const { return mTabs[page][which]; }
    UIGeneralButton* GetBack(int which) const { return mBack[which]; }
    UIGeneralButton* GetMods(int which) const { return mMods[which]; }
    UIElement* GetPendingTarget() const { return mPendingTarget; }
    bool IsPending() const { return mPending; }
    int GetScrollLevel() const { return mScrollLevel; }
    bool GetTooltips() const { return mTooltips; }
    bool GetTutorial() const { return mTutorial; }
    float GetTabWidth() const { return mTabWidth; }
    float GetPageStartX() const { return mPageStartX; }
    float GetPageRestingX() const { return mPageRestingX; }
    float GetPanelRestingX() const { return mPanelRestingX; }
    ASampleRef& GetEffectsPreview() { return mEffectsPreview; }
    ASampleRef& GetVideosPreview() { return mVideosPreview; }

private:
    int TabOf(const UIElement* element) const;
    void OnSliderChanged(UISlider* slider);
    // Puts a value into a slider the way a drag would: the change handled when it moved.
    void PutSlider(UISlider* slider, float value);
    void SetMenuMusicVolume();
    void FindGfxElements();
    void FindLetteringElements();
    bool OnGfxClick(UIElement* sender);
    void UpdateBuildButton();
    void SetGamma(float gamma);
    bool AllLetteringEmpty() const;

    UIGeneralButton* mBack[2] = {nullptr, nullptr};
    UIGeneralButton* mMods[2] = {nullptr, nullptr};
    UIGeneralButton* mTabs[kPages][2] = {};
    UIElement* mCurrentPage = nullptr;
    UIElement* mBoxes[kPages] = {};

    UIStaticText* mTooltipsText = nullptr;
    UIGeneralButton* mTooltipsLeft = nullptr;
    UIGeneralButton* mTooltipsRight = nullptr;
    bool mTooltipsRead = false;
    bool mTooltips = false;
    UIStaticText* mScrollText = nullptr;
    UIGeneralButton* mScrollLeft = nullptr;
    UIGeneralButton* mScrollRight = nullptr;
    int32_t mScrollLevelRead = 0;
    int32_t mScrollLevel = 0;
    UIStaticText* mTutorialText = nullptr;
    UIGeneralButton* mTutorialLeft = nullptr;
    UIGeneralButton* mTutorialRight = nullptr;
    bool mTutorialRead = false;
    bool mTutorial = false;

    UISlider* mMusicSlider = nullptr;
    float mMusicRead = 0.0f;
    UISlider* mEffectsSlider = nullptr;
    float mEffectsRead = 0.0f;
    UISlider* mVideosSlider = nullptr;
    float mVideosRead = 0.0f;

    UIStaticText* mResolutionText = nullptr;
    UIGeneralButton* mResolutionLeft = nullptr;
    UIGeneralButton* mResolutionRight = nullptr;
    int32_t mModeIndexRead = -1;
    int32_t mModeIndex = -1;
    UISlider* mBrightnessSlider = nullptr;
    float mGammaRead = 1.0f;
    UIStaticText* mQualityText[kQualities] = {};
    UIGeneralButton* mQualityLeft[kQualities] = {};
    UIGeneralButton* mQualityRight[kQualities] = {};
    int32_t mQualityRead[kQualities] = {3, 3, 3, 3, 3};
    int32_t mQuality[kQualities] = {3, 3, 3, 3, 3};
    UIStaticText* mAntialiasText = nullptr;
    UIGeneralButton* mAntialiasLeft = nullptr;
    UIGeneralButton* mAntialiasRight = nullptr;
    int32_t mAntialiasRead = 2;
    int32_t mAntialias = 2;
    UIGeneralButton* mSaveSettings = nullptr;
    UITextEdit* mLettering[4] = {};
    UIGeneralButton* mBuild = nullptr;
    UIGeneralButton* mClear = nullptr;
    std::vector<VVideoMode> mModes;

    ASampleRef mEffectsPreview;
    ASampleRef mVideosPreview;

    UIElement* mPanelTop = nullptr;
    UIElement* mPanelDown = nullptr;
    float mPanelRestingX = 0.0f;
    float mTabWidth = 0.0f;
    float mPageStartX = 0.0f;
    float mPageRestingX = 0.0f;

    UIElement* mPendingTarget = nullptr;
    bool mPending = false;
    float mSwitchDuration = kPageSwitchDuration;
    bool mBackdropHeld = false;
};
