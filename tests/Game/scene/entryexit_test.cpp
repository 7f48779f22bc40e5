// Entry and exit points: a point cut short keeps what it had, and the editor's picture
// of a point (rings, direction line, head and label) in its colours.

#include "Game/common/memoryarchive.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "support/bytebuilder.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// ReadMapChunk takes a file, so the bytes go through a temporary one. False means that the file
// did not open or that the point was refused. The file is closed for either result of the read.
bool ReadPoint(const std::vector<uint8_t>& bytes, EEntryExitPoint& point) {
    scenetest::TempDir dir;
    const std::string path = dir.File("entry.bin");
    scenetest::WriteFileBytes(path, bytes);
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
    if (!file) return false;
    const bool ok = point.ReadMapChunk(file);
    BLFileSystem::Close(&file);
    return ok;
}

TEST(EntryExitPoint, APointCutShortKeepsWhatItHad) {
    ByteBuilder b;
    // Version, kind, key, position, direction, distance and value: eleven fields of four bytes, 44
    // in all.
    b.I32(258).I32(1).I32(2).F32(10).F32(20).F32(30).F32(0).F32(1).F32(0).F32(400).I32(7);
    EEntryExitPoint full;
    ASSERT_TRUE(ReadPoint(b.bytes, full));
    EXPECT_EQ(full.mValue, 7);
    EXPECT_FLOAT_EQ(full.mDistance, 400);
    // Between 1 and 39 bytes are taken off the end, so at least five remain and the version itself
    // is whole in each round.
    for (size_t cut = 1; cut < b.bytes.size() - 4; ++cut) {
        EEntryExitPoint point;
        // These differ from the stored 1, 10 and 7, so a field assigned before the whole record
        // was read would be seen.
        point.mKind = 0, point.mX = -5, point.mValue = 3;
        EXPECT_FALSE(ReadPoint(std::vector<uint8_t>(b.bytes.begin(), b.bytes.end() - long(cut)), point))
            << cut;
        EXPECT_EQ(point.mKind, 0) << cut;
        EXPECT_EQ(point.mX, -5.0f) << cut;
        EXPECT_EQ(point.mValue, 3) << cut;
    }
}

// Points read one after another from one file: each must take exactly its own bytes.
bool ReadPoints(const std::vector<uint8_t>& bytes, std::vector<EEntryExitPoint>& points) {
    scenetest::TempDir dir;
    const std::string path = dir.File("entries.bin");
    scenetest::WriteFileBytes(path, bytes);
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
    if (!file) return false;
    bool ok = true;
    // The reads share one file position, so each starts where the one before stopped. After a
    // failure the remaining points are left untouched.
    for (EEntryExitPoint& point : points) ok = ok && point.ReadMapChunk(file);
    BLFileSystem::Close(&file);
    return ok;
}

// The seven floats are position, direction and distance in that order. They are compared exactly,
// which works because the tests use values a float holds without rounding.
void ExpectPoint(const EEntryExitPoint& p, int kind, int key, const float (&at)[7], int value) {
    EXPECT_EQ(p.mKind, kind);
    EXPECT_EQ(p.mKey, key);
    EXPECT_EQ(p.mX, at[0]);
    EXPECT_EQ(p.mY, at[1]);
    EXPECT_EQ(p.mZ, at[2]);
    EXPECT_EQ(p.mDirX, at[3]);
    EXPECT_EQ(p.mDirY, at[4]);
    EXPECT_EQ(p.mDirZ, at[5]);
    EXPECT_EQ(p.mDistance, at[6]);
    EXPECT_EQ(p.mValue, value);
}

// Each version the map reader takes, with a point of the newest form behind it: a version
// read with the wrong fields misplaces the point after it.
TEST(EntryExitPoint, EachMapVersionReadsItsOwnFieldsAndNoMore) {
    struct Case {
        int version;
        bool distance, value;
    };
    // Version 256 ends after the direction with 36 bytes, 257 adds the distance for 40 and 258
    // adds the value for 44.
    const Case cases[] = {{256, false, false}, {257, true, false}, {258, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ByteBuilder b;
        b.I32(c.version).I32(1).I32(2).F32(11).F32(12).F32(13).F32(0.25f).F32(0.5f).F32(0.75f);
        if (c.distance) b.F32(640);
        if (c.value) b.I32(17);
        // Were a distance read for version 256, it would swallow this record's version number and
        // shift everything behind it.
        b.I32(258).I32(0).I32(1).F32(21).F32(22).F32(23).F32(-0.5f).F32(-0.25f).F32(0.125f).F32(910).I32(34);
        std::vector<EEntryExitPoint> points(2);
        points[0].mDistance = 33; // kept when the version carries no length
        points[0].mValue = 44;    // replaced by "any vehicle" when it carries no type
        ASSERT_TRUE(ReadPoints(b.bytes, points));
        // A missing distance leaves the 33 set above, but a missing value turns 44 into 500.
        ExpectPoint(points[0], 1, 2, {11, 12, 13, 0.25f, 0.5f, 0.75f, c.distance ? 640.0f : 33.0f},
                    c.value ? 17 : 500);
        ExpectPoint(points[1], 0, 1, {21, 22, 23, -0.5f, -0.25f, 0.125f, 910}, 34);
    }
}

// The saved form carries every field in its own place; cut anywhere it fails.
TEST(EntryExitPoint, TheSavedFormCarriesEveryFieldAndACutOneFails) {
    // Each field gets a number of its own, so two fields swapped between writing and reading
    // cannot cancel out.
    EEntryExitPoint point;
    point.mKind = 1, point.mKey = 2, point.mValue = 19;
    point.mX = 101, point.mY = 102, point.mZ = 103;
    point.mDirX = 0.125f, point.mDirY = 0.25f, point.mDirZ = 0.5f;
    point.mDistance = 777;
    EMemoryArchive out;
    ASSERT_TRUE(point.SerializeTo(out));
    EMemoryArchive in(*out.GetStream());
    EEntryExitPoint back;
    ASSERT_TRUE(back.SerializeFrom(in));
    ExpectPoint(back, 1, 2, {101, 102, 103, 0.125f, 0.25f, 0.5f, 777}, 19);

    // Holds kind, key and position only and ends before the direction.
    EMemoryArchive shorter;
    shorter.Write(int32_t(1));
    shorter.Write(int32_t(2));
    shorter.Write(VisVector_cl(1, 2, 3));
    EMemoryArchive cut(*shorter.GetStream());
    EEntryExitPoint kept;
    kept.mKind = 0, kept.mValue = 5;
    EXPECT_FALSE(kept.SerializeFrom(cut));
    EXPECT_EQ(kept.mKind, 0) << "nothing taken from a cut record";
    EXPECT_EQ(kept.mValue, 5);
}

// Null for an unknown type makes the label fall back to the number, as in "Land, 9".
const char* NameOf(int type) {
    return type == 7 ? "Fire engine" : nullptr;
}

struct DrawCase {
    const char* what;
    int kind, key, value;
    bool selected;
    VColorRef colour;
    // How far in front of the point the direction line ends: the point's distance for an entry, a
    // fixed 140 for an exit.
    float ahead;
    // An entry adds its vehicle type to the name chosen by the key; an exit shows that name alone,
    // even when it has a value.
    const char* label;
};

TEST(EntryExitPoint, DrawingShowsRingsTheDirectionAndTheLabel) {
    EEntryExitPoint::SetVehicleTypeNamer(&NameOf);
    const DrawCase cases[] = {
        {"selected entry", 0, 0, 7, true, VColorRef(128, 255, 128, 255), 600, "Land, Fire engine"},
        {"entry", 0, 0, 9, false, VColorRef(64, 255, 64, 128), 600, "Land, 9"},
        {"selected exit", 1, 1, 7, true, VColorRef(255, 128, 128, 255), 140, "Sea"},
        {"exit", 1, 2, 7, false, VColorRef(255, 64, 64, 128), 140, "Air"},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines and texts pile up in a queue shared by the process, so each case starts from an
        // empty one.
        Vision::Game.ClearDebugQueue();
        EEntryExitPoint point;
        point.mKind = c.kind, point.mKey = c.key, point.mValue = c.value;
        point.mX = 1000, point.mY = 2000, point.mZ = 50;
        point.mDirX = 1, point.mDirY = 0, point.mDirZ = 0;
        point.mDistance = 600;
        point.Draw(c.selected);
        const std::vector<VisDebugLine_t>& lines = Vision::Game.GetQueuedLines();
        // Four rings of at least three lines each, plus three lines for the arrow. The arrow is
        // queued last and is found by counting from the end.
        ASSERT_GE(lines.size(), 4u * 3 + 3);
        // The rings: every ring line 150 from the axis, at the four heights.
        std::vector<float> heights;
        for (size_t i = 0; i + 3 < lines.size(); ++i) {
            const VisDebugLine_t& l = lines[i];
            EXPECT_NEAR(std::hypot(l.a.x - 1000, l.a.y - 2000), 150.0f, 0.1f);
            EXPECT_EQ(l.a.z, l.b.z);
            // A height is noted only when it changes, so the comparison below also demands that
            // the rings are drawn one after another from the bottom up.
            if (heights.empty() || heights.back() != l.a.z) heights.push_back(l.a.z);
            EXPECT_TRUE(l.color == c.colour);
        }
        EXPECT_EQ(heights, (std::vector<float>{50, 150, 250, 350}));
        // The direction line, then the head's two strokes back from its end.
        const VisDebugLine_t& main = lines[lines.size() - 3];
        EXPECT_EQ(main.width, 2.0f);
        // The line begins 140 behind the point. For an entry it runs from 860 to 1600, for an exit
        // from 860 to 1140.
        EXPECT_FLOAT_EQ(main.a.x, 1000 - 140);
        EXPECT_FLOAT_EQ(main.b.x, 1000 + c.ahead);
        EXPECT_TRUE(main.color == c.colour);
        for (size_t i = lines.size() - 2; i < lines.size(); ++i) {
            EXPECT_FLOAT_EQ(lines[i].a.x, 1000 + c.ahead);
            EXPECT_FLOAT_EQ(lines[i].b.x, 1000 + c.ahead - 20);
            EXPECT_FLOAT_EQ(std::abs(lines[i].b.y - 2000), 20);
            EXPECT_EQ(lines[i].width, 2.0f);
        }
        // Both strokes pass the check on distance, so this makes sure that they lie on opposite
        // sides.
        EXPECT_NE(lines[lines.size() - 2].b.y, lines[lines.size() - 1].b.y);
        const std::vector<VisDebugText_t>& texts = Vision::Game.GetQueuedTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.label);
        // Ten units outside the rings, whose radius is 150.
        EXPECT_FLOAT_EQ(texts[0].pos.y, 2000 - 160);
    }
    // The namer is static and would otherwise stay installed for later tests.
    EEntryExitPoint::SetVehicleTypeNamer(nullptr);
    Vision::Game.ClearDebugQueue();
}

} // namespace
