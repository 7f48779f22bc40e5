/*
 * Shows the medal won in a campaign mission and leads on to the highscores. ShowReward stores the
 * score, fills in the texts, the medal model and the supervisor comment, and then unlocks medal
 * achievements. The stored score is used again by Continue, which chooses between entering a new
 * highscore and showing the table, so ShowReward has to come first. CloseScreen is the common way
 * out, for Continue as well as for CloseNow.
 */
#include "GUI/ingame/CSw3MedalReward.h"

#include "GUI/SW3Interface.h"
#include "GUI/UIEntityPreview.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/ingame/Sw3ResultLinks.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/digitgroups.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

// An element of another type gives null just like a missing one, so callers need a single test for
// both.
template <class T>
T* MedalFind(UIDialog& dialog, const char* id) {
    UIBase* found = dialog.FindById(id);
    return found ? dynamic_cast<T*>(found) : nullptr;
}

// Without a string table the id itself is returned, so the screen shows the id instead of an empty
// text.
BLWString MedalLookup(const char16_t* id) {
    BLStringTable* table = GetStringTable();
    return table ? table->Lookup(BLWString(id)) : BLWString(id);
}

// The scene's medal thresholds in points, bronze, silver, gold.
constexpr int kMedalThresholds[3] = {21, 22, 23};

} // namespace

// The pointers refer to elements the base class is about to remove, so they are nulled first.
// Create also comes here when a required element is missing.
void CSw3MedalReward::Clear() {
    mPanel = nullptr;
    mContinue = nullptr;
    mBackground = nullptr;
    mPreview = nullptr;
    mVideo = nullptr;
    mStill = nullptr;
    CSw3Dialog::Clear();
}

UIElement* CSw3MedalReward::GetElement(const char* id) const {
    UIBase* found = const_cast<CSw3MedalReward*>(this)->FindById(id);
    return found ? found->AsElement() : nullptr;
}

bool CSw3MedalReward::Create() {
    if (!Load(kLayout)) return false;
    mPanel = GetElement("MedalReward");
    mContinue = MedalFind<UIGeneralButton>(*this, "btnContinue");
    // Only the panel and the continue button are required. Background, preview, video and still
    // image may be null, and the code below tests them before use.
    if (!mPanel || !mContinue) {
        Report("!CSw3MedalReward: '%S' lacks an element the screen needs", kLayout);
        Clear();
        return false;
    }
    mBackground = MedalFind<UIStaticBitmap>(*this, "bmpBackground");
    mPreview = GetElement("3DMedal");
    mVideo = MedalFind<UIStaticVideo>(*this, "video");
    mStill = GetElement("supervisorimage");
    // The cast gives the braced list one common element type; without it the list would not
    // compile.
    for (UIElement* hidden : {mPreview, static_cast<UIElement*>(mVideo), mStill})
        if (hidden) hidden->Hide();
    mPanel->CenterOnScreen();
    return true;
}

void CSw3MedalReward::CloseScreen(bool always) {
    // Must be read before Hide, which would make it false every time. The value is passed on to
    // the shared closing step, and "always" forces it to true for a screen that is already hidden.
    const bool wasShown = always || !IsHidden();
    Hide();
    if (mVideo) {
        if (mVideo->IsPlaying()) mVideo->StopVideo();
        if (!mVideo->IsHidden()) mVideo->Hide();
    }
    if (mPreview) mPreview->Hide();
    sw3::CloseResultScreenParts(nullptr, this, wasShown);
}

void CSw3MedalReward::CloseNow() {
    CSw3Dialog::CloseNow();
    CloseScreen();
}

void CSw3MedalReward::SetText(const char* id, const BLWString& text) {
    if (UIStaticText* element = MedalFind<UIStaticText>(*this, id)) element->SetText(text);
}

// Medals count from the best down: 1 is gold, 2 silver, 3 bronze. Medal 2, for example, reads row
// 1, the silver one. Any other value returns false and leaves the three outputs as they were, so
// callers should set them beforehand.
bool CSw3MedalReward::GetMedalRow(int32_t medal, const char16_t*& model, const char16_t*& nameId,
                                  const char16_t*& supervisorId) {
    static const char16_t* const kRows[3][3] = {
        {u"mod:Models/Objects/Misc/medal_gold.MODEL", u"ID_STATIC_GOLD", u"ID_SUPERV_AWARD_GOLD"},
        {u"mod:Models/Objects/Misc/medal_silver.MODEL", u"ID_STATIC_SILVER", u"ID_SUPERV_AWARD_SILVER"},
        {u"mod:Models/Objects/Misc/medal_bronze.MODEL", u"ID_STATIC_BRONZE", u"ID_SUPERV_AWARD_BRONZE"},
    };
    if (medal < 1 || medal > 3) return false;
    model = kRows[medal - 1][0];
    nameId = kRows[medal - 1][1];
    supervisorId = kRows[medal - 1][2];
    return true;
}

void CSw3MedalReward::ShowReward(const EMissionScore& score) {
    UIElement::Show();
    mScore = score;
    // With a current index of -1 none of the contents are filled in; the screen is still shown,
    // brought to the front and followed by the achievement check.
    if (GetCampaignProgress()->GetCurrentIndex() != -1) {
        if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) ticker->AttachToMedalReward(this);
        sw3::TakeTicker();
        SetText("textScore", FormatPoints(score.mPoints));

        const char16_t* model = nullptr;
        const char16_t* nameId = nullptr;
        const char16_t* supervisorId = nullptr;
        const bool medal = GetMedalRow(score.mMedal, model, nameId, supervisorId);
        if (medal && SW3Interface::MessageTicker)
            SW3Interface::MessageTicker->ShowMessage(BLWString(supervisorId), 1.0f, 1.0f, 1.0f);
        if (medal) {
            const BLString file(model);
            if (VisBaseEntity_cl* entity = Vision::Game.CreateEntity(
                    "BaseGameEntity_cl", VisVector_cl(0.0f, 0.0f, 0.0f), file.GetText())) {
                entity->SetPosition(kParkedPosition, kParkedPosition, kParkedPosition);
                mMedalEntity = entity;
                // The model is handed over only if the layout's element really is an entity
                // preview. If no entity could be created, the preview stays hidden as Create left
                // it.
                if (auto* preview = dynamic_cast<UIEntityPreview*>(mPreview))
                    preview->ShowModel(entity, true);
                if (mPreview && mPreview->IsHidden()) mPreview->Show();
            }
        }
        // Without a medal an empty text is set, so the name from an earlier award doesn't stay on
        // screen.
        SetText("textRewardDesc", medal ? MedalLookup(nameId) : BLWString());

        const char* const names[3] = {"textRequiredScoreBronze1", "textRequiredScoreSilver1",
                                      "textRequiredScoreGold1"};
        const char* const values[3] = {"textRequiredScoreBronze2", "textRequiredScoreSilver2",
                                       "textRequiredScoreGold2"};
        const char16_t* const ids[3] = {u"ID_STATIC_BRONZE", u"ID_STATIC_SILVER", u"ID_STATIC_GOLD"};
        const EScene* scene = GetScene();
        // These rows run bronze, silver, gold, the reverse of the medal numbers. For i = 0 the
        // bronze value comes from mScoring[21], for i = 2 the gold one from mScoring[23]. With no
        // scene each row shows 0 points.
        for (int i = 0; i < 3; ++i) {
            BLWString name = MedalLookup(ids[i]);
            name += u":";
            SetText(names[i], name);
            SetText(values[i], FormatPoints(scene ? int32_t(scene->mScoring[kMedalThresholds[i]]) : 0));
        }
        if (SW3Interface::SlideWindow) SW3Interface::SlideWindow->Hide();
        mContinue->Show();
        if (medal) sw3::PlaySupervisorComment(mVideo, mStill, BLWString(supervisorId));
    }
    if (GetParent()) BringToFront();
    CheckMedalAchievements();
}

// Works on the totals in the campaign progress, not on the score just shown, and needs that
// progress to exist. With 6 gold, 4 silver and 2 bronze, 13 holds (6 gold) and 14 holds (12
// medals), while 15 fails with 10 and 16 with 6.
void CSw3MedalReward::CheckMedalAchievements() {
    const ECampaignProgress* progress = GetCampaignProgress();
    const int32_t gold = progress->mGoldCount, silver = progress->mSilverCount,
                  bronze = progress->mBronzeCount;
    const struct {
        int id;
        bool holds;
    } rows[] = {
        {13, gold >= 6},  {14, gold + silver + bronze >= 12},    {15, gold + silver >= 12},
        {16, gold >= 12}, {17, progress->mHighScoreCount >= 12},
    };
    EAchievements* achievements = GetAchievements();
    for (const auto& row : rows) {
        // Rows already achieved are skipped, so the window announces each achievement only when it
        // is unlocked here.
        if (!row.holds || !achievements || achievements->IsAchieved(row.id)) continue;
        achievements->Unlock(row.id);
        if (CSw3AchievementWindow* window = SW3Interface::AchievementWindow) window->ShowAchievement(row.id);
    }
}

void CSw3MedalReward::GroupDigits(BLWString& text) {
    text = ::GroupDigits(text, u'.');
}

// The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes are enough.
// Grouping comes before the label is added, so it works on the number alone.
BLWString CSw3MedalReward::FormatPoints(int32_t points) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", int(points));
    BLWString text(digits);
    GroupDigits(text);
    text += u" ";
    text += MedalLookup(u"ID_CHALLENGE_HIGHSCORE_SCORE");
    return text;
}

// Whether the score qualifies is settled before anything closes. A missing table counts as not
// qualifying and leads to the highscore table. The screen is hidden by the first CloseScreen, so
// the second passes true to make the shared closing step still treat it as shown.
void CSw3MedalReward::Continue() {
    EHighscoreTable* table = GetCampaignProgress()->LoadMissionHighscores();
    const bool qualifies = table && table->Qualifies(mScore.mPoints);
    CloseScreen();
    if (qualifies)
        CSw3NewCampaignHighscore::Instance().Open();
    else
        sw3::ShowCampaignHighscoreTable(-1, false);
    CloseScreen(true);
}

// Everything but the continue button goes straight to UIElement, past the event handling of the
// dialog classes in between.
bool CSw3MedalReward::OnEvent(UIEvent* event) {
    if (event->GetType() == 2 && event->GetSender() && event->GetSender() == mContinue) {
        Continue();
        return true;
    }
    return UIElement::OnEvent(event);
}

// Changes only the images, so it can be switched with UseStandardSkin in either direction. Both
// need a finished Create, since they work on the elements it found.
void CSw3MedalReward::UseHistoricSkin() {
    sw3::SetResultButtonImages(mContinue, u"base:gui/2014/button/", u"btn_mission01-right_historic");
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_mission-success02_historic.dds"),
                              false);
}

void CSw3MedalReward::UseStandardSkin() {
    sw3::SetResultButtonImages(mContinue, u"base:gui/MissionResult/", u"btn_mission01-right");
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/MissionResult/ui_mission-success02.dds"), false);
}
