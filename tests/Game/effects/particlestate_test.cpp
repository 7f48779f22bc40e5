/*
 * Checks that a particle effect can be stored as one block of bytes and brought back from it. The
 * tests turn effects into bytes with Write, then compare fields at known offsets, read the bytes
 * into another effect, or damage them first. A block is a layer count, the layers in turn and a
 * 163-byte tail; a layer carries settings, particle pool, child slots and an 80-byte tail, and a
 * used slot holds a whole block again. ReadState returns the number of bytes it used, or 0 for a
 * block it refuses, and a refused block must leave the target as it was.
 */
#include "particletestutil.h"

#include "Game/common/archive.h"
#include "tests/support/filebytes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using fxtest::ParticleTest;

namespace {

// Offsets in the block of an effect with one default layer of 50 particles.
constexpr int kSettingsAt = 4 + 24;
// Settings have no fixed size, because texts and curves are stored with their own lengths. 418
// holds for the default layer with its 36-character texture path, so the offsets behind the
// texture are wrong for a layer with a longer or shorter one.
constexpr int kSettingsSize = 418;
constexpr int kTextureLengthAt = kSettingsAt + 176;
constexpr int kSubEffectFlagAt = kSettingsAt + 263;
constexpr int kRedCurveCountAt = kSettingsAt + 268;
// Four more bytes lie between the settings and the pool size: 28 + 418 + 4 = 450, so the pool
// itself starts at 454.
constexpr int kPoolSizeAt = kSettingsAt + kSettingsSize + 4;
constexpr int kPoolAt = kPoolSizeAt + 4;
// A particle record takes 144 bytes, so 50 of them put the slot count at 454 + 7200 = 7654. Adding
// 4 bytes for the count, 80 for the layer tail and 163 for the effect tail gives the 7901 of the
// full block.
constexpr int kSlotCountAt = kPoolAt + 50 * 144;
constexpr int kDefaultBlockSize = 7901;

using Bytes = std::vector<uint8_t>;

// Copies the bytes out instead of casting the pointer, since an offset in the block need not be
// aligned for an int32_t. The caller has to keep at + 4 within the vector.
int32_t I32At(const Bytes& b, int at) {
    int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Reinterprets the stored bits, so comparing the result with a particle's field is exact.
float F32At(const Bytes& b, int at) {
    return std::bit_cast<float>(uint32_t(I32At(b, at)));
}
void PutI32(Bytes& b, int at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
void AppendI32(Bytes& b, int32_t v) {
    b.resize(b.size() + 4);
    PutI32(b, int(b.size()) - 4, v);
}

// Writes into a buffer of the full capacity and cuts it to the length WriteState reports. A block
// that does not fit reports 0 and comes back as an empty vector.
Bytes Write(const ParticleEffect& e, int capacity = 4000000) {
    Bytes out(static_cast<size_t>(capacity));
    const int n = e.WriteState(out.data(), capacity);
    out.resize(size_t(n));
    return out;
}

// DefaultEffect keeps its template in the fixture, so it lives on after the function returns. A
// second call destroys the earlier template, so take what you need from the first effect before
// making the next, as the tests below do.
class ParticleStateTest : public ParticleTest {
protected:
    // An effect with one layer of the template defaults.
    ParticleEffect* DefaultEffect() {
        mTemplate = std::make_unique<ParticleEffectTemplate>(BLString("plain"));
        mTemplate->AddLayer();
        return Manager().InstantiateTemplate(*mTemplate);
    }
    std::unique_ptr<ParticleEffectTemplate> mTemplate;
};

} // namespace

TEST_F(ParticleStateTest, BlockSizesFollowTheFieldTables) {
    ParticleEffect empty;
    EXPECT_EQ(Write(empty).size(), 4u + 163u) << "an effect without layers";

    ParticleEffect* e = DefaultEffect();
    // The constants at the top assume 50 particles and a 36-character path. If a default changes,
    // the test stops here instead of reporting confusing values from shifted offsets.
    ASSERT_EQ(e->GetLayer(0)->GetPoolSize(), 50);
    ASSERT_EQ(e->GetLayer(0)->GetSettings().mTexture.GetLength(), 36);
    const Bytes b = Write(*e);
    ASSERT_EQ(int(b.size()), kDefaultBlockSize);
    EXPECT_EQ(I32At(b, 0), 1);
    EXPECT_EQ(I32At(b, kTextureLengthAt), 36);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kTextureLengthAt + 4]), 36),
              ParticleLayerSettings::kDefaultTexture);
    EXPECT_EQ(I32At(b, kRedCurveCountAt), 2);
    EXPECT_EQ(I32At(b, kPoolSizeAt), 50);
    EXPECT_EQ(I32At(b, kSlotCountAt), 0);
    // Luminance colour closes the settings: red, green, blue.
    EXPECT_EQ(b[size_t(kSettingsAt + kSettingsSize - 3)], 255);

    // A buffer one byte short takes nothing; the exact size is enough.
    Bytes exact(static_cast<size_t>(kDefaultBlockSize));
    EXPECT_EQ(e->WriteState(exact.data(), kDefaultBlockSize - 1), 0);
    EXPECT_EQ(e->WriteState(exact.data(), kDefaultBlockSize), kDefaultBlockSize);
}

TEST_F(ParticleStateTest, ParticleRecordsHoldTheirFieldsAtFixedOffsets) {
    // Rotation and a 2 by 2 texture sheet with 4 frames are switched on, so that the angle and
    // frame fields have something to carry.
    WriteLayer("anim", R"(<rotation startspeed="2" endspeed="3"/>)"
                       R"(<textureAnimation subdivisionU="2" subdivisionV="2" numFrames="4" animMode="1"/>)");
    ParticleEffect* e = Manager().CreateEffect(BLString("anim"));
    Frames(5);
    ParticleLayer* layer = e->GetLayer(0);
    const Bytes b = Write(*e);
    // Counted back from the end: effect tail, layer tail, no child slots, the pool.
    const int pool = int(b.size()) - 163 - 80 - 4 - layer->GetPoolSize() * 144;
    // For a default block the sum above gives 7901 - 163 - 80 - 4 - 7200 = 454, the same as
    // kPoolAt. Counting from the end keeps the test independent of the settings' length, and
    // finding the pool size just before the result confirms the tail lengths.
    ASSERT_EQ(I32At(b, pool - 4), layer->GetPoolSize());
    int checked = 0;
    for (int i = 0; i < layer->GetPoolSize(); ++i) {
        const Particle& p = layer->GetParticle(i);
        const int at = pool + i * 144;
        EXPECT_EQ(b[size_t(at)], p.mActive);
        EXPECT_EQ(b[size_t(at + 1)], p.mExpired);
        // The bitwise or is 0 only if both bytes are. Leftover memory in the reserved bytes would
        // make two writes of one state differ, and the other tests compare whole blocks.
        EXPECT_EQ(b[size_t(at + 2)] | b[size_t(at + 3)], 0) << "reserved";
        EXPECT_EQ(F32At(b, at + 4), p.mPosition.x);
        EXPECT_EQ(F32At(b, at + 12), p.mPosition.z);
        // The position takes four floats in the record, and the fourth is expected to be 1 for
        // every particle.
        EXPECT_EQ(F32At(b, at + 16), 1.0f);
        EXPECT_EQ(b[size_t(at + 21)] | b[size_t(at + 22)] | b[size_t(at + 23)], 0) << "reserved";
        EXPECT_EQ(F32At(b, at + 48), p.mAngle);
        EXPECT_EQ(F32At(b, at + 68), p.mSize);
        // The colour takes the 4 bytes from 72 on, right behind the size, so index 3 sits at 75.
        EXPECT_EQ(b[size_t(at + 75)], p.mColor[3]);
        EXPECT_EQ(F32At(b, at + 76), p.mAge);
        EXPECT_EQ(F32At(b, at + 92), p.mLifetime);
        EXPECT_EQ(F32At(b, at + 96), p.mDirection.x);
        EXPECT_EQ(I32At(b, at + 112), p.mFrame);
        EXPECT_EQ(I32At(b, at + 116), p.mFrames);
        EXPECT_EQ(F32At(b, at + 124), p.mUStart);
        EXPECT_EQ(F32At(b, at + 140), p.mFrameDuration);
        // Counts active particles, since a pool of idle records would pass the comparisons without
        // showing much.
        checked += p.mActive;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ParticleStateTest, WriteReadWriteIsByteIdenticalAndRestoresTheRunningState) {
    WriteLayer("child_b", R"(<lifetime time="0.5" variation="0"/><maxparticles count="5"/>)");
    // One layer emits particles of its own and the other starts child effects, so the block has to
    // carry a filled pool as well as filled child slots.
    WriteEffect("mixed",
                R"(<effect soft="1"><layer><maxparticles count="20"/><birthrate value="300"/></layer>)"
                R"(<layer><emitter name="child_b"/><maxparticles count="3"/><birthrate value="100"/></layer>)"
                R"(</effect>)");
    ParticleEffect* e = Manager().CreateEffect(BLString("mixed"));
    e->SetPosition(VisVector_cl(10, 20, 30));
    Frames(7);
    // Both flags go into the block. The effect that reads it is never paused or stopped itself, so
    // it can have them only from there.
    e->SetPaused(true);
    e->Stop();
    const Bytes first = Write(*e);

    ParticleEffect* back = Manager().CreateEffect(BLString("mixed"));
    back->SetEffectName("kept");
    ASSERT_EQ(back->ReadState(first.data(), int(first.size())), int(first.size()));
    // Has to come before the frame at the end, because running the effect changes its state.
    EXPECT_EQ(Write(*back), first);
    EXPECT_TRUE(back->IsPaused());
    EXPECT_TRUE(back->IsStopped());
    EXPECT_STREQ(back->GetEffectName().GetText(), "kept") << "the name is not part of the block";
    EXPECT_TRUE(back->IsSoft());
    EXPECT_EQ(back->GetPosition(), VisVector_cl(10, 20, 30));

    ParticleLayer* plain = back->GetLayer(0);
    int live = 0;
    for (int i = 0; i < plain->GetPoolSize(); ++i)
        live += plain->GetParticle(i).mActive && !plain->GetParticle(i).mExpired;
    EXPECT_GT(live, 0);
    EXPECT_EQ(plain->GetLiveListCount(), live) << "the drawn list is rebuilt from the pool";
    ParticleLayer* sub = back->GetLayer(1);
    // The slot count follows the layer's maximum of 3 particles, with one child effect to a slot.
    ASSERT_EQ(sub->GetChildSlotCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ParticleEffect* child = sub->GetChild(i);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->IsChild());
        EXPECT_EQ(child->GetLayerCount(), 1);
        // Children must be built anew; sharing one with the source would tie two running effects
        // to the same child.
        EXPECT_NE(child, e->GetLayer(1)->GetChild(i));
    }

    // Resumed, it runs on and draws the restored particles.
    back->SetPaused(false);
    back->Resume();
    Frames(1);
    EXPECT_GT(plain->GetLiveCount(), 0);
}

TEST_F(ParticleStateTest, ChildSlotsWriteAFlagAndTheChildRecord) {
    ParticleEffect empty;
    const Bytes emptyRecord = Write(empty);
    Bytes block = Write(*DefaultEffect());
    // One layer turned into a sub-effect layer with 3 slots, the first one used.
    block[size_t(kSubEffectFlagAt)] = 1;
    // A pool of 0 has no records, so the copy below ends right after the pool size, at 454, and
    // the 7200 bytes of particles are left out.
    PutI32(block, kPoolSizeAt, 0);
    Bytes b(block.begin(), block.begin() + kPoolAt);
    AppendI32(b, 3);
    // A slot is a flag byte, followed by a complete effect block if the flag is 1. With the
    // 167-byte empty block the three slots take 168 + 1 + 1 bytes, so b ends up with 454 + 4 + 170
    // + 243 = 871 bytes, the 243 being the two tails.
    b.push_back(1);
    b.insert(b.end(), emptyRecord.begin(), emptyRecord.end());
    b.push_back(0);
    b.push_back(0);
    b.insert(b.end(), block.begin() + kSlotCountAt + 4, block.end());

    ParticleEffect target;
    ASSERT_EQ(target.ReadState(b.data(), int(b.size())), int(b.size()));
    ParticleLayer* layer = target.GetLayer(0);
    ASSERT_EQ(layer->GetChildSlotCount(), 3);
    EXPECT_NE(layer->GetChild(0), nullptr);
    EXPECT_EQ(layer->GetChild(1), nullptr);
    EXPECT_EQ(layer->GetChild(2), nullptr);
    EXPECT_EQ(Write(target), b);

    // The same child holding a used slot of its own is deeper than effects nest.
    Bytes deepChild;
    // Builds a one-layer child by hand: the count, the layer up to its pool size, one used slot,
    // the layer tail (the end of block without its last 163 bytes) and the effect tail, taken from
    // the empty block behind its layer count.
    AppendI32(deepChild, 1);
    deepChild.insert(deepChild.end(), block.begin() + 4, block.begin() + kPoolAt);
    AppendI32(deepChild, 1);
    deepChild.push_back(1);
    deepChild.insert(deepChild.end(), emptyRecord.begin(), emptyRecord.end());
    deepChild.insert(deepChild.end(), block.begin() + kSlotCountAt + 4, block.end() - 163);
    deepChild.insert(deepChild.end(), emptyRecord.begin() + 4, emptyRecord.end());
    // Swaps the empty child for the deeper one: first b up to and including the first slot flag,
    // 459 bytes, then deepChild, then whatever followed the 167 bytes of the old record.
    Bytes nested(b.begin(), b.begin() + kPoolAt + 4 + 1);
    nested.insert(nested.end(), deepChild.begin(), deepChild.end());
    nested.insert(nested.end(), b.begin() + kPoolAt + 4 + 1 + int(emptyRecord.size()), b.end());
    ParticleEffect untouched;
    // Effect, child and grandchild are one level too many, and the whole block is refused, not
    // just the inner slot.
    EXPECT_EQ(untouched.ReadState(nested.data(), int(nested.size())), 0);
    EXPECT_EQ(untouched.GetLayerCount(), 0);
    // With the inner slot empty the same bytes (one shorter record) are fine.
    Bytes flat = nested;
    // deepChild starts at 459 and its own slot flag lies 454 + 4 bytes into it, at 917. The
    // assertion below guards this sum before the byte is changed.
    const int innerFlag = kPoolAt + 4 + 1 + kPoolAt + 4;
    ASSERT_EQ(flat[size_t(innerFlag)], 1);
    flat[size_t(innerFlag)] = 0;
    flat.erase(flat.begin() + innerFlag + 1, flat.begin() + innerFlag + 1 + int(emptyRecord.size()));
    EXPECT_EQ(untouched.ReadState(flat.data(), int(flat.size())), int(flat.size()));
}

TEST_F(ParticleStateTest, DamagedBlocksFailAndLeaveTheEffectAsItWas) {
    ParticleEffect* e = DefaultEffect();
    Frames(3);
    const Bytes good = Write(*e);
    ParticleEffect* target = DefaultEffect();
    // The target has run 1 frame where the source had run 3 when it was written, so parts of the
    // good block applied by mistake would show in what the target writes.
    Frames(1);
    const Bytes before = Write(*target);

    struct Case {
        const char* what;
        int at;
        int32_t value;
    };
    // Counts must fit the bytes that remain. With 51 particles the extra record eats 144 of the
    // 247 bytes behind the pool, and the 103 left cannot hold the slot count and both tails. 1000
    // slots need at least a flag byte each, but only 243 bytes follow their count.
    const Case cases[] = {
        {"negative layer count", 0, -1},
        {"layer count beyond the bytes", 0, 1000000},
        {"negative texture length", kTextureLengthAt, -5},
        {"texture length beyond the bytes", kTextureLengthAt, 1 << 30},
        {"curve with 11 values", kRedCurveCountAt, 11},
        {"curve with a negative count", kRedCurveCountAt, -1},
        {"negative pool size", kPoolSizeAt, -1},
        {"pool beyond the bytes", kPoolSizeAt, 51},
        {"negative child slot count", kSlotCountAt, -1},
        {"child slots beyond the bytes", kSlotCountAt, 1000},
    };
    for (const Case& c : cases) {
        // Each case starts from an intact copy, so one value is wrong at a time. The target is
        // kept across cases, which also reveals a change that builds up.
        Bytes b = good;
        PutI32(b, c.at, c.value);
        EXPECT_EQ(target->ReadState(b.data(), int(b.size())), 0) << c.what;
        EXPECT_EQ(Write(*target), before) << c.what;
    }
    // A slot flag other than 0 or 1.
    Bytes flag = good;
    // A default layer has no slots and so no flag byte. The count becomes 1 and the byte goes in
    // at 7658, with the tails intact behind it.
    PutI32(flag, kSlotCountAt, 1);
    flag.insert(flag.begin() + kSlotCountAt + 4, uint8_t(2));
    EXPECT_EQ(target->ReadState(flag.data(), int(flag.size())), 0);
    // Every cut short.
    for (size_t n = 0; n < good.size(); n += (n < 600 || n > good.size() - 300) ? 1 : 97)
        ASSERT_EQ(target->ReadState(good.data(), int(n)), 0) << n;
    // The loop above tries every length below 600 and near the end, where the small fields lie,
    // and moves in strides of 97 through the pool between them. None of those reads may have
    // touched the target.
    EXPECT_EQ(Write(*target), before);
    EXPECT_EQ(target->ReadState(nullptr, 10), 0);

    // A pool of another size than the settings' is taken as it stands.
    Bytes shorter(good.begin(), good.begin() + kPoolAt + 10 * 144);
    // The settings still ask for 50 particles while the pool holds 10, which makes 454 + 1440 +
    // 247 = 2141 bytes. The stored size has to win, or writing the effect again would not give the
    // same bytes.
    PutI32(shorter, kPoolSizeAt, 10);
    shorter.insert(shorter.end(), good.begin() + kSlotCountAt, good.end());
    ASSERT_EQ(target->ReadState(shorter.data(), int(shorter.size())), int(shorter.size()));
    EXPECT_EQ(target->GetLayer(0)->GetPoolSize(), 10);
    EXPECT_EQ(Write(*target), shorter);
    // Nothing is compared afterwards; the effect just has to run with a pool smaller than its
    // settings' maximum.
    Frames(2);
}

TEST_F(ParticleStateTest, ArchiveCarriesTheBlockAndFailsOnADamagedOne) {
    ParticleEffect* e = DefaultEffect();
    Frames(4);
    const Bytes state = Write(*e);
    const std::string path = Disk("fx.sav");
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_EQ(ar.Write(*e), 4 + int(state.size()));
        // A number behind the effect shows whether reading consumes exactly the effect's bytes;
        // otherwise something other than 77 would come back.
        ar.Write(int32_t(77));
    }
    {
        EArchive ar;
        ASSERT_TRUE(ar.OpenRead(path.c_str(), nullptr));
        ParticleEffect* back = DefaultEffect();
        EXPECT_GT(ar.Read(*back), 0);
        EXPECT_FALSE(ar.IsDamaged());
        EXPECT_EQ(Write(*back), state);
        int32_t v = 0;
        ar.Read(v);
        EXPECT_EQ(v, 77);
    }
    // The same file with a broken layer count inside the blob.
    std::vector<uint8_t> file;
    {
        std::ifstream in(path, std::ios::binary);
        AssignStream(file, in);
    }
    // Finds the block by its first 64 bytes, so the test need not know what the archive writes
    // ahead of it. The first 4 of them are the layer count, which is then overwritten with -3.
    const auto at = std::search(file.begin(), file.end(), state.begin(), state.begin() + 64);
    ASSERT_NE(at, file.end());
    PutI32(file, int(at - file.begin()), -3);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    EArchive ar;
    ASSERT_TRUE(ar.OpenRead(path.c_str(), nullptr));
    ParticleEffect* back = DefaultEffect();
    // The archive has to pass the refusal on in two ways, as a result of 0 and as its damaged
    // flag, while the effect keeps the layer it had.
    EXPECT_EQ(ar.Read(*back), 0);
    EXPECT_TRUE(ar.IsDamaged());
    EXPECT_EQ(back->GetLayerCount(), 1);
}

// A stored layer may hold fewer child slots than its particle maximum. A full start of such
// a layer filled slots past the list's end, which nothing freed (the state is one a fuzzer
// found: a sub-effect layer with a full start).
TEST_F(ParticleStateTest, AFullStartFillsOnlyTheChildSlotsTheStateHolds) {
    static const char kHex[] =
        "02000000798f4d4218994b4279cc6f42c9414dc217c94fc2382921c20000c84200000000000000000000000001000000"
        "000000c8420000c842000000000000000000000000000000803fcdcc4c3ecdcc4c3ecdcc4c3e00000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000c842000000000000c8420000000000000000000000400000803f0000000000000000ffffffff"
        "000000000100000000000000240000009e9e8c9ac5d09065788c8a8d93732f7061727469636c65732f64656661756c74"
        "2e6464730400000000000000000000000000000000000000000000000000000000000100000000000000000000000000"
        "00000000000000000200000000007f430000803f000000000200000000007f430000803f000000000200000000007f43"
        "0000803f000000000300000000007f43cdcccc3d8fc2753f9a99993e000000000102000000000048430000003f000000"
        "3f02000000000048430000003f0000003f00000000010000000001000000010000000100000000000000000000204100"
        "0000000000000000000000ffffff0000803f04000000010000003f0000c842f3f3f32d00000001000000000000000000"
        "00000000803f000000000000803f000080bf0000000000000100000000009a99193e0000000004000000000000000000"
        "0000000000000000000000000000000000000000803f0000000000000000000000000000803f00000000000000000000"
        "00000000803f0000803f0000803f000080c0ffff7f40f80080bf000080bf0000c84200000000000000000000000001ff"
        "ffffff0000c8420000c842000000000000000000000000000000803fcdcc4c3ecdcc4c3ecdcc4c3e0000000000000000"
        "0000000000000000000000000000000000803f0000803f0000803f0000803f0000c842eeeeee36cdcccc3d0000000000"
        "000000000000008826c43fe0580e3e1d4f47becf91783f0000803f000000000100000000000000000000000000803f00"
        "0000000000803f000080bf01000000719fab3ff245663f97e61d410000803f0000000000000000000000000000000000"
        "00803f00007e0000000000000000000000803f0000803f0000803f0000803f0000c842f3f3f32dcdcccc3d0000000000"
        "0000000000000096400b405a4c093ef437b83d25a47c3f00008000000000000000000000000000000000000000000000"
        "00000000010000000000000000000000000000000001000000000200000000007f430000803f00000000020000000000"
        "7f430000803f0000000000000000000000803f0000803f0000803f0000803f0000c842f3f3f32d000000010000000000"
        "0000000000000000803f000000000000803f000080bf0000000000000100000000009a99193e00000000040000000000"
        "000000000000000000000000000000000000000000000000803f0000000000000000000000000000803f000000000000"
        "0000000000000000803f0000803f0000803f0000803f000080bf000080bf000080bf0000c84200000000000000000000"
        "000001ffffffff0000c8420000c842000000000000000000000000000000803fcdcc4c3ecdcc4c3ecdcc4c3e00000000"
        "000000000000000000000000000000000000000100000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000c842000000000000c8420000000000000000000000400000803f000000000000"
        "0000ffffffff00000000010000000000000024000000626173653a2f74657874757265732f7061727469636c65732f64"
        "656661756c742e646473020000000000000000000000000000000000000000000000ffff60d001f905e9000000000000"
        "000000000000000000010a000000736565645f63686965640200000000007f430000803f000000000200000000007f43"
        "0000803f000000000200000000007f430000803f000000000300000000007f43cdcccc3d8fc2753f9a99993e00000000"
        "01020000000000ee430000003f0000003f02000000000048430000003f0000003f000000000100000000010000000100"
        "000000000000000000000000803f0000000000000000000000000000803f0000000000000000000000000000803f0000"
        "803f0000803f0000803f000080bf000080bf000080bf0000c84200000000000000000000000001ffffffff0000c84200"
        "00c842000000000000000000000000000000803fcdcc4c3ecdcc4c3ecdcc4c3e00000000000000000000000000000000"
        "000000000000000100000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000c842000000000000c8420000000000000000000000400000803f0000000000000000ffffffff000000000100"
        "00000000000024000000626173653a2f74657874757265732f7061727469636c65732f64656661756c742e6464730200"
        "000000000000000000000000000000000000000000000000000000000100000000000000000000000000000000010a00"
        "00007365000000000000000000000000000000000000000000000001000020419cffffff000100000000000001000000"
        "00009a99193e00000000000000000000000000000000000000000000000000000000000000000000803f000000000000"
        "00000000000000003f0000c842eeeeee32cdcccc3d0000000000000000000000008826c43fe0580e3e1d4f47becf9178"
        "3f0000803f000000000100000000000000000000000000803f000000000000803f01008040feffffff719fab3ff24566"
        "3f97e61d410000803f000000000000000000000000000000000000803f0000000000000000000000000000803f000080"
        "3f0000803f0000803f0000c842f3f3f32dcd000000000000000000000000010000c84200000000000100000000";
    Bytes state;
    // Takes two digits as one byte, so "ff" gives 255. The second digit is looked at only if the
    // first exists, so the loop never reads behind the terminator.
    for (size_t i = 0; kHex[i] && kHex[i + 1]; i += 2)
        state.push_back(uint8_t(std::stoi(std::string(kHex + i, 2), nullptr, 16)));
    ParticleEffect first;
    const int n = first.ReadState(state.data(), int(state.size()));
    // Only a result above 0 is asked for here, so bytes may be left over. The block written from
    // the effect, in contrast, must be used up exactly.
    ASSERT_GT(n, 0);
    const Bytes written = Write(first);
    ParticleEffect back;
    ASSERT_EQ(back.ReadState(written.data(), int(written.size())), int(written.size()));
    for (int i = 0; i < back.GetLayerCount(); ++i) {
        ParticleLayer* layer = back.GetLayer(i);
        const int slots = layer->GetChildSlotCount();
        // Updates the whole effect on each pass but compares one layer around it, so layer i is
        // checked on update number i + 1.
        back.Update();
        EXPECT_EQ(layer->GetChildSlotCount(), slots) << i;
    }
    back.Update();
}
