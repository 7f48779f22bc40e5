/*
 * Exercises scene actors in isolation, from box geometry and kind casts through the map chunk, the
 * save form and network state to the synchronisation classes and the fixed list that holds waiting
 * actors. The file tests write bytes into a temporary directory and read them back, so layouts and
 * version rules are checked from both sides. The network tests pair an actor with a copy that
 * stands for the state last sent, and compare against it. Several tests share global state
 * (console, debug queue, string table, current scene), which they clear or set up first so that no
 * result leaks in from an earlier case.
 */
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/bitstream.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/filesystem.h"

#include "scenetestutil.h"
#include "support/bits.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using scenetest::LastConsoleLine;
using scenetest::ReadFileBytes;
using scenetest::TempDir;
using scenetest::WriteFileBytes;
using testbits::Bits;

namespace {

// Records the hide/show calls that reach a derived class.
class RecordingActor : public Actor {
public:
    // The type defaults to unknown, so a test that only cares about the hide and show calls need
    // not name a kind.
    explicit RecordingActor(uint32_t type = kActorUnknown) : Actor(type) {}
    // The base call runs first, so the actor's own state has already changed when the letter is
    // recorded.
    void Hide() override {
        Actor::Hide();
        calls += "H";
    }
    void Show() override {
        Actor::Show();
        calls += "S";
    }
    // One letter per call in call order: "HS" means hidden once, then shown once. Repeated calls
    // show up as extra letters.
    std::string calls;
};

// Returns by value, so the position is copied out before the local vector goes out of scope.
VisVector_cl Pos(Actor& a) {
    VisVector_cl p;
    return a.GetPosition(p);
}

TEST(Actor, FreshActor) {
    Actor a(kActorPath);
    EXPECT_TRUE(a.mName.EqualsExact(u"Unnamed"));
    EXPECT_EQ(a.mID, -1);
    EXPECT_EQ(a.mType, uint32_t(kActorPath));
    EXPECT_EQ(a.mCellMinX, -1);
    EXPECT_EQ(a.mCellMinY, -1);
    EXPECT_EQ(a.mCellMaxX, -1);
    EXPECT_EQ(a.mCellMaxY, -1);
    EXPECT_TRUE(a.mBoxEmpty);
    EXPECT_EQ(a.mNetSyncClass, 6);
    EXPECT_FALSE(a.mHidden);
    EXPECT_FALSE(a.mNameChanged);
    EXPECT_EQ(a.mNetCopy, nullptr);
    // The narrow name is filled in on demand: it is empty here and holds text only after
    // GetNarrowName has been called below.
    EXPECT_TRUE(a.mNarrowName.IsEmpty());
    a.mName = u"Stra\u00dfe";
    // The literal is split because a hex escape takes in as many hex digits as follow; written in
    // one piece, the "e" would become part of the escape.
    EXPECT_STREQ(a.GetNarrowName().GetText(), "Stra\xdf"
                                              "e");
    EXPECT_STREQ(a.mNarrowName.GetText(), "Stra\xdf"
                                          "e");
}

TEST(Actor, ExtendBoundingBox) {
    Actor a(kActorUnknown);
    // The first point put into an empty box becomes both corners, whatever values the corners held
    // before.
    a.ExtendBoundingBox(5, 6, 7);
    EXPECT_FALSE(a.mBoxEmpty);
    EXPECT_TRUE(a.mBoxMin == VisVector_cl(5, 6, 7));
    EXPECT_TRUE(a.mBoxMax == VisVector_cl(5, 6, 7));
    // Below the minimum on x only: only the minimum moves.
    a.ExtendBoundingBox(1, 6, 7);
    EXPECT_TRUE(a.mBoxMin == VisVector_cl(1, 6, 7));
    EXPECT_TRUE(a.mBoxMax == VisVector_cl(5, 6, 7));
    // The second corner is lower in y than the first, so the arguments are not an ordered min and
    // max. Each is merged as a point: y spans 6 to 10 because 10 comes from the first corner, and
    // x reaches 9 from the second.
    a.ExtendBoundingBox(VisVector_cl(3, 10, -1), VisVector_cl(9, 8, 20));
    EXPECT_TRUE(a.mBoxMin == VisVector_cl(1, 6, -1));
    EXPECT_TRUE(a.mBoxMax == VisVector_cl(9, 10, 20));
    a.ResetBoundingBox();
    EXPECT_TRUE(a.mBoxEmpty);
    EXPECT_TRUE(a.mBoxMin == VisVector_cl(0, 0, 0));
    EXPECT_TRUE(a.mBoxMax == VisVector_cl(0, 0, 0));
    // An all-negative point after a reset shows that the zeroed corners are not merged in. If the
    // empty flag were ignored, the maximum would stay at 0 instead of -4.
    a.ExtendBoundingBox(VisVector_cl(-4, -4, -4));
    EXPECT_TRUE(a.mBoxMax == VisVector_cl(-4, -4, -4));
}

TEST(Actor, PositionAndRadii) {
    Actor a(kActorUnknown);
    a.ExtendBoundingBox(VisVector_cl(0, 0, 0), VisVector_cl(60, 80, 100));
    // The position is the centre of the bounding box, here half of (60, 80, 100).
    EXPECT_TRUE(Pos(a) == VisVector_cl(30, 40, 50));
    // The radius is half the ground diagonal, 0.5 * sqrt(60² + 80²) = 50. The bounding radius
    // below also takes in the height and comes to about 70.7.
    EXPECT_FLOAT_EQ(a.GetRadius(), 50.0f);
    EXPECT_FLOAT_EQ(a.GetBoundingRadius(), 0.5f * std::sqrt(60.f * 60 + 80 * 80 + 100 * 100));

    Actor b(kActorUnknown);
    // This box has no extent in x and y, so its ground radius is 0, and its great height must not
    // change the distance.
    b.ExtendBoundingBox(VisVector_cl(300, 40, 0), VisVector_cl(300, 40, 900));
    // Ground-plane distance 270, less radii 50 and 0; height does not count.
    EXPECT_FLOAT_EQ(a.GetDistanceTo(&b), 220.0f);
    EXPECT_FLOAT_EQ(b.GetDistanceTo(&a), 220.0f);
    // The point lies 100 units away in y, less the radius of 50. Its z of -500 plays no part.
    EXPECT_FLOAT_EQ(a.GetDistanceToPoint(VisVector_cl(30, 140, -500)), 50.0f);
    // Distances are measured from the radius and are not clamped: a point at the centre gives 0 -
    // 50 = -50. Callers comparing distances must expect negative values.
    EXPECT_LT(a.GetDistanceToPoint(VisVector_cl(30, 40, 0)), 0.0f);
    // A null actor counts as extremely far away, so it loses a comparison against an ordinary
    // distance.
    EXPECT_GT(a.GetDistanceTo(nullptr), 1e30f);
}

TEST(Actor, ApproachPosition) {
    Actor a(kActorUnknown);
    a.ExtendBoundingBox(VisVector_cl(-30, -40, 0), VisVector_cl(30, 40, 10)); // radius 50
    Actor b(kActorUnknown);
    b.ExtendBoundingBox(VisVector_cl(994, -3, 0), VisVector_cl(1006, 3, 500)); // radius sqrt(45)
    VisVector_cl out;
    // Without a target the result is the actor's own centre, (0, 0, 5).
    a.GetApproachPosition(out, nullptr, 0, nullptr);
    EXPECT_TRUE(out == VisVector_cl(0, 0, 5));
    // The direction is taken in 3D but only x and y move; z stays this actor's.
    a.GetApproachPosition(out, &b, 3, nullptr);
    // The centres are (0, 0, 5) and (1000, 0, 250), hence the z difference of 245. Normalising in
    // 3D makes d.x about 0.971, so the ground step is about 55.08 rather than the full 56.71 of
    // both radii added.
    VisVector_cl d = VisVector_cl(1000, 0, 245);
    d.Normalize();
    const float r = 50.0f + std::sqrt(45.0f);
    EXPECT_NEAR(out.x, r * d.x, 1e-3f);
    EXPECT_NEAR(out.y, 0.0f, 1e-4f);
    EXPECT_EQ(out.z, 5.0f);
    // Coincident positions use (1, 0, 0).
    Actor c(kActorUnknown);
    // The centre is again (0, 0, 5), so there is no direction to normalise. The fallback along x
    // gives 50 + 5 = 55.
    c.ExtendBoundingBox(VisVector_cl(-3, -4, 0), VisVector_cl(3, 4, 10)); // radius 5
    a.GetApproachPosition(out, &c, 0, nullptr);
    EXPECT_FLOAT_EQ(out.x, 55.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
}

TEST(Actor, UpdateNearPlayer) {
    Actor a(kActorUnknown);
    a.ExtendBoundingBox(VisVector_cl(100, 100, -50), VisVector_cl(200, 200, 50));
    // The player boxes are flat at z = 0 while the actor reaches from -50 to 50, so containment
    // can only be decided on x and y.
    const VisBoundingBox_cl around(VisVector_cl(-4000, -4000, 0), VisVector_cl(4000, 4000, 0));
    // Exactly the actor's own ground extent: touching edges still count as inside.
    const VisBoundingBox_cl edge(VisVector_cl(100, 100, 0), VisVector_cl(200, 200, 0));
    // Starts at x = 150, halfway through the actor. Overlap is not enough, the whole box must lie
    // inside.
    const VisBoundingBox_cl partly(VisVector_cl(150, -4000, 0), VisVector_cl(4000, 4000, 0));
    // Each player index owns one bit: player 2 sets 1 << 2 = 4, and player 0 then adds 1 to make
    // 5. An actor that is no longer contained loses just that player's bit, so 5 becomes 1 and
    // then 0.
    a.UpdateNearPlayer(2, around);
    EXPECT_EQ(a.mNearPlayers, 4u);
    a.UpdateNearPlayer(0, edge);
    EXPECT_EQ(a.mNearPlayers, 5u);
    a.UpdateNearPlayer(2, partly);
    EXPECT_EQ(a.mNearPlayers, 1u);
    a.UpdateNearPlayer(0, partly);
    EXPECT_EQ(a.mNearPlayers, 0u);
}

TEST(Actor, KindCasts) {
    EVehicle vehicle;
    EPerson person;
    EOpenHouse house;
    Actor plainPerson(kActorPerson);
    EXPECT_EQ(Actor::AsVehicle(&vehicle), &vehicle);
    EXPECT_EQ(Actor::AsPerson(&person), &person);
    EXPECT_EQ(Actor::AsOpenHouse(&house), &house);
    // A cast to the wrong kind gives null instead of a mistyped pointer, and null itself passes
    // through as null.
    EXPECT_EQ(Actor::AsPerson(&vehicle), nullptr);
    EXPECT_EQ(Actor::AsVehicle(&person), nullptr);
    EXPECT_EQ(Actor::AsOpenHouse(&vehicle), nullptr);
    EXPECT_EQ(Actor::AsPerson(nullptr), nullptr);
    EXPECT_EQ(Actor::AsVehicle(nullptr), nullptr);
    EXPECT_EQ(Actor::AsOpenHouse(nullptr), nullptr);
}

TEST(Actor, DrawBoundingBoxColourAndEmptyBox) {
    // The line queue belongs to the global engine object, so it is emptied before the test and
    // again at its end.
    Vision::Game.ClearDebugQueue();
    Actor a(kActorUnknown);
    // An actor that never received a point has no box to draw and must queue nothing.
    a.DrawBoundingBox(255, 0, 0);
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
    a.ExtendBoundingBox(VisVector_cl(0, 0, 0), VisVector_cl(1, 2, 3));
    // 0x134 keeps its low byte 0x34 and -1 becomes 0xFF, which with full alpha gives 0xFF1234FF.
    a.DrawBoundingBox(0x12, 0x134, -1); // each argument taken as a byte
    const auto& lines = Vision::Game.GetQueuedLines();
    // One line for each of the twelve edges of a box.
    ASSERT_EQ(lines.size(), 12u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.color.ToARGB(), 0xFF1234FFu);
        EXPECT_EQ(line.width, 1.0f);
    }
    Vision::Game.ClearDebugQueue();
}

// ---- map chunk ----

class ActorMapChunk : public ::testing::Test {
protected:
    // Must stay declared before the path: members are initialised in declaration order, and the
    // path is built from this directory.
    TempDir dir;
    std::string path = dir.File("chunk.bin");
    BLWString Name() const { return BLWString(path.c_str()); }

    // Puts the bytes on disk and reads them through the real file layer, so length checks against
    // the file's end are exercised too. The file is closed whether or not the chunk was accepted.
    bool ReadChunk(const std::vector<uint8_t>& bytes, Actor& actor) {
        WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(Name(), 0, true, 0);
        // A non-fatal check, because the fatal ASSERT form can only be used in functions returning
        // void.
        EXPECT_NE(file, nullptr);
        const bool ok = actor.ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    }
};

TEST_F(ActorMapChunk, WritesTheNewestForm) {
    Actor a(kActorObject);
    a.mID = 7;
    a.mName = u"ab";
    a.ExtendBoundingBox(VisVector_cl(0, 0, 0), VisVector_cl(1, 1, 1));
    BLFile* file = BLFileSystem::Open(Name(), 1, true, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(a.WriteMapChunk(file));
    BLFileSystem::Close(&file);
    ByteBuilder expected;
    // The first four bytes are version 0x103 = 259 in little-endian order, followed by the type 2,
    // the id 7 and the wide name.
    expected.U8(0x03).U8(0x01).U8(0).U8(0).I32(2).I32(7).Wide(u"ab", true);
    for (float f : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f}) expected.F32(f);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    // Three 4-byte fields, 10 bytes for the name and six 4-byte floats: 12 + 10 + 24 = 46.
    EXPECT_EQ(bytes.size(), 46u);
    EXPECT_EQ(bytes, expected.bytes);
    EXPECT_FALSE(a.WriteMapChunk(nullptr));

    // Reading back the very bytes just compared ties the writer and the reader to the same layout.
    Actor back(kActorObject);
    EXPECT_TRUE(ReadChunk(bytes, back));
    EXPECT_EQ(back.mType, 2u);
    EXPECT_EQ(back.mID, 7);
    EXPECT_TRUE(back.mName.EqualsExact(u"ab"));
    EXPECT_TRUE(back.mBoxMax == VisVector_cl(1, 1, 1));
}

TEST_F(ActorMapChunk, ReadsOlderVersions) {
    // One chunk per version together with what it must decode to. The type listed here is the
    // decoded mask, which in the older versions differs from the number stored in the bytes.
    struct Case {
        uint32_t version;
        ByteBuilder bytes;
        uint32_t type;
        const char16_t* name;
        bool hasBox;
        int32_t id;
    };
    // Takes the builder by value and appends the minimum corner, then the maximum.
    auto box = [](ByteBuilder b) {
        for (float f : {-1.f, -2.f, -3.f, 4.f, 5.f, 6.f}) b.F32(f);
        return b;
    };
    std::vector<Case> cases;
    // Versions 256 and 257 store the type as a bit number: a stored 4 becomes 1 << 4 = 16. Version
    // 256 also ends after the name, with no box.
    cases.push_back({256, ByteBuilder().U32(256).U32(4).I32(11).Narrow("Old", true), 16, u"Old", false, 11});
    cases.push_back(
        {257, box(ByteBuilder().U32(257).U32(4).I32(12).Narrow("Bus", true)), 16, u"Bus", true, 12});
    // From version 258 the type is stored as the mask itself, so 8 stays 8. The name is still in
    // narrow characters and must be widened, turning byte 0xDF into U+00DF.
    cases.push_back({258,
                     box(ByteBuilder().U32(258).U32(8).I32(13).Narrow("Stra\xdf"
                                                                      "e",
                                                                      true)),
                     8, u"Stra\u00dfe", true, 13});
    // Version 259 is the form that is written today: mask type, wide name and box.
    cases.push_back({259, box(ByteBuilder().U32(259).U32(64).I32(14).Wide(u"traffic1", true)), 64,
                     u"traffic1", true, 14});
    for (Case& c : cases) {
        // The actor is created with the expected type, because a chunk of another kind would be
        // refused.
        Actor a(c.type);
        ASSERT_TRUE(ReadChunk(c.bytes.bytes, a)) << c.version;
        EXPECT_EQ(a.mType, c.type) << c.version;
        EXPECT_EQ(a.mID, c.id) << c.version;
        EXPECT_TRUE(a.mName.EqualsExact(c.name)) << c.version;
        if (c.hasBox) {
            EXPECT_TRUE(a.mBoxMin == VisVector_cl(-1, -2, -3)) << c.version;
            EXPECT_TRUE(a.mBoxMax == VisVector_cl(4, 5, 6)) << c.version;
        } else {
            // With no box in the chunk, the corners stay at zero.
            EXPECT_TRUE(a.mBoxMax == VisVector_cl(0, 0, 0)) << c.version;
        }
    }
}

TEST_F(ActorMapChunk, RefusesNewerAndDamagedChunks) {
    struct Case {
        const char* what;
        ByteBuilder bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"newer version", ByteBuilder().U32(260).U32(2).I32(5).Wide(u"x", true), "?Invalid actor version"});
    // The length claims a million characters but only one follows, so it has to be checked against
    // the data that is left.
    cases.push_back({"name longer than the file", ByteBuilder().U32(259).U32(4).I32(5).I32(1000000).U16('a'),
                     "?Actor chunk damaged in"});
    cases.push_back(
        {"negative name length", ByteBuilder().U32(259).U32(4).I32(5).I32(-2), "?Actor chunk damaged in"});
    cases.push_back({"box cut short", ByteBuilder().U32(259).U32(4).I32(5).Wide(u"x", true).F32(1),
                     "?Actor chunk damaged in"});
    // A whole chunk of another kind (a vehicle, and a person by its old bit number) would let
    // the kind casts take this house for that class.
    cases.push_back(
        {"another kind", ByteBuilder().U32(259).U32(8).I32(5).Wide(u"x", true), "?Invalid actor type 8"});
    cases.push_back({"another kind by bit number", ByteBuilder().U32(257).U32(4).I32(5).Narrow("x", true),
                     "?Invalid actor type 16"});
    // Bit 40 does not fit a 32-bit type mask, so the number must be rejected before it is used as
    // a shift.
    cases.push_back({"type bit number too large", ByteBuilder().U32(257).U32(40).I32(5).Narrow("x", true),
                     "?Invalid actor type"});
    // The version is complete but only one byte of the type follows.
    cases.push_back({"cut after the version", ByteBuilder().U32(259).U8(2), "?Actor chunk cut short in"});
    for (Case& c : cases) {
        Actor a(kActorHouse);
        // A recognisable id that no chunk here contains, so a partly applied read would show.
        a.mID = 99;
        // Cleared for each case, so the line checked below was printed by this read and not by the
        // one before.
        GetConsole()->Clear();
        EXPECT_FALSE(ReadChunk(c.bytes.bytes, a)) << c.what;
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. The rest of the message may vary.
        EXPECT_EQ(LastConsoleLine().rfind(c.message, 0), 0u) << c.what << ": " << LastConsoleLine();
        // A refused chunk leaves the actor as it was. The id precedes the name and box in the
        // file, so it may not be stored until the later parts have been read successfully.
        EXPECT_EQ(a.mID, 99) << c.what;
        EXPECT_EQ(a.mType, uint32_t(kActorHouse)) << c.what;
        EXPECT_TRUE(a.mName.EqualsExact(u"Unnamed")) << c.what;
    }
    Actor a(kActorUnknown);
    EXPECT_FALSE(a.ReadMapChunk(nullptr));
}

// ---- save form ----

// An actor without a name (the map's fire children have none) reads back without one,
// not as the "Unnamed" a new actor starts with, so that it saves the same again.
TEST(ActorSaveForm, AnEmptyNameStaysEmpty) {
    TempDir dir;
    const std::string path = dir.File("actor.sav");
    Actor a(kActorFireObject);
    a.SetName(u"");
    {
        // The inner scope ends the writing archive before the same file is opened for reading.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        out.SetVersion(291);
        EXPECT_TRUE(a.SerializeTo(out));
    }
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    in.SetVersion(291);
    Actor b(kActorFireObject);
    // Confirms that the reading actor starts with a non-empty name, so the empty one found
    // afterwards must come from the file.
    ASSERT_TRUE(b.mName.EqualsExact(u"Unnamed"));
    ASSERT_TRUE(b.SerializeFrom(in));
    EXPECT_TRUE(b.mName.IsEmpty()) << b.GetNarrowName().GetText();
}

TEST(ActorSaveForm, RoundTripAndVersionGate) {
    TempDir dir;
    const std::string path = dir.File("actor.sav");
    Actor a(kActorTrigger);
    a.mID = 42;
    a.SetName(u"Ausgang");
    a.mCellMinX = 1, a.mCellMinY = 2, a.mCellMaxX = 3, a.mCellMaxY = 4, a.mQueryStamp = 77;
    a.ExtendBoundingBox(VisVector_cl(-1, -2, -3), VisVector_cl(4, 5, 6));
    // The two flags differ from each other and from the reading actor's: a swap shows.
    a.mHidden = true;
    a.mBurning = false;
    a.mSaveValue = 1234;
    a.mNetWaitCount = 9;
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        out.SetVersion(291);
        // The version goes in front of the form, and the reader takes it out again first, so both
        // sides start the form at the same offset.
        out.Write(int32_t(291));
        EXPECT_TRUE(a.SerializeTo(out));
    }
    // The same bytes are read under three versions. The save value and wait count are taken from
    // 260 on; under 259 they are skipped without shifting the other fields.
    for (int version : {291, 260, 259}) {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        int32_t stored = 0;
        in.Read(stored);
        EXPECT_EQ(stored, 291);
        in.SetVersion(version);
        Actor b(kActorTrigger);
        // Values that differ from the saved ones tell a field that was read from one that was left
        // alone.
        b.mSaveValue = -5;
        b.mNetWaitCount = -6;
        b.mBurning = true;
        b.mQueryStamp = 5;
        ASSERT_TRUE(b.SerializeFrom(in)) << version;
        EXPECT_EQ(b.mType, uint32_t(kActorTrigger));
        EXPECT_EQ(b.mID, 42);
        EXPECT_TRUE(b.mName.EqualsExact(u"Ausgang"));
        EXPECT_EQ(b.mCellMinX, 1);
        EXPECT_EQ(b.mCellMinY, 2);
        EXPECT_EQ(b.mCellMaxX, 3);
        EXPECT_EQ(b.mCellMaxY, 4);
        // The stamp counts the running grid's queries, which start again in a game read back.
        EXPECT_EQ(b.mQueryStamp, 0);
        EXPECT_TRUE(b.mBoxMin == VisVector_cl(-1, -2, -3));
        EXPECT_TRUE(b.mBoxMax == VisVector_cl(4, 5, 6));
        EXPECT_FALSE(b.mBoxEmpty);
        EXPECT_TRUE(b.mHidden);
        EXPECT_FALSE(b.mBurning);
        EXPECT_EQ(b.mSaveValue, version >= 260 ? 1234 : -5) << version;
        EXPECT_EQ(b.mNetWaitCount, version >= 260 ? 9 : -6) << version;
    }
    // A file that ends inside the form fails the read.
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    // Takes the last six bytes off the file, so that the read below runs out of data while still
    // inside the form.
    bytes.resize(bytes.size() - 6);
    WriteFileBytes(path, bytes);
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    int32_t stored = 0;
    in.Read(stored);
    in.SetVersion(291);
    Actor b(kActorTrigger);
    EXPECT_FALSE(b.SerializeFrom(in));
}

// The stored kind must be the reading object's own: a trigger's form read into a person
// is refused before anything of it is taken.
TEST(ActorSaveForm, AnotherKindIsRefused) {
    TempDir dir;
    const std::string path = dir.File("actor.sav");
    Actor trigger(kActorTrigger);
    trigger.mID = 42;
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        out.SetVersion(291);
        EXPECT_TRUE(trigger.SerializeTo(out));
    }
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    in.SetVersion(291);
    // Its type is set by its own class, so the stored trigger type cannot match.
    EPerson person;
    person.mID = 7;
    GetConsole()->Clear();
    // The qualified name calls the base class reader directly and bypasses any override, so only
    // the base form's kind check is tested.
    EXPECT_FALSE(person.Actor::SerializeFrom(in));
    EXPECT_EQ(LastConsoleLine(), "?Invalid actor type 2048 in a saved Person");
    EXPECT_EQ(person.mType, uint32_t(kActorPerson));
    EXPECT_EQ(person.mID, 7);
    // Since the type was not overwritten, the person is still recognised by the kind cast.
    EXPECT_NE(Actor::AsPerson(&person), nullptr);
}

// ---- network state ----

class ActorNetState : public ::testing::Test {
protected:
    // The string table is shared by the whole process. A string left from another test would
    // already be known and would be sent in a different form, changing the bit counts checked
    // here.
    void SetUp() override { ESerialStringTable::Get()->Reset(); }
    void TearDown() override { ESerialStringTable::Get()->Reset(); }
};

// Mode 0 only asks whether there is something to send: 2 for a difference, 0 for none. It must
// leave the archive, and the changed-name flag, untouched.
TEST_F(ActorNetState, ChangeTestWritesNothing) {
    struct Case {
        bool nameChanged, hidden, copyHidden, burning, copyBurning;
        int expected;
    };
    // Hidden and burning count only where actor and copy disagree. In the last row both are true
    // on both sides, so there is nothing to send.
    const Case cases[] = {
        {false, false, false, false, false, 0}, {true, false, false, false, false, 2},
        {false, true, false, false, false, 2},  {false, false, true, false, false, 2},
        {false, false, false, true, false, 2},  {false, true, true, true, true, 0},
    };
    for (const Case& c : cases) {
        Actor a(kActorUnknown), copy(kActorUnknown);
        a.mNetCopy = &copy;
        a.mNameChanged = c.nameChanged;
        a.mHidden = c.hidden;
        copy.mHidden = c.copyHidden;
        a.mBurning = c.burning;
        copy.mBurning = c.copyBurning;
        EMemoryArchive ar;
        EXPECT_EQ(a.WriteNetState(ar, 0), c.expected);
        EXPECT_EQ(ar.GetSize(), 0);
        EXPECT_EQ(a.mNameChanged, c.nameChanged);
    }
}

TEST_F(ActorNetState, StateWriteAndReadBack) {
    Actor server(kActorUnknown), copy(kActorUnknown);
    server.mNetCopy = &copy;
    server.mNetWaitCount = 5;
    {
        EMemoryArchive ar;
        EXPECT_EQ(server.WriteNetState(ar, 1), 0);
        // Even an unchanged state writes its three flags: name, hidden and burning, all zero.
        EXPECT_EQ(Bits(*ar.GetStream()), "000");
        // The wait count is kept when nothing changed and goes back to 0 only with a write that
        // carries a change.
        EXPECT_EQ(server.mNetWaitCount, 5);
    }
    server.SetName(u"Wache 1");
    server.mHidden = true;
    EMemoryArchive ar;
    EXPECT_EQ(server.WriteNetState(ar, 1), 1);
    EXPECT_FALSE(server.mNameChanged);
    EXPECT_EQ(server.mNetWaitCount, 0);
    // Writing also updates the copy, which is what makes the next comparison come out as
    // unchanged.
    EXPECT_TRUE(copy.mName.EqualsExact(u"Wache 1"));
    EXPECT_TRUE(copy.mHidden);
    // name flag, string table (new: flag + 8 chars), hidden flag + value, burning flag.
    EXPECT_EQ(ar.GetSize(), 1 + 1 + 8 * 8 + 2 + 1);
    EXPECT_EQ(Bits(*ar.GetStream()).substr(0, 2), "11");
    EXPECT_EQ(server.WriteNetState(ar, 0), 0);

    // Both ends share one table in this process. Resetting it makes the client learn the name from
    // the stream, as a separate machine would.
    ESerialStringTable::Get()->Reset();
    RecordingActor client(kActorUnknown);
    Actor clientCopy(kActorUnknown);
    client.mNetCopy = &clientCopy;
    EMemoryArchive in(*ar.GetStream());
    client.ReadNetState(in);
    EXPECT_TRUE(client.mName.EqualsExact(u"Wache 1"));
    // A name received from the network does not count as a local change, or the client would
    // report it as one of its own.
    EXPECT_FALSE(client.mNameChanged);
    EXPECT_TRUE(clientCopy.mHidden);
    EXPECT_TRUE(client.mHidden);
    // The received value is applied through the virtual Hide, so derived classes get to react, and
    // exactly once.
    EXPECT_EQ(client.calls, "H");

    // Shown again: the hidden value false goes through Show.
    server.mHidden = false;
    // A fresh archive, because the first one still holds the earlier state.
    EMemoryArchive ar2;
    EXPECT_EQ(server.WriteNetState(ar2, 1), 1);
    EMemoryArchive in2(*ar2.GetStream());
    client.ReadNetState(in2);
    EXPECT_FALSE(clientCopy.mHidden);
    EXPECT_EQ(client.calls, "HS");
}

TEST_F(ActorNetState, OtherModesReportAChangedNameWithoutSendingIt) {
    Actor a(kActorUnknown), copy(kActorUnknown);
    a.mNetCopy = &copy;
    a.SetName(u"x");
    EMemoryArchive ar;
    EXPECT_EQ(a.WriteNetState(ar, 2), 1);
    EXPECT_TRUE(a.mNameChanged);
    // Mode 2 sets the name flag but no string follows it, and the flag on the actor stays set so
    // the change is still pending.
    EXPECT_EQ(Bits(*ar.GetStream()), "100");
}

// ---- synchronisation classes ----

TEST(ActorNetSync, ClassesWithoutAGame) {
    struct Case {
        uint32_t type;
        const char16_t* name;
        int expected;
    };
    // Some kinds are never watched and some always are. Liquids and virtual objects depend on
    // their name: empty or "unnamed" in any letter case gives 0, a real name gives 6.
    const Case cases[] = {
        {kActorUnknown, u"x", 0},
        {kActorPath, u"x", 0},
        {kActorForceField, u"x", 0},
        {kActorForceVolume, u"x", 0},
        {kActorTrigger, u"x", 0},
        {kActorStreet, u"x", 0},
        {kActorSpawnPoint, u"x", 0},
        {kActorDetailPolygon, u"x", 0},
        {kActorWaitingPoint, u"x", 0},
        {kActorAmbientPolygon, u"x", 0},
        {kActorBridgeInstallPoint, u"x", 0},
        {kActorStoppingPoint, u"x", 0},
        {kActorDecal, u"x", 0},
        {kActorHouse, u"", 6},
        {kActorVehicle, u"", 6},
        {kActorPerson, u"", 6},
        {kActorOpenHouse, u"", 6},
        {kActorLiquid, u"UNNAMED", 0},
        {kActorLiquid, u"uNnAmEd", 0},
        {kActorLiquid, u"", 0},
        {kActorLiquid, u"Lake", 6},
        {kActorVirtualObject, u"traffic_light_3", 6},
        {kActorVirtualObject, u"Traffic", 6}, // not the prefix rule, but a real name
        {kActorVirtualObject, u"Unnamed", 0},
        {kActorVirtualObject, u"", 0},
        {kActorVirtualObject, u"traf", 6},
        {kActorFireObject, u"", 3},
        {kActorStartEntryPoint, u"Start", 0}, // no game: only plain objects follow the object rules
        {kActorObject, u"Unnamed", 0},        // a plain actor of type 2 is no game object
    };
    for (const Case& c : cases) {
        Actor a(c.type);
        a.mName = c.name;
        // A new actor starts at class 6, which would let the rows expecting 6 pass even if
        // classification did nothing.
        a.mNetSyncClass = -1;
        a.ClassifyNetSync();
        EXPECT_EQ(a.mNetSyncClass, c.expected) << std::hex << c.type;
    }
}

TEST(ActorNetSync, ObjectRules) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*setup)(EGenericObject&);
        int expected;
    };
    // Each row changes one property of an otherwise plain object, except where two rules compete
    // and their precedence is tested.
    const Case cases[] = {
        {"nothing", [](EGenericObject&) {}, 0},
        {"hydrant wins over flags",
         [](EGenericObject& o) {
             // The hydrant rule comes first: the flag set next to it does not lift the object out
             // of class 0.
             o.mIsHydrant = true;
             o.mObjectFlags = 0x8000;
         },
         0},
        {"flag 0x1", [](EGenericObject& o) { o.mObjectFlags = 0x1; }, 6},
        {"flag 0x1000", [](EGenericObject& o) { o.mObjectFlags = 0x1000; }, 6},
        {"flag 0x2 is not watched", [](EGenericObject& o) { o.mObjectFlags = 0x2; }, 0},
        {"physics", [](EGenericObject& o) { o.mPhysicsActive = true; }, 6},
        {"fire children", [](EGenericObject& o) { o.mFireChildren.push_back(nullptr); }, 6},
        {"in an open house", [](EGenericObject& o) { o.mContainingHouseId = 3; }, 6},
        {"named", [](EGenericObject& o) { o.mName = u"Hydrant"; }, 6},
        {"named unnamed", [](EGenericObject& o) { o.mName = u"UNNAMED"; }, 0},
        {"enclosed person", [](EGenericObject& o) { o.mHasEnclosedPerson = true; }, 6},
        {"lights", [](EGenericObject& o) { o.mLights.push_back(nullptr); }, 6},
        {"traffic lights",
         [](EGenericObject& o) {
             o.mLights.push_back(nullptr);
             // Lights alone give 6; together with a traffic group they give 1.
             o.mTrafficGroup = 2;
         },
         1},
    };
    for (const Case& c : cases) {
        EGenericObject o(kActorObject);
        c.setup(o);
        o.ClassifyNetSync();
        EXPECT_EQ(o.mNetSyncClass, c.expected) << c.what;
    }
}

class ActorSyncList : public ::testing::Test {
protected:
    // The actor's transitions reach the sync list through the current scene, so one has to be set.
    void SetUp() override { SetScene(&scene); }
    // Detaches the scene before the fixture's member is destroyed, so no pointer to it stays
    // behind.
    void TearDown() override { SetScene(nullptr); }
    EScene scene;
};

TEST_F(ActorSyncList, Transitions) {
    struct Step {
        int from;
        void (Actor::*op)();
        int to;
        bool listedAfter;
    };
    // Classes 1 and 2 form one idle and awake pair; 3 is the idle state of the other group. For
    // example 3 wakes to 4, release turns 4 into 5, and a sent state takes 5 back to 3. A sent
    // state does not move 4, so it must be released first.
    const Step steps[] = {
        {1, &Actor::WakeNetSync, 2, true},     {3, &Actor::WakeNetSync, 4, true},
        {5, &Actor::WakeNetSync, 4, false},    {0, &Actor::WakeNetSync, 0, false},
        {6, &Actor::WakeNetSync, 6, false},    {1, &Actor::ActivateNetSync, 2, true},
        {3, &Actor::ActivateNetSync, 5, true}, {4, &Actor::ActivateNetSync, 4, false},
        {4, &Actor::ReleaseNetSync, 5, false}, {2, &Actor::ReleaseNetSync, 2, false},
        {2, &Actor::OnNetStateSent, 1, false}, {5, &Actor::OnNetStateSent, 3, false},
        {6, &Actor::OnNetStateSent, 6, false}, {4, &Actor::OnNetStateSent, 4, false},
    };
    for (const Step& s : steps) {
        // Emptied for each step, so the membership checked below results from this one call.
        scene.mSyncList.Clear();
        Actor a(kActorFireObject);
        a.mNetSyncClass = s.from;
        (a.*s.op)();
        EXPECT_EQ(a.mNetSyncClass, s.to) << s.from << "->" << s.to;
        EXPECT_EQ(scene.mSyncList.Contains(&a), s.listedAfter) << s.from << "->" << s.to;
    }
    // A sent state takes an awake actor out of the list again.
    Actor b(kActorFireObject);
    b.mNetSyncClass = 3;
    b.ActivateNetSync();
    EXPECT_TRUE(scene.mSyncList.Contains(&b));
    b.OnNetStateSent();
    EXPECT_EQ(b.mNetSyncClass, 3);
    EXPECT_FALSE(scene.mSyncList.Contains(&b));
    // The idle classes are 0, 1 and 3; the rest count as active, including 6.
    for (int c : {0, 1, 3}) {
        b.mNetSyncClass = c;
        EXPECT_TRUE(b.IsNetSyncIdle());
    }
    for (int c : {2, 4, 5, 6}) {
        b.mNetSyncClass = c;
        EXPECT_FALSE(b.IsNetSyncIdle());
    }
}

TEST(EFixedActorList, SwapRemoveAndLimit) {
    EFixedActorList list;
    std::vector<Actor> actors;
    // The list keeps raw pointers, so the vector must not reallocate while it grows.
    actors.reserve(3);
    for (int i = 0; i < 3; ++i) actors.emplace_back(kActorUnknown);
    for (Actor& a : actors) EXPECT_TRUE(list.Add(&a));
    // An actor can hold only one slot, so a second add is refused.
    EXPECT_FALSE(list.Add(&actors[0]));
    EXPECT_TRUE(list.Remove(&actors[0]));
    // Removal fills the gap with the last entry: [0, 1, 2] without 0 becomes [2, 1]. Order is not
    // kept, so indexes may change with each removal.
    EXPECT_EQ(list.Get(0), &actors[2]);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.Remove(&actors[0]));
    list.Clear();
    // One actor more than fits, so that the last add has to fail.
    std::vector<Actor> many(EFixedActorList::kCapacity + 1, Actor(kActorUnknown));
    for (int i = 0; i < EFixedActorList::kCapacity; ++i) list.Add(&many[size_t(i)]);
    GetConsole()->Clear();
    EXPECT_FALSE(list.Add(&many.back()));
    EXPECT_EQ(list.GetCount(), EFixedActorList::kCapacity);
    // A full list refuses the actor, keeps its count and reports on the console.
    EXPECT_EQ(LastConsoleLine()[0], '!');
}

// Removals in any order keep the slots where the swap with the last entry puts them,
// and every actor still answers for its own slot afterwards (re-adding one that left,
// removing one that was moved).
TEST(EFixedActorList, SlotsFollowEverySwap) {
    // Traced for {2, 5, 0, 3}: 0 1 2 3 4 5 becomes 0 1 5 3 4, then 0 1 4 3, then 3 1 4, then 4 1.
    // Actors 5 and 3 are removed after having been moved. The row with 0 twice also tests removing
    // one that has already left.
    const std::vector<std::vector<int>> removals = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 5, 0, 3}, {0, 0, 5, 1}, {3, 2, 4},
    };
    for (const std::vector<int>& order : removals) {
        EFixedActorList list;
        std::vector<Actor> actors;
        actors.reserve(6);
        for (int i = 0; i < 6; ++i) actors.emplace_back(kActorUnknown);
        // A simple reference list that finds entries by searching, against which the slots are
        // compared.
        std::vector<Actor*> model;
        for (Actor& a : actors) {
            list.Add(&a);
            model.push_back(&a);
        }
        // Compares count, slots and membership with the model. A failed ASSERT leaves only this
        // lambda, not the test.
        auto check = [&](const char* when) {
            ASSERT_EQ(list.GetCount(), int(model.size())) << when;
            for (size_t k = 0; k < model.size(); ++k)
                EXPECT_EQ(list.Get(int(k)), model[k]) << when << " slot " << k;
            // Asking for the slot just past the end gives null, not a leftover pointer.
            EXPECT_EQ(list.Get(int(model.size())), nullptr) << when;
            for (Actor& a : actors)
                EXPECT_EQ(list.Contains(&a), std::find(model.begin(), model.end(), &a) != model.end())
                    << when;
        };
        for (int r : order) {
            Actor* gone = &actors[size_t(r)];
            const auto at = std::find(model.begin(), model.end(), gone);
            EXPECT_EQ(list.Remove(gone), at != model.end());
            if (at != model.end()) {
                *at = model.back();
                // The last entry has just been copied over the removed one; dropping it mirrors
                // the list's own swap.
                model.pop_back();
            }
            check("after a removal");
        }
        // What left comes back at the end; what stayed is refused a second slot.
        for (Actor& a : actors) {
            const bool in = std::find(model.begin(), model.end(), &a) != model.end();
            EXPECT_EQ(list.Add(&a), !in);
            if (!in) model.push_back(&a);
        }
        check("after adding back");
        list.Clear();
        model.clear();
        check("after clearing");
        // Clearing must also make the actors forget their slots, or this add would be refused as a
        // duplicate.
        EXPECT_TRUE(list.Add(&actors[3]));
        EXPECT_EQ(list.Get(0), &actors[3]);
    }
}

} // namespace

namespace {

// In a game whose type is neither 1 nor 4 every kind not named by the rules is watched;
// while the type reads 1 or 4 plain objects follow the object rules.
TEST(ActorNetSync, ClassesInAGame) {
    struct Case {
        int sessionType;
        uint32_t type;
        bool gameObject;
        int expected;
    };
    // Types 1 and 4 give the same results as having no game. Paths and unnamed liquids stay at 0
    // even in type 0, since their own rules come first.
    const Case cases[] = {
        {0, kActorStartEntryPoint, false, 6},
        {3, kActorStartEntryPoint, false, 6},
        {1, kActorStartEntryPoint, false, 0},
        {4, kActorStartEntryPoint, false, 0},
        {0, kActorObject, true, 6},
        {1, kActorObject, true, 0},
        {4, kActorObject, true, 0},
        {6, kActorObject, false, 6},
        {0, kActorPath, false, 0},
        {0, kActorLiquid, false, 0},
    };
    for (const Case& c : cases) {
        // The game counts as running for as long as this object lives, one per case.
        Game game;
        game.SetSessionType(c.sessionType);
        // Declared after the game, so the actor is destroyed while the game still exists.
        std::unique_ptr<Actor> a;
        if (c.gameObject)
            a = std::make_unique<EGenericObject>(c.type);
        else
            a = std::make_unique<Actor>(c.type);
        a->ClassifyNetSync();
        EXPECT_EQ(a->mNetSyncClass, c.expected) << c.sessionType << "/" << std::hex << c.type;
    }
    // With the last game destroyed, the same kind that gave 6 in a running game is back to 0.
    Actor after(kActorStartEntryPoint);
    after.ClassifyNetSync();
    EXPECT_EQ(after.mNetSyncClass, 0);
}

} // namespace
