#pragma once
// The end of a campaign mission: the mission succeeded screen (time, three ratings and the
// efficiency; the score is recorded in the campaign progress) and what every result screen
// shares: the pause and resume around it (the game stands behind a screen of its own, the
// pause page without its texts; the music and the supervisor's film wait and the speed
// sign follows) and the supervisor's comment (a film with its voice, or the voice over a
// stand-by film). The unit help window uses the pause and resume as well.

#include "GUI/Sw3Dialog.h"
#include "Game/mission/EMission.h"

class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UIStaticVideo;

namespace sw3 {

// The supervisor's comment on a result screen. The film "lang:Supervisor/<id>.ogv" plays
// when the video element is there and hidden (a second call while it shows starts
// nothing); without the film the voice "lang:Audio/FX/voices/Supervisor/<id>.wav" plays
// here alone, in the video volume, over a stand-by film of its length. The still picture
// shows in the historic look. True when something plays.
bool PlaySupervisorComment(UIStaticVideo* video, UIElement* still, const BLWString& id);
// An id that means "no comment" ("UNKNOWN", any case) or an empty one.
bool IsNoSupervisorComment(const BLWString& id);
// The result screens' common close: the film stopped and hidden; when the screen had the
// ticker (it showed, or the ticker ran in its box) the ticker goes back to the objectives
// panel and it and the supervisor's queue are cleared. Closing a screen that was hidden
// all along (the in-game interface hiding for a cutscene) leaves the running game's
// messages alone.
void CloseResultScreenParts(UIStaticVideo* video, UIElement* screen, bool wasShown);
// Once the ticker is in a screen's "boxMessageTicker": the supervisor's queue and the
// ticker emptied, the ticker running while the game stands.
void TakeTicker();
// The cursor follows the mouse again with the default picture.
void ReleaseResultCursor();
// The button's four state pictures from folder + name.
void SetResultButtonImages(UIGeneralButton* button, const char16_t* folder, const char16_t* name);

} // namespace sw3

class CSw3MissionSucceeded : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/MissionSucceeded.xml";
    static constexpr const char16_t* kBadIcon = u"base:gui/MissionResult/ui_ico-mission-bad.dds";
    static constexpr const char16_t* kMediumIcon = u"base:gui/MissionResult/ui_ico-mission-medium.dds";
    static constexpr const char16_t* kGoodIcon = u"base:gui/MissionResult/ui_ico-mission-good.dds";

    static CSw3MissionSucceeded& Instance();
    const char* GetClassName() const override { return "CSw3MissionSucceeded"; }

    // Music paused, the game paused as the player's pause with its sounds, the pause page
    // shown without its texts, an open supervisor window's film paused, the speed sign
    // refreshed, the succeeded screen in front.
    static void PauseGame();
    // The game resumed, the pause page hidden, the film going on, the sign refreshed, the
    // music resumed.
    static void ResumeGame();

    // The mission turned out a success: the screen opens once the side window stands.
    void Start() { mStartPending = true; }
    bool IsStartPending() const { return mStartPending; }
    // Loads the layout; false when it cannot be loaded or lacks one of the elements every
    // opening touches. Hides the buttons that stay hidden and centres the panel.
    bool Create() override;
    // The dialog's update; a pending screen opens in the first frame the side window does
    // not slide.
    void Update() override;
    // The screen's own close (hide): the screen and its film hidden, the ticker given back.
    void CloseScreen();
    void CloseNow() override;
    bool OnEvent(UIEvent* event) override;
    void Clear() override;

    void UseHistoricSkin();
    void UseStandardSkin();

    // The bar as wide as the full width x rating (0..1; NaN counts as 0), its image at
    // least 1 wide, the icon bad below 0.31, medium below 0.71, else good.
    void SetRatingBar(float rating, UIStaticBitmap* icon, UIStaticBitmap* bar);
    // "%02d:%02d:%02d" of whole seconds; hours grow past two digits.
    static BLWString FormatPlayTime(double seconds);
    // Efficiency x 100: whole below the point from 1.0 on, else cut after two decimals;
    // then "%".
    static BLWString FormatEfficiency(float efficiency);
    // The score recorded for the current campaign mission when it beats the stored one
    // (score, efficiency in percent, the better medal), then the progress written.
    static void RecordResult(const EMissionScore& score);

    const EMissionScore& GetScore() const { return mScore; }
    bool HasEarnedMedal() const { return mMedalEarned; }
    float GetFullBarWidth() const { return mFullBarWidth; }
    UIElement* GetElement(const char* id) const;
    UIStaticVideo* GetVideo() const { return mVideo; }

private:
    void OpenPending();
    void Fill();
    void Continue();

    UIElement* mPanel = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    UIGeneralButton* mContinue = nullptr;
    UIGeneralButton* mMainMenu = nullptr;
    UIGeneralButton* mNextMission = nullptr;
    UIGeneralButton* mRepeat = nullptr;
    UIStaticText* mTime = nullptr;
    UIStaticText* mEfficiency = nullptr;
    UIStaticBitmap* mBars[3] = {}; // time, person, property
    UIStaticBitmap* mIcons[3] = {};
    UIStaticVideo* mVideo = nullptr;
    UIElement* mStill = nullptr;
    float mFullBarWidth = 0.0f;
    EMissionScore mScore;
    bool mMedalEarned = false;
    bool mStartPending = false;
};
