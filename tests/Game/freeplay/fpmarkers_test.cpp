#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/state/Game.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

float g_markersTestNow = 0.0f;
float MarkersTestClock() {
    return g_markersTestNow;
}

// A kind whose spot is seen as the test says and whose surroundings answer as told; it
// writes what happens to it into a shared log.
class MarkersTestKind : public EFPDestructionMarker {
public:
    MarkersTestKind(std::vector<std::string>* log, const char* name)
        : EFPDestructionMarker(VisVector_cl(1, 2, 3), 7, 4), mLog(log), mName(name) {}
    int CheckSurroundings() override {
        mLog->push_back(std::string("surroundings ") + mName);
        return mSurroundings;
    }
    void Execute() override { mLog->push_back(std::string("execute ") + mName); }
    bool IsVisible() const override { return mSeen; }

    std::vector<std::string>* mLog;
    const char* mName;
    int mSurroundings = 0;
    bool mSeen = false;
};

class MarkersTest : public FreeplayTest {
protected:
    MarkersTest() {
        g_markersTestNow = 1000.0f;
        Game::SetTimeSource(MarkersTestClock);
        freeplay.AfterLoad(); // markers are kept
    }
    ~MarkersTest() override { Game::SetTimeSource(nullptr); }
    MarkersTestKind* Add(const char* name) {
        auto* marker = new MarkersTestKind(&log, name);
        freeplay.AddDestructionMarker(marker);
        return marker;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& m : freeplay.mMarkers)
            names.push_back(static_cast<MarkersTestKind*>(m.get())->mName);
        return names;
    }
    EFreeplay freeplay;
    std::vector<std::string> log;
};

TEST_F(MarkersTest, AMarkerIsDueAfterTheMinimumWaitAndTheCycleStopsAtTheFirstNotDue) {
    Add("A");
    g_markersTestNow += 100.0f;
    Add("B");
    g_markersTestNow += 199.9f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty()) << "299.9 s is not yet due";
    g_markersTestNow += 0.1f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(log, (std::vector<std::string>{"surroundings A", "execute A"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"})) << "B is 100 s younger";
    g_markersTestNow += 100.0f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
}

TEST_F(MarkersTest, ARestartGoesToTheEndAndTheDueMarkersBehindItAreStillDone) {
    MarkersTestKind* a = Add("A");
    MarkersTestKind* b = Add("B");
    Add("C");
    a->mSurroundings = 2;
    b->mSurroundings = 1;
    g_markersTestNow += 300.0f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(log,
              (std::vector<std::string>{"surroundings A", "surroundings B", "surroundings C", "execute C"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_FLOAT_EQ(a->mCreationTime, g_markersTestNow) << "waits the minimum wait again";
    EXPECT_FLOAT_EQ(a->mLastCheck, 0.0f);

    // B waiting is asked about its surroundings again only after 10 s.
    log.clear();
    g_markersTestNow += 9.9f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty());
    g_markersTestNow += 0.1f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(log, (std::vector<std::string>{"surroundings B"}));
}

TEST_F(MarkersTest, ASpotInViewHoldsTheMarkerButNotBeyondTheMaximumWaitSinceLastUnseen) {
    MarkersTestKind* m = Add("A");
    m->mSeen = true;
    g_markersTestNow += 300.0f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty()) << "seen: it waits";
    g_markersTestNow += 179.9f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty());
    g_markersTestNow += 0.1f; // 480 s since it was made, the last moment it was unseen
    freeplay.UpdateMarkers();
    EXPECT_EQ(log, (std::vector<std::string>{"surroundings A", "execute A"}));

    // A spot seen again counts its wait from the last time it was out of view.
    log.clear();
    m = Add("B");
    g_markersTestNow += 400.0f;
    m->mSeen = false;
    freeplay.UpdateMarkers();
    ASSERT_EQ(log, (std::vector<std::string>{"surroundings B", "execute B"}));
}

TEST_F(MarkersTest, TheBaseSavedFormIsThirtySixBytesAndACutFormChangesNothing) {
    EFPDestructionMarker marker(VisVector_cl(10, 20, 30), 5, 3);
    marker.mRadius = 2.5f;
    marker.mLastCheck = 12.0f;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return marker.SerializeTo(a); });
    ASSERT_EQ(body.size(), 36u);
    EFPDestructionMarker read(0);
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(read.mCreationTime, 1000.0f);
    EXPECT_FLOAT_EQ(read.mPosition.y, 20.0f);
    EXPECT_FLOAT_EQ(read.mRadius, 2.5f);
    EXPECT_EQ(read.GetObjectId(), 5);
    EXPECT_FLOAT_EQ(read.mLastUnseen, 1000.0f);
    EXPECT_FLOAT_EQ(read.mLastCheck, 12.0f);
    EXPECT_EQ(read.GetTypeId(), 3);

    EFPDestructionMarker untouched(VisVector_cl(1, 1, 1), 9, 2);
    const std::vector<uint8_t> cut(body.begin(), body.begin() + 30);
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_EQ(untouched.GetObjectId(), 9);
    EXPECT_EQ(untouched.GetTypeId(), 2);
}

TEST_F(MarkersTest, ARadiusAsksOnlyThatOneOfItsFourPointsProjects) {
    // The headless view looks away from this spot: on its own it is outside the widened
    // screen, but with a radius any point that projects at all counts as seen.
    EFPDestructionMarker marker(VisVector_cl(1, 2, 3), 1, 1);
    EXPECT_FALSE(marker.IsVisible());
    marker.mRadius = 10.0f;
    EXPECT_TRUE(marker.IsVisible());
}

} // namespace
