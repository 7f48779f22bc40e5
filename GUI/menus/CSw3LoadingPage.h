#pragma once
// The full-screen page between a menu and a running game. The caller prepares it for a
// campaign mission (briefing, information box on the mission's picture, a background
// that flips through four pictures, the briefing voice) or for a map (the map's
// picture); the map or save-game reader reports its progress into the page's bar, and at
// the end the page offers a start button: only the player's click (or Enter or Space)
// lets the game run. The page builds its elements each time it opens and destroys them
// when it closes.

#include "GUI/Sw3Dialog.h"
#include "GUI/menus/CSw3DownloadPage.h"
#include "re_dodeziz/string.h"

#include <functional>

class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3LoadingPage : public CSw3BasePage {
public:
    static constexpr const char16_t* kLayout = u"base:gui/loading/loading.xml";
    static constexpr float kFlipSeconds = 5.0f;
    // The least time between two pictures of the page for its progress reports (the bar
    // takes every report; the end is always drawn). A software GL takes some ten
    // milliseconds a picture: a town's hundred reports drew for most of its load.
    static constexpr double kReportFrameSeconds = 1.0 / 25.0;
    // The info text's place in its box: from the box's left edge and from its top.
    static constexpr float kInfoTextLeft = 12.0f;
    static constexpr float kInfoTextTop = 21.0f;

    // The campaign's figures that decide between the mission and the map look: one more
    // than the final entry's order (0 without one), the number of special missions, the
    // tutorial's mission index (-1) and the smallest order among the 2013 and the 2014
    // special missions (999999 without any).
    struct CampaignCounts {
        int finalOrder = 0;
        int specials = 0;
        int tutorial = -1;
        int first2013 = 999999;
        int first2014 = 999999;
    };
    // Where the counts come from; without a source of its own (null), the program's
    // campaign records.
    static void SetCampaignCountsSource(std::function<CampaignCounts()> source);
    static CampaignCounts GetCampaignCounts();
    // True when mission index and mode take the campaign look.
    static bool IsCampaignVariant(int index, int mode, const CampaignCounts& counts);
    // The info text as shown: the character two places after the first backslash
    // removed (nothing when the backslash is one of the last two characters).
    static BLWString CleanInfoText(const BLWString& text);
    // The info text's character spacing by its length (tighter for longer texts).
    static float InfoTextSpacing(int length);

    ~CSw3LoadingPage() override;
    const char* GetClassName() const override { return "UIPage"; }
    // The layout with every element the page drives; a missing one fails with
    // "?CSw3LoadingPage: missing element '%s'" (the page stays unattached).
    bool Create() override;
    // Built, attached and shown; the cursor hidden; the edition's pictures.
    void Open() override;
    void Show() override;
    // Stops a playing briefing voice, then closes (elements destroyed).
    void Detach() override;
    void Clear() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;

    // Opens the page for a campaign mission (mode -1) or a map (map number, game mode).
    void Prepare(int number, int mode, bool noVoice);
    void SetBriefingTextId(const BLWString& id);
    // Kept by the caller's save game; the page shows neither.
    void SetSaveGameInfo(const BLWString&, const BLWString&) {}
    // Nothing unless built and attached. Reaching 1 pauses a running game; a shown
    // report renders one modal frame unless noFrame.
    void SetProgress(float fraction, bool noFrame);
    void EnableStart(bool enable);
    void ShowCursor();
    void StartMission();
    // Enter and Space: the start, when the page is open and the start is offered.
    void StartIfEnabled();

    bool IsLoaded() const { return mLoaded; }
    UIStaticText* GetBriefing() const { return mBriefing; }
    UIStaticText* GetInfoText() const { return mInfoText; }
    UIStaticBitmap* GetInfoBox() const { return mInfoBox; }
    UIElement* GetInfoPoint() const { return mInfoPoint; }
    UIStaticBitmap* GetBackground() const { return mBackground; }
    UIStaticBitmap* GetMissionBackground() const { return mMissionBackground; }
    UIGeneralButton* GetStartButton(int i) const { return mStart[i]; }
    const Sw3ProgressBar& GetProgressBar() const { return mProgress; }
    const BLWString& GetBackgroundBase() const { return mBackgroundBase; }
    int GetBackgroundFrame() const { return mBackgroundFrame; }
    float GetBackgroundTimer() const { return mBackgroundTimer; }
    int GetVoiceHandle() const { return mVoice; }

    // The marker of a multiplayer match whose map is loading (until the page takes over
    // the match start).
    static void SetMatchLoadingShown(bool shown);
    static bool IsMatchLoadingShown();

private:
    void Forget();
    void SetPicture(UIStaticBitmap* picture, const BLWString& name);

    bool mLoaded = false;
    UIStaticText* mBriefing = nullptr;
    UIGeneralButton* mStart[2] = {nullptr, nullptr};
    UIStaticBitmap* mMissionBackground = nullptr;
    UIStaticBitmap* mInfoBox = nullptr;
    UIStaticText* mInfoText = nullptr;
    UIElement* mInfoPoint = nullptr;
    UIStaticBitmap* mBarFrame = nullptr;
    UIStaticBitmap* mTopFrame = nullptr;
    UIStaticBitmap* mMissionSelect = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    UIStaticBitmap* mBackgroundFrameBitmap = nullptr;
    Sw3ProgressBar mProgress;
    // When the page was last drawn for a report (sw3::Seconds), below 0 before the first.
    double mLastFrameSeconds = -1.0;
    float mBackgroundTimer = kFlipSeconds;
    int mBackgroundFrame = 1;
    BLWString mBackgroundBase;
    int mVoice = -1;
};
