// The mission kit's rotation that turns a unit to face a point.

#include "Game/mission/missions/common/MissionKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MissionKitFacing, ColumnZeroPointsAtTheTargetInTheGroundPlaneAndMeetingPointsKeepTheGivenOne) {
    struct Row {
        VisVector_cl from, to;
        float x, y;
    };
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        {{0, 0, 0}, {100, 0, 0}, 1, 0},
        {{0, 0, 0}, {0, -5, 0}, 0, -1},
        {{10, 10, 0}, {20, 20, 900}, h, h}, // the height does not tilt it
        {{0, 0, 0}, {-3, 0, 0}, -1, 0},
    };
    VisMatrix3x3_cl given;
    given.SetColumns(VisVector_cl(0, 1, 0), VisVector_cl(-1, 0, 0), VisVector_cl(0, 0, 1));
    for (const Row& row : rows) {
        const VisMatrix3x3_cl m = missionkit::Facing(row.from, row.to, given);
        const VisVector_cl facing = m.GetColumn(0), side = m.GetColumn(1), up = m.GetColumn(2);
        EXPECT_NEAR(facing.x, row.x, 1e-5f) << row.to.x << " " << row.to.y;
        EXPECT_NEAR(facing.y, row.y, 1e-5f) << row.to.x << " " << row.to.y;
        EXPECT_NEAR(facing.z, 0.0f, 1e-6f);
        EXPECT_NEAR(side.x, -row.y, 1e-5f) << "a right-handed turn about z";
        EXPECT_NEAR(side.y, row.x, 1e-5f);
        EXPECT_NEAR(up.z, 1.0f, 1e-6f);
    }
    // The same point (or one straight above): no direction, the given rotation stays.
    for (const VisVector_cl& to : {VisVector_cl(5, 5, 0), VisVector_cl(5, 5, 300)}) {
        const VisVector_cl facing = missionkit::Facing(VisVector_cl(5, 5, 0), to, given).GetColumn(0);
        EXPECT_FLOAT_EQ(facing.x, 0.0f);
        EXPECT_FLOAT_EQ(facing.y, 1.0f);
    }
}

} // namespace
