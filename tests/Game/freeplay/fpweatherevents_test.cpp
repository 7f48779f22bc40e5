// Hail, the traffic jam, the lightning strike and the area observers of hail, earthquake
// and smog: when each may start, what its observer is asked for, the even spreading of
// the damages, the special weather, the strike's reach and the saved forms.

#include "Game/freeplay/events/EFPEarthquake.h"
#include "Game/freeplay/events/EFPSmog.h"
#include "Game/freeplay/events/EFPWeatherEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPAreaObservers.h"
#include "Game/objects/EActionList.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/weatherfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using weathertest::WeatherEventTest;
using weathertest::WeatherSection;

namespace {

std::string WeatherEventsTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// The observer the freeplay holds last of the type, or null.
template <class T>
T* WeatherEventsLastObserver(EFreeplay& freeplay) {
    // Runs backwards so that the newest observer wins when several of one type exist. The result
    // still belongs to freeplay.
    for (int i = freeplay.GetObserverCount() - 1; i >= 0; --i)
        if (auto* observer = dynamic_cast<T*>(freeplay.GetObserver(i))) return observer;
    return nullptr;
}

TEST_F(WeatherEventTest, HailIsDrawnOnlyInHeavyRainAndNeverTwiceOrOverAnotherSpecialWeather) {
    EFPHail hail;
    OpenArea(hail);
    hail.mAverageFrequency = 3.0f;
    SetWeatherStates({"fair", "heavy rain"});
    EXPECT_FLOAT_EQ(hail.GetFrequency(), 0.0f);
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    // The state was set up as "heavy rain" and is asked for as "Heavy Rain", so the lookup has to
    // ignore case. Only then does the frequency change from 0 to the full 3.0.
    weather->SetStateByName(u"Heavy Rain", 0.0f);
    EXPECT_FLOAT_EQ(hail.GetFrequency(), 3.0f);

    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver(
        [&](const ESoundPlayer::Request& r) { sounds.push_back(WeatherEventsTestNarrow(r.file)); });
    hail.mMinVictims = 2;
    hail.mMaxVictims = 5;
    freeplay.mNextEventNumber = 4;
    // An answer of 1 is a quiet start: the event takes number 4 and creates its observer, but does
    // not run yet. Being numbered and being running are therefore separate states.
    EXPECT_EQ(Start(hail), 1);
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_EQ(hail.GetSequenceNumber(), 4);
    EXPECT_FALSE(hail.IsRunning()) << "its observer announces it";
    EXPECT_TRUE(hail.mQuietStart);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "mod:Audio/FX/misc/hailstorm.wav");
    auto* observer = WeatherEventsLastObserver<EFPObserverHail>(freeplay);
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->mEventNumber, 4);
    // The upper bound is left out of the draw, so bounds of 2 and 5 give 2, 3 or 4 persons.
    EXPECT_GE(observer->mPersonsLeft, 2);
    EXPECT_LE(observer->mPersonsLeft, 4);
    EXPECT_EQ(observer->mVehiclesLeft, 1) << "equal bounds give the minimum";
    EXPECT_TRUE(weather->IsSpecialStateActive()) << "the hail entered its weather";
    // The hail is not running at this point, so the refusal cannot rest on IsRunning. The number
    // it already holds is what blocks a second start.
    EXPECT_EQ(Start(hail), 0) << "a number is already drawn";

    EFPHail second;
    EXPECT_EQ(Start(second), 0) << "the special weather is taken";
}

TEST(FPHail, TheVictimDrawNeverReachesTheMaximum) {
    std::set<int32_t> seen;
    // The fixed seed makes the 200 draws repeatable. Collecting them in a set shows both that each
    // of 2, 3 and 4 turns up and that 5 does not.
    os::srand(3);
    for (int i = 0; i < 200; ++i) seen.insert(EFPHail::DrawCount(2, 5));
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4}));
    EXPECT_EQ(EFPHail::DrawCount(3, 3), 3);
    // With a maximum below the minimum there is no range to draw from, so 4 and 1 give 4 instead
    // of a modulo by zero or a negative span.
    EXPECT_EQ(EFPHail::DrawCount(4, 1), 4) << "crossed bounds: the minimum";
}

TEST_F(WeatherEventTest, HailEndsWellOnceNothingOfItIsHurtOrBrokenAndBadlyForTheDead) {
    EFPHail hail;
    OpenArea(hail);
    // The event is put into its running state by hand, without Start, so no observer and no
    // weather take part. Persons belong to it through the number 9.
    hail.mSequenceNumber = 9;
    hail.SetRunning();
    EPerson* victim = Person(0, 0);
    victim->Kill(EPerson::kReasonUnknown, true, 9);
    hail.Update();
    EXPECT_TRUE(hail.IsRunning()) << "a hurt person";
    victim->mLifeState = EPerson::kDead;
    EPerson* dog = Person(50, 0, EPerson::kRoleAnimal);
    // The first saved integer of an object carries the number of the event it belongs to. This
    // ties the animal to the hail without injuring it.
    dog->mSavedInts[0] = 9;
    // With a dead victim and nobody hurt any more, this tick only arms the countdown. Setting it
    // to 0 below skips the wait, and the next Update then ends the event as failed.
    hail.Update();
    EXPECT_GT(hail.mDeathCountdown, 0.0f) << "armed";
    EXPECT_TRUE(hail.IsRunning());
    hail.mDeathCountdown = 0.0f;
    hail.Update();
    EXPECT_FALSE(hail.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    ASSERT_TRUE(dog->mActions);
    EXPECT_FALSE(dog->mActions->IsEmpty()) << "the animal of the event is removed";

    EFPHail clean;
    clean.mSequenceNumber = 10;
    clean.SetRunning();
    // Nothing carries number 10, so the first Update already finds no one hurt and nothing broken
    // and ends the event as a success.
    clean.Update();
    EXPECT_EQ(CountFinished(true), 1);
}

TEST_F(WeatherEventTest, TheHailObserverSpreadsItsDamagesAndFinishesTheRestAtTheEnd) {
    SetWeatherStates({"heavy rain"});
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    // The test takes the special weather before the observer exists, so the observer cannot enter
    // it itself. Its damages must be dealt all the same.
    weather->PrepareSpecialState();
    weather->EnterSpecialState();
    EFPHail hail;
    OpenArea(hail);
    hail.mSequenceNumber = 3;
    // The list takes ownership of what it is given, but this hail lives on the stack. It therefore
    // has to be released from the list before pop_back at the end, or it would be deleted there.
    freeplay.mEvents.emplace_back(&hail);
    for (int i = 0; i < 3; ++i) Person(float(i) * 100.0f, 0);
    EVehicle* train = Car(0, 500, u"Train01");
    EVehicle* car = Car(300, 500);
    EFPObserverHail observer(2, 1, VisVector_cl(10, 20, 0, 1), 1.0f, 3);
    // The hail lasts 10 seconds and two persons are to be hurt, so they are spaced 10 / 2 = 5
    // seconds apart.
    EXPECT_FLOAT_EQ(observer.mNextPersonTime, observer.mElapsed + 5.0f);
    // Updates advance by 0.05 seconds, so 10 seconds take about 200 ticks. The cap of 1000 in the
    // loop keeps a hail that does not end from hanging the test.
    int ticks = 0;
    while (observer.Update() == 0 && ticks < 1000) ++ticks;
    EXPECT_NEAR(ticks * 0.05f, 10.0f, 0.11f);
    EXPECT_EQ(observer.mPersonsLeft, 0);
    EXPECT_EQ(freeplay.CountHurtPersons(3), 2) << "the damages were made although the weather was taken";
    EXPECT_FALSE(train->mDefective) << "a train is never damaged";
    EXPECT_TRUE(car->mDefective);
    EXPECT_EQ(car->mSavedInts[0], 3);
    EXPECT_EQ(observer.mVehiclesLeft, 0);
    // The flag is cleared once a place to report is known, and the damaged car supplied it.
    // Running, by contrast, is set only when the observer finishes.
    EXPECT_FALSE(observer.mReportPending) << "reported at the damaged car";
    EXPECT_TRUE(hail.IsRunning()) << "announced at the end";
    // The special state is off by the end, although the test and not this observer entered it.
    EXPECT_FALSE(weather->IsSpecialStateActive());
    freeplay.mEvents.back().release();
    freeplay.mEvents.pop_back();
}

// Each car here is one the hail must pass over; with only such cars about, it damages none.
TEST_F(WeatherEventTest, TheHailDamagesNoCarThatIsBusyTakenOrDamageProof) {
    EFPHail hail;
    OpenArea(hail);
    hail.mSequenceNumber = 3;
    freeplay.mEvents.emplace_back(&hail);
    // No persons and one vehicle to damage, for event 3. That number matters for the row whose car
    // is marked with 7.
    EFPObserverHail observer(0, 1, VisVector_cl(0, 0, 0, 1), 1.0f, 3);
    const std::pair<const char*, std::function<void(EVehicle&)>> kPassedOver[] = {
        {"a train", [](EVehicle& v) { v.mName = u"train_02"; }},
        {"a damage-proof car", [](EVehicle& v) { v.mIgnoreDamage = true; }},
        {"a car already broken down", [](EVehicle& v) { v.mDefective = true; }},
        {"a car of another incident", [](EVehicle& v) { v.mSavedInts[0] = 7; }},
        {"a held car", [](EVehicle& v) { v.mHolderId = 99; }},
    };
    for (const auto& [what, make] : kPassedOver) {
        // The cars of earlier rows stay in the scene, so each row adds one more car that must be
        // passed over. The plain car at the end has to be picked from among all of them.
        EVehicle* car = Car(300, 500);
        make(*car);
        const bool wasDefective = car->mDefective;
        EXPECT_FALSE(observer.DamageVehicle()) << what;
        // Compared with the state before and not with false, since one row starts with a car that
        // is already broken down.
        EXPECT_EQ(car->mDefective, wasDefective) << what;
    }
    EVehicle* plain = Car(300, 500);
    EXPECT_TRUE(observer.DamageVehicle()) << "a plain parked car is taken";
    EXPECT_TRUE(plain->mDefective);
    freeplay.mEvents.back().release();
    freeplay.mEvents.pop_back();
}

TEST_F(WeatherEventTest, TheHailObserverHoldsTheSpecialWeatherForAGameHourRange) {
    SetWeatherStates({"heavy rain"});
    scene->SetTimeSpeed(24);
    EFPObserverHail observer(0, 0, VisVector_cl(0, 0, 0, 1), 1.0f, -1);
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    ASSERT_TRUE(weather->IsSpecialStateActive());
    EWeatherState* special = weather->GetStates().GetSpecialState();
    // A game hour takes 3600 / 24 = 150 s; h = 2.5.
    EXPECT_FLOAT_EQ(special->minDuration, 2.5f);
    // The lower bound is the game hour in minutes, 150 / 60 = 2.5, and the upper bound is three
    // times that, 7.5.
    EXPECT_FLOAT_EQ(special->maxDuration, 7.5f);
    // The hail strength is the 1.0 given to the constructor.
    EXPECT_FLOAT_EQ(special->values.hail, 1.0f);
}

TEST_F(WeatherEventTest, TheEarthquakeTriesItsFiresAtEvenlySharedTimes) {
    EFPEarthquake quake;
    OpenArea(quake);
    for (int i = 0; i < 3; ++i) Object(float(i) * 500.0f, 0, 1, kActorHouse);
    for (int i = 0; i < 3; ++i) Object(float(i) * 500.0f, 900, 1, kActorOpenHouse);
    EFPObserverEarthquake observer(30.0f, 3, 0, VisVector_cl(0, 0, 0, 1));
    std::vector<float> tries;
    int32_t left = observer.mFiresLeft;
    float next = observer.mNextFireTime;
    // Thirty seconds shared by three fires are 10 seconds each. The expected 10.05 is one tick of
    // 0.05 seconds more.
    EXPECT_NEAR(next, 10.05f, 1e-4f);
    while (observer.Update() == 0) {
        // A try shows as a change in either value. Watching the count alone would miss a try that
        // set a new time without using up a fire.
        if (observer.mFiresLeft != left || observer.mNextFireTime != next) {
            tries.push_back(observer.mElapsed);
            // After each try the time that remains is divided again by the fires that remain. With
            // two left at about 10.1 the next is due near 20, halfway to the end. With none left
            // the time is simply the end, which also avoids dividing by zero.
            EXPECT_NEAR(observer.mNextFireTime,
                        observer.mFiresLeft ? observer.mElapsed + (observer.mEnd - observer.mElapsed) /
                                                                      float(observer.mFiresLeft)
                                            : observer.mEnd,
                        1e-3f);
            left = observer.mFiresLeft;
            next = observer.mNextFireTime;
        }
    }
    ASSERT_GE(tries.size(), 1u);
    // The time is compared on whole ticks, so a try due at 10.05 may be seen one tick later. The
    // tolerance covers that tick.
    EXPECT_NEAR(tries[0], 10.1f, 0.06f);
    EXPECT_EQ(observer.mFiresLeft, 0);
    EXPECT_TRUE(observer.mAnnounced);
}

TEST_F(WeatherEventTest, AQuakeWithNothingToDamageIsAnnouncedAtTheEndAndSucceedsNextTick) {
    EFPEarthquake quake;
    OpenArea(quake);
    // Averages of zero have to give exactly zero fires and zero injured, so the observer has only
    // the one second of shaking to sit out.
    quake.mAverageNumberOfBurningHouses = 0.0f;
    quake.mAverageNumberOfInjuredPersons = 0.0f;
    quake.mCameraShakeDuration = 1.0f;
    freeplay.mEvents.emplace_back(&quake);
    // The observer reaches its event through this slot, so it is filled before Start and emptied
    // again before the quake goes out of scope.
    freeplay.mEventMembers[int(EFPEventSlot::EFPEarthquake)] = &quake;
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver(
        [&](const ESoundPlayer::Request& r) { sounds.push_back(WeatherEventsTestNarrow(r.file)); });
    EXPECT_EQ(Start(quake), 1);
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_EQ(sounds, std::vector<std::string>{"mod:Audio/FX/misc/earthquake.wav"});
    auto* observer = WeatherEventsLastObserver<EFPObserverEarthquake>(freeplay);
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->mFiresLeft, 0);
    EXPECT_EQ(observer->mPersonsLeft, 0);
    int ticks = 0;
    while (observer->Update() == 0) ++ticks;
    // One second of camera shake at 0.05 seconds a tick is 20 updates, give or take one for
    // rounding.
    EXPECT_NEAR(ticks, 20, 1);
    EXPECT_TRUE(quake.IsRunning());
    // The observer announced the quake on its last tick. The event's own first Update then finds
    // nothing burning and no one hurt, and so succeeds.
    quake.Update();
    EXPECT_FALSE(quake.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    freeplay.mEventMembers[int(EFPEventSlot::EFPEarthquake)] = nullptr;
    freeplay.mEvents.back().release();
    freeplay.mEvents.pop_back();
}

TEST_F(WeatherEventTest, SmogRunsFadeFogAndFadeAndNeverEndsEarly) {
    SetWeatherStates({"fair"});
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    EFPObserverSmog smog(1.0f, 2.0f, 0.7f, 200, 100, 50, true);
    ASSERT_TRUE(weather->IsSpecialStateActive());
    EXPECT_FLOAT_EQ(weather->GetStates().GetSpecialState()->values.fog, 0.7f);
    // A second smog finds the special weather in use. It must not overwrite the fog of the first,
    // which stays at 0.7 and not 0.5.
    EFPObserverSmog second(1.0f, 1.0f, 0.5f, 0, 0, 0, false);
    EXPECT_FLOAT_EQ(weather->GetStates().GetSpecialState()->values.fog, 0.7f) << "taken: left alone";
    int ticks = 0;
    bool leftAt3 = false;
    while (smog.Update() == 0) {
        ++ticks;
        // With a fade F of 1 and a standing time D of 2, the special weather is held until F + D =
        // 3 seconds and the smog itself lasts until 2F + D = 4. The margins around 3 allow for the
        // tick on which the change happens.
        if (smog.mElapsed < 2.9f) EXPECT_TRUE(weather->IsSpecialStateActive()) << smog.mElapsed;
        if (smog.mElapsed > 3.05f && !weather->IsSpecialStateActive()) leftAt3 = true;
    }
    EXPECT_TRUE(leftAt3);
    EXPECT_GE(smog.mElapsed, 4.0f - 1e-4f) << "2F + D";
    EXPECT_FALSE(smog.mFirstTick);
    EXPECT_FALSE(smog.mStartPending);
}

TEST_F(WeatherEventTest, TheStandingFogStartsTheSmogAndStrikesAVictimEveryFiveToSevenSeconds) {
    EFPSmog event;
    OpenArea(event);
    // The two limits cover different phases. The first bounds those struck when the smog starts,
    // the second those struck later by the countdown, which are counted in mInjuredCount.
    event.mMaxInjured = 1;
    event.mMaxInjuredInHouse = 2;
    freeplay.mEvents.emplace_back(&event);
    freeplay.mEventMembers[int(EFPEventSlot::EFPSmog)] = &event;
    // Four persons for three strikes, so the limit stops the strikes and not a lack of victims.
    for (int i = 0; i < 4; ++i) Person(float(i) * 100.0f, 0);
    EFPObserverSmog smog(1.0f, 30.0f, 0.5f, 10, 20, 30, true);
    std::vector<float> victimTimes;
    int32_t injured = 0;
    while (smog.Update() == 0) {
        if (smog.mElapsed < 1.0f) EXPECT_FALSE(event.IsRunning()) << "still fading in";
        // A strike is noticed by the change in the count. On that same tick the countdown has been
        // drawn anew, so its value must lie in the range of 5 to 7 seconds.
        if (event.mInjuredCount != injured) {
            injured = event.mInjuredCount;
            victimTimes.push_back(smog.mElapsed);
            EXPECT_GE(smog.mVictimCountdown, 5.0f);
            EXPECT_LE(smog.mVictimCountdown, 7.0f);
        }
    }
    EXPECT_TRUE(event.IsRunning()) << "marked running and announced in the fog";
    EXPECT_EQ(event.mStruckPersons.size(), 3u) << "one at the start, then two more";
    // Even at 7 seconds apart, the 30 seconds of standing fog would leave time for at least five
    // strikes. The total of two therefore comes from the limit and not from the clock.
    EXPECT_EQ(event.mInjuredCount, 2) << "never beyond MaxInjuredInHouse";
    ASSERT_EQ(victimTimes.size(), 2u);
    EXPECT_NEAR(victimTimes[0], 1.0f, 0.06f) << "the countdown starts at 0";
    EXPECT_GE(victimTimes[1] - victimTimes[0], 5.0f - 0.06f);
    EXPECT_LE(victimTimes[1] - victimTimes[0], 7.0f + 0.06f);
    EXPECT_GE(smog.mElapsed, 32.0f - 1e-3f);
    freeplay.mEventMembers[int(EFPEventSlot::EFPSmog)] = nullptr;
    freeplay.mEvents.back().release();
    freeplay.mEvents.pop_back();
}

TEST_F(WeatherEventTest, TheLightningAboveTheRatingLimitNeverStrikes) {
    EFPEventFlashStrike flash;
    OpenArea(flash);
    EXPECT_TRUE(flash.MayStartOverLimit());
    // The radius is far larger than the area, so any strike would hit the person. An unharmed
    // person after 50 tries shows that none took place.
    flash.mDamageRadius = 1e6f;
    EPerson* person = Person(0, 0, EPerson::kRoleCivilian, true);
    os::srand(5);
    // The event says it may be drawn above the limit, but its Start then gives up. The two answers
    // have to be read together: being allowed to start does not mean that it strikes.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Start(flash, nullptr, true), 0);
    EXPECT_EQ(person->mLifeState, EPerson::kHealthy);

    // Without a search round no point is tried, so Start reports failure even with a victim
    // standing well within reach.
    flash.mSearchDamageRounds = 0;
    EXPECT_EQ(Start(flash), 0) << "no rounds, no hit";
    EXPECT_EQ(person->mLifeState, EPerson::kHealthy);
}

// The point of the first search round after srand(seed), which it calls again: the start
// draws one point first.
VisVector_cl WeatherEventsFirstRoundPoint(unsigned seed, const EFPEvent& event) {
    os::srand(seed);
    // These two draws stand for the point the start picks before its search. Leaving them out
    // would predict the wrong point.
    os::rand();
    os::rand();
    // The declarators are evaluated from left to right, so x is drawn before y, in the order the
    // strike uses.
    const float rx = float(os::rand()), ry = float(os::rand());
    // Seeding again puts the generator back to the beginning, so a Start that follows directly
    // sees the very numbers just predicted.
    os::srand(seed);
    // The draw runs from 0 to 32767 and is stretched over the area. On a side from 0 to 4000, a
    // draw of 16384 lands at about 2000.
    return VisVector_cl(event.mAreaMin.x + (event.mAreaMax.x - event.mAreaMin.x) * rx / 32767.0f,
                        event.mAreaMin.y + (event.mAreaMax.y - event.mAreaMin.y) * ry / 32767.0f, 0, 1);
}

TEST_F(WeatherEventTest, AStrikeReachesExactlyItsRadiusButNotTheSquaresCorners) {
    EFPEventFlashStrike flash;
    flash.mAreaMin = VisVector_cl(0, 0, 0, 1);
    flash.mAreaMax = VisVector_cl(4000, 4000, 0, 1);
    flash.mDamageRadius = 200.0f;
    const VisVector_cl p = WeatherEventsFirstRoundPoint(17, flash);
    // Towards the area's middle, as exactly at the radius as floats allow.
    const float sx = p.x > 2000.0f ? -1.0f : 1.0f, sy = p.y > 2000.0f ? -1.0f : 1.0f;
    // Adding 200 in float may round to slightly more than the radius. The loop moves the value
    // toward the point by the smallest possible steps until the squared distance is no more than
    // 40000, so the person stands on the edge and not beyond it.
    float edgeX = p.x + sx * 200.0f;
    while ((edgeX - p.x) * (edgeX - p.x) > 200.0f * 200.0f) edgeX = std::nextafter(edgeX, p.x);
    EPerson* edge = Person(edgeX, p.y, EPerson::kRoleCivilian, true);
    // At 190 in both directions the person is inside the 200 square, but about 269 away in a
    // straight line. Only a real distance check spares this one.
    EPerson* corner = Person(p.x + sx * 190.0f, p.y + sy * 190.0f, EPerson::kRoleCivilian, true);
    freeplay.mNextEventNumber = 21;
    VisVector_cl at;
    WeatherEventsFirstRoundPoint(17, flash); // the persons' making drew numbers too
    ASSERT_EQ(Start(flash, &at), 2);
    EXPECT_EQ(edge->mLifeState, EPerson::kInjured);
    EXPECT_EQ(edge->mInjuryReason, EPerson::kReasonEnergy);
    EXPECT_EQ(edge->mSavedInts[0], 21);
    EXPECT_EQ(corner->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(flash.mVictimId, edge->GetID());
    // The reported place is the strike's own point on the ground, not where the victim stands.
    EXPECT_FLOAT_EQ(at.x, p.x);
    EXPECT_FLOAT_EQ(at.y, p.y);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    EXPECT_TRUE(flash.IsRunning());
}

TEST_F(WeatherEventTest, TheLastHitActorDecidesBetweenVictimAndFires) {
    EFPEventFlashStrike flash;
    flash.mAreaMin = VisVector_cl(0, 0, 0, 1);
    flash.mAreaMax = VisVector_cl(4000, 4000, 0, 1);
    flash.mDamageRadius = 300.0f;
    const VisVector_cl p = WeatherEventsFirstRoundPoint(23, flash);
    EGenericObject* shed = Object(p.x + 100.0f, p.y);
    EPerson* person = Person(p.x - 100.0f, p.y, EPerson::kRoleCivilian, true);
    // The grid's order of the two, as the strike will see it.
    ESceneGrid& grid = scene->GetGrid();
    // The same square and kinds of actor as the strike uses, so the results come in the order the
    // strike goes through them.
    ASSERT_TRUE(grid.FindActorsInSquare(p.x, p.y, 0, 300, kActorObject | kActorPerson));
    const Actor* last = grid.GetResults()[grid.GetResultCount() - 1];
    WeatherEventsFirstRoundPoint(23, flash);
    ASSERT_EQ(Start(flash), 2);
    EXPECT_TRUE(shed->mFireChildren[0]->IsBurning());
    EXPECT_EQ(person->mLifeState, EPerson::kInjured);
    // Both are hit in either order, but the victim is remembered only if the person comes last. If
    // the shed does, the identifier stays at -1 and the event goes by its fires.
    EXPECT_EQ(flash.mVictimId, last == person ? person->GetID() : -1);
}

TEST_F(WeatherEventTest, AVictimIdentifierOfZeroIsNoVictim) {
    EFPEventFlashStrike flash;
    flash.mSequenceNumber = 30;
    flash.SetRunning();
    // Zero is an easy value to mistake for a valid identifier. The event must treat it as having
    // no victim and fall back to watching its fires.
    flash.mVictimId = 0;
    flash.Update();
    EXPECT_FALSE(flash.IsRunning()) << "no fire of the event burns: the fire watch ended it";
}

TEST_F(WeatherEventTest, TheLightningsFrequencyFollowsTheWeathersFlashFactor) {
    EFPEventFlashStrike flash;
    flash.mAverageFrequency = 10.0f;
    freeplay.mMode = 2;
    freeplay.mMissionSection.mFlashFrequencyFactor = 0.25f;
    // The weather's factor scales the average: 10 * 0.25 = 2.5.
    EXPECT_FLOAT_EQ(flash.GetFrequency(), 2.5f);
    WeatherSection section(
        std::string("<EFPEventFlashStrike>") + weathertest::kWeatherTestBase +
        R"(<DamageRadius value="4"/><SearchDamageRounds value="3"/></EFPEventFlashStrike>)");
    ASSERT_TRUE(flash.LoadParameters(section.Get(), true));
    // The radius is given in larger units and turned into scene units by a factor of 50, so 4
    // becomes 200.
    EXPECT_FLOAT_EQ(flash.mDamageRadius, 200.0f);
    EXPECT_EQ(flash.mSearchDamageRounds, 3);
    WeatherSection missing(std::string("<EFPEventFlashStrike>") + weathertest::kWeatherTestBase +
                           R"(<SearchDamageRounds value="3"/></EFPEventFlashStrike>)");
    EXPECT_FALSE(flash.LoadParameters(missing.Get(), true));
    // With the key missing the load fails, and the radius stands at 250. It must not be multiplied
    // by 50 as a value that was read would be.
    EXPECT_FLOAT_EQ(flash.mDamageRadius, 250.0f) << "left in units";
}

class TrafficJamTest : public WeatherEventTest {
protected:
    EPath* Path(const char16_t* name) {
        auto* path = new EPath();
        path->mID = nextId++;
        // The jam chooses its path by name, so the name decides whether a path counts as a traffic
        // path. The scene holds the path afterwards.
        path->mName = name;
        scene->AddActor(path, false);
        return path;
    }
};

TEST_F(TrafficJamTest, AJamStartsOnTheFirstTrafficPathHonksAndStopsWhenDissolvedOrLate) {
    EFPTrafficJam jam;
    EXPECT_EQ(Start(jam), 0) << "no path";
    // A path whose name does not mark it as traffic. The jam has to pass over it and take the
    // second one, although this one was added first.
    Path(u"bus_line");
    EPath* path = Path(u"Traffic_Car_02");
    jam.mNumCarsStart = 0;
    std::vector<std::string> requests;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        requests.push_back(std::string(r.operation) + " " + WeatherEventsTestNarrow(r.file));
    });
    ASSERT_EQ(Start(jam), 2) << "NumCarsStart 0: any traffic path";
    EXPECT_EQ(jam.mPathId, path->GetID());
    EXPECT_EQ(Start(jam), 0) << "one jam at a time";

    // Never dissolved, and the time is up.
    jam.mNumCarsFinish = -1;
    jam.Update();
    EXPECT_TRUE(jam.IsRunning());
    // Moving the start back by the whole countdown makes the time run out at once, without waiting
    // for it.
    jam.mStartTime -= jam.mCountdownTime;
    jam.Update();
    EXPECT_FALSE(jam.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(jam.mPathId, -1);
    EXPECT_EQ(jam.mSoundHandle, -1);

    // Dissolved down to exactly NumCarsFinish (0 queued, 0 allowed).
    jam.mNumCarsFinish = 0;
    ASSERT_EQ(Start(jam), 2);
    jam.Update();
    EXPECT_EQ(CountFinished(true), 1);

    // The path vanishes.
    ASSERT_EQ(Start(jam), 2);
    // The jam keeps only the identifier of its path, so a removed path shows up as one that can no
    // longer be found. That ends the jam as a failure.
    scene->RemoveActor(path);
    jam.Update();
    EXPECT_EQ(CountFinished(false), 2);
    ESoundPlayer::SetRequestObserver(nullptr);
    int plays = 0;
    for (const std::string& r : requests)
        if (r.find("trafficjam_honking.wav") != std::string::npos) ++plays;
    // Three jams were started and each has to honk at least once. More requests are allowed, since
    // a jam may ask for its sound again while it runs.
    EXPECT_GE(plays, 3);
}

TEST_F(TrafficJamTest, ALoadedRunningJamHonksAgainAtItsPlace) {
    EFPTrafficJam jam;
    jam.mPathId = 12;
    // A handle other than -1 marks the sound as playing when saved. The number means nothing after
    // loading, so the loaded jam has to start a new sound at the saved position.
    jam.mSoundHandle = 6;
    jam.mJamPosition = VisVector_cl(300, 400, 0, 1);
    jam.mStartTime = 17.0f;
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return jam.SerializeTo(a); });
    // The 6 was made up for the saved form and belongs to no sound of this jam, so it is cleared
    // once the bytes are written.
    jam.mSoundHandle = -1;
    EFPTrafficJam loaded;
    std::vector<std::string> requests;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        requests.push_back(std::string(r.operation) + " " + WeatherEventsTestNarrow(r.file));
    });
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_EQ(loaded.mPathId, 12);
    EXPECT_FLOAT_EQ(loaded.mStartTime, 17.0f);
    EXPECT_FLOAT_EQ(loaded.mJamPosition.x, 300.0f);
    // This stops the test before back() is called on an empty vector, which would be undefined.
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().find("mod:Audio/FX/misc/trafficjam_honking.wav"), std::string::npos);

    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    EFPTrafficJam damaged;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    // A failed load has to leave the path at its default of -1, even though most of the bytes were
    // readable.
    EXPECT_EQ(damaged.mPathId, -1);
}

TEST_F(WeatherEventTest, EverySavedFormRoundTripsExactly) {
    EFPHail hail;
    hail.mMinVictims = 2;
    hail.mMaxVictims = 6;
    hail.mMaxDamagedVehicles = 4;
    EFPEventFlashStrike flash;
    flash.mVictimId = 55;
    EFPObserverHail hailObserver;
    hailObserver.mElapsed = 1.5f;
    hailObserver.mVehiclesLeft = 2;
    hailObserver.mReportPending = false;
    hailObserver.mEventNumber = 8;
    EFPObserverEarthquake quakeObserver;
    quakeObserver.mFiresLeft = 3;
    quakeObserver.mReportPosition = VisVector_cl(1, 2, 3, 1);
    quakeObserver.mAnnounced = true;
    EFPObserverSmog smogObserver;
    smogObserver.mFadeTime = 4.0f;
    smogObserver.mAnnouncePending = true;
    smogObserver.mElapsed = 2.5f;
    struct Case {
        const char* what;
        ESerializable* saved;
        // Each row makes new objects of its own type, because the loop needs one for the full load
        // and another for the cut one.
        std::function<ESerializable*()> make;
    };
    const Case cases[] = {
        {"hail", &hail, [] { return new EFPHail(); }},
        {"flash", &flash, [] { return new EFPEventFlashStrike(); }},
        {"hail observer", &hailObserver, [] { return new EFPObserverHail(); }},
        {"earthquake observer", &quakeObserver, [] { return new EFPObserverEarthquake(); }},
        {"smog observer", &smogObserver, [] { return new EFPObserverSmog(); }},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return c.saved->SerializeTo(a); });
        std::unique_ptr<ESerializable> loaded(c.make());
        ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded->SerializeFrom(a); })) << c.what;
        // Comparing the bytes covers all saved fields at once, without naming them here. The
        // values set above differ from a fresh object's where it matters, so a field lost on
        // loading shows up.
        EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded->SerializeTo(a); }), bytes) << c.what;
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        std::unique_ptr<ESerializable> damaged(c.make());
        // Taken before the failing load, from the very object that is about to be loaded. If the
        // bytes are the same afterwards, the cut form changed nothing that is saved.
        const std::vector<uint8_t> fresh = SaveWith([&](EArchive& a) { return damaged->SerializeTo(a); });
        EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return damaged->SerializeFrom(a); })) << c.what;
        EXPECT_EQ(SaveWith([&](EArchive& a) { return damaged->SerializeTo(a); }), fresh) << c.what;
    }
    // Negative counts left to do are refused.
    hailObserver.mPersonsLeft = -2;
    // Saving writes the negative count as it is. The check sits in the loading, which refuses the
    // whole form and leaves the count at 0.
    const std::vector<uint8_t> negative = SaveWith([&](EArchive& a) { return hailObserver.SerializeTo(a); });
    EFPObserverHail refused;
    EXPECT_FALSE(LoadWith(negative, [&](EArchive& a) { return refused.SerializeFrom(a); }));
    EXPECT_EQ(refused.mPersonsLeft, 0);
}

TEST(FPWeatherEvents, TheObserverFactoriesMakeTheirTypes) {
    // The classes have to be registered before the observers are made, so that the test does not
    // depend on another one having done it first.
    fpcommon::RegisterBuiltEventClasses();
    for (int32_t type : {8, 20, 36}) {
        // The caller owns the new observer. Asking it for its type again catches a factory entry
        // that was registered under the wrong number.
        std::unique_ptr<EFPObserver> observer(fpobservers::Create(type));
        ASSERT_TRUE(observer) << type;
        EXPECT_EQ(observer->GetTypeId(), type);
    }
}

} // namespace
