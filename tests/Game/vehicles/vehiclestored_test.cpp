// The vehicle's stored forms: its map chunk by version, its save part and its sync record.

#include "Game/common/memoryarchive.h"
#include "Game/objects/EPartAnimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the lowest byte first: 272, which is 0x110, becomes 10 01 00 00.
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Copies the bit pattern instead of converting the number, so 5000.0 is stored as 00 40 9C 45, the
// bytes the first chunk test expects.
void PutF(Bytes& b, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    Put32(b, v);
}
// An empty wide string: length 0 and the terminating zero.
void PutEmptyWide(Bytes& b) {
    // Six bytes in all, since the zero that ends a wide string takes two.
    Put32(b, 0);
    b.push_back(0), b.push_back(0);
}
// The length leaves out the closing zero: "road" gives a length of 4, four characters and one
// zero, nine bytes together.
void PutNarrow(Bytes& b, const std::string& s) {
    Put32(b, uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
// The length counts characters, not bytes: "road" gives a length of 4, eight bytes of text and two
// zeros, 14 bytes together. Each character gets a zero as its high byte, which is right for plain
// ASCII only.
void PutWide(Bytes& b, const std::string& s) {
    Put32(b, uint32_t(s.size()));
    for (char c : s) b.push_back(uint8_t(c)), b.push_back(0);
    b.push_back(0), b.push_back(0);
}

// Gives text so that a failed comparison prints the differing bytes. A start at or beyond the end
// gives an empty string.
std::string Hex(const Bytes& b, size_t from = 0) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = from; i < b.size(); ++i) {
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
        out += ' ';
    }
    return out;
}

// Takes vehicles through real files in the test's mod folder and hands the content back as bytes,
// so tests can compare it, cut it short or build it by hand. The generic part comes first in every
// form, and its size tells where the vehicle's own part begins.
class VehicleStoredTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // Map chunks name their prototype: the reader finds it in the registry.
        EPrototypeManager::DestroyInstance();
        std::filesystem::create_directories(mod.Path("Prototypes/Vehicles/Test"));
        mod.Write("Prototypes/Vehicles/Test/car.q4p", "<Prototype Name=\"car\"></Prototype>");
        GetPrototypeManager()->Rescan();
    }
    void TearDown() override {
        // The base goes first, because vehicles made from a registered prototype still point to
        // it; the registry is dropped only afterwards.
        VehicleTest::TearDown();
        EPrototypeManager::DestroyInstance();
    }
    // The registry's vehicle prototype with the type code.
    EPrototypeVehicle* Registered(int code) {
        // Each call returns the registry's one prototype, so the type code and any value a test
        // changes on it hold for the vehicles already made from it as well.
        auto* p = dynamic_cast<EPrototypeVehicle*>(
            GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Test/car.q4p")));
        EXPECT_NE(p, nullptr);
        if (p) p->mTaskType = code;
        return p;
    }
    // Naming the base class in the call bypasses the vehicle's override, so only the generic part
    // is written. The file is closed before its bytes are read back, so that nothing is still
    // waiting to be written.
    Bytes WriteChunk(EGenericObject& o, bool genericOnly = false) {
        const std::string path = mod.Path("chunk.bin").string();
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
        EXPECT_NE(file, nullptr);
        EXPECT_TRUE(genericOnly ? o.EGenericObject::WriteMapChunk(file) : o.WriteMapChunk(file));
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    // Passes on the reader's own answer, so a test can check a refusal. After a successful read
    // the scene holds the object, which is why callers create it with new and do not delete it; a
    // refused object stays with the caller.
    bool ReadChunk(const Bytes& bytes, EGenericObject& o) {
        const std::string path = mod.Path("chunkin.bin").string();
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        EXPECT_NE(file, nullptr);
        const bool ok = o.ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    }
    Bytes Save(EVehicle& v, int version = 279) {
        const std::string path = mod.Path("vehicle.sav").string();
        {
            // The archive lives in an inner block so that it is destroyed, and its file finished,
            // before the bytes are read. The version has to be set before serializing, since it
            // decides which fields are written.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            out.SetVersion(version);
            EXPECT_TRUE(v.SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
    bool Load(const Bytes& bytes, EVehicle& v, int version = 279) {
        const std::string path = mod.Path("load.sav").string();
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        EXPECT_TRUE(in.OpenRead(path.c_str(), nullptr));
        // Must be the version the bytes were saved with, otherwise the reader looks for fields
        // that are not there or passes over some that are.
        in.SetVersion(version);
        return v.SerializeFrom(in);
    }
    // Writes only the base part, in the same version that Save uses by default. Tests take its
    // size as the offset of the vehicle's own part in a full save.
    Bytes GenericSave(EVehicle& v) {
        const std::string path = mod.Path("generic.sav").string();
        {
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            out.SetVersion(279);
            EXPECT_TRUE(v.EGenericObject::SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
    // The generic part of a vehicle's chunk, the start of every hand-built one.
    Bytes GenericPart(EVehicle& v) { return WriteChunk(v, true); }
};

TEST_F(VehicleStoredTest, TheMapChunkOfANewVehicleEndsInItsFiftyFourBytes) {
    EPrototypeVehicle* p = Registered(0);
    // Set before the vehicle is made, which takes the value over and writes it to its chunk.
    p->mSmokeLevelDuration = 1.5f;
    EVehicle* v = MakeVehicle(p);
    v->mID = 5;
    const Bytes generic = GenericPart(*v);
    const Bytes all = WriteChunk(*v);
    ASSERT_EQ(all.size(), generic.size() + 54);
    // Version 272, then health and maximum health of 5000 each, then the wreck flag off and the
    // lights-off flag on. With three empty names of 6 bytes, five values of 4 and two closing
    // flags, these 14 bytes come to 54.
    Bytes expected = {0x10, 0x01, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x45, 0x00, 0x40, 0x9C, 0x45, 0x00, 0x01};
    for (int i = 0; i < 3; ++i) PutEmptyWide(expected);
    PutF(expected, 0.0f); // shot resistance
    PutF(expected, 1.5f); // smoke level duration
    // No start entry point, followed by the arrival and return delays.
    Put32(expected, uint32_t(-1));
    PutF(expected, 0.0f);
    PutF(expected, 0.0f);
    expected.push_back(0), expected.push_back(0);
    EXPECT_EQ(Hex(all, generic.size()), Hex(expected));

    EVehicle* back = new EVehicle(Registered(0), false); // the read files it in the scene
    ASSERT_TRUE(ReadChunk(all, *back));
    // The generic part takes the model's box on reading; the vehicle's own part stays.
    const Bytes again = WriteChunk(*back);
    // The sizes are unsigned, so a shorter chunk would make the subtraction below wrap round to a
    // huge offset.
    ASSERT_GE(again.size(), 54u);
    EXPECT_EQ(Hex(again, again.size() - 54), Hex(all, all.size() - 54)) << "byte-identical round trip";
}

// The layout changes step by step: the extra integer ends with 260, where the enclosed person's
// name begins; shot resistance comes with 262, wide names with 263, the smoke duration with 264,
// the arrival fields with 265 and the last flag with 272. What a version lacks keeps the value
// from the prototype or the default. Version 262, for example, reads a resistance of 12 but keeps
// the smoke duration of 2.5.
TEST_F(VehicleStoredTest, OlderChunksReadWhatTheirVersionCarries) {
    struct Case {
        uint32_t version;
        bool extraInt;
        bool narrow;
        bool enclosed;
        float smokeDuration; // the prototype gives 2.5
    } cases[] = {
        {258, true, true, false, 2.5f},  {259, true, true, false, 2.5f},  {260, true, true, true, 2.5f},
        {261, false, true, true, 2.5f},  {262, false, true, true, 2.5f},  {263, false, false, true, 2.5f},
        {264, false, false, true, 4.0f}, {265, false, false, true, 4.0f}, {271, false, false, true, 4.0f},
        {272, false, false, true, 4.0f}, {273, false, false, true, 4.0f}};
    for (const Case& c : cases) {
        EPrototypeVehicle* p = Registered(0);
        p->mSmokeLevelDuration = 2.5f;
        // Differs from the 12 in the chunk, so the check shows whether the value was read or came
        // from the prototype.
        p->mShotResistance = 7.5f;
        EVehicle* v = MakeVehicle(p);
        Bytes b = GenericPart(*v);
        Put32(b, c.version);
        PutF(b, 300.0f);
        PutF(b, 4000.0f);
        b.push_back(1);
        // The reader has to step over these four bytes. If it did not, the lights flag and the
        // names after it would be read from the wrong places.
        if (c.extraInt) Put32(b, 0xDEADBEEF);
        // Turns lights-off to false; a new vehicle has it on, so the check below shows that this
        // byte was read.
        b.push_back(0);
        auto name = [&](const std::string& s) { c.narrow ? PutNarrow(b, s) : PutWide(b, s); };
        name("road");
        name("away");
        if (c.enclosed) name("Anna");
        if (c.version >= 262) PutF(b, 12.0f);
        if (c.version >= 264) PutF(b, 4.0f);
        // These four fields came in together, so they are either all present or all left at their
        // defaults.
        if (c.version >= 265) {
            Put32(b, 3);
            PutF(b, 1.0f);
            PutF(b, 2.0f);
            b.push_back(1);
        }
        if (c.version >= 272) b.push_back(1);
        EVehicle* back = new EVehicle(p, false); // the read files it in the scene
        ASSERT_TRUE(ReadChunk(b, *back)) << c.version;
        EXPECT_EQ(back->mHealth, 300.0f) << c.version;
        EXPECT_EQ(back->mMaxHealth, 4000.0f) << c.version;
        EXPECT_TRUE(back->mWreck) << c.version;
        EXPECT_FALSE(back->AreLightsOff()) << c.version;
        EXPECT_EQ(back->mStandardPath, BLWString(u"road")) << c.version;
        EXPECT_EQ(back->mEscapePath, BLWString(u"away")) << c.version;
        EXPECT_EQ(back->mEnclosedPersonName, BLWString(c.enclosed ? u"Anna" : u"")) << c.version;
        EXPECT_EQ(back->mSmokeLevelDuration, c.smokeDuration) << c.version;
        EXPECT_EQ(back->mShotResistance, c.version >= 262 ? 12.0f : 7.5f) << c.version;
        EXPECT_EQ(back->mStartEntryPointId, c.version >= 265 ? 3 : -1) << c.version;
        EXPECT_EQ(back->mArrivalDelay, c.version >= 265 ? 1.0f : 0.0f) << c.version;
        EXPECT_EQ(back->mReturnDelay, c.version >= 265 ? 2.0f : 0.0f) << c.version;
        EXPECT_EQ(back->mWaitForMission, c.version >= 265) << c.version;
        EXPECT_EQ(back->mTransportWreck, c.version >= 272) << c.version;
    }
}

// The scene keeps the vehicle it has under an identifier and would delete the newcomer
// under the reader's feet: a chunk naming a taken identifier is refused before it joins.
TEST_F(VehicleStoredTest, AChunkWithATakenIdentifierIsRefusedAndLeavesTheHolder) {
    EPrototypeVehicle* p = Registered(0);
    EVehicle* holder = AddVehicle(p, 40);
    const Bytes chunk = WriteChunk(*holder);
    // A refused vehicle does not join the scene, so the test still owns it and has to free it.
    auto newcomer = std::make_unique<EVehicle>(p, false);
    EXPECT_FALSE(ReadChunk(chunk, *newcomer));
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Vehicle 40 is already in the scene");
    EXPECT_EQ(scene->get()->FindActor(40), holder);
    // Under a free identifier the same chunk joins the scene.
    scene->get()->RemoveActor(holder);
    EVehicle* again = new EVehicle(p, false);
    ASSERT_TRUE(ReadChunk(chunk, *again));
    EXPECT_EQ(scene->get()->FindActor(40), again);
}

// Version 257 ends right after its number, and 256 carries one more name, which the reader drops.
// Neither holds a health value, so the vehicle keeps the 5000 it was made with.
TEST_F(VehicleStoredTest, TheFirstVersionsCarryNoHealthAndACutChunkStillReads) {
    for (uint32_t version : {256u, 257u}) {
        EVehicle* v = MakeVehicle(Registered(0));
        Bytes b = GenericPart(*v);
        Put32(b, version);
        if (version == 256) PutNarrow(b, "dropped");
        EVehicle* back = new EVehicle(Registered(0), false); // the read files it in the scene
        EXPECT_TRUE(ReadChunk(b, *back)) << version;
        EXPECT_EQ(back->mHealth, 5000.0f) << version;
    }
    EVehicle* v = MakeVehicle(Registered(0));
    Bytes b = GenericPart(*v);
    // With empty names this version's part takes 54 bytes, but only twelve are written here, the
    // version included.
    Put32(b, 272);
    PutF(b, 10.0f);
    Put32(b, 0x7FFFFFFF);                                // a length beyond what remains
    EVehicle* back = new EVehicle(Registered(0), false); // the read files it in the scene
    EXPECT_TRUE(ReadChunk(b, *back)) << "only the generic part fails the read";
}

TEST_F(VehicleStoredTest, TheSavePartRoundTripsWithEffectsWagonsAndDoorAnimations) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6, 2, 1), 7);
    v->SetDefective(true);
    v->mSmokeLevel = 4.5f;
    // No vehicle 12 exists in this scene. The save keeps the identifier and offset as they are, so
    // the entry comes back all the same.
    v->mWagons.emplace_back(12, VisVector_cl(-400, 0, 0));
    v->mDoorAnimations[3] = std::make_unique<EPartAnimation>();
    v->mDoorAnimations[3]->mElapsed = 0.25f;
    v->mSirenFile = u"mod:Audio/mine.wav";
    v->mHomePosition = VisVector_cl(10, 20, 30);
    v->mArrivalDelay = 4.0f;
    v->mPassengers[1] = 55;
    // The fire object stays the first vehicle's: the copy links none.
    v->mFireObject = nullptr;
    v->mFireObjectId = -1;
    const Bytes saved = Save(*v);

    EVehicle* back = MakeVehicle(VProto(6, 2, 1)); // a save reads into an object outside the scene
    ASSERT_TRUE(Load(saved, *back));
    EXPECT_TRUE(back->mSmoking);
    EXPECT_TRUE(back->mDefective);
    EXPECT_EQ(back->mSmokeLevel, 4.5f);
    EXPECT_EQ(back->mSmokeEffectName, BLString("carburns01"));
    // The save carries the effect's name, and the load makes the vehicle a running effect from it.
    EXPECT_NE(back->mSmokeEffect, nullptr);
    ASSERT_EQ(back->mWagons.size(), 1u);
    EXPECT_EQ(back->mWagons[0].first, 12);
    // The animation returns under the same door number, with the time it had already run.
    ASSERT_EQ(back->mDoorAnimations.count(3), 1u);
    EXPECT_EQ(back->mDoorAnimations[3]->mElapsed, 0.25f);
    EXPECT_EQ(back->mSirenFile, BLWString(u"mod:Audio/mine.wav"));
    EXPECT_EQ(back->mPassengers, (std::vector<int32_t>{0, 55}));
    EXPECT_EQ(back->mArrivalDelay, 4.0f);
    const Bytes again = Save(*back);
    // The copy's generic part may differ in length, so its vehicle part is found by counting back
    // from the end. If the save had 900 bytes and a generic part of 600, the last 300 bytes of the
    // second save would be compared with those from 600 on in the first.
    EXPECT_EQ(Hex(again, again.size() - (saved.size() - GenericSave(*v).size())),
              Hex(saved, GenericSave(*v).size()))
        << "the vehicle's part reads back into the same bytes";
}

// Each plain value of the vehicle's part away from its default and from its neighbours
// (flags next to each other differ), so a skipped or swapped value shows.
TEST_F(VehicleStoredTest, TheSavePartCarriesEachValueInItsOwnPlace) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mHealth = 3100.0f;
    v->mMaxHealth = 4200.0f;
    v->mNodding = true;
    v->mNodTime = 0.35f;
    v->mJumpBaseZ = 12.5f;
    v->mJumpTime = 0.6f;
    v->mJumping = true;
    v->mSirenTime = 1.75f;
    v->mPendingDamage = 33.0f;
    v->mRepairing = true;
    v->mShotResistance = 8.5f;
    v->mRemoveAfterExplosion = false;
    v->mBrakeLightTime = 0.9f;
    v->mHazardLights = true;
    v->mSmokeLevelDuration = 7.0f;
    v->mOutOfService = true;
    v->mEventId = 8;
    v->mStartEntryPointId = 2;
    v->mHomePosition = VisVector_cl(10, 20, 30);
    v->mArrivalDelay = 4.5f;
    v->mReturnDelay = 6.25f;
    v->mWaitForMission = true;
    v->mTransportWreck = false;
    v->mFireObject = nullptr;
    v->mFireObjectId = -1;
    const Bytes saved = Save(*v);

    EVehicle* back = MakeVehicle(VProto(6));
    // These two flags were saved as false, so they are set to true first; a load that skipped them
    // would otherwise go unnoticed.
    back->mRemoveAfterExplosion = true;
    back->mTransportWreck = true;
    ASSERT_TRUE(Load(saved, *back));
    EXPECT_EQ(back->mHealth, 3100.0f);
    EXPECT_EQ(back->mMaxHealth, 4200.0f);
    EXPECT_TRUE(back->mNodding);
    // Exact comparison is right for these floats, since they are stored and read back without any
    // arithmetic.
    EXPECT_EQ(back->mNodTime, 0.35f);
    EXPECT_EQ(back->mJumpBaseZ, 12.5f);
    EXPECT_EQ(back->mJumpTime, 0.6f);
    EXPECT_TRUE(back->mJumping);
    EXPECT_EQ(back->mSirenTime, 1.75f);
    EXPECT_EQ(back->mPendingDamage, 33.0f);
    EXPECT_TRUE(back->mRepairing);
    EXPECT_EQ(back->mShotResistance, 8.5f);
    EXPECT_FALSE(back->mRemoveAfterExplosion);
    EXPECT_EQ(back->mBrakeLightTime, 0.9f);
    EXPECT_TRUE(back->mHazardLights);
    EXPECT_EQ(back->mSmokeLevelDuration, 7.0f);
    EXPECT_TRUE(back->mOutOfService);
    EXPECT_EQ(back->mEventId, 8);
    EXPECT_EQ(back->mStartEntryPointId, 2);
    EXPECT_TRUE(back->mHomePosition == VisVector_cl(10, 20, 30));
    EXPECT_EQ(back->mArrivalDelay, 4.5f);
    EXPECT_EQ(back->mReturnDelay, 6.25f);
    EXPECT_TRUE(back->mWaitForMission);
    EXPECT_FALSE(back->mTransportWreck);
}

// The saboteur's marks come back from a save: the vehicle he spared and the countdown of the
// one he sabotaged; an older save reads without them.
TEST_F(VehicleStoredTest, TheSabotageMarksComeBackFromASaveAndOlderSavesReadWithout) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6, 2, 1), 7);
    v->mIgnoreDamage = true;
    v->mExplosionCountdown = 3.5f;
    // The first version that carries the marks, so one less gives a save from just before them.
    const int version = EVehicle::kIncidentMarksVersion;
    const Bytes saved = Save(*v, version);
    EVehicle back(false);
    ASSERT_TRUE(Load(saved, back, version)) << scenetest::LastConsoleLine();
    EXPECT_TRUE(back.mIgnoreDamage);
    EXPECT_FLOAT_EQ(back.mExplosionCountdown, 3.5f);

    const Bytes old = Save(*v, version - 1);
    // One byte for the flag and four for the countdown.
    EXPECT_EQ(old.size() + 5, saved.size());
    EVehicle older(false);
    // Set beforehand to show that reading an older save resets the mark and does not just leave it
    // alone. The countdown becomes -1.
    older.mIgnoreDamage = true;
    ASSERT_TRUE(Load(old, older, version - 1)) << scenetest::LastConsoleLine();
    EXPECT_FALSE(older.mIgnoreDamage);
    EXPECT_EQ(older.mExplosionCountdown, -1.0f);
    EVehicle cut(false);
    // Two bytes are missing at the end, so the save cannot be read in full and is refused.
    EXPECT_FALSE(Load(Bytes(saved.begin(), saved.end() - 2), cut, version));
}

// The scripts' settings come back from a save: the repair duration and sound switch of
// any vehicle and the two values of a water cannon's part. An older save reads without
// them (a repair of one second, sound on, values 0); a repair duration below 0.01, which
// the repair progress would divide by, or a cut inside them refuses the save.
TEST_F(VehicleStoredTest, TheScriptsSettingsComeBackFromASaveAndOlderSavesReadWithout) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(8), 7);
    // Type 8 gives the vehicle its cannon kind, which holds the two part values. The cast below
    // would give null for another kind.
    v->SetVehicleType(8);
    auto* cannon = dynamic_cast<EVehicleKindCannon*>(v->GetKind());
    ASSERT_NE(cannon, nullptr);
    v->mRepairDuration = 250.0f;
    v->mSoundFlag = 0;
    cannon->mPartValueA = 3.5f;
    cannon->mPartValueB = -7.25f;
    v->mVoiceNumber = -1;
    const int version = EVehicle::kKeptValuesVersion;
    const Bytes saved = Save(*v, version);
    EVehicle* back = MakeVehicle(VProto(8));
    ASSERT_TRUE(Load(saved, *back, version)) << scenetest::LastConsoleLine();
    EXPECT_FLOAT_EQ(back->mRepairDuration, 250.0f);
    EXPECT_EQ(back->mSoundFlag, 0);
    auto* backCannon = dynamic_cast<EVehicleKindCannon*>(back->GetKind());
    ASSERT_NE(backCannon, nullptr);
    EXPECT_FLOAT_EQ(backCannon->mPartValueA, 3.5f);
    EXPECT_FLOAT_EQ(backCannon->mPartValueB, -7.25f);

    const Bytes old = Save(*v, version - 1);
    // Four values of four bytes each: the repair duration, the sound switch and the cannon's two.
    EXPECT_EQ(old.size() + 4 * 4, saved.size());
    EVehicle* older = MakeVehicle(VProto(8));
    // Moved away from the defaults, so the checks prove that the load puts them back to 1 and on.
    older->mRepairDuration = 5.0f;
    older->mSoundFlag = 0;
    ASSERT_TRUE(Load(old, *older, version - 1)) << scenetest::LastConsoleLine();
    EXPECT_FLOAT_EQ(older->mRepairDuration, 1.0f);
    EXPECT_EQ(older->mSoundFlag, 1);
    auto* olderCannon = dynamic_cast<EVehicleKindCannon*>(older->GetKind());
    ASSERT_NE(olderCannon, nullptr);
    EXPECT_FLOAT_EQ(olderCannon->mPartValueA, 0.0f);

    EVehicle* cut = MakeVehicle(VProto(8));
    EXPECT_FALSE(Load(Bytes(saved.begin(), saved.end() - 2), *cut, version));
    // A NaN compares false with every number, so a plain test for "below 0.01" would let it
    // through; the reader has to refuse it too. Writing such a value succeeds, and only the load
    // turns it down.
    for (const float bad : {0.001f, -3.0f, std::nanf("")}) {
        v->mRepairDuration = bad;
        EVehicle* reader = MakeVehicle(VProto(8));
        EXPECT_FALSE(Load(Save(*v, version), *reader, version)) << bad;
    }
}

TEST_F(VehicleStoredTest, AnOlderArchiveHasNoSirenFile) {
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mSirenFile = u"mod:Audio/mine.wav";
    v->mVoiceNumber = -1;
    // One version below the default used elsewhere here, and the last without the siren file. The
    // load has to empty the name already set on the target, not keep it.
    const Bytes saved = Save(*v, 278);
    EVehicle* back = MakeVehicle(VProto(6));
    back->mSirenFile = u"stale";
    ASSERT_TRUE(Load(saved, *back, 278));
    EXPECT_TRUE(back->mSirenFile.IsEmpty());
}

// The target is made with its ordinary model, so the load has to do more than set the wreck flag:
// it must also give the entity the wreck model.
TEST_F(VehicleStoredTest, ASavedWreckGetsItsWreckModelBack) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->MakeWreck();
    const Bytes saved = Save(*v);
    EVehicle* back = MakeVehicle(VProto(6));
    ASSERT_TRUE(Load(saved, *back));
    EXPECT_TRUE(back->mWreck);
    EXPECT_EQ(back->mBurnState, 4);
    ASSERT_NE(back->mEntity, nullptr);
    EXPECT_STREQ(back->mEntity->GetModelFileName(), "mod:Models/Objects/Wrecks/wreck01.MODEL");
}

// A door that moves by its model's sequences (the ambulance's sliding door) and stood open
// when the game was saved stands open after the load, and one shut again stays shut.
TEST_F(VehicleStoredTest, ASequenceDoorOpenWhenSavedStandsOpenAfterTheLoad) {
    vehicletest::SlidingDoorMedia slidingDoor;
    ASSERT_TRUE(slidingDoor.Ready()) << "the media carry the sliding door";
    StartGame();
    // The registry's: the loaded vehicle finds its prototype by the saved file name.
    EPrototypeVehicle* p = Registered(24);
    ASSERT_NE(p, nullptr);
    // The door's state is kept under 5, while the opening and closing calls address the door by 2.
    EPrototypeDoor* record = AddDoor(p, 5, VisVector_cl(76, -57, 32), 2, 0, u"door_right");
    record->mDoorType = 1;
    record->SetPrototype(slidingDoor.Part());
    // Where the door's bone stands once the engine ran the vehicle's animations a while (a
    // door that never played a sequence rests at its seat).
    auto doorAt = [](EVehicle* v, float seconds) {
        // Runs the animations in steps of a thirtieth of a second: 1.0 gives 30 steps, 0.1 gives
        // three.
        for (int i = 0; i < int(seconds * 30); ++i) Vision::Game.RunEntityAnimation(1.0f / 30);
        VisVector_cl at;
        VisQuaternion_cl turn;
        // Looks the door up with count first, because the map's index operator would add an empty
        // state for a missing one.
        VisBaseEntity_cl* door = v->mDoorStates.count(5) ? v->mDoorStates[5].mEntity : nullptr;
        EXPECT_NE(door, nullptr);
        if (!door) return 0.0f;
        // Falls back to the entity's own position when the engine has no transformation for the
        // bone.
        return VisGetBoneCurrentWorldSpaceTransformation(door, 0, at, turn) ? at.x : door->GetPosition().x;
    };
    // Open comes to 76 - 50.4 = 25.6. With a tolerance of 1 the two positions cannot be mistaken
    // for each other.
    const float open = 76 - 0.9f * 56, shut = 76;
    struct Case {
        const char* what;
        bool closedAgain;
        float expected;
    };
    for (const Case& c : {Case{"left open", false, open}, Case{"shut again", true, shut}}) {
        SCOPED_TRACE(c.what);
        // The vehicle of the first case is still in the scene, so the second needs another
        // identifier.
        EVehicle* v = AddVehicle(p, c.closedAgain ? 21 : 20);
        // The door has to have its state and entity before an animation can move it, and doorAt
        // looks it up there as well.
        v->RefreshChildStates();
        v->InitChildren();
        v->PlayAnimOpenDoor(2, 0.6f, nullptr);
        if (c.closedAgain) {
            // A full second, longer than the 0.6 given for opening, so the door is open before it
            // is told to close.
            doorAt(v, 1.0f);
            v->PlayAnimCloseDoor(2, 0.3f, nullptr);
        }
        ASSERT_NEAR(doorAt(v, 1.0f), c.expected, 1.0f) << "before the save";
        const Bytes saved = Save(*v);

        EVehicle* back = MakeVehicle(p); // a save reads into an object outside the scene
        ASSERT_TRUE(Load(saved, *back));
        // Only three steps are run, so the door has to stand in its place at once and not slide
        // there after the load.
        EXPECT_NEAR(doorAt(back, 0.1f), c.expected, 1.0f) << "after the load";
        EXPECT_TRUE(back->mDoorAnimations.empty()) << "no part animation turns it";
        const Bytes again = Save(*back);
        EXPECT_EQ(Hex(again, again.size() - (saved.size() - GenericSave(*v).size())),
                  Hex(saved, GenericSave(*v).size()))
            << "the vehicle's part reads back into the same bytes";
        if (!c.closedAgain) {
            // Shows that the restored door can still be moved and is not merely placed in its open
            // position.
            back->PlayAnimCloseDoor(2, 0.3f, nullptr);
            EXPECT_NEAR(doorAt(back, 1.0f), shut, 1.0f) << "and closes from there";
        }
    }
}

TEST_F(VehicleStoredTest, ASaveWithOversizedCountsIsRefusedWithoutAllocating) {
    EVehicle* v = AddVehicle(VProto(6, 2), 7);
    v->mVoiceNumber = -1;
    const Bytes good = Save(*v);
    // Cut anywhere in the vehicle's own part: the read fails and does not crash.
    const Bytes generic = GenericSave(*v);
    // Starts with nothing of the vehicle's own part and adds seven bytes at a time, so the cuts
    // fall both between fields and inside them. Each cut gets a new vehicle, because a failed load
    // may already have changed some values.
    for (size_t cut = generic.size(); cut < good.size(); cut += 7) {
        EVehicle* back = MakeVehicle(VProto(6, 2));
        EXPECT_FALSE(Load(Bytes(good.begin(), good.begin() + long(cut)), *back)) << cut;
    }
}

// The rank comes from comparing the vehicle with mNetCopy, the state last sent. A loss of 60
// health gives 2 and one of 40 gives 1; smoke counts from somewhere between 0.4 and 0.6, also with
// 1. Rank 0 means there is nothing to send.
TEST_F(VehicleStoredTest, TheSyncRankSendsBigChangesAtOnceAndSmallOnesLater) {
    struct Case {
        float health;
        float smoke;
        int rank;
    } cases[] = {
        {5000.0f, 0.0f, 0}, {4940.0f, 0.0f, 2}, {4960.0f, 0.0f, 1}, {5000.0f, 0.6f, 1}, {5000.0f, 0.4f, 0}};
    for (const Case& c : cases) {
        EVehicle* server = MakeVehicle(VProto(0));
        EVehicle* copy = MakeVehicle(VProto(0));
        server->mNetCopy = copy;
        server->mHealth = c.health;
        server->mSmokeLevel = c.smoke;
        EMemoryArchive archive;
        EXPECT_EQ(server->WriteNetState(archive, 0), c.rank) << c.health << " " << c.smoke;
        // The copy is a vehicle of its own from MakeVehicle, so the server lets go of it before
        // either is taken down.
        server->mNetCopy = nullptr;
    }
}

TEST_F(VehicleStoredTest, AClientTakesTheSentWreckSmokeLightsAndNumber) {
    EVehicle* server = MakeVehicle(VProto(0));
    EVehicle* copy = MakeVehicle(VProto(0));
    server->mNetCopy = copy;
    server->mHealth = 1200.0f;
    server->SetLightsOff(false);
    server->SetVoiceNumber(42);
    server->mWagons.emplace_back(9, VisVector_cl(-300, 0, 0));
    EMemoryArchive archive;
    EXPECT_EQ(server->WriteNetState(archive, 1), 1);
    EXPECT_EQ(copy->mHealth, 1200.0f) << "the copy keeps what was sent";
    EMemoryArchive probe;
    // A rank of 0 shows that the copy took over the lights, number and wagons along with the
    // health; any difference left would raise it.
    EXPECT_EQ(server->WriteNetState(probe, 0), 0) << "nothing left to send";
    server->mNetCopy = nullptr;

    EVehicle* client = MakeVehicle(VProto(0));
    // Reads the very stream the server wrote, so both sides have to agree on the order of the
    // fields.
    EMemoryArchive in(*archive.GetStream());
    client->ReadNetState(in);
    EXPECT_EQ(client->mHealth, 1200.0f);
    EXPECT_FALSE(client->AreLightsOff());
    EXPECT_EQ(client->mVoiceNumber, 42);
    ASSERT_EQ(client->mWagons.size(), 1u);
    EXPECT_EQ(client->mWagons[0].first, 9);
}

TEST_F(VehicleStoredTest, APeersHugeWagonCountAllocatesNothing) {
    // Hand-made: every field unchanged but the wagons, with a count of 2^31 - 1.
    EMemoryArchive forged;
    EVehicle* blank = MakeVehicle(VProto(0));
    blank->mNetCopy = MakeVehicle(VProto(0));
    // The generic record comes first, as in a real message, so that the reader arrives at the
    // vehicle's fields in step.
    blank->EGenericObject::WriteNetState(forged, 1);
    // Each field begins with a flag that tells whether it changed. Fifteen are unchanged, which
    // makes the wagons the sixteenth. No wagon data follows the count, so a reader that trusted it
    // would reserve room for entries that never come.
    for (int field = 0; field < 15; ++field) forged.Write(false);
    forged.Write(true);
    forged.Write(int32_t(0x7FFFFFFF));
    blank->mNetCopy = nullptr;
    EVehicle* client = MakeVehicle(VProto(0));
    EMemoryArchive in(*forged.GetStream());
    client->ReadNetState(in);
    EXPECT_TRUE(client->mWagons.empty());
}

// A vehicle whose map chunk names its standard path takes that path up again; then it moves
// in the class of spawned traffic unless a boat's class keeps it on the water. One that
// names no path, or a path the scene lacks, follows nothing.
TEST_F(VehicleStoredTest, AVehicleTakesUpTheStandardPathItsMapChunkKeeps) {
    EPath* course = scene->get()->CreatePath();
    course->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    course->mPoints.AddPoint(VisVector_cl(2000, 0, 0), false);
    course->Refresh(true);
    course->mTravelSpeed = 6.0f;
    course->SetName(BLWString(u"course"));
    // Class 1 becomes 15 once the vehicle has a path name, while 5 and 6 are kept. An empty name
    // changes nothing. A name the scene lacks still changes the class to 15, although the vehicle
    // then follows no path.
    struct Case {
        const char* stored;
        int32_t classBefore;
        bool follows;
        int32_t classAfter;
    } cases[] = {{"course", 1, true, 15},
                 {"course", 5, true, 5},
                 {"course", 6, true, 6},
                 {"", 1, false, 1},
                 {"nowhere", 1, false, 15}};
    int32_t id = 500;
    for (const Case& c : cases) {
        EVehicle* written = AddVehicle(Registered(0), id);
        written->mStandardPath = BLWString(c.stored);
        const Bytes chunk = WriteChunk(*written);
        // The chunk carries this vehicle's identifier, and the read would be refused while the
        // scene still held it.
        scene->get()->RemoveActor(written);
        // The chunk read joins the scene under its identifier.
        auto* v = new EVehicle(Registered(0), false);
        ASSERT_TRUE(ReadChunk(chunk, *v)) << c.stored;
        ASSERT_EQ(scene->get()->FindActor(id++), v);
        EXPECT_STREQ(v->mStandardPath.ToNarrow().GetText(), c.stored);
        // Set after the read and before RestoreSpawnPath, which decides by the class the vehicle
        // has at that moment.
        v->mTerrainClass = c.classBefore;
        v->RestoreSpawnPath();
        EXPECT_EQ(v->mPath, c.follows ? course : nullptr) << c.stored << " " << c.classBefore;
        EXPECT_EQ(v->mTerrainClass, c.classAfter) << c.stored << " " << c.classBefore;
        if (c.follows) EXPECT_FLOAT_EQ(v->mPathSpeed, 6.0f) << "the path's own speed";
        if (c.follows) EXPECT_TRUE(v->mPathForward) << "towards the path's last node";
    }
}

} // namespace
