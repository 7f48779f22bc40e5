/*
 * Checks three small base pieces: colour conversion and blending, the random generator, and the
 * registry that creates objects by name. The colour and generator cases compare results with
 * values worked out by hand or with a second generator given the same seed, so they depend on
 * exact rounding and on the exact order of draws. The factory case works on the process-wide
 * action registry, so it measures against the count it found and must leave that count unchanged.
 */
#include "re_dodeziz/color.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

// ---------------------------------------------------------------- BLColor

TEST(Color, FloatsBecomeBytesByFloorOf255999) {
    struct Case {
        float v;
        int byte;
    };
    // Scaling by 255.999 and flooring gives 0.5 -> 127.9995 -> 127 and 0.25 -> 63.99975 -> 63.
    // Only 1.0 would reach 255 with a plain 255 scale, while here 0.999 does too. Values outside 0
    // to 1 clamp to the nearer end.
    const Case cases[] = {{0.0f, 0},   {1.0f, 255}, {0.5f, 127}, {0.999f, 255},
                          {0.25f, 63}, {2.0f, 255}, {-1.0f, 0}};
    for (const auto& c : cases) {
        // The same value goes in as red and as alpha, then through SetAlpha, so the three paths
        // must round alike.
        BLColor col(c.v, 0.0f, 0.0f, c.v);
        EXPECT_EQ(col.r, c.byte) << c.v;
        EXPECT_EQ(col.a, c.byte) << c.v;
        BLColor s;
        s.SetAlpha(c.v);
        EXPECT_EQ(s.a, c.byte) << c.v;
    }
}

TEST(Color, FromStringReadsHexColourAndAlphaWithDefaults) {
    struct Case {
        const char16_t* text;
        BLColor expected;
    };
    // Text without hex digits leaves white, and a missing alpha, even after a colon, means 255.
    // Short numbers fill from the low end: "abc:" is 0x000abc, so red is 0, green 0x0a and blue
    // 0xbc. A "0x" prefix and a leading space are skipped, and alpha is hex as well.
    const Case cases[] = {
        {u"ffffff", BLColor::FromBytes(255, 255, 255, 255)},
        {u"ff8000", BLColor::FromBytes(255, 128, 0, 255)},
        {u"102030:40", BLColor::FromBytes(0x10, 0x20, 0x30, 0x40)},
        {u"0x00FF00:80", BLColor::FromBytes(0, 255, 0, 0x80)},
        {u"", BLColor::FromBytes(255, 255, 255, 255)},
        {u"zz", BLColor::FromBytes(255, 255, 255, 255)},
        {u"abc:", BLColor::FromBytes(0, 0x0a, 0xbc, 255)},
        {u" 1:2", BLColor::FromBytes(0, 0, 1, 2)},
    };
    for (const auto& c : cases) {
        BLColor col;
        col.FromString(c.text);
        EXPECT_EQ(col, c.expected) << std::hex << col.ToARGB();
    }
    BLColor narrow;
    narrow.FromString("0000ff:7f");
    EXPECT_EQ(narrow, BLColor::FromBytes(0, 0, 255, 0x7f));
}

TEST(Color, ModulateAndLerp) {
    BLColor c = BLColor::FromBytes(255, 128, 10, 200);
    c.Modulate(BLColor::FromBytes(128, 255, 0, 255));
    // Each channel is the product over 255: 255 * 128 / 255 = 128, 10 * 0 / 255 = 0, and alpha 200
    // * 255 / 255 stays 200.
    EXPECT_EQ(c, BLColor::FromBytes(128, 128, 0, 200));
    BLColor l = BLColor::FromBytes(0, 100, 255, 10);
    l.Lerp(BLColor::FromBytes(255, 0, 0, 11), 0.5f);
    // 127.5 + 0.5 -> 128; -50 + 0.5 -> -50 (floor of -49.5); -127.5 + 0.5 -> -127; 0.5 + 0.5 -> 1
    EXPECT_EQ(l, BLColor::FromBytes(128, 50, 128, 11));
    BLColor full = BLColor::FromBytes(1, 2, 3, 4);
    full.Lerp(BLColor::FromBytes(9, 9, 9, 9), 1.0f);
    // A factor of 1 must land exactly on the target, with no rounding loss in a channel.
    EXPECT_EQ(full, BLColor::FromBytes(9, 9, 9, 9));
}

// ---------------------------------------------------------------- BLRandom

TEST(Random, DeterministicAndStateRoundTrips) {
    BLRandom a, b;
    EXPECT_EQ(a.GetWord(0), 0u);
    a.Seed(42);
    b.Seed(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), b.Next());
    // Four words are the whole state. They are saved before the five expected draws, so a
    // generator given them must repeat those draws.
    uint32_t saved[4];
    a.GetState(saved);
    uint32_t expected[5];
    for (auto& e : expected) e = a.Next();
    BLRandom c;
    c.SetState(saved);
    for (auto e : expected) EXPECT_EQ(c.Next(), e);
    // A draw yields the new fourth word.
    uint32_t v = c.Next();
    EXPECT_EQ(v, c.GetWord(3));
    BLRandom d;
    d.Seed(43);
    BLRandom e;
    e.Seed(42);
    EXPECT_NE(d.Next(), e.Next());
}

TEST(Random, SpreadsOverTheRange) {
    BLRandom r;
    r.Seed(7);
    int buckets[16] = {};
    std::set<uint32_t> distinct;
    for (int i = 0; i < 16000; ++i) {
        uint32_t v = r.Next();
        distinct.insert(v);
        // The top four bits pick one of 16 buckets, so 16000 draws should put about 1000 in each;
        // the limits allow 15 percent either way. The fixed seed makes the outcome repeatable.
        ++buckets[v >> 28];
    }
    EXPECT_GT(distinct.size(), 15990u);
    for (int b : buckets) {
        EXPECT_GT(b, 850);
        EXPECT_LT(b, 1150);
    }
    for (int i = 0; i < 1000; ++i) {
        float f = r.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        // The bound itself is excluded: NextBelow(6) yields 0 to 5.
        ASSERT_LT(r.NextBelow(6), 6u);
    }
}

TEST(Random, ChanceRules) {
    BLRandom r;
    r.Seed(1);
    uint32_t before[4], after[4];
    r.GetState(before);
    EXPECT_TRUE(r.Chance(1.0f));
    EXPECT_TRUE(r.Chance(3.0f));
    r.GetState(after);
    EXPECT_TRUE(std::equal(before, before + 4, after)); // no draw at p >= 1
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += r.Chance(0.25f);
    // The spread of such a count is about 43 (the root of 10000 * 0.25 * 0.75), so 200 is a wide
    // margin.
    EXPECT_NEAR(hits, 2500, 200);
    // NaN must count as no chance, like zero and negative values.
    for (float p : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
        for (int i = 0; i < 200; ++i) ASSERT_FALSE(r.Chance(p)) << p;
    // Chance draws the same value Next would.
    BLRandom x, y;
    x.Seed(9);
    y.Seed(9);
    uint32_t v = y.Next();
    // Half of the 32-bit range is 0x80000000, so a chance of 0.5 succeeds exactly when the draw
    // lies below it.
    EXPECT_EQ(x.Chance(0.5f), v < 0x80000000u);
}

TEST(Random, MixBytesIsAHash) {
    BLRandom a, b, c;
    const char text1[] = "mission01";
    const char text2[] = "mission02";
    // The length 9 leaves out the terminator. Each hash uses a fresh generator, because the result
    // depends on the state that the bytes are mixed into.
    uint32_t h1 = a.MixBytes(text1, 9);
    uint32_t h1b = b.MixBytes(text1, 9);
    uint32_t h2 = c.MixBytes(text2, 9);
    EXPECT_EQ(h1, h1b);
    EXPECT_NE(h1, h2);
    BLRandom d;
    // Going through uint8_t keeps a char above 127 from being sign-extended. Mixing byte by byte
    // must end in the same fourth word that MixBytes returns.
    for (char ch : std::string(text1)) d.Mix(uint32_t(uint8_t(ch)));
    EXPECT_EQ(d.GetWord(3), h1);
}

// ---------------------------------------------------------------- factories

struct Thing : BLObject {
    int tag = 7;
};

TEST(Factory, RegisterFindCreateAndLeave) {
    BLFactoryRegistry& reg = GetActionFactoryMap();
    int before = reg.GetCount();
    auto* a = new BLFactoryT<Thing>("EActionTestThing");
    auto* dup = new BLFactoryT<Thing>("eactiontestTHING");
    auto* entry = reg.Register(a);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value, a);
    EXPECT_EQ(reg.Register(dup), entry); // same name: the existing entry
    EXPECT_EQ(reg.Register(a), entry);
    EXPECT_EQ(reg.GetCount(), before + 1);
    // A new entry goes to the end, so its index is the count from before.
    EXPECT_EQ(reg.GetAt(before), a);
    EXPECT_EQ(reg.Find("EACTIONTESTTHING"), a);
    EXPECT_EQ(reg.Find("Nothing"), nullptr);
    BLObject* o = reg.Create("eactiontestthing");
    ASSERT_NE(o, nullptr);
    // The object carries the name as registered, not the spelling used to ask for it.
    EXPECT_STREQ(o->GetName().GetText(), "EActionTestThing");
    EXPECT_EQ(static_cast<Thing*>(o)->tag, 7);
    delete o;
    EXPECT_EQ(reg.Create("Nothing"), nullptr);
    delete dup; // never registered: the entry stays
    EXPECT_EQ(reg.Find("EActionTestThing"), a);
    // Deleting a registered factory also takes its entry out of the registry, which brings the
    // count back for other tests.
    delete a;
    EXPECT_EQ(reg.Find("EActionTestThing"), nullptr);
    EXPECT_EQ(reg.GetCount(), before);
}

} // namespace
