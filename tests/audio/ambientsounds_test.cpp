#include "audio/ambientsounds.h"

#include "support/bytebuilder.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

BLWString Name(int i) {
    return BLWString(std::u16string(u"loop") + char16_t(u'A' + i % 26) + char16_t(u'a' + i / 26) + u".wav");
}

TEST(EAmbientSounds, SoundsGetBitValuesUntil32AreRegistered) {
    auto sounds = std::make_unique<EAmbientSounds>();
    sounds->Initialize();
    for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i) {
        EXPECT_EQ(sounds->AddSound(Name(i)), int(1u << i)) << i;
        EXPECT_EQ(sounds->GetVolumeFactor(i), 1.0f) << i;
    }
    EXPECT_EQ(sounds->AddSound(u"one_too_many.wav"), -1);
    EXPECT_EQ(sounds->GetSoundCount(), 32);
    int bit = 0;
    EXPECT_FALSE(sounds->FindSound(u"one_too_many.wav", bit));
    ASSERT_TRUE(sounds->FindSound(Name(31), bit));
    EXPECT_EQ(uint32_t(bit), 0x80000000u);
}

TEST(EAmbientSounds, FindIgnoresLetterCaseAndAnswersTheFirstEqualName) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Birds.wav");
    sounds.AddSound(u"Traffic.wav");
    sounds.AddSound(u"TRAFFIC.WAV"); // registered twice: the scene normally asks first
    const struct {
        const char16_t* name;
        bool found;
        int bit;
    } cases[] = {{u"traffic.wav", true, 2}, {u"BIRDS.WAV", true, 1}, {u"Birds", false, 77}, {u"", false, 77}};
    for (const auto& c : cases) {
        int bit = 77;
        EXPECT_EQ(sounds.FindSound(c.name, bit), c.found);
        EXPECT_EQ(bit, c.bit);
    }
}

TEST(EAmbientSounds, AFactorIsSetOnEveryEqualNameWideOrNarrow) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Wind.wav");
    sounds.AddSound(u"Stra\u00dfe.wav");
    sounds.AddSound(u"WIND.wav");
    sounds.SetVolumeFactor(BLWString(u"wind.WAV"), 0.5f);
    EXPECT_EQ(sounds.GetVolumeFactor(0), 0.5f);
    EXPECT_EQ(sounds.GetVolumeFactor(1), 1.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(2), 0.5f);
    sounds.SetVolumeFactor("Stra\xdf"
                           "e.wav",
                           0.0f); // Windows-1252 text from a script
    EXPECT_EQ(sounds.GetVolumeFactor(1), 0.0f);
    sounds.SetVolumeFactor("unknown.wav", 3.0f);
    sounds.SetVolumeFactor(static_cast<const char*>(nullptr), 3.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(0), 0.5f);
}

TEST(EAmbientSounds, ClearForgetsNamesAndFactorsAndEndsThePause) {
    EAmbientSounds sounds;
    sounds.AddSound(u"a.wav");
    sounds.AddSound(u"b.wav");
    sounds.SetVolumeFactor(BLWString(u"b.wav"), 0.25f);
    sounds.Pause();
    sounds.Clear();
    EXPECT_FALSE(sounds.IsPaused());
    EXPECT_EQ(sounds.GetSoundCount(), 0);
    int bit = 0;
    EXPECT_FALSE(sounds.FindSound(u"a.wav", bit));
    // Bits are handed out from 0 again, with fresh factors.
    EXPECT_EQ(sounds.AddSound(u"c.wav"), 1);
    EXPECT_EQ(sounds.AddSound(u"b.wav"), 2);
    EXPECT_EQ(sounds.GetVolumeFactor(1), 1.0f);
}

TEST(EAmbientSounds, PauseHoldsUntilResumeOrStop) {
    EAmbientSounds sounds;
    EXPECT_FALSE(sounds.IsPaused());
    sounds.Pause();
    sounds.Update();
    EXPECT_TRUE(sounds.IsPaused());
    sounds.Resume();
    EXPECT_FALSE(sounds.IsPaused());
    sounds.Pause();
    sounds.StopAll();
    EXPECT_FALSE(sounds.IsPaused());
    sounds.Resume(); // not paused: still fine
    EXPECT_FALSE(sounds.IsPaused());
}

std::vector<uint8_t> StoredTwoSounds() {
    return ByteBuilder().I32(2).Wide(u"Birds.wav").F32(0.5f).Wide(u"Traffic.wav").F32(0.0f).bytes;
}

TEST(EAmbientSounds, StoredFormIsTheCountThenNameAndFactorOfEachSound) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Birds.wav");
    sounds.AddSound(u"Traffic.wav");
    sounds.SetVolumeFactor(BLWString(u"birds.wav"), 0.5f);
    sounds.SetVolumeFactor(BLWString(u"traffic.wav"), 0.0f);
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(sounds.SerializeTo(out)); }),
              StoredTwoSounds());
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EAmbientSounds().SerializeTo(out); }),
              ByteBuilder().I32(0).bytes);
}

TEST(EAmbientSounds, ReadingSetsTheFactorsOfRegisteredNamesOnly) {
    EAmbientSounds sounds; // as rebuilt from the map before the save game's factors
    sounds.AddSound(u"TRAFFIC.wav");
    sounds.AddSound(u"Sea.wav");
    sounds.AddSound(u"traffic.WAV");
    EXPECT_TRUE(
        worldtest::ReadStored(StoredTwoSounds(), [&](EArchive& in) { return sounds.SerializeFrom(in); }));
    EXPECT_EQ(sounds.GetSoundCount(), 3) << "stored names are not registered by reading";
    EXPECT_EQ(sounds.GetVolumeFactor(0), 0.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(1), 1.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(2), 0.0f);
    int bit = 0;
    EXPECT_FALSE(sounds.FindSound(u"Birds.wav", bit));
}

TEST(EAmbientSounds, WrittenFactorsComeBackThroughTheArchive) {
    EAmbientSounds sounds;
    for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i) {
        sounds.AddSound(Name(i));
        sounds.SetVolumeFactor(Name(i), float(i) / 8.0f);
    }
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { sounds.SerializeTo(out); });
    EAmbientSounds back;
    for (int i = EAmbientSounds::kMaxSounds - 1; i >= 0; --i) back.AddSound(Name(i));
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i)
        EXPECT_EQ(back.GetVolumeFactor(EAmbientSounds::kMaxSounds - 1 - i), float(i) / 8.0f) << i;
}

TEST(EAmbientSounds, ADamagedStoredFormIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> full = StoredTwoSounds();
    std::vector<std::vector<uint8_t>> damaged;
    for (size_t cut : {size_t(0), size_t(2), size_t(4), size_t(10), size_t(26), size_t(30), full.size() - 1})
        damaged.emplace_back(full.begin(), full.begin() + long(cut));
    damaged.push_back(ByteBuilder().I32(3).Wide(u"Birds.wav").F32(0.5f).bytes); // count beyond the data
    damaged.push_back(ByteBuilder().I32(0x7FFFFFFF).Wide(u"Birds.wav").F32(0.5f).bytes); // huge count
    damaged.push_back(ByteBuilder().I32(-1).bytes);                                      // negative count
    damaged.push_back(ByteBuilder().I32(1).I32(0x40000000).U16(u'B').F32(0.5f).bytes); // name beyond the data
    for (size_t k = 0; k < damaged.size(); ++k) {
        EAmbientSounds sounds;
        sounds.AddSound(u"Birds.wav");
        EXPECT_FALSE(worldtest::ReadStored(damaged[k], [&](EArchive& in) {
            return sounds.SerializeFrom(in);
        })) << k;
        EXPECT_EQ(sounds.GetVolumeFactor(0), 1.0f) << k;
    }
}

TEST(EAmbientSounds, AnEmptyStoredNameIsReadAsAName) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Birds.wav");
    const auto bytes = ByteBuilder().I32(2).Wide(u"").F32(0.1f).Wide(u"birds.wav").F32(0.3f).bytes;
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return sounds.SerializeFrom(in); }));
    EXPECT_FLOAT_EQ(sounds.GetVolumeFactor(0), 0.3f);
}

} // namespace
