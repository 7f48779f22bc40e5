// The person's stored forms: its map chunk by version and what the reader completes, its
// save part for every role class, and its sync record's ranks, modes and client side.

#include "Game/common/memoryarchive.h"
#include "Game/effects/EFireObject.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/material.h"
#include "Game/state/SaveGameHeader.h"
#include "Game/world/screenmask.h"
#include "net/bitstream.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/persons/persontestutil.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

using namespace persontest;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds chunk bytes by hand, field by field. Each call appends at the end and returns the
// builder, so a chain reads in file order. Nothing marks where a field ends: one field missed or
// written at the wrong width shifts everything after it, and the reader then takes the wrong bytes
// for all later values.
struct Builder {
    Bytes b;
    Builder& Raw(const Bytes& r) {
        b.insert(b.end(), r.begin(), r.end());
        return *this;
    }
    Builder& U32(uint32_t v) {
        // Lowest byte first, whatever the machine's own order: version 269 is 0x10D and goes out
        // as 0D 01 00 00.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Builder& I32(int32_t v) { return U32(uint32_t(v)); }
    Builder& F32(float f) {
        uint32_t v = 0;
        // Copies the bit pattern and does not convert the number: 1000.0f is 0x447A0000 and goes
        // out as 00 00 7A 44. A cast to an integer would write 1000 instead.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    Builder& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // The length counts the characters without the closing zero, which is written all the same. An
    // empty string therefore takes five bytes, and "calls" takes 4 + 5 + 1 = 10.
    Builder& Narrow(const std::string& s) {
        U32(uint32_t(s.size()));
        for (char c : s) b.push_back(uint8_t(c));
        return U8(0);
    }
    // The length counts characters, not bytes. Each character becomes its own byte and a zero,
    // which is right for plain ASCII text, and the end mark is two zero bytes. "north" takes 4 +
    // 10 + 2 = 16 bytes, an empty string six.
    Builder& Wide(const std::string& s) {
        U32(uint32_t(s.size()));
        for (char c : s) b.push_back(uint8_t(c)), b.push_back(0);
        return U8(0).U8(0);
    }
};

// Turns bytes into text so that a failed comparison prints both sides legibly. Comparing from an
// offset leaves out the generic part at the front of a chunk; an offset at or past the end gives
// an empty string.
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

// Gives the tests one registered prototype for each role class and two ways through real files:
// Chunk and FromChunk for the map form, Save and Load for the archive form. A person from
// FromChunk is filed in the scene and has to be removed before another with the same identifier is
// read, while Load fills a person the test supplies.
class PersonStoredTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        // The manager is dropped before the files are written, so the Rescan below starts from a
        // fresh instance instead of one left by an earlier test. Registered finds the prototypes
        // once that scan has run.
        EPrototypeManager::DestroyInstance();
        std::filesystem::create_directories(mod.Path("Prototypes/Persons/Test"));
        mod.Write("Prototypes/Persons/Test/civilian.q4p",
                  "<Prototype Name=\"civilian\" Role=\"1\" Gender=\"1\"/>");
        mod.Write("Prototypes/Persons/Test/squad.q4p", "<Prototype Name=\"squad\" Role=\"2\"/>");
        mod.Write("Prototypes/Persons/Test/gangster.q4p", "<Prototype Name=\"gangster\" Role=\"3\"/>");
        mod.Write("Prototypes/Persons/Test/animal.q4p", "<Prototype Name=\"animal\" Role=\"5\"/>");
        // This file and the next differ by the ending "injured". The stretcher team test relies on
        // the pair: it expects a loaded person to move from the first prototype to the second.
        mod.Write("Prototypes/Persons/Test/paramedicteam.q4p", "<Prototype Name=\"team\" Role=\"2\"/>");
        mod.Write("Prototypes/Persons/Test/paramedicteaminjured.q4p",
                  "<Prototype Name=\"teamin\" Role=\"2\"/>");
        GetPrototypeManager()->Rescan();
    }
    void TearDown() override {
        // The base class goes down first and the manager last, so the prototypes are still there
        // while the base takes down what may point to them.
        PersonTest::TearDown();
        EPrototypeManager::DestroyInstance();
    }
    EPrototype* Registered(const char* name) {
        const std::string path = std::string("mod:Prototypes/Persons/Test/") + name + ".q4p";
        EPrototype* p = GetPrototypeManager()->GetPrototype(BLWString(path.c_str()));
        // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A missing prototype is recorded as a failure and the null pointer still
        // goes to the caller.
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
    // A person of the registered prototype outside the scene (identifier 50).
    EPerson* Unfiled(const char* name) {
        EPerson* p = Make(Registered(name));
        // The identifier goes into the generic part, so each chunk the version tests build on this
        // person's head reads back as person 50.
        p->mID = 50;
        return p;
    }
    // A person of the registered prototype filed in the scene.
    EPerson* Placed(const char* name, int32_t id) { return Add(Registered(name), id); }

    // The qualified call runs the base class's writer alone and gives the head that stands before
    // the person's version number. Tests subtract its length to look at the person's own fields,
    // or put it in front of fields built by hand.
    Bytes Chunk(EPerson& p, bool genericOnly = false) {
        const std::string path = mod.Path("chunk.bin").string();
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
        EXPECT_TRUE(genericOnly ? p.EGenericObject::WriteMapChunk(file) : p.WriteMapChunk(file));
        // Closed before the bytes are fetched, so that nothing is still held back in a buffer when
        // the file is read.
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    // A factory person (filed in the scene by the reader) read from the bytes; null when
    // the read failed.
    EPerson* FromChunk(const Bytes& bytes) {
        const std::string path = mod.Path("chunkin.bin").string();
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        // Allocated on the heap because the scene takes the person over when the read succeeds.
        auto* p = new EPerson(false);
        const bool ok = p->ReadMapChunk(file);
        BLFileSystem::Close(&file);
        if (ok) return p;
        // A read can fail before or after the person was filed, and the two cases need different
        // clean-up. The pointers are compared, not just the identifiers: when person 50 is already
        // in the scene, FindActor returns that other person, who must stay.
        if (S().FindActor(p->mID) == p)
            S().RemoveActor(p);
        else
            delete p;
        return nullptr;
    }
    Bytes Save(EPerson& p, int version = EScene::kSaveVersion) {
        const std::string path = mod.Path("person.sav").string();
        {
            // The archive lives in its own block so that it is destroyed, and the file closed,
            // before the bytes are read back. The version is set before SerializeTo runs, which is
            // how a test gets an older form out of the current writer.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            out.SetVersion(version);
            EXPECT_TRUE(p.SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
    // The version is handed over and not found in the bytes, so it has to be the one Save was
    // given; otherwise the reader expects other fields than were written. The result is the
    // reader's own, and false means the save was refused.
    bool Load(const Bytes& bytes, EPerson& p, int version = EScene::kSaveVersion) {
        const std::string path = mod.Path("load.sav").string();
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        EXPECT_TRUE(in.OpenRead(path.c_str(), nullptr));
        in.SetVersion(version);
        return p.SerializeFrom(in);
    }
    EScene& S() { return *scene->get(); }

    // The role's chunk of a fresh person of that prototype.
    Bytes RoleChunk(const char* name) {
        EPerson* p = Make(Registered(name));
        return WriteRole(*p->GetRole());
    }
};

// ---- map chunk ----------------------------------------------------------------------------

TEST_F(PersonStoredTest, AFreshCivilianWritesItsOneHundredAndSixtyEightBytes) {
    EPerson* p = Placed("civilian", 5);
    // The head is written separately and left out of the comparison, so the numbers below cover
    // the person's own fields and do not depend on the generic part.
    const Bytes head = Chunk(*p, true);
    const Bytes chunk = Chunk(*p);
    ASSERT_EQ(chunk.size() - head.size(), 168u);
    Builder b;
    // The 168 bytes add up as 28 up to and including the first list's count, 15 for three entries
    // of an index and a byte, 68 for the second list with its count, 13 for three floats and a
    // byte, 12 for two empty wide strings, 8 for the role's version and type, 5 for the civilian's
    // role and 19 for the tail.
    b.U32(269).I32(0).I32(0).F32(1000).F32(1000).I32(0).I32(3);
    for (int i = 0; i < 3; ++i) b.I32(i).U8(0);
    b.I32(8);
    for (int i = 0; i < 8; ++i) b.I32(i).F32(0);
    b.F32(2).F32(2).F32(10).U8(0).Wide("").Wide("").U32(258).I32(1);
    // The civilian's role part, one byte and one int. The int is taken from the person, so the
    // test holds whatever first value a fresh role starts with.
    b.U8(0).I32(p->GetRole()->GetFirstValue());
    b.U8(1).Narrow("").I32(0).I32(0).U8(0).I32(-1);
    EXPECT_EQ(Hex(chunk, head.size()), Hex(b.b));

    // Both sizes come from the same person, so the generic part drops out again. The gangster's
    // own fields take 28 bytes more than the civilian's.
    EPerson* gangster = Placed("gangster", 6);
    EXPECT_EQ(Chunk(*gangster).size() - Chunk(*gangster, true).size(), 196u);
}

TEST_F(PersonStoredTest, EveryRoleClassReadsBackAndWritesTheSameBytes) {
    for (const char* name : {"civilian", "squad", "gangster", "animal"}) {
        EPerson* p = Placed(name, 20);
        p->mEquipment = 0;
        p->mStandardPathName = u"north";
        p->mEscapePathName = u"south";
        // Entries from inside the lists are set, not the first ones, so a reader that mixes up
        // indexes or loses its place shows in the bytes compared below.
        p->mContaminated[2] = 1;
        p->mResistance[5] = 12.5f;
        p->mCustomMessagePool = "calls";
        p->mSpareCounter = 3;
        p->mNoReact = 1;
        const Bytes first = Chunk(*p);
        // Taken now because the person is gone once it has been removed from the scene.
        const int32_t role = p->GetRoleType();
        // The chunk carries identifier 20, and the reader refuses a person whose identifier is
        // already in the scene, so the first one has to leave before the read.
        S().RemoveActor(p);
        EPerson* back = FromChunk(first);
        ASSERT_NE(back, nullptr) << name << ": " << scenetest::LastConsoleLine();
        EXPECT_EQ(back->GetRoleType(), role);
        EXPECT_EQ(S().FindActor(20), back) << name;
        EXPECT_EQ(back->mMapLoaded, 1);
        // Writing the read person again compares the whole chunk, head included, and so also
        // covers fields without a check of their own, such as the path names and the spare
        // counter.
        EXPECT_EQ(Hex(Chunk(*back)), Hex(first)) << name;
        S().RemoveActor(back);
    }
}

// Chunks of older versions, built field by field.
class PersonVersionTest : public PersonStoredTest {
protected:
    // Everything up to the path names of a version from 259 on: life values, the
    // contamination list (kind 1 set; below 268 a repeated list setting kind 0, which
    // must be dropped), the resistances (index 2 = 8) and drains (none at its default).
    Builder Start(uint32_t version, EPerson& like) {
        Builder b;
        b.Raw(Chunk(like, true)).U32(version);
        if (version >= 260) b.I32(0);
        b.I32(0).F32(900).F32(800).I32(3);
        // A count of one, then the index 1 and its byte. Kinds that are not listed are expected to
        // read as clear.
        b.I32(1).I32(1).U8(1);
        // The repeat has no count of its own: it is five bytes for one entry, as many entries as
        // the first list had. A reader that skipped a count here too would lose its place in
        // everything after it.
        if (version < 268) b.I32(0).U8(1);
        // One pair of index and value, though there are eight resistances: the list holds as many
        // entries as its count says.
        b.I32(1).I32(2).F32(8);
        b.F32(1.5f).F32(2.5f).F32(3.5f).U8(0);
        // From 266 on the path names are stored with two bytes a character, so "north" takes 16
        // bytes instead of 10. Both forms must read as the same name.
        if (version >= 266)
            b.Wide("north").Wide("south");
        else
            b.Narrow("north").Narrow("south");
        return b;
    }
    // The conditions add up, so each version also carries the fields of those before it. Versions
    // 259 and 260 end with the role and get nothing here; version 269 gets 11 + 4 + 4 + 1 + 4 = 24
    // bytes.
    static void End(Builder& b, uint32_t version) {
        if (version >= 261) b.U8(0).Narrow("calls");
        if (version >= 264) b.I32(4);
        if (version >= 265) b.I32(5);
        if (version >= 267) b.U8(1);
        if (version >= 269) b.I32(31);
    }
};

TEST_F(PersonVersionTest, EachVersionReadsWhatItCarries) {
    // Kept out of the scene on purpose: each chunk below carries its identifier 50, and a filed
    // person 50 would have them all refused.
    EPerson* like = Unfiled("civilian");
    const Bytes civilianRole = RoleChunk("civilian");
    for (uint32_t version : {259u, 260u, 261u, 262u, 263u, 264u, 265u, 266u, 267u, 268u, 269u}) {
        Builder b = Start(version, *like);
        // Before 263 the role's bytes follow the type with no version number of their own.
        if (version >= 263) b.U32(258);
        b.I32(EPerson::kRoleCivilian).Raw(civilianRole);
        End(b, version);
        EPerson* p = FromChunk(b.b);
        ASSERT_NE(p, nullptr) << version << ": " << scenetest::LastConsoleLine();
        EXPECT_EQ(p->mStandardPathName, BLWString(u"north")) << version;
        EXPECT_EQ(p->mEscapePathName, BLWString(u"south")) << version;
        // Below 268 the repeated list sets kind 0, so a zero here shows that the repeat was read
        // past and not applied, while kind 1 from the first list stays set.
        EXPECT_EQ(p->mContaminated[0], 0) << version;
        EXPECT_EQ(p->mContaminated[1], 1) << version;
        EXPECT_FLOAT_EQ(p->mResistance[2], 8.0f) << version;
        EXPECT_FLOAT_EQ(p->mHealth, 900.0f) << version;
        EXPECT_FLOAT_EQ(p->mLife, 800.0f) << version;
        EXPECT_EQ(p->mInjuryReason, 3) << version;
        EXPECT_FLOAT_EQ(p->mInjuredLifeDrain, 1.5f) << version;
        EXPECT_FLOAT_EQ(p->mContaminationLifeDrain, 2.5f) << version;
        EXPECT_FLOAT_EQ(p->mMedicateLifeGain, 3.5f) << version;
        // A field the version does not carry must be left at its resting value, and that is not
        // zero for all of them: the default message pool is in use (1) and the house link is -1,
        // while the counters are 0 and the pool's name is empty.
        EXPECT_EQ(p->mUseDefaultMessagePool, version >= 261 ? 0 : 1) << version;
        EXPECT_EQ(p->mContainingHouseLink, version >= 269 ? 31 : -1) << version;
        EXPECT_EQ(std::string(p->mCustomMessagePool.GetText()), version >= 261 ? "calls" : "") << version;
        EXPECT_EQ(p->mSpareCounter, version >= 264 ? 4 : 0) << version;
        EXPECT_EQ(p->mHoldCounter, version >= 265 ? 5 : 0) << version;
        EXPECT_EQ(p->mNoReact, version >= 267 ? 1 : 0) << version;
        // Cut short by one byte, the chunk fails and the person stays out of the scene.
        const int32_t count = S().mPersons.GetCount();
        EXPECT_EQ(FromChunk(Bytes(b.b.begin(), b.b.end() - 1)), nullptr) << version;
        EXPECT_EQ(S().mPersons.GetCount(), count) << version;
        // The next version's chunk carries identifier 50 again, so the person has to leave before
        // the loop goes on.
        S().RemoveActor(p);
    }
}

TEST_F(PersonVersionTest, AnOldAnimalReadsOneRoleByteAndANewOneItsChunk) {
    EPerson* like = Unfiled("animal");
    Builder old = Start(262, *like);
    // Version 262 has no role version and just this one byte for an animal; a 1 in it must come
    // out as fleeing.
    old.I32(EPerson::kRoleAnimal).U8(1);
    End(old, 262);
    EPerson* p = FromChunk(old.b);
    ASSERT_NE(p, nullptr) << scenetest::LastConsoleLine();
    EXPECT_TRUE(p->GetRole()->mFleeing);
    // The pool name stands behind the role, so finding it whole shows that the reader took exactly
    // one byte for the role. One byte more or less would shift the name's length field.
    EXPECT_EQ(std::string(p->mCustomMessagePool.GetText()), "calls");
    S().RemoveActor(p);

    Builder newer = Start(263, *like);
    // From 263 on the animal has a role version and a full role chunk like the other roles.
    newer.U32(258).I32(EPerson::kRoleAnimal).Raw(RoleChunk("animal"));
    End(newer, 263);
    p = FromChunk(newer.b);
    ASSERT_NE(p, nullptr) << scenetest::LastConsoleLine();
    EXPECT_EQ(std::string(p->mCustomMessagePool.GetText()), "calls");
    S().RemoveActor(p);
}

TEST_F(PersonVersionTest, Version258PassesOverItsRoleBlockAndKeepsTheRole) {
    EPerson* like = Unfiled("squad");
    // A newly built person supplies the role to expect, since the reader is to leave the role it
    // finds and not take the one in the chunk.
    const int32_t kept = EPerson(false).GetRoleType();
    // Role type and the length of its block in version 258: 16 bytes for types 1 and 2, 40 for
    // type 3 and 12 for type 5. The reader has to choose the length by type, because nothing in
    // the chunk states it.
    for (auto [roleType, block] : {std::pair{1, 16}, {2, 16}, {3, 40}, {5, 12}}) {
        Builder b;
        b.Raw(Chunk(*like, true)).U32(258);
        // This version has no counts or indexes: the values of a list simply follow one another.
        // The second of the single bytes is therefore contamination kind 1, which is checked
        // below.
        b.I32(1).F32(0).F32(700).I32(2).U8(0).U8(1).U8(0).U8(9).U8(9).U8(9);
        // Each resistance holds its own index as its value, so reading 7 at index 7 shows that the
        // order is right and that nothing before it was miscounted.
        for (int i = 0; i < 8; ++i) b.F32(float(i));
        b.F32(1).F32(2).F32(3).U8(1).Narrow("north").Narrow("south").I32(roleType);
        // The filler is not zero, so a role block that was read instead of passed over would leave
        // visible values behind.
        for (int i = 0; i < block; ++i) b.U8(0xEE);
        EPerson* p = FromChunk(b.b);
        ASSERT_NE(p, nullptr) << roleType << ": " << scenetest::LastConsoleLine();
        EXPECT_EQ(p->GetRoleType(), kept) << roleType;
        EXPECT_EQ(p->mLifeState, EPerson::kInjured);
        EXPECT_EQ(p->mContaminated[1], 1);
        EXPECT_FLOAT_EQ(p->mResistance[7], 7.0f);
        EXPECT_EQ(p->mEscapePathName, BLWString(u"south"));
        EXPECT_EQ(FromChunk(Bytes(b.b.begin(), b.b.end() - 1)), nullptr) << roleType;
        S().RemoveActor(p);
    }
}

TEST_F(PersonVersionTest, NewerVersionsAndImpossibleCountsAreRefused) {
    EPerson* like = Unfiled("civilian");
    Builder newer;
    // One above 269, the version the writer uses. Nothing follows the number, and the console line
    // checked below shows that it was refused for the version and not for the missing bytes.
    newer.Raw(Chunk(*like, true)).U32(270);
    EXPECT_EQ(FromChunk(newer.b), nullptr);
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Invalid person version.");
    // A negative count, the largest int and a plausible number with no entries behind it. The last
    // one matters because a sign check alone would let it through; the count has to be measured
    // against what the list or the chunk can hold.
    for (int32_t count : {-1, 0x7FFFFFFF, 1000}) {
        Builder b;
        b.Raw(Chunk(*like, true)).U32(269).I32(0).I32(0).F32(1).F32(1).I32(0).I32(count);
        EXPECT_EQ(FromChunk(b.b), nullptr) << count;
    }
    // The identifier of a person already in the scene.
    Placed("civilian", 50);
    EXPECT_EQ(FromChunk(Chunk(*like)), nullptr);
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Person 50 is already in the scene");
    // The last case also reads identifier 50. With this person still filed, the chunk would be
    // refused for the duplicate and the console would not name the role's version.
    S().RemoveActor(S().FindActor(50));
    // A role version the role does not know.
    Builder b = Start(269, *like);
    // One above 258, the role version the writer uses, with everything else in the chunk well
    // formed.
    b.U32(259).I32(EPerson::kRoleCivilian).Raw(RoleChunk("civilian"));
    End(b, 269);
    EXPECT_EQ(FromChunk(b.b), nullptr);
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Invalid person RoleInfo version.");
}

TEST_F(PersonStoredTest, TheReaderCompletesThePerson) {
    StartGame();
    S().AddMaterial("Standard")->mHeatResistance = 120.0f;
    S().AddMaterial("Person")->mHeatResistance = 120.0f;
    EPerson* p = Placed("gangster", 8);
    p->mEquipment = 0x10;
    p->mLifeState = EPerson::kInjured;
    p->mInjuryReason = EPerson::kReasonShot;
    p->mBleeding = 1;
    p->mContaminated[0] = 1;
    // A marker no material here has. If it were still there after the read, the material's value
    // of 120 would not have replaced it.
    p->mResistance[1] = -123.0f;
    Bytes chunk = Chunk(*p);
    // Removed before the spots are counted and before the chunk is read: identifier 8 must be
    // free, and the count has to be the state just before the read.
    S().RemoveActor(p);
    const size_t spots = S().mBloodSpots.size();
    EPerson* back = FromChunk(chunk);
    ASSERT_NE(back, nullptr) << scenetest::LastConsoleLine();
    EXPECT_EQ(back->mEquipment, 0x10);
    // The gangster's prototype names no gender and its person gets "Man". The civilian's prototype
    // has Gender 1, which gives "Woman" further down.
    EXPECT_EQ(back->mVoiceName, BLString("Man"));
    EXPECT_TRUE((back->mObjectFlags & EPerson::kFlagGangster) != 0);
    EXPECT_EQ(back->mUpgradeLevel, 0);
    // In a game the fire material's heat resistance replaces the one read.
    ASSERT_NE(back->mFireObject, nullptr);
    EXPECT_FLOAT_EQ(back->mResistance[1], 120.0f);
    EXPECT_NE(back->mContaminationIcon, nullptr);
    // The lying box follows from the life state and is not set by hand here: the injured gangster
    // gets it, the healthy civilian below does not.
    EXPECT_EQ(back->mLyingBox, 1);
    // A fatal check, because the line after it takes the last spot and needs the list to hold one.
    ASSERT_EQ(S().mBloodSpots.size(), spots + 1);
    const EBloodSpot& spot = *S().mBloodSpots.back();
    EXPECT_FLOAT_EQ(spot.mTargetSize, 80.0f);
    EXPECT_FLOAT_EQ(spot.mDuration, 60.0f);
    EXPECT_LT(spot.mSize, spot.mTargetSize) << "it grows";
    S().RemoveActor(back);

    // A civilian loses a gangster's flag; the woman's voice comes from her gender.
    EPerson* civilian = Placed("civilian", 9);
    civilian->AddFlags(EPerson::kFlagGangster);
    chunk = Chunk(*civilian);
    S().RemoveActor(civilian);
    back = FromChunk(chunk);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE((back->mObjectFlags & EPerson::kFlagGangster) != 0);
    EXPECT_EQ(back->mVoiceName, BLString("Woman"));
    EXPECT_EQ(back->mLyingBox, 0);
    S().RemoveActor(back);
}

TEST_F(PersonStoredTest, InTheEditorABleedingPersonsSpotIsLaidAtFullSize) {
    EPerson* p = Placed("civilian", 8);
    p->mLifeState = EPerson::kDead;
    p->mInjuryReason = EPerson::kReasonFire;
    p->mBleeding = 1;
    const Bytes chunk = Chunk(*p);
    S().RemoveActor(p);
    // The switch is static and outlives this scene, so it is turned back at the end. The first
    // person is made, written and removed before it goes on, while removal still disposes of the
    // actor.
    EScene::SetEditorRunning(true);
    EPerson* back = FromChunk(chunk);
    ASSERT_NE(back, nullptr) << scenetest::LastConsoleLine();
    ASSERT_FALSE(S().mBloodSpots.empty());
    // Size and target are equal, so there is nothing left to grow, unlike in a running game, where
    // the spot starts smaller than its target.
    EXPECT_FLOAT_EQ(S().mBloodSpots.back()->mSize, 80.0f);
    EXPECT_FLOAT_EQ(S().mBloodSpots.back()->mTargetSize, 80.0f);
    // The editor keeps removed actors alive for its undo steps.
    S().RemoveActor(back);
    delete back;
    EScene::SetEditorRunning(false);
}

// ---- save part ---------------------------------------------------------------------------

TEST_F(PersonStoredTest, TheSavePartRoundTripsForEveryRoleClassWithItsDangerRecords) {
    for (const char* name : {"civilian", "squad", "gangster", "animal"}) {
        EPerson* p = Placed(name, 30);
        // Values a fresh person does not have, so a field that the save drops comes back different
        // and is noticed.
        p->mHealth = 640.0f;
        p->mMaxLife = 900.0f;
        p->mResistance[3] = 4.5f;
        p->mStandardPathName = u"north";
        p->mVoiceName = "Kid";
        p->mFleeDirection = VisVector_cl(1, 2, 0);
        p->mFleeStrength = 35.0f;
        DangerRecord record;
        record.mStrength = 1.5f;
        record.mDirection = VisVector_cl(0, 1, 0);
        record.mKind = 4;
        record.mSourceId = 77;
        p->mDangerRecords = {record, record};
        // The two records differ in their kind alone. Reading kind 2 at index 1 then shows that
        // both were kept, and in their order.
        p->mDangerRecords[1].mKind = 2;
        p->mTimedBlock = 1;
        p->mTimedBlockEnd = 12.0f;
        p->mTakerId = 4;
        p->mHelpTimer = 2.5f;
        p->mUpgradeLevel = 2;
        p->mSpareCounter = 6;
        p->mFollowTargetId = 12;
        p->mHoldPose = 1;
        const Bytes saved = Save(*p);
        // This person is never filed in the scene, so it can share the first one's identifier and
        // simply ends with the loop round.
        EPerson back(false);
        ASSERT_TRUE(Load(saved, back)) << name << ": " << scenetest::LastConsoleLine();
        EXPECT_EQ(back.GetRoleType(), p->GetRoleType()) << name;
        EXPECT_FLOAT_EQ(back.mHealth, 640.0f);
        EXPECT_FLOAT_EQ(back.mMaxLife, 900.0f);
        EXPECT_FLOAT_EQ(back.mResistance[3], 4.5f);
        EXPECT_EQ(back.mVoiceName, BLString("Kid"));
        ASSERT_EQ(back.GetDangerRecordCount(), 2) << name;
        DangerRecord out;
        back.GetDangerRecord(1, out);
        EXPECT_EQ(out.mKind, 2);
        EXPECT_EQ(out.mSourceId, 77);
        EXPECT_FLOAT_EQ(out.mDirection.y, 1.0f);
        EXPECT_EQ(back.mTakerId, 4);
        EXPECT_EQ(back.mFollowTargetId, 12);
        EXPECT_EQ(back.mHoldPose, 1) << name << ": an overpowered person still holds its pose";
        // Saving the read person again also covers what is not checked by name above, such as the
        // flee strength, the help timer and the end of the timed block.
        EXPECT_EQ(Hex(Save(back)), Hex(saved)) << name;
        S().RemoveActor(p);
    }
}

// The marks the incidents leave on their persons come back from a save, so that a loaded
// game's running incidents still know their hostages, culprits, jumpers and dogs; a save of
// the version before them reads as it was written and leaves every mark clear.
TEST_F(PersonStoredTest, TheIncidentsMarksComeBackFromASaveAndOlderSavesReadWithout) {
    EPerson* p = Placed("civilian", 30);
    p->mEventEngaged = 2;
    p->mInformationState = 16;
    p->mPersonFlags = 1;
    p->mDogFlag = 1;
    p->mTreatmentTime = 5.0f;
    p->mCulprit = 1;
    const Bytes saved = Save(*p);
    EPerson back(false);
    ASSERT_TRUE(Load(saved, back)) << scenetest::LastConsoleLine();
    EXPECT_EQ(back.mEventEngaged, 2);
    EXPECT_EQ(back.mInformationState, 16);
    EXPECT_EQ(back.mPersonFlags, 1);
    EXPECT_EQ(back.mDogFlag, 1);
    EXPECT_FLOAT_EQ(back.mTreatmentTime, 5.0f);
    EXPECT_EQ(back.mCulprit, 1);
    EXPECT_EQ(Hex(Save(back)), Hex(saved));

    const int before = EPerson::kIncidentMarksVersion - 1;
    const Bytes old = Save(*p, before);
    // Measured at the marks' own version: later versions add fields of their own.
    EXPECT_EQ(old.size() + 4 * 3 + 1 + 4 + 1, Save(*p, EPerson::kIncidentMarksVersion).size())
        << "the marks are the newer form's end";
    EPerson older(false);
    // The reader starts with marks of its own, so the zeros below show that an older save clears
    // them. On an untouched person they would prove nothing.
    older.mEventEngaged = 1;
    older.mCulprit = 1;
    ASSERT_TRUE(Load(old, older, before)) << scenetest::LastConsoleLine();
    EXPECT_EQ(older.mEventEngaged, 0);
    EXPECT_EQ(older.mCulprit, 0);
    EXPECT_EQ(older.mInformationState, 0);
    // Cut inside the marks: a damaged save, not a person without marks.
    EPerson cut(false);
    EXPECT_FALSE(Load(Bytes(saved.begin(), saved.end() - 3), cut));
    // At the marks' own version the treatment time is the float before the last byte: a
    // negative or not-a-number time is no time left to treat.
    const Bytes atMarks = Save(*p, EPerson::kIncidentMarksVersion);
    // Two separate cases, because every comparison with a not-a-number is false: a check for "less
    // than zero" refuses -1 but lets the other through.
    for (const float bad : {-1.0f, std::nanf("")}) {
        Bytes damaged = atMarks;
        // Five from the end is the four bytes of the float and the one byte behind it, which stays
        // as it was.
        std::memcpy(damaged.data() + damaged.size() - 5, &bad, 4);
        EPerson reader(false);
        EXPECT_FALSE(Load(damaged, reader, EPerson::kIncidentMarksVersion)) << bad;
    }
    S().RemoveActor(p);
}

// What moves, scripts, the drawn pistol and the free play keep on a person comes back from
// a save, each value into its own field; a save of the version before them leaves them at
// rest, and a save cut inside them or with a negative move counter is refused.
TEST_F(PersonStoredTest, TheKeptValuesComeBackFromASaveAndOlderSavesReadWithout) {
    // One table drives all the steps: the pointer to member names the field, the value is what is
    // saved, and the rest value is what an older save must leave. A newly kept int needs a row
    // here and a larger size difference below.
    struct Value {
        const char* name;
        int32_t EPerson::*field;
        int32_t value, rest;
    } const values[] = {
        {"jump counter", &EPerson::mJumpCounter, 2, 0},
        {"special moves", &EPerson::mSpecialMoveCounter, 3, 0},
        {"evacuation state", &EPerson::mEvacuationState, 5, 0},
        {"equipment before the pistol", &EPerson::mEquipmentBeforeWeapon, 0x4000, 0},
        {"value A", &EPerson::mScriptValueA, 11, 0},
        {"toggle state", &EPerson::mToggleState, 2, 0},
        {"phase", &EPerson::mPhase, 7, 0},
        {"reference", &EPerson::mReferenceId, 44, -1},
        {"value B", &EPerson::mScriptValueB, -9, 0},
        {"freeplay marker", &EPerson::mFreeplayMarker, 12, 0},
    };
    EPerson* p = Placed("civilian", 32);
    for (const Value& v : values) p->*v.field = v.value;
    p->mSpeedFactor = 0.75f;
    // Measured at the kept values' own version: later versions add fields of their own.
    const int at = EPerson::kKeptValuesVersion;
    const Bytes saved = Save(*p, at);
    EPerson back(false);
    ASSERT_TRUE(Load(saved, back, at)) << scenetest::LastConsoleLine();
    for (const Value& v : values) EXPECT_EQ(back.*v.field, v.value) << v.name;
    EXPECT_FLOAT_EQ(back.mSpeedFactor, 0.75f);
    EXPECT_EQ(Hex(Save(back, at)), Hex(saved));

    const int before = EPerson::kKeptValuesVersion - 1;
    const Bytes old = Save(*p, before);
    // Eleven values of four bytes, 44 in all: the ten ints of the table and the speed factor.
    EXPECT_EQ(old.size() + 11 * 4, saved.size()) << "the kept values are the newer form's end";
    EPerson older(false);
    // Filled with the saved values first, so that the rest values found afterwards must come from
    // the read. The speed factor likewise starts at 0.5 and must go to 1, not to 0.
    for (const Value& v : values) older.*v.field = v.value;
    older.mSpeedFactor = 0.5f;
    ASSERT_TRUE(Load(old, older, before)) << scenetest::LastConsoleLine();
    for (const Value& v : values) EXPECT_EQ(older.*v.field, v.rest) << v.name;
    EXPECT_FLOAT_EQ(older.mSpeedFactor, 1.0f);

    EPerson cut(false);
    // At this version the kept values end the save, so three bytes off the end leave a single byte
    // of the last one.
    EXPECT_FALSE(Load(Bytes(saved.begin(), saved.end() - 3), cut, at));
    // The jump counter is the first of the eleven values.
    Bytes negative = saved;
    const int32_t minus = -1;
    std::memcpy(negative.data() + negative.size() - 11 * 4, &minus, 4);
    EPerson reader(false);
    EXPECT_FALSE(Load(negative, reader, at));
    S().RemoveActor(p);
}

// The hits recorded since the list was last emptied come back from a save, oldest first
// and each value in its place, so that an incident counting a person's injuries after a load
// still finds the hit it has not counted; a save of the version before them reads with an
// empty list, and a count larger than what the save holds is refused.
TEST_F(PersonStoredTest, TheInjuryRecordsComeBackFromASaveAndOlderSavesReadWithout) {
    EPerson* p = Placed("civilian", 35);
    // The two hits differ in every value and some values are negative, so swapped records, swapped
    // fields or a lost sign all show.
    EInjuryRecord shot, run;
    shot.strength = 120.5f;
    shot.direction = VisVector_cl(0.6f, -0.8f, 0.0f);
    shot.kind = 2;
    shot.cause = 17;
    run.strength = 7.25f;
    run.direction = VisVector_cl(0.0f, 0.0f, 1.0f);
    run.kind = 5;
    run.cause = -1;
    p->mInjuries = {shot, run};
    const Bytes saved = Save(*p);
    EPerson back(false);
    // The reader holds a hit of its own: a list not replaced shows.
    back.mInjuries = {run, run, run};
    ASSERT_TRUE(Load(saved, back)) << scenetest::LastConsoleLine();
    ASSERT_EQ(back.GetInjuryCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EInjuryRecord got;
        back.GetInjury(i, got);
        const EInjuryRecord& want = i == 0 ? shot : run;
        EXPECT_FLOAT_EQ(got.strength, want.strength) << i;
        EXPECT_FLOAT_EQ(got.direction.x, want.direction.x) << i;
        EXPECT_FLOAT_EQ(got.direction.y, want.direction.y) << i;
        EXPECT_FLOAT_EQ(got.direction.z, want.direction.z) << i;
        EXPECT_EQ(got.kind, want.kind) << i;
        EXPECT_EQ(got.cause, want.cause) << i;
    }
    EXPECT_EQ(Hex(Save(back)), Hex(saved));

    const int before = EPerson::kInjuryRecordsVersion - 1;
    const Bytes old = Save(*p, before);
    // The generic part's anchor (three floats) comes with the same version.
    EXPECT_EQ(old.size() + 12 + 4 + 2 * 24, saved.size()) << "the records are the newer form's end";
    EPerson older(false);
    older.mInjuries = {shot};
    ASSERT_TRUE(Load(old, older, before)) << scenetest::LastConsoleLine();
    EXPECT_EQ(older.GetInjuryCount(), 0);

    // The count is the int before the two records: one more than they are is a cut save.
    Bytes tooMany = saved;
    const int32_t three = 3;
    // The count lies 2 * 24 + 4 = 52 bytes before the end. Three records would need 72 bytes, but
    // 48 follow it.
    std::memcpy(tooMany.data() + tooMany.size() - 2 * 24 - 4, &three, 4);
    EPerson reader(false);
    EXPECT_FALSE(Load(tooMany, reader));
    const int32_t huge = 0x7fffffff;
    // At 24 bytes a record this count asks for some 51 billion bytes, a product that does not fit
    // in 32 bits. It has to be held against the bytes that are left before it is used as a size.
    std::memcpy(tooMany.data() + tooMany.size() - 2 * 24 - 4, &huge, 4);
    EXPECT_FALSE(Load(tooMany, reader)) << "refused before anything is allocated";
    S().RemoveActor(p);
}

// The values the scripts keep on a gangster's and a squad member's role come back from a
// save; a save of the version before them reads the role without them.
TEST_F(PersonStoredTest, TheRolesScriptValuesComeBackFromASaveAndOlderSavesReadWithout) {
    EPerson* gangster = Placed("gangster", 33);
    EPerson* squad = Placed("squad", 34);
    // The kept values belong to the role classes and not to the person, hence the casts. A null
    // result means the person has another role than its prototype asked for.
    auto* g = dynamic_cast<PersonRoleGangster*>(gangster->GetRole());
    auto* s = dynamic_cast<PersonRoleSquad*>(squad->GetRole());
    ASSERT_NE(g, nullptr);
    ASSERT_NE(s, nullptr);
    g->mParamA = 6.5f;
    g->mFlagA = 1;
    g->mFlagB = 2;
    s->mHoseFlag = true;
    s->mDogValue = 12.5f;
    // The same saves are made at the current version and at the one just before the values were
    // added. The flag chooses what to expect: the values set above, or 0 and false.
    for (const int version : {int(EScene::kSaveVersion), PersonRoleInfo::kKeptValuesVersion - 1}) {
        SCOPED_TRACE(version);
        const bool kept = version >= PersonRoleInfo::kKeptValuesVersion;
        // New persons in each round, so the values read in the first cannot be mistaken for
        // results of the second.
        EPerson gangsterBack(false), squadBack(false);
        ASSERT_TRUE(Load(Save(*gangster, version), gangsterBack, version)) << scenetest::LastConsoleLine();
        ASSERT_TRUE(Load(Save(*squad, version), squadBack, version)) << scenetest::LastConsoleLine();
        auto* gb = dynamic_cast<PersonRoleGangster*>(gangsterBack.GetRole());
        auto* sb = dynamic_cast<PersonRoleSquad*>(squadBack.GetRole());
        ASSERT_NE(gb, nullptr);
        ASSERT_NE(sb, nullptr);
        EXPECT_FLOAT_EQ(gb->mParamA, kept ? 6.5f : 0.0f);
        EXPECT_EQ(gb->mFlagA, kept ? 1 : 0);
        EXPECT_EQ(gb->mFlagB, kept ? 2 : 0);
        EXPECT_EQ(sb->mHoseFlag, kept);
        EXPECT_FLOAT_EQ(sb->mDogValue, kept ? 12.5f : 0.0f);
    }
    S().RemoveActor(gangster);
    S().RemoveActor(squad);
}

TEST_F(PersonStoredTest, IconsComeBackAsSaved) {
    EPerson* p = Placed("civilian", 31);
    p->ShowThirdIcon(true);
    Bytes saved = Save(*p);
    EPerson back(false);
    // The reader already shows an escape icon when it loads. The first save does not hide it, so
    // it must still be there; the second one sets mHideEscapeIcon and must take it down.
    back.ShowEscapeIcon(true);
    ASSERT_TRUE(Load(saved, back));
    EXPECT_NE(back.mThirdIcon, nullptr);
    EXPECT_NE(back.mEscapeIcon, nullptr);

    p->ShowThirdIcon(false);
    p->mHideEscapeIcon = 1;
    saved = Save(*p);
    // Read into the same person, who now has both icons: loading has to remove what the save does
    // not show, not just add what it does.
    ASSERT_TRUE(Load(saved, back));
    EXPECT_EQ(back.mThirdIcon, nullptr);
    EXPECT_EQ(back.mEscapeIcon, nullptr);
}

TEST_F(PersonStoredTest, AStretcherTeamCarryingSomeoneTakesItsLoadedVariant) {
    for (const char* name : {"paramedicteam", "paramedicteaminjured"}) {
        EPrototype* team = Registered(name);
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = "paramedicput";
        // The prototype files of this test list no animations, so this one is put into both
        // prototypes by hand.
        team->mAnimations[BLString("paramedicput")] = std::move(info);
        // -1 stands for nobody carried. Of the four combinations, one changes the prototype:
        // "paramedicteam" carrying person 40.
        for (int32_t carried : {-1, 40}) {
            EPerson* p = Placed(name, 32);
            p->mCarriedPersonId = carried;
            const Bytes saved = Save(*p);
            S().RemoveActor(p);
            auto* back = new EPerson(false);
            // Set before the person is filed, since the scene finds it by this identifier. The
            // saved person with the same number has already been removed.
            back->mID = 32;
            S().AddActor(back, false);
            ASSERT_TRUE(Load(saved, *back)) << scenetest::LastConsoleLine();
            // A team already on the "injured" prototype must keep it, carrying or not; the ending
            // is not to be added a second time.
            const bool switched = carried != -1 && std::string(name) == "paramedicteam";
            const std::u16string expected = switched ? u"mod:Prototypes/Persons/Test/paramedicteaminjured.q4p"
                                                     : u"mod:Prototypes/Persons/Test/" +
                                                           std::u16string(BLString(name).ToWide().GetText()) +
                                                           u".q4p";
            ASSERT_NE(back->mPrototype, nullptr);
            EXPECT_EQ(BLWString(back->mPrototype->GetFilePath()), BLWString(expected.c_str()))
                << name << " " << carried;
            S().RemoveActor(back);
        }
    }
}

TEST_F(PersonStoredTest, TheSavedFireObjectIsTakenAndADamagedRecordListFailsTheRead) {
    StartGame();
    EPerson* p = Placed("civilian", 33);
    ASSERT_NE(p->mFireObject, nullptr);
    // Remembered so that the check after the load can ask for the very same object and not just an
    // equal one.
    EFireObject* own = p->mFireObject;
    p->mDangerRecords.resize(2);
    const Bytes saved = Save(*p);
    // The saved fire object is found and bound; the reader's own one leaves the scene.
    auto* back = new EPerson(false);
    back->mID = 34;
    S().AddActor(back, false);
    EFireObject* replaced = back->mFireObject;
    ASSERT_NE(replaced, nullptr);
    // The number is copied now because the load removes this object from the scene, after which
    // the pointer can no longer be followed.
    const int32_t replacedId = replaced->mID;
    ASSERT_TRUE(Load(saved, *back)) << scenetest::LastConsoleLine();
    EXPECT_EQ(back->mFireObject, own);
    EXPECT_EQ(own->mParent, back);
    EXPECT_EQ(S().FindFireObject(replacedId), nullptr);
    // The reader now owns it: it leaves the scene with the reader (filed under its own
    // identifier, not the one read).
    back->mID = 34;
    S().RemoveActor(back);
    EXPECT_EQ(S().FindFireObject(p->mFireObjectId), nullptr);
    // The object left the scene with the reader, so the first person's pointer to it is cleared
    // and nothing follows it later.
    p->mFireObject = nullptr;

    // A count beyond what is left, or the file cut inside a record, fails.
    Bytes cut(saved.begin(), saved.end() - 1);
    EPerson damaged(false);
    EXPECT_FALSE(Load(cut, damaged));
    // Fourteen cuts, from 1 to 118 bytes off the end. A step of nine moves the cut by one place
    // within a four-byte field each time, so fields are broken at each of their bytes and not just
    // between one another.
    for (size_t end = saved.size() - 1; end > saved.size() - 120; end -= 9) {
        EPerson partial(false);
        EXPECT_FALSE(Load(Bytes(saved.begin(), saved.begin() + long(end)), partial)) << end;
    }
}

// ---- sync record ---------------------------------------------------------------------------

class PersonNetTest : public PersonStoredTest {
protected:
    // A person with a copy as last sent.
    EPerson* Synced(const char* name, int32_t id) {
        EPerson* p = Placed(name, id);
        S().MakeNetCopy(p);
        EXPECT_NE(p->mNetCopy, nullptr);
        return p;
    }
    // Just the result counts; the archive is thrown away. Asking leaves the copy as it was, so the
    // same difference can still be sent afterwards.
    static int Rank(EPerson& p) {
        EMemoryArchive none;
        return p.WriteNetState(none, 0);
    }
    // The result is 1 when there was something to send and 0 when there was not. Calling this
    // changes the person's copy, so a second call does not give the same record. The stream is
    // returned by value because the archive ends with the function.
    static NetBitStream Record(EPerson& p, int mode, int* result = nullptr) {
        EMemoryArchive out;
        const int r = p.WriteNetState(out, mode);
        if (result) *result = r;
        return *out.GetStream();
    }
};

TEST_F(PersonNetTest, TheCopyTakesTheScenesFireObjectExceptInAMatch) {
    StartGame();
    for (int session : {0, 3}) {
        game->SetSessionType(session);
        EPerson* p = Placed("civilian", 46);
        ASSERT_NE(p->mFireObject, nullptr);
        S().MakeNetCopy(p);
        auto* copy = Actor::AsPerson(p->mNetCopy);
        ASSERT_NE(copy, nullptr);
        // Session type 3 is the match. The copy then has no fire object, but it carries the
        // object's identifier in both cases.
        EXPECT_EQ(copy->mFireObject, session == 3 ? nullptr : p->mFireObject) << session;
        EXPECT_EQ(copy->mFireObjectId, p->mFireObject->mID);
        EXPECT_EQ(p->mFireObject->mParent, p) << "the copy leaves the links alone";
        // A rank of 0 in the match too: the missing pointer alone must not count as a change, or
        // each person would be sent again and again.
        EXPECT_EQ(Rank(*p), 0) << session;
        S().RemoveNetCopy(p);
        S().RemoveActor(p);
    }
    game->SetSessionType(0);
}

TEST_F(PersonNetTest, HealthIsRankedByHowFarItMoved) {
    struct Case {
        float from, to;
        int rank;
        bool sent;
    };
    // A move of 4 is not worth a record, 6 up or down ranks 1, and 21 ranks 2. From 0.2 to 0.05 is
    // a move of just 0.15 and still ranks 2, so coming that close to zero counts whatever the
    // distance.
    for (const Case& c : {Case{100, 104, 0, false}, Case{100, 106, 1, true}, Case{100, 121, 2, true},
                          Case{100, 0.05f, 2, true}, Case{0.2f, 0.05f, 2, true}, Case{100, 94, 1, true}}) {
        EPerson* p = Placed("civilian", 40);
        p->mHealth = c.from;
        S().MakeNetCopy(p);
        // Makes sure that nothing else differs yet, so the rank below comes from the health alone.
        ASSERT_EQ(Rank(*p), 0) << c.from;
        p->mHealth = c.to;
        EXPECT_EQ(Rank(*p), c.rank) << c.from << " -> " << c.to;
        int result = -1;
        Record(*p, 1, &result);
        EXPECT_EQ(result, c.sent ? 1 : 0) << c.from << " -> " << c.to;
        // The copy moves on when the value was sent and stays put otherwise. Small steps therefore
        // add up: after 100 to 104 the copy still holds 100, and a further step to 106 is measured
        // as 6, not 2.
        EXPECT_FLOAT_EQ(static_cast<EPerson*>(p->mNetCopy)->mHealth, c.sent ? c.to : c.from);
        S().RemoveNetCopy(p);
        S().RemoveActor(p);
    }
}

TEST_F(PersonNetTest, ListedValuesGoAtOnceAndLooksMayWait) {
    using Change = void (*)(EPerson&);
    // Twelve changes rank 2 and the last four rank 1. The lambdas capture nothing and so convert
    // to plain function pointers. A fresh person's life is 1000, so the last case is a move of 10.
    const std::vector<std::pair<Change, int>> cases = {
        {[](EPerson& p) { p.mTransportVehicleId = 4; }, 2},
        {[](EPerson& p) { p.mInVehicle = 1; }, 2},
        {[](EPerson& p) { p.mLifeState = EPerson::kDying; }, 2},
        {[](EPerson& p) { p.mTreated = 1; }, 2},
        {[](EPerson& p) { p.mStatusFlag = 1; }, 2},
        {[](EPerson& p) { p.mEquipment = 2; }, 2},
        {[](EPerson& p) { p.mDangerReactionState = 2; }, 2},
        {[](EPerson& p) { p.mInjuryReason = 3; }, 2},
        {[](EPerson& p) { p.mRepairTargetId = 9; }, 2},
        {[](EPerson& p) { p.mAiming = 1; }, 2},
        {[](EPerson& p) { p.mFollowTargetId = 3; }, 2},
        {[](EPerson& p) { p.mHoldPose = 1; }, 2},
        {[](EPerson& p) { p.mIdleAnimationPlaying = 1; }, 1},
        {[](EPerson& p) { p.mTwoHandedModelName = u"ladder"; }, 1},
        {[](EPerson& p) { p.mContaminated[2] = 1; }, 1},
        {[](EPerson& p) { p.mLife = 990.0f; }, 1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A new person with a new copy for each case, so one change never adds to the rank of the
        // next.
        EPerson* p = Synced("civilian", 41);
        cases[i].first(*p);
        EXPECT_EQ(Rank(*p), cases[i].second) << i;
        int result = 0;
        Record(*p, 1, &result);
        EXPECT_EQ(result, 1) << i;
        // Back to 0 after one record: the changed value reached the copy and would not be sent
        // twice.
        EXPECT_EQ(Rank(*p), 0) << i;
        S().RemoveNetCopy(p);
        S().RemoveActor(p);
    }
}

TEST_F(PersonNetTest, EightValuesWaitForAModeOneRecord) {
    EPerson* p = Synced("civilian", 42);
    p->mTransportVehicleId = 5;
    p->mLifeState = EPerson::kInjured;
    p->mEquipment = 8;
    p->mContaminated[1] = 1;
    p->mDangerReactionState = 1;
    p->mInjuryReason = 2;
    // The eighth of the waiting values is the role, set next; the fire object's identifier is
    // changed here along with the others.
    p->mFireObjectId = -1;
    p->SetRole(EPerson::kRoleGangster, true);
    p->mTreated = 1;
    auto* copy = static_cast<EPerson*>(p->mNetCopy);
    int result = 0;
    // Mode 2 still reports 1, because the treated mark was free to go while the others were held
    // back.
    Record(*p, 2, &result);
    EXPECT_EQ(result, 1);
    // The plain value went, the eight wait.
    EXPECT_EQ(copy->mTreated, 1);
    EXPECT_EQ(copy->mTransportVehicleId, -1);
    EXPECT_EQ(copy->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(copy->mEquipment, 0);
    EXPECT_EQ(copy->mContaminated[1], 0);
    EXPECT_EQ(copy->mDangerReactionState, 0);
    EXPECT_EQ(copy->mInjuryReason, 0);
    EXPECT_EQ(copy->GetRoleType(), EPerson::kRoleCivilian);
    // The values held back still differ from the copy, so the rank stays at 2 and they are not
    // forgotten.
    EXPECT_EQ(Rank(*p), 2);
    Record(*p, 1, &result);
    EXPECT_EQ(copy->mTransportVehicleId, 5);
    EXPECT_EQ(copy->mLifeState, EPerson::kInjured);
    EXPECT_EQ(copy->mEquipment, 8);
    EXPECT_EQ(copy->mContaminated[1], 1);
    EXPECT_EQ(copy->mInjuryReason, 2);
    // The new role is the copy's too, without changing the values it compares.
    EXPECT_EQ(copy->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(copy->mLifeState, EPerson::kInjured);
    // After the mode 1 record nothing is left waiting and the copy matches the person again.
    EXPECT_EQ(p->mNetWaitCount, 0);
    EXPECT_EQ(Rank(*p), 0);
}

TEST_F(PersonNetTest, AClientTakesWhatTheRecordCarries) {
    EPerson* server = Synced("civilian", 43);
    server->mEquipment = 0;
    // Set to nothing first and then through SetEquipment, so the server really changes its
    // equipment. The client must end up with the equipment entity too, not just the number.
    server->SetEquipment(0x10);
    server->mIdleAnimationPlaying = 1;
    server->mTwoHandedModelName = u"ladder";
    server->mContaminated[1] = 1;
    server->mHealth = 500.0f;
    server->mLifeState = EPerson::kInjured;
    server->mFollowTargetId = 7;
    server->mHoldPose = 1;
    server->SetRole(EPerson::kRoleGangster, true);
    // Life state and health are written again after the role change, so the record carries these
    // values whatever SetRole did to them.
    server->mLifeState = EPerson::kInjured;
    server->mHealth = 500.0f;
    const NetBitStream bits = Record(*server, 1);

    EPerson* client = Placed("civilian", 44);
    // The server has kind 1 and not kind 0. The client must lose this one, so the record replaces
    // the contamination as a whole and does not add to it.
    client->mContaminated[0] = 1;
    client->mIdleAnimationPlaying = 0;
    EMemoryArchive in(bits);
    client->ReadNetState(in);
    EXPECT_FALSE(in.IsDamaged());
    EXPECT_EQ(client->mEquipment, 0x10);
    EXPECT_NE(client->mEquipmentEntity, nullptr);
    EXPECT_EQ(client->mIdleAnimationPlaying, 1);
    EXPECT_EQ(client->mTwoHandedModelName, BLWString(u"ladder"));
    EXPECT_EQ(client->mContaminated[0], 0);
    EXPECT_EQ(client->mContaminated[1], 1);
    EXPECT_NE(client->mContaminationIcon, nullptr);
    EXPECT_FLOAT_EQ(client->mHealth, 500.0f);
    EXPECT_EQ(client->mLifeState, EPerson::kInjured);
    EXPECT_EQ(client->mFollowTargetId, 7);
    EXPECT_EQ(client->mHoldPose, 1) << "the overpowered person holds his pose on the client too";
    EXPECT_EQ(client->GetRoleType(), EPerson::kRoleGangster);

    // Every cut of the record stops cleanly.
    NetBitStream copy = bits;
    std::vector<uint8_t> bytes(copy.GetByteCount());
    copy.CopyBytes(bytes.data());
    // The cut is counted in bits, since fields need not end on a byte. Five and eight share no
    // factor, so the steps reach every bit position within a byte. No values are checked: the read
    // has to return and leave a person that can still be removed.
    for (uint32_t cut = 0; cut < bytes.size() * 8; cut += 5) {
        NetBitStream part;
        part.WritePayload(bytes.data(), cut);
        EMemoryArchive partial(part);
        EPerson* other = Placed("civilian", 45);
        other->ReadNetState(partial);
        S().RemoveActor(other);
    }
}

} // namespace

namespace {

TEST_F(PersonStoredTest, ASaveWithPersonsRestoresThem) {
    StartGame();
    EPerson* man = Placed("civilian", 60);
    man->mLifeState = EPerson::kInjured;
    man->mHealth = 0.0f;
    man->mInjuryReason = EPerson::kReasonShot;
    man->mDangerRecords.resize(2);
    man->mDangerRecords[1].mKind = 4;
    man->mStandardPathName = u"north";
    EPerson* crook = Placed("gangster", 61);
    // The link is kept as an identifier and not as a pointer, so it still fits after a load in
    // which both persons are new objects.
    crook->mFollowTargetId = 60;
    crook->ShowThirdIcon(true);
    const std::string path = mod.Path("world.sav").string();
    auto save = [&] {
        const std::vector<uint8_t> header = SaveGameHeader().Write();
        {
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), header.data(), int(header.size())));
            EXPECT_TRUE(S().SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    };
    auto load = [&](const Bytes& bytes) {
        // The old scene goes before the new one is made, so the two never exist together. Pointers
        // taken from the old scene, man and crook included, must not be used after this; S() gives
        // the new scene from here on.
        scene.reset();
        scene = std::make_unique<scenetest::ScopedScene>();
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        std::vector<uint8_t> header;
        // The header comes back through the second argument, and the scene's data is read from
        // behind it. No version is set by hand here, unlike in Load.
        EXPECT_TRUE(in.OpenRead(path.c_str(), &header));
        return S().SerializeFrom(in);
    };
    const Bytes first = save();
    ASSERT_TRUE(load(first)) << scenetest::LastConsoleLine();
    ASSERT_EQ(S().mPersons.GetCount(), 2);
    auto* m = Actor::AsPerson(S().FindActor(60));
    auto* c = Actor::AsPerson(S().FindActor(61));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m->mLifeState, EPerson::kInjured);
    EXPECT_EQ(m->mInjuryReason, EPerson::kReasonShot);
    EXPECT_EQ(m->GetDangerRecordCount(), 2);
    EXPECT_EQ(m->mStandardPathName, BLWString(u"north"));
    EXPECT_EQ(m->mLyingBox, 1);
    EXPECT_EQ(c->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(c->mFollowTargetId, 60);
    EXPECT_NE(c->mThirdIcon, nullptr);
    ASSERT_NE(c->mFireObject, nullptr);
    // The link back from the fire object is checked too, because a loaded object has to point to
    // the new person.
    EXPECT_EQ(c->mFireObject->mParent, c);
    // What was read saves to the same bytes again after one round.
    const Bytes settled = save();
    ASSERT_TRUE(load(settled)) << scenetest::LastConsoleLine();
    const Bytes third = save();
    // Finds the first differing byte, or the shorter length if one save is the start of the other.
    size_t at = 0;
    while (at < settled.size() && at < third.size() && settled[at] == third[at]) ++at;
    // Compared as a plain truth value so that a failure prints a window of up to 16 bytes on
    // either side of the difference instead of two whole saves. The ends are clamped so that the
    // window stays inside both.
    EXPECT_TRUE(third == settled) << settled.size() << " " << third.size() << " first difference at " << at
                                  << ": "
                                  << Hex(Bytes(settled.begin() + long(at > 16 ? at - 16 : 0),
                                               settled.begin() + long(std::min(settled.size(), at + 16))))
                                  << " / "
                                  << Hex(Bytes(third.begin() + long(at > 16 ? at - 16 : 0),
                                               third.begin() + long(std::min(third.size(), at + 16))));
}

} // namespace
