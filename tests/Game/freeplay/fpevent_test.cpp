/*
 * Tests what all freeplay events share, using EFPEventStub as the plainest event. An event takes
 * its parameters from an XML section, gets its usable area from the map's boundaries in Prepare,
 * draws a number when it is set running and gives it back when it finishes. The tests follow that
 * path and add the start counters, the prototype lists, the search for a nearby person and the
 * saved form. Tests that need a scene use the FreeplayTest fixture, and those that reach the route
 * finder install a double in the process-wide ERouteFinder, which has to live as long as the
 * queries.
 */
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventStub.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Parses an event section given as text.
class Section {
public:
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    // The elements belong to the document, so what Get returns is valid only while the Section
    // lives.
    explicit Section(const std::string& xml) { EXPECT_TRUE(document.Parse(xml.data(), xml.size())) << xml; }
    const BLXmlElement* Get() const { return document.RootElement(); }

private:
    BLXmlDocument document;
};

std::string Narrow(const BLWString& text) {
    // The narrow string is a temporary that ends with this statement; returning std::string copies
    // its text in time.
    return text.ToNarrow().GetText();
}

TEST(FPEvent, AResetLoadWithoutChildrenGivesTheDefaultsAndFails) {
    // Every member set here differs from its default, so the checks below can tell a reset from a
    // load that did nothing.
    EFPEventStub event(u"EFPHail");
    event.mEnabled = true;
    event.mAverageFrequency = 3.0f;
    event.mSupervisorStart = u"X";
    event.mPauseOffset = 7.0f;
    Section empty("<EFPHail/>");
    // With true as the second argument the defaults are put in first. The load still fails,
    // because Enabled and AverageFrequency have to be there; failing does not undo the reset.
    EXPECT_FALSE(event.LoadParameters(empty.Get(), true));
    EXPECT_FALSE(event.mEnabled);
    EXPECT_FALSE(event.mMayAppearAsFirstEvent);
    EXPECT_FLOAT_EQ(event.mAverageFrequency, 10.0f);
    EXPECT_FLOAT_EQ(event.mWorth, 10.0f);
    EXPECT_EQ(event.mResolveValue, 10000);
    EXPECT_EQ(event.mSupervisorStart.GetLength(), 0);
    EXPECT_EQ(event.mSupervisorFinish.GetLength(), 0);
    EXPECT_FLOAT_EQ(event.mPauseOffset, 0.0f);
}

TEST(FPEvent, AnOverlayChangesOnlyTheKeysItNames) {
    EFPEventStub event(u"EFPHail");
    Section main(R"(<EFPHail><Enabled value="1"/><MayAppearAsFirstEvent value="1"/>
        <AverageFrequency value="2.5"/><Worth value="30"/><ResolveValue value="500"/>
        <SupervisorStart value="SUP_A"/><SupervisorFinish value="SUP_B"/>
        <MinDurationBetweenEventsOffset value="12"/></EFPHail>)");
    EXPECT_TRUE(event.LoadParameters(main.Get(), true));
    Section overlay(R"(<EFPHail><Worth value="-4"/></EFPHail>)");
    // False means only that a required key is missing. What the section does name is taken over
    // all the same, here a negative worth, so an overlay's result is no sign that it had no
    // effect.
    EXPECT_FALSE(event.LoadParameters(overlay.Get(), false)) << "Enabled and AverageFrequency are missing";
    EXPECT_FLOAT_EQ(event.mWorth, -4.0f);
    EXPECT_TRUE(event.mEnabled);
    EXPECT_TRUE(event.mMayAppearAsFirstEvent);
    EXPECT_FLOAT_EQ(event.mAverageFrequency, 2.5f);
    EXPECT_EQ(event.mResolveValue, 500);
    EXPECT_EQ(Narrow(event.mSupervisorStart), "SUP_A");
    EXPECT_EQ(Narrow(event.mSupervisorFinish), "SUP_B");
    EXPECT_FLOAT_EQ(event.mPauseOffset, 12.0f);
}

TEST(FPEvent, EnabledIsAnIntegerAboveZeroAndAChildWithoutValueLeavesTheMember) {
    struct Case {
        const char* xml;
        bool before;
        bool after;
    };
    // The number is read from the leading digits, so "2x" counts as 2 and switches the event on,
    // while -3 switches it off. Without a value attribute the member keeps what it had.
    const Case cases[] = {
        {R"(<E><Enabled value="0"/></E>)", true, false},  {R"(<E><Enabled value="-3"/></E>)", true, false},
        {R"(<E><Enabled value="1"/></E>)", false, true},  {R"(<E><Enabled value="7"/></E>)", false, true},
        {R"(<E><Enabled value="2x"/></E>)", false, true}, {R"(<E><Enabled/></E>)", true, true},
        {R"(<E><Enabled other="1"/></E>)", false, false},
    };
    for (const Case& c : cases) {
        EFPEventStub event(u"E");
        event.mEnabled = c.before;
        Section section(c.xml);
        event.LoadParameters(section.Get(), false);
        EXPECT_EQ(event.mEnabled, c.after) << c.xml;
    }
    EFPEventStub event(u"E");
    event.mWorth = 3.0f;
    // The first Worth has no value and the second has 8. The search stops at the first, so the 3
    // stays.
    Section noValue(R"(<E><Worth/><Worth value="8"/></E>)");
    event.LoadParameters(noValue.Get(), false);
    EXPECT_FLOAT_EQ(event.mWorth, 3.0f) << "only the first child with the key counts";
}

TEST_F(FreeplayTest, TheEventAreaIsTheBoundarysBoxShrunkByTwentyMetres) {
    EScene* s = scene.get();
    for (auto [x, y] :
         {std::pair{-5000.0f, -4000.0f}, std::pair{6000.0f, 7000.0f}, std::pair{6000.0f, -4000.0f}})
        s->mMapOuterBoundaries->AddPoint(x, y, 100.0f, false);
    // The event works from the box, not from the points, so the box has to be brought up to date
    // after the last point and before Prepare.
    s->mMapOuterBoundaries->UpdateBounds();
    // An inner boundary of two points is no area: the outer one is used.
    s->mMapInnerBoundaries->AddPoint(0, 0, 0, false);
    s->mMapInnerBoundaries->AddPoint(10, 10, 0, false);
    s->mMapInnerBoundaries->UpdateBounds();
    EFPEventStub event(u"E");
    EXPECT_TRUE(event.IsPositionUsable(VisVector_cl(0, 0, 0), false))
        << "before Prepare the area is the point (0, 0)";
    EXPECT_FALSE(event.IsPositionUsable(VisVector_cl(1, 0, 0), false));
    event.Prepare();
    // Twenty metres are 1000 units here, taken off each side: x runs from -5000 to 6000 and
    // shrinks to -4000 to 5000, y from -4000 to 7000 and shrinks to -3000 to 6000.
    EXPECT_FLOAT_EQ(event.mAreaMin.x, -4000.0f);
    EXPECT_FLOAT_EQ(event.mAreaMin.y, -3000.0f);
    EXPECT_FLOAT_EQ(event.mAreaMax.x, 5000.0f);
    EXPECT_FLOAT_EQ(event.mAreaMax.y, 6000.0f);

    struct Case {
        VisVector_cl p;
        bool usable;
    };
    // The edges belong to the area and half a unit beyond them does not. Height plays no part, as
    // the rows at -99999 and 99999 show.
    const Case cases[] = {
        {VisVector_cl(-4000, -3000, 0), true}, {VisVector_cl(5000, 6000, 0), true},
        {VisVector_cl(0, 0, -99999), true},    {VisVector_cl(0, 0, 99999), true},
        {VisVector_cl(-4000.5f, 0, 0), false}, {VisVector_cl(5000.5f, 0, 0), false},
        {VisVector_cl(0, -3000.5f, 0), false}, {VisVector_cl(0, 6000.5f, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(event.IsPositionUsable(c.p, false), c.usable) << c.p.x << " " << c.p.y << " " << c.p.z;

    // A real inner boundary wins.
    s->mMapInnerBoundaries->AddPoint(10, 2000, 0, false);
    // The third point makes the inner boundary count. Its box starts at x = 0 and ends at y =
    // 2000, which gives 1000 for both checked values. Preparing again works the area out anew
    // instead of shrinking the old one.
    s->mMapInnerBoundaries->UpdateBounds();
    event.Prepare();
    EXPECT_FLOAT_EQ(event.mAreaMin.x, 1000.0f);
    EXPECT_FLOAT_EQ(event.mAreaMax.y, 1000.0f);
}

// Answers the route finder's queries from a list of persons and one containment box.
class RouteFinderDouble : public ERouteFinder::ObstacleQueries {
public:
    // Puts itself into the global route finder; the destructor leaves none there, not the one
    // before. Only one double can be in use at a time.
    RouteFinderDouble() { ERouteFinder::Get().SetObstacleQueries(this); }
    ~RouteFinderDouble() override { ERouteFinder::Get().SetObstacleQueries(nullptr); }
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    // Answers with every owner, whatever box is asked for, and records the box. Distance and
    // fitness are therefore judged by the caller alone, and a test can check the box separately.
    void QueryObstacles(const VisVector_cl& min, const VisVector_cl& max, std::vector<Actor*>& out) override {
        queried.push_back({min, max});
        out = owners;
    }
    // A box from (0, 0, 0) to (100, 100, 100).
    bool FindContainmentFootprint(const VisVector_cl& p) override {
        return hasBox && p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100;
    }
    // Footprint and volume differ only in height. A point with a footprint but no volume lies
    // beneath or above the box, and that is the case an event refuses.
    bool FindContainmentVolume(const VisVector_cl& p) override {
        return FindContainmentFootprint(p) && p.z >= 0 && p.z <= 100;
    }
    bool hasBox = true;
    std::vector<Actor*> owners;
    std::vector<std::pair<VisVector_cl, VisVector_cl>> queried;
};

TEST_F(FreeplayTest, APointBeneathOrAboveAContainmentVolumeIsRefusedButOneInsideIsUsable) {
    EFPEventStub event(u"E");
    event.mAreaMin = VisVector_cl(-1000, -1000, 0);
    event.mAreaMax = VisVector_cl(1000, 1000, 0);
    RouteFinderDouble finder;
    EXPECT_TRUE(event.IsPositionUsable(VisVector_cl(50, 50, 50), false));
    EXPECT_FALSE(event.IsPositionUsable(VisVector_cl(50, 50, -10), false));
    EXPECT_FALSE(event.IsPositionUsable(VisVector_cl(50, 50, 150), false));
    // The same depth of -10 is usable here, because x = 150 is outside the footprint.
    EXPECT_TRUE(event.IsPositionUsable(VisVector_cl(150, 50, -10), false));
    // Outside the static campaign the mission areas never refuse.
    EXPECT_TRUE(event.IsPositionUsable(VisVector_cl(150, 50, 0), true));
}

TEST_F(FreeplayTest, SequenceNumbersComeFromTheFreeplayAndFinishingMakesTheEventIdle) {
    EFreeplay freeplay;
    freeplay.mNextEventNumber = 4;
    EFPEventStub event(u"E");
    EXPECT_EQ(event.SetRunning(), 4);
    // 0 means that no new number was given out; the event keeps 4.
    EXPECT_EQ(event.SetRunning(), 0) << "already running";
    EXPECT_EQ(event.GetSequenceNumber(), 4);
    EXPECT_EQ(freeplay.FindEvent(4), nullptr) << "not one of the freeplay's events";
    event.mHiddenWorthCounts = true;
    event.mDeathCountdown = 3.0f;
    event.Finish(true, false);
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), -1);
    EXPECT_FLOAT_EQ(event.mDeathCountdown, -1.0f);
    EXPECT_FALSE(event.mHiddenWorthCounts);
    EXPECT_EQ(freeplay.mSuccessStreak, 1) << "the freeplay booked a success";
    // The freeplay's counter has moved on, so a finished event never comes back under its old
    // number 4.
    EXPECT_EQ(event.SetRunning(), 5) << "a new number after finishing";

    // A number set beforehand is kept and 0 answered.
    EFPEventStub numbered(u"N");
    numbered.mSequenceNumber = 9;
    EXPECT_EQ(numbered.SetRunning(), 0);
    EXPECT_TRUE(numbered.IsRunning());
    EXPECT_EQ(numbered.GetSequenceNumber(), 9);

    // Finishing an idle event only clears the hidden worth.
    EFPEventStub idle(u"I");
    idle.mHiddenWorthCounts = true;
    idle.mDeathCountdown = 2.0f;
    // The finish above may have left calls in this record. It is emptied so that the check below
    // sees only what the idle event does.
    FreeplayPendingCalls().clear();
    idle.Finish(false, true);
    EXPECT_FALSE(idle.mHiddenWorthCounts);
    // Finishing a running event put the countdown at -1; an idle one keeps its 2.
    EXPECT_FLOAT_EQ(idle.mDeathCountdown, 2.0f);
    EXPECT_TRUE(FreeplayPendingCalls().empty()) << "no result is reported";
}

TEST(FPEvent, StartCountersCountByKindAndAFlaggedStartOnce) {
    EFPEventStub event(u"E");
    event.CountStart(true);
    event.CountStart(false);
    event.CountStart(false);
    event.SetQuietStart();
    // The flag is still set, so this start goes to the quiet ones and clears it. The next call
    // counts as announced again: one before and one after make 2, beside the two scheduled.
    event.CountStart(true);
    event.CountStart(true);
    EXPECT_EQ(event.mAnnouncedStarts, 2);
    EXPECT_EQ(event.mScheduledStarts, 2);
    EXPECT_EQ(event.mQuietStarts, 1);
    EXPECT_FALSE(event.mQuietStart);
}

class EventPersonTest : public FreeplayTest {
protected:
    EPerson* Person(const char16_t* prototypeName, int role, const VisVector_cl& at) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(prototypeName),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = role;
        persons.push_back(std::make_unique<EPerson>(proto.get(), false));
        prototypes.push_back(std::move(proto));
        EPerson* person = persons.back().get();
        person->mPosition = at;
        return person;
    }
    // Declared before persons, so it is destroyed after them: each person points at its prototype
    // to the end. Unlike the dog tests, these persons never enter the scene.
    std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
    std::vector<std::unique_ptr<EPerson>> persons;
};

TEST_F(EventPersonTest, PrototypeListsMatchWithoutRegardToCase) {
    struct Case {
        const char16_t* name;
        bool civilian, gangster, dog;
    };
    // Whole names are compared, not beginnings: "Civil Man 01 Blue 2" is refused although "Civil
    // Man 01" is listed. All rows have the civilian role, so the answers can come only from the
    // names.
    const Case cases[] = {
        {u"Civil Man 01", true, false, false},
        {u"civil woman 02 red", true, false, false},
        {u"STREET RACER 03", true, false, false},
        {u"Civil Minister", true, false, false},
        {u"Gangster 04c", false, true, false},
        {u"soldier 02", false, true, false},
        {u"Dog 01", false, false, true},
        {u"Dog 02", false, false, false},
        {u"Civil Man 01 Blue 2", false, false, false},
        {u"Gangster 01", false, false, false},
    };
    for (const Case& c : cases) {
        EPerson* person = Person(c.name, EPerson::kRoleCivilian, VisVector_cl(0, 0, 0));
        const std::string name = BLWString(c.name).ToNarrow().GetText();
        EXPECT_EQ(EFPEvent::IsCivilianPrototype(person), c.civilian) << name;
        EXPECT_EQ(EFPEvent::IsGangsterPrototype(person), c.gangster) << name;
        EXPECT_EQ(EFPEvent::IsDogPrototype(person), c.dog) << name;
    }
    EXPECT_FALSE(EFPEvent::IsCivilianPrototype(nullptr));
}

TEST_F(EventPersonTest, FindPersonNearSkipsEveryPersonThatMayNotBeTaken) {
    RouteFinderDouble finder;
    const VisVector_cl at(1000, 1000, 0);
    EPerson* excluded = Person(u"a", EPerson::kRoleCivilian, at);
    EPerson* attached = Person(u"b", EPerson::kRoleCivilian, at);
    attached->mAttachedToId = 7;
    EPerson* held = Person(u"c", EPerson::kRoleCivilian, at);
    held->mHolderId = 3;
    EPerson* seated = Person(u"d", EPerson::kRoleCivilian, at);
    seated->mInVehicle = 1;
    EPerson* gangster = Person(u"e", EPerson::kRoleGangster, at);
    EPerson* above = Person(u"f", EPerson::kRoleCivilian, VisVector_cl(1000, 1000, 400));
    // He is 200 and 100 away along the axes, about 224 in a straight line. That is within a radius
    // of 300 but not of 200, though a square reaching 200 each way still holds him.
    EPerson* taken = Person(u"g", EPerson::kRoleCivilian, VisVector_cl(1200, 1100, 0));
    // The fitting person comes last, so the search has to pass over everyone before him, each
    // unfit for one reason.
    finder.owners = {excluded, attached, held, seated, gangster, above, taken};
    EXPECT_EQ(EFPEvent::FindPersonNear(excluded, at, 300.0f, EPerson::kRoleCivilian), taken);
    ASSERT_EQ(finder.queried.size(), 1u);
    // The box asked for is the point plus and minus the radius: 1000 - 300 = 700 and 1000 + 300 =
    // 1300.
    EXPECT_FLOAT_EQ(finder.queried[0].first.x, 700.0f);
    EXPECT_FLOAT_EQ(finder.queried[0].second.y, 1300.0f);
    EXPECT_EQ(EFPEvent::FindPersonNear(excluded, at, 300.0f, EPerson::kRoleGangster), gangster);
    EXPECT_EQ(EFPEvent::FindPersonNear(excluded, at, 200.0f, EPerson::kRoleCivilian), nullptr)
        << "the square holds it, the circle does not";
    finder.owners.clear();
    EXPECT_EQ(EFPEvent::FindPersonNear(nullptr, at, 300.0f, EPerson::kRoleCivilian), nullptr);
}

TEST_F(FreeplayTest, TheBaseSavedFormOfAStubIsNinetySixBytesAndReadsBack) {
    EFPEventStub hail(u"EFPHail");
    const std::vector<uint8_t> empty = SaveWith([&](EArchive& a) { return hail.SerializeTo(a); });
    // The size with all strings empty. A change here means the layout has changed, and forms saved
    // earlier would no longer fit it.
    EXPECT_EQ(empty.size(), 96u);

    hail.mDisplayName = u"ID_HAIL";
    hail.mSupervisorStart = u"S1";
    hail.mAreaMin = VisVector_cl(1, 2, 3);
    hail.mAreaMax = VisVector_cl(4, 5, 6);
    hail.mEnabled = true;
    hail.mAverageFrequency = 2.5f;
    hail.mAnnouncedStarts = 3;
    hail.mQuietStarts = 1;
    hail.mQuietStart = true;
    hail.mResolveValue = 77;
    hail.mRunning = true;
    hail.mSequenceNumber = 12;
    hail.mWorth = -2.0f;
    hail.mHiddenWorthCounts = true;
    hail.mPauseOffset = 4.0f;
    hail.mDeathCountdown = 1.5f;
    hail.mKeyIncludesDisplayName = true;
    const std::vector<uint8_t> full = SaveWith([&](EArchive& a) { return hail.SerializeTo(a); });
    EFPEventStub copy(u"EFPHail");
    ASSERT_TRUE(LoadWith(full, [&](EArchive& a) { return copy.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return copy.SerializeTo(a); }), full);
    EXPECT_EQ(copy.GetSequenceNumber(), 12);
    EXPECT_TRUE(copy.mKeyIncludesDisplayName);

    // Cut anywhere, the form fails and the event keeps what it had.
    for (size_t cut : {size_t(0), size_t(10), full.size() / 2, full.size() - 1}) {
        // The form has to be read completely before anything is stored. Even with just the last
        // byte gone, the worth of 42 and the class name T must remain.
        EFPEventStub target(u"T");
        target.mWorth = 42.0f;
        const std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_FALSE(LoadWith(part, [&](EArchive& a) { return target.SerializeFrom(a); })) << cut;
        EXPECT_FLOAT_EQ(target.mWorth, 42.0f) << cut;
        EXPECT_EQ(Narrow(target.GetClassName()), "T") << cut;
    }
}

} // namespace
