// The rating of incidents in the running town, as the freeplay's own step makes it: a
// house fire the scheduler's start lit is put out once it has burnt a while, a heart
// attack's patient dies and lies there; the game only runs its frames. The solved fire
// earns its score in points (a never-ending free play pays no money for it), the lost
// patient costs nothing, and each ending puts its line into the message ticker and shows
// on the navigator.
#include "tests/app/freeplay_session.h"

#include "GUI/Sw3Buttons.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/persons/EPerson.h"
#include "re_dodeziz/stringtable.h"
#include "ui/elements/UIStaticText.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

using freeplaytest::FindEventOfClass;
using freeplaytest::FindIncidentFire;

class FreeplayRating : public freeplaytest::FreeplayGame {
protected:
    FreeplayRating() : FreeplayGame("rating_", 0.25f, 34, true) {}

    // Frames until done, keeping every text the ticker queued meanwhile.
    template <class Pred>
    bool RunCollecting(GameApp& app, float seconds, Pred done) {
        return RunUntil(app, seconds, [&] {
            if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker)
                for (const CSw3MessageTicker::Message& m : ticker->GetQueue())
                    tickerLines.insert(BLWString(std::u16string_view(m.text)).ToNarrow().GetText());
            return done();
        });
    }
    // The points the ticker announced since `Mark`: the scheduler may finish incidents of
    // its own while the test's run, and each one's score comes with its line.
    void Mark() { markedLines = tickerLines; }
    int32_t AnnouncedPoints() const {
        int32_t sum = 0;
        for (const std::string& line : tickerLines) {
            int32_t value = 0;
            char rest[16] = {};
            if (!markedLines.count(line) && std::sscanf(line.c_str(), "%d points fo%1s", &value, rest) == 2)
                sum += value;
        }
        return sum;
    }
    static std::string Text(const BLWString& id) { return GetStringTable()->Lookup(id).ToNarrow().GetText(); }
    static UISw3BlinkText* NavigatorText(const char* id) {
        return SW3Interface::Navigator ? dynamic_cast<UISw3BlinkText*>(SW3Interface::Navigator->FindById(id))
                                       : nullptr;
    }
    static std::string NavigatorPoints() {
        auto* text = SW3Interface::Navigator
                         ? dynamic_cast<UIStaticText*>(SW3Interface::Navigator->FindById("points"))
                         : nullptr;
        return text ? text->GetText().ToNarrow().GetText() : "?";
    }

    std::set<std::string> tickerLines, markedLines;
};

TEST_F(FreeplayRating, ASavedFireEarnsItsScoreAndALostPatientFailsWithTheirTickerLines) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    // Started as the console's "fpevent" starts them: the scheduler's own start and
    // announcement.
    ASSERT_GE(freeplay->ForceStartEvent(BLWString(u"EFPRandomFire")), 2);
    ASSERT_GE(freeplay->ForceStartEvent(BLWString(u"EFPEventHeartAttack")), 2);
    EFPEvent* fireEvent = FindEventOfClass(freeplay, u"EFPRandomFire");
    auto* heart = static_cast<EFPMedicalEvent*>(FindEventOfClass(freeplay, u"EFPEventHeartAttack"));
    ASSERT_TRUE(fireEvent->IsRunning() && heart->IsRunning());
    const BLWString fireName = fireEvent->GetDisplayName(), heartName = heart->GetDisplayName();
    EFireObject* fire = FindIncidentFire(scene, fireEvent->GetSequenceNumber());
    ASSERT_NE(fire, nullptr);
    EPerson* victim = Actor::AsPerson(scene->FindPerson(heart->mVictimId));
    ASSERT_NE(victim, nullptr);

    // The fire burns a while; then it goes out with most of its fuel left.
    EXPECT_TRUE(RunCollecting(app, 60.0f, [&] { return fire->mFuel < 0.97f; })) << "fuel " << fire->mFuel;
    const int32_t points = freeplay->GetPoints(), money = freeplay->GetMoney();
    const int32_t score = fireEvent->GetScore();
    EXPECT_GE(score, 40) << "a fire is worth the work";
    Mark();
    fire->Extinguish();
    // A fire that caught a neighbour (a tree of the town's forest) is the same incident:
    // the player puts all of it out.
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (auto* other = static_cast<EFireObject*>(n->GetValue());
            other->IsBurning() && other->mIncidentTag == fireEvent->GetSequenceNumber())
            other->Extinguish();
    EXPECT_TRUE(RunCollecting(app, 10.0f, [&] { return !fireEvent->IsRunning(); }));
    EXPECT_GE(AnnouncedPoints(), score);
    EXPECT_EQ(freeplay->GetPoints(), points + AnnouncedPoints()) << "every announced score is counted once";
    EXPECT_EQ(freeplay->GetMoney(), money);
    EXPECT_EQ(NavigatorPoints(), std::to_string(freeplay->GetPoints()));
    ASSERT_NE(NavigatorText("points"), nullptr);
    EXPECT_TRUE(NavigatorText("points")->IsBlinking()) << "the points draw the eye";
    ASSERT_NE(NavigatorText("Budget"), nullptr);
    EXPECT_FALSE(NavigatorText("Budget")->IsBlinking()) << "no money was earned";
    EXPECT_TRUE(tickerLines.count(std::to_string(score) + " points for: " + Text(fireName)))
        << "ticker: " << testing::PrintToString(tickerLines);

    // The patient dies; once the body has lain there past the event's wait, it fails.
    // (The wait is shortened from minutes to seconds.)
    freeplay->mCleanup.mWaitMin = 6.0f;
    victim->mLife = 1.0f;
    const int32_t pointsBeforeDeath = freeplay->GetPoints();
    Mark();
    EXPECT_TRUE(RunCollecting(app, 60.0f, [&] { return !heart->IsRunning(); }))
        << "life state " << victim->mLifeState << ", countdown " << heart->mDeathCountdown;
    // (An incident of the scheduler's own announced in the last frame may not be counted yet.)
    EXPECT_GE(freeplay->GetPoints(), pointsBeforeDeath) << "a failure costs no points";
    EXPECT_LE(freeplay->GetPoints(), pointsBeforeDeath + AnnouncedPoints()) << "nor earns any";
    EXPECT_EQ(freeplay->GetMoney(), money) << "nor money";
    EXPECT_TRUE(tickerLines.count("Failed: " + Text(heartName)))
        << "ticker: " << testing::PrintToString(tickerLines);
}

} // namespace
