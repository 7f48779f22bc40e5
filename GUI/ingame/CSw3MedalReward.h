#pragma once
// The medal reward screen after a successful campaign mission that earned a medal: the
// score, the medal as a model with its name, the town's three medal thresholds and the
// supervisor's congratulation; it grants the campaign-wide medal achievements. It also
// keeps the score screens' digit grouping.

#include "GUI/Sw3Dialog.h"
#include "Game/mission/EMission.h"

class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UIStaticVideo;
class VisBaseEntity_cl;

class CSw3MedalReward : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/MedalReward.xml";
    // Where the medal's entity waits, out of every view but the preview's.
    static constexpr float kParkedPosition = -100000.0f;

    const char* GetClassName() const override { return "CSw3MedalReward"; }
    // Loads the layout; false when it cannot be loaded or lacks "MedalReward" or
    // "btnContinue". Hides the preview, the film and the still picture; centres the panel.
    bool Create() override;
    // The screen's own close (hide): the film stopped, the preview hidden, the ticker back
    // (also when the screen was hidden already, with always).
    void CloseScreen(bool always = false);
    void CloseNow() override;
    bool OnEvent(UIEvent* event) override;
    void Clear() override;

    // Shows the screen for a result. With a current campaign mission it fills the score,
    // the medal, the thresholds and the supervisor's comment; in any case the medal
    // achievements are granted.
    void ShowReward(const EMissionScore& score);

    void UseHistoricSkin();
    void UseStandardSkin();

    // Every group of three digits separated by "." from the end, a sign left alone
    // ("-1234" becomes "-1.234", "1234567890" "1.234.567.890").
    static void GroupDigits(BLWString& text);
    // "%d", grouped, " " and the looked-up word for points.
    static BLWString FormatPoints(int32_t points);
    // Achievements 13-17 from the campaign's medal counters, in that order; those held
    // already are neither granted again nor announced.
    static void CheckMedalAchievements();

    // The model, name id and supervisor id of a medal code; false outside 1-3.
    static bool GetMedalRow(int32_t medal, const char16_t*& model, const char16_t*& nameId,
                            const char16_t*& supervisorId);

    const EMissionScore& GetScore() const { return mScore; }
    // The last medal entity made; the preview element shows it once it can draw models.
    VisBaseEntity_cl* GetMedalEntity() const { return mMedalEntity; }
    UIElement* GetElement(const char* id) const;
    UIStaticVideo* GetVideo() const { return mVideo; }

private:
    void Continue();
    void SetText(const char* id, const BLWString& text);

    UIElement* mPanel = nullptr;
    UIGeneralButton* mContinue = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    UIElement* mPreview = nullptr;
    UIStaticVideo* mVideo = nullptr;
    UIElement* mStill = nullptr;
    VisBaseEntity_cl* mMedalEntity = nullptr;
    EMissionScore mScore;
};
