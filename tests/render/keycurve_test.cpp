// Key curves: evaluation and its clamps, baking into tables and "<CurveLookup>" bitmaps,
// the XML and archive forms with their refusals.

#include "render/timeofday/keycurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A curve through the (position, value) pairs with zero tangents, bounds updated.
template <class Curve = VKeyCurve>
void Fill(Curve& c, std::initializer_list<std::pair<float, float>> keys) {
    // Sizing comes first, because GetPoint(i) below writes into points that must already exist; an
    // empty list would leave a curve with no points.
    c.SetNumPoints(int(keys.size()));
    int i = 0;
    for (auto [pos, value] : keys) {
        c.GetPoint(i).pos = pos;
        c.GetPoint(i).value = value;
        ++i;
    }
    // GetPoint hands out plain references, so the curve can't notice the writes above. Without
    // this call GetMaxPosition and GetMaxValue would still describe the earlier keys.
    c.UpdateBounds();
}

// SerializeX works in both directions: a default-constructed archive collects bytes, one built
// from bytes is read. The tests compare these bytes to decide whether two curves are equal. They
// hold the keys and the table's size but not its entries, so table contents need their own checks.
std::vector<uint8_t> Save(VKeyCurve& c) {
    VArchive ar;
    c.SerializeX(ar);
    return ar.GetData();
}
std::vector<uint8_t> Save(VColorKeyCurve& c) {
    VArchive ar;
    c.SerializeX(ar);
    return ar.GetData();
}

TEST(KeyCurve, EvaluationOfTheCurvesEdgeCases) {
    VKeyCurve line;
    // Zero tangents turn a segment into 3u^2(1-u) + u^3 between its two values. At u = 0.25 that
    // gives 0.140625 + 0.015625 = 0.15625, the figure used in the cases and again for the position
    // further down.
    Fill(line, {{0, 0}, {1, 1}});
    VKeyCurve one;
    Fill(one, {{0.3f, 0.7f}});
    VKeyCurve empty;
    VKeyCurve steps; // three segments, the middle one rising
    // Position 0.625 lies halfway between the keys at 0.5 and 0.75. The local parameter is
    // therefore 0.5, where the zero-tangent Bezier is also 0.5, and the value is 0.2 + 0.8 * 0.5 =
    // 0.6.
    Fill(steps, {{0, 0.2f}, {0.5f, 0.2f}, {0.75f, 1}, {1, 0.4f}});
    struct Case {
        const VKeyCurve* curve;
        float x, value;
        const char* what;
    } cases[] = {
        {&line, 0.5f, 0.5f, "middle"},
        {&line, 0.25f, 0.15625f, "the value is a Bezier in the parameter"},
        {&line, -3, 0, "clamped to 0"},
        {&line, 7, 1, "clamped to the last point"},
        {&one, -1, 0.7f, "one point: constant"},
        {&one, 5, 0.7f, "one point: constant"},
        {&empty, 0.5f, 0, "no points"},
        {&steps, 0.5f, 0.2f, "a key's position starts the next segment"},
        {&steps, 0.625f, 0.6f, "middle of the rising segment"},
        {&steps, 1, 0.4f, "last key"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve->Evaluate(c.x), c.value, 1e-6f) << c.what << " at " << c.x;

    // GetBezierPoint runs the position through the cubic as well, so the point it returns need not
    // sit at the position asked for: 0.25 gives 0.15625. Only symmetric spots such as 0.5 come
    // back unchanged here.
    EXPECT_NEAR(line.GetBezierPoint(0.5f).pos, 0.5f, 1e-6f);
    EXPECT_NEAR(line.GetBezierPoint(0.25f).pos, 0.15625f, 1e-6f) << "position along the same Bezier";
    EXPECT_EQ(empty.GetBezierPoint(0.5f).value, 0.0f);
    one.GetPoint(0).outY = 3;
    EXPECT_EQ(one.GetBezierPoint(0.9f).outY, 3.0f) << "one point: the point itself";
    EXPECT_EQ(line.GetMaxPosition(), 1.0f);
    EXPECT_EQ(steps.GetMaxValue(), 1.0f);
    // This curve never went through Fill, so these are the bounds of a curve without keys. Both
    // are negative markers, and a caller has to rule them out before dividing by or scaling with
    // the maximum.
    EXPECT_EQ(empty.GetMaxPosition(), -1.0f);
    EXPECT_EQ(empty.GetMaxValue(), -1000000000.0f);
}

// Tangents are offsets from their own key, not absolute control points. The expected value below
// is 0.421875 - 0.140625 = 0.28125, the end keys adding nothing because both values are 0.
TEST(KeyCurve, TangentsShapeTheSegment) {
    VKeyCurve c;
    Fill(c, {{0, 0}, {1, 0}});
    c.GetPoint(0).outY = 1; // pulls the start up
    c.GetPoint(1).inY = -1; // and the end down
    // 3u(1-u)^2 * 1 + 3u^2(1-u) * (-1) at u = 0.25
    EXPECT_NEAR(c.Evaluate(0.25f), 3 * 0.25f * 0.5625f - 3 * 0.0625f * 0.75f, 1e-6f);
    // Position tangents move the Bezier point, not the evaluation.
    c.GetPoint(0).outX = 0.5f;
    // The control positions are 0, 0 + 0.5, 1 + 0 and 1. At u = 0.5 their weighted parts are 0,
    // 0.1875, 0.375 and 0.125, which add up to 0.6875.
    EXPECT_NEAR(c.GetBezierPoint(0.5f).pos, 3 * 0.5f * 0.25f * 0.5f + 0.375f + 0.125f, 1e-6f);
}

// Keys are neither sorted nor merged for the caller. For keys out of order only a result that is
// not NaN is promised, not a particular value.
TEST(KeyCurve, UnsortedAndDegenerateKeysEvaluateWithoutFault) {
    VKeyCurve c;
    Fill(c, {{0, 0}, {0.8f, 1}, {0.4f, 0.5f}});
    EXPECT_FALSE(std::isnan(c.Evaluate(0.6f))) << "evaluated as given";
    VKeyCurve twice; // two keys at one position: a segment of no length
    // Dividing by this segment's length would be 0 / 0 and yield NaN. The first key's value is
    // expected instead.
    Fill(twice, {{0, 0.25f}, {0, 0.75f}});
    EXPECT_EQ(twice.Evaluate(0), 0.25f);
}

TEST(KeyCurve, SamplesFollowTheTrueBezierAcrossTheFixedBuffer) {
    // With zero tangents the Bezier path of (0, 0)-(1, 1) is the straight line value =
    // position, while Evaluate takes the shortcut (0.15625 at 0.25): the samples must lie
    // on the line, whatever their count.
    VKeyCurve c;
    Fill(c, {{0, 0}, {1, 1}});
    // The counts take in the smallest with two ends, and sit on both sides of kFixedSamples, so
    // that a sample count that just fits the buffer and one that just exceeds it must give the
    // same line.
    for (int n : {2, 24, VKeyCurve::kFixedSamples, VKeyCurve::kFixedSamples + 1, 2000}) {
        // The -5 filling shows any write outside the stride: with a stride of 2 only the even
        // floats may change.
        std::vector<float> out(size_t(n) * 2, -5.0f);
        // The last two arguments scale and then shift each value, so a curve value of 0.5 is
        // stored as 0.5 * 2 + 0.5 = 1.5.
        c.Sample(n, out.data(), 2, 2.0f, 0.5f);
        // Checks about 37 samples spread over the run. The max is needed because 24 / 37 is 0 in
        // integers, and a step of 0 would never end the loop.
        for (int k = 0; k < n; k += std::max(1, n / 37)) {
            // The product of k and the rounded step may land slightly above 1 for the last sample,
            // hence the min.
            const float at = std::min(1.0f, float(k) * (1.0f / float(n - 1)));
            EXPECT_NEAR(out[size_t(k) * 2], at * 2 + 0.5f, 1e-3f) << n << " samples, sample " << k;
            EXPECT_EQ(out[size_t(k) * 2 + 1], -5.0f) << "the stride leaves the rest";
        }
    }
    EXPECT_EQ(VKeyCurve::kFixedSamples, 512);

    // Tangents that make the path turn back in position: the samples still are the
    // straight-line reading of the Bezier points taken at the same positions.
    VKeyCurve loop;
    Fill(loop, {{0, 0}, {0.5f, 1}, {1, 0.2f}});
    // The first segment's control positions become 0, 0.9, -0.4 and 0.5, so the path runs
    // backwards around its middle. The second segment, with 0.5, 1.3, -0.2 and 1, does the same.
    loop.GetPoint(0).outX = 0.9f;
    loop.GetPoint(1).inX = -0.9f, loop.GetPoint(1).outX = 0.8f;
    loop.GetPoint(2).inX = -1.2f;
    // 700 is above kFixedSamples, so this run needs more samples than the fixed buffer holds.
    const int n = 700;
    std::vector<float> got(n);
    loop.Sample(n, got.data(), 1, 1.0f, 0.0f);
    std::vector<VCurvePoint2D> points(n);
    const float step = 1.0f / (n - 1);
    float pos = 0;
    // The position is summed up step by step, not computed as k * step, because the comparison
    // below is exact. A different rounding in the last bits could pick slightly different Bezier
    // points and fail it.
    for (int k = 0; k < n; ++k, pos += step) points[size_t(k)] = loop.GetBezierPoint(pos);
    pos = 0;
    for (int k = 0; k < n; ++k, pos += step)
        ASSERT_EQ(got[size_t(k)], loop.EvaluateSampled(points.data(), n, pos)) << "sample " << k;
}

TEST(KeyCurve, LookupTablesAndTheirRebuilds) {
    VKeyCurve c;
    Fill(c, {{0, 0}, {2, 1}});
    // Entries are spread evenly from 0 to the maximum position. With a maximum of 2 the five sit
    // at 0, 0.5, 1, 1.5 and 2, and the multiplier 10 turns them into 0, 2.5, 5, 7.5 and 10.
    c.CreateLookup(5, 10.0f);
    ASSERT_EQ(c.GetLookupSize(), 5);
    // The scale stays just below the entry count. Truncating a 0 to 1 position times 4.999 gives
    // at most index 4, whereas a scale of 5 would reach one past the end at exactly 1.
    EXPECT_NEAR(c.GetLookupScale(), 4.999f, 1e-6f);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(c.GetLookup()[k], 10.0f * k / 4, 1e-4f);
    // New keys: the bounds refresh rebuilds the table (multiplier 1).
    c.GetPoint(1).value = 0;
    c.UpdateBounds();
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(c.GetLookup()[k], 0, 1e-6f);
    // A table of one entry is the value at position 0.
    VKeyCurve d;
    Fill(d, {{0, 0.25f}, {1, 0.75f}});
    // A single entry has no spacing, since dividing by the count minus one would divide by 0.
    d.CreateLookup(1, 1.0f);
    ASSERT_EQ(d.GetLookupSize(), 1);
    EXPECT_EQ(d.GetLookup()[0], 0.25f);
    // Size 0 removes the table, so GetLookup returns null and must be checked before indexing.
    d.CreateLookup(0, 1.0f);
    EXPECT_EQ(d.GetLookup(), nullptr);
}

TEST(ColorKeyCurve, BakesTexelsAsBytesBlueGreenRedAlpha) {
    // Each channel one constant, so every texel shows the byte rule.
    struct Case {
        float v;
        uint8_t byte;
    } cases[] = {{-0.5f, 0},  {0.0f, 0},   {0.5f, 127}, {0.999f, 255},
                 {1.0f, 255}, {1.5f, 255}, {0.25f, 63}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // A byte is the value times 255.99, truncated and held to 0 to 255. So 0.5 gives 127.995 and
    // 127, 0.25 gives 63.9975 and 63, 0.999 gives 255, and NaN ends as 0.
    for (const Case& k : cases) {
        VColorKeyCurve c;
        Fill(c.GetRed(), {{0, k.v}});
        Fill(c.GetGreen(), {{0, 0.5f}});
        // The bitmap spans the curve's maximum position, so this is refreshed after the keys
        // change and before baking.
        c.UpdateMaxPosition(false);
        c.UpdateLookupBitmap(3);
        VisBitmap_cl* b = c.GetLookupBitmap();
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->GetFilename(), "<CurveLookup>");
        EXPECT_TRUE(b->GetResourceFlags() & 0x200);
        EXPECT_EQ(b->GetWidth(), 3);
        EXPECT_EQ(b->GetHeight(), 1);
        const uint8_t* t = b->GetDataPtr();
        // Channels without keys do not share one default: blue bakes as 0 but alpha as 255, so a
        // colour curve with no alpha keys is opaque.
        EXPECT_EQ(t[0], 0) << "blue without keys";
        EXPECT_EQ(t[1], 127) << "green";
        EXPECT_EQ(t[2], k.byte) << "red of " << k.v;
        EXPECT_EQ(t[3], 255) << "alpha without keys";
    }
}

TEST(ColorKeyCurve, TwentyFourTexelsSampleEachWholePosition) {
    VColorKeyCurve c;
    // The longest channel sets the range: 24 texels over a maximum of 23 are exactly 1 apart, so
    // texel i reads position i. Alpha ends at 10, and texels 11 to 23 repeat its last value.
    Fill(c.GetRed(), {{0, 0}, {23, 1}});
    Fill(c.GetAlpha(), {{0, 1}, {10, 0}});
    c.GetRed().GetPoint(0).outY = 0.4f;
    c.UpdateMaxPosition(true);
    ASSERT_EQ(c.GetMaxPosition(), 23.0f);
    c.UpdateLookupBitmap(24);
    const uint8_t* t = c.GetLookupBitmap()->GetDataPtr();
    for (int i = 0; i < 24; ++i) {
        // Red stays between 0 and 1 even with the raised tangent, so the plain cast needs no
        // clamp. The bytes follow Evaluate, not the straight-line reading that Sample gives.
        EXPECT_EQ(t[i * 4 + 2], uint8_t(int(c.GetRed().Evaluate(float(i)) * 255.99f))) << "texel " << i;
        const float a = c.GetAlpha().Evaluate(float(i));
        EXPECT_EQ(t[i * 4 + 3], a <= 0 ? 0 : uint8_t(int(a * 255.99f))) << "texel " << i;
    }
    // Same width: the bitmap is kept; another width: a new one.
    VisBitmap_cl* first = c.GetLookupBitmap();
    c.UpdateLookupBitmap(24);
    EXPECT_EQ(c.GetLookupBitmap(), first);
    c.UpdateLookupBitmap(1);
    ASSERT_EQ(c.GetLookupBitmap()->GetWidth(), 1);
    EXPECT_EQ(c.GetLookupBitmap()->GetDataPtr()[2], 0) << "one texel: the value at 0";
}

TEST(ColorKeyCurve, FromColorsMakesTwoKeysPerChannel) {
    VColorKeyCurve c;
    // Each byte becomes byte / 255 at keys 0 and 1, so blue ends at 204 / 255 = 0.8 and alpha
    // starts at 102 / 255 = 0.4. The maximum position is set without a separate update call.
    c.SetFromColors(VColorRef(255, 0, 51, 102), VColorRef(0, 255, 204, 153));
    EXPECT_EQ(c.GetMaxPosition(), 1.0f);
    EXPECT_NEAR(c.GetRed().Evaluate(0), 1.0f, 1e-6f);
    EXPECT_NEAR(c.GetBlue().Evaluate(1), 0.8f, 1e-6f);
    EXPECT_NEAR(c.GetAlpha().Evaluate(0), 0.4f, 1e-6f);
    EXPECT_NEAR(c.GetGreen().Evaluate(0.5f), 0.5f, 1e-6f);
}

TEST(KeyCurveXml, ReadsTheCountedPointsAndRefusesImpossibleCounts) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<c numpoints="2">
        <point t_in="-0.1,0" t_out="0.1,0.5"/>
        <point pos="0.75, 0.25" t_in="bad"/>
        <point pos="2,9"/>
      </c>)"));
    VKeyCurve c;
    ASSERT_TRUE(c.ExchangeXml(doc.child("c"), false));
    ASSERT_EQ(c.GetNumPoints(), 2) << "the third child is ignored";
    EXPECT_EQ(c.GetPoint(0).pos, 0.0f) << "a first point without a position sits at 0";
    EXPECT_EQ(c.GetPoint(0).outY, 0.5f);
    EXPECT_EQ(c.GetPoint(1).pos, 0.75f);
    EXPECT_EQ(c.GetPoint(1).value, 0.25f);
    EXPECT_EQ(c.GetPoint(1).inX, 0.0f) << "an unreadable pair stays 0";
    EXPECT_EQ(c.GetMaxPosition(), 0.75f) << "bounds refreshed";

    // The text must be a whole number in full: "2x" is refused, not read as 2. The same curve is
    // used throughout, so each refusal must also leave the two points read above in place.
    for (const char* count : {"-1", "1000000000", "4097", "two", "2x"}) {
        pugi::xml_document bad;
        bad.append_child("c").append_attribute("numpoints").set_value(count);
        bad.child("c").append_child("point").append_attribute("pos").set_value("1,1");
        EXPECT_FALSE(c.ExchangeXml(bad.child("c"), false)) << count;
        EXPECT_EQ(c.GetNumPoints(), 2) << "unchanged after " << count;
        EXPECT_EQ(c.GetPoint(1).pos, 0.75f);
    }
    // Without a count the current one stays (the points themselves are read anew).
    pugi::xml_document keep;
    keep.append_child("c").append_child("point").append_attribute("pos").set_value("0,0.5");
    ASSERT_TRUE(c.ExchangeXml(keep.child("c"), false));
    ASSERT_EQ(c.GetNumPoints(), 2);
    EXPECT_EQ(c.GetPoint(0).value, 0.5f);
    // The second point has no element in this document. It falls back to 0 and does not keep its
    // former 0.75.
    EXPECT_EQ(c.GetPoint(1).pos, 0.0f);
}

TEST(KeyCurveXml, WrittenCurvesReadBackExactly) {
    VColorKeyCurvePtr shared(new VColorKeyCurve());
    VColorKeyCurve& c = *shared;
    // Values such as 96 / 255 and 1 / 3 have no short decimal form, so the byte comparison below
    // only holds if the text carries enough digits to restore the same float.
    Fill(c.GetRed(), {{0, 0.1f}, {0.558f, 96.0f / 255}, {1, 1.0f / 3}});
    Fill(c.GetBlue(), {{0, 45.0f / 255}});
    c.GetRed().GetPoint(1).inX = -0.2f;
    c.UpdateMaxPosition(false);
    pugi::xml_document doc;
    ASSERT_TRUE(c.ExchangeXml(doc.append_child("colour"), true));
    EXPECT_FALSE(doc.child("colour").child("curve_green")) << "channels without keys are not written";
    VColorKeyCurve back;
    ASSERT_TRUE(back.ExchangeXml(doc.child("colour"), false));
    EXPECT_EQ(Save(back), Save(c));
    // The holder's form: a child only for a curve with keys, created on reading.
    VColorKeyCurvePtr held(new VColorKeyCurve()), none;
    pugi::xml_document holder;
    pugi::xml_node root = holder.append_child("tod");
    ASSERT_TRUE(VKeyCurveForms::ExchangeXmlChild(root, "Ambient", held, true));
    EXPECT_FALSE(root.child("Ambient")) << "no keys, no child";
    held = shared;
    ASSERT_TRUE(VKeyCurveForms::ExchangeXmlChild(root, "Ambient", held, true));
    // Reading starts from a null holder, which the call has to fill with a new curve.
    ASSERT_TRUE(VKeyCurveForms::ExchangeXmlChild(root, "Ambient", none, false));
    ASSERT_TRUE(none);
    EXPECT_EQ(Save(*none), Save(c));
    VVectorKeyCurvePtr v(new VVectorKeyCurve()), vBack;
    Fill(v->GetY(), {{0, 3}, {4, -2}});
    v->UpdateBounds(false);
    ASSERT_TRUE(VKeyCurveForms::ExchangeXmlChild(root, "Path", v, true));
    ASSERT_TRUE(VKeyCurveForms::ExchangeXmlChild(root, "Path", vBack, false));
    ASSERT_TRUE(vBack);
    EXPECT_EQ(vBack->GetMaxPosition(), 4.0f);
    EXPECT_EQ(vBack->GetY().Evaluate(4), -2.0f);
    EXPECT_EQ(vBack->GetX().GetNumPoints(), 0);
}

TEST(KeyCurveArchive, FormsRoundTripAndKeepBytes) {
    VKeyCurve k;
    Fill(k, {{0, 0.25f}, {0.5f, 0.75f}, {1, 0.5f}});
    k.GetPoint(1).inX = -0.1f, k.GetPoint(1).outY = 0.2f;
    k.CreateLookup(8, 1.0f);
    const std::vector<uint8_t> bytes = Save(k);
    // One version byte, a four-byte count, six floats for each of three points, two more floats
    // and the four-byte table size: 89 bytes. The table's own entries are not stored.
    ASSERT_EQ(bytes.size(), 1 + 4 + 3 * 24 + 4 + 4 + 4u);
    EXPECT_EQ(bytes[0], 0) << "version";
    EXPECT_EQ(bytes[1], 3);
    float second;
    // The second point starts after the five header bytes and one 24-byte point, with its position
    // first. Offset 29 is not aligned for a float, hence memcpy.
    std::memcpy(&second, &bytes[5 + 24], 4);
    EXPECT_EQ(second, 0.5f) << "points as six floats each";
    VKeyCurve back;
    VArchive in(bytes);
    back.SerializeX(in);
    ASSERT_FALSE(in.HasError());
    EXPECT_EQ(back.GetLookupSize(), 8) << "the table is rebuilt";
    EXPECT_EQ(Save(back), bytes);

    // The colour curve carries its bitmap's width and rebuilds it.
    VColorKeyCurvePtr colour(new VColorKeyCurve());
    VColorKeyCurve& c = *colour;
    Fill(c.GetGreen(), {{0, 1}, {1, 0}});
    c.UpdateMaxPosition(false);
    c.UpdateLookupBitmap(24);
    const std::vector<uint8_t> cBytes = Save(c);
    // A channel without keys takes 17 bytes (1 + 4 + 4 + 4 + 4). Three of those, green with two
    // points of 24, and the two-byte bitmap width among the rest make 123.
    EXPECT_EQ(cBytes.size(), 1 + 4 + 3 * 17 + (17 + 2 * 24) + 2u);
    VColorKeyCurve cBack;
    VArchive cIn(cBytes);
    cBack.SerializeX(cIn);
    ASSERT_FALSE(cIn.HasError());
    ASSERT_NE(cBack.GetLookupBitmap(), nullptr);
    EXPECT_EQ(0,
              std::memcmp(cBack.GetLookupBitmap()->GetDataPtr(), c.GetLookupBitmap()->GetDataPtr(), 24 * 4));
    EXPECT_EQ(Save(cBack), cBytes);

    // Optional forms: a presence byte, the curve created on reading.
    VKeyCurvePtr held(new VRefCountedKeyCurve()), readHeld;
    *static_cast<VKeyCurve*>(held.GetPtr()) = k;
    VColorKeyCurvePtr readColour, noColour;
    VArchive out;
    VKeyCurveForms::SerializeOptional(out, held);
    VKeyCurveForms::SerializeOptional(out, colour);
    VKeyCurveForms::SerializeOptional(out, noColour);
    VArchive optIn(out.GetData());
    // The reads must follow the order of the writes, as no name or type is checked here. The
    // missing third curve still takes its presence byte, so leaving out its read would leave data
    // behind.
    VKeyCurveForms::SerializeOptional(optIn, readHeld);
    VKeyCurveForms::SerializeOptional(optIn, readColour);
    VKeyCurveForms::SerializeOptional(optIn, noColour);
    ASSERT_FALSE(optIn.HasError());
    EXPECT_EQ(optIn.GetRemaining(), 0u);
    ASSERT_TRUE(readHeld && readColour);
    EXPECT_FALSE(noColour);
    EXPECT_EQ(Save(*readHeld), bytes);
    EXPECT_EQ(Save(*readColour), cBytes);
}

TEST(KeyCurveArchive, BakedFormsHoldOnlyTheTables) {
    VKeyCurvePtr k(new VRefCountedKeyCurve());
    Fill(*k, {{0, 0}, {1, 2}});
    k->CreateLookup(4, 1.0f);
    VColorKeyCurvePtr c(new VColorKeyCurve());
    Fill(c->GetRed(), {{0, 1}});
    c->UpdateMaxPosition(false);
    c->UpdateLookupBitmap(3);
    VVectorKeyCurvePtr v(new VVectorKeyCurve());
    Fill(v->GetZ(), {{0, 1}, {1, 3}});
    v->UpdateBounds(false);
    v->CreateLookup(2, 1.0f);
    VKeyCurvePtr noTable(new VRefCountedKeyCurve());
    VArchive out;
    VKeyCurveForms::SerializeBaked(out, k);
    VKeyCurveForms::SerializeBaked(out, c);
    VKeyCurveForms::SerializeBaked(out, v);
    VKeyCurveForms::SerializeBaked(out, noTable);
    // Each form is a 16-bit count and its entries: four floats, three texels of four bytes, two
    // entries of three floats, and a bare 0 for the curve without a table, 60 bytes in all.
    ASSERT_EQ(out.GetData().size(), 2 + 16 + 2 + 12 + 2 + 24 + 2u);
    // This holder starts with a curve so that the test can tell clearing it from leaving it alone.
    VKeyCurvePtr k2, stale(new VRefCountedKeyCurve());
    VColorKeyCurvePtr c2;
    VVectorKeyCurvePtr v2;
    VArchive in(out.GetData());
    VKeyCurveForms::SerializeBaked(in, k2);
    VKeyCurveForms::SerializeBaked(in, c2);
    VKeyCurveForms::SerializeBaked(in, v2);
    VKeyCurveForms::SerializeBaked(in, stale);
    ASSERT_FALSE(in.HasError());
    ASSERT_TRUE(k2 && c2 && v2);
    EXPECT_FALSE(stale) << "a count of 0 reads as no curve";
    EXPECT_EQ(k2->GetNumPoints(), 0) << "only the table";
    ASSERT_EQ(k2->GetLookupSize(), 4);
    // The scale is not among the stored bytes and has to be derived again from the count of 4.
    EXPECT_NEAR(k2->GetLookupScale(), 3.999f, 1e-6f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(k2->GetLookup()[i], k->GetLookup()[i]);
    ASSERT_NE(c2->GetLookupBitmap(), nullptr);
    EXPECT_TRUE(c2->GetLookupBitmap()->GetResourceFlags() & 0x200);
    EXPECT_EQ(c2->GetLookupBitmap()->LookupTexelColor(2, 0), VColorRef(255, 0, 0, 255));
    ASSERT_EQ(v2->GetLookupSize(), 2);
    // Vector entries are stored as x, y, z in turn, so z of entry 0 is at index 2 and z of entry 1
    // at 1 * 3 + 2 = 5.
    EXPECT_EQ(v2->GetLookup()[2], 1.0f);
    EXPECT_EQ(v2->GetLookup()[5], 3.0f);

    // A count whose 16 bits are negative reads as no curve for value tables.
    VArchive negative;
    // As a signed 16-bit number 0x8001 is -32767. It clears the holder without raising an archive
    // error, unlike a count that is merely too large for the data.
    negative << uint16_t(0x8001);
    VArchive negIn(negative.GetData());
    VKeyCurveForms::SerializeBaked(negIn, k2);
    EXPECT_FALSE(negIn.HasError());
    EXPECT_FALSE(k2);
    // A table longer than the data is refused and the holder keeps its curve.
    VArchive shortTable;
    // A hundred vector entries would need 1200 bytes, but only one float follows the count.
    shortTable << uint16_t(100) << 1.0f;
    VArchive shortIn(shortTable.GetData());
    VKeyCurveForms::SerializeBaked(shortIn, v2);
    EXPECT_TRUE(shortIn.HasError());
    EXPECT_TRUE(v2);
}

TEST(KeyCurveArchive, LookupSizeZeroKeepsTheTableTheCurveHas) {
    VKeyCurve source;
    Fill(source, {{0, 1}, {1, 0}});
    const std::vector<uint8_t> bytes = Save(source); // lookup size 0
    VKeyCurve fresh;
    VArchive a(bytes);
    fresh.SerializeX(a);
    EXPECT_EQ(fresh.GetLookup(), nullptr);
    VKeyCurve tabled;
    Fill(tabled, {{0, 0.5f}});
    tabled.CreateLookup(3, 1.0f);
    VArchive b(bytes);
    tabled.SerializeX(b);
    ASSERT_EQ(tabled.GetLookupSize(), 3);
    // The loaded keys have the value 1 at position 0, so 0.5 can only come from the table built
    // before reading.
    EXPECT_EQ(tabled.GetLookup()[0], 0.5f) << "the table stays as it was";
    EXPECT_EQ(tabled.GetNumPoints(), 2);
}

TEST(KeyCurveArchive, DamagedFormsAreRefusedAndChangeNothing) {
    VColorKeyCurve c;
    Fill(c.GetRed(), {{0, 0.2f}, {1, 0.9f}});
    Fill(c.GetAlpha(), {{0, 1}});
    c.UpdateMaxPosition(false);
    c.UpdateLookupBitmap(4);
    const std::vector<uint8_t> whole = Save(c);
    VColorKeyCurve target;
    // The target has keys only in blue, the source only in red and alpha. Any channel taken over
    // from a damaged form would therefore change the saved bytes.
    Fill(target.GetBlue(), {{0, 0.5f}, {2, 0.25f}});
    target.UpdateMaxPosition(false);
    const std::vector<uint8_t> before = Save(target);
    // Every proper prefix is tried, from no bytes to one short of the end. The full length is left
    // out because it is a valid form.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        VArchive in(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        target.SerializeX(in);
        EXPECT_TRUE(in.HasError()) << "cut at " << cut;
        // This stops at the first change, because later cuts are compared against the same
        // untouched state.
        ASSERT_EQ(Save(target), before) << "cut at " << cut;
    }
    // Counts beyond what the form may hold or the bytes carry, tables beyond the limit.
    auto keyForm = [](int32_t count, int32_t lookup, int pointsWritten) {
        // Builds the single curve's form by hand. The stated count and the points really written
        // are separate arguments, so the two can disagree.
        VArchive ar;
        ar << uint8_t(0) << count;
        for (int i = 0; i < pointsWritten * 6; ++i) ar << 0.0f;
        ar << 1.0f << 1.0f << lookup;
        return ar.GetData();
    };
    VKeyCurve k;
    Fill(k, {{0, 0.5f}});
    const std::vector<uint8_t> kBefore = Save(k);
    // The 4097 case carries all its points, so only the limit on the count can refuse it. The case
    // with a count of 2 is the reverse: a permitted count, but the bytes run out within the second
    // point.
    for (const auto& bad : {keyForm(-1, 0, 0), keyForm(4097, 0, 4097), keyForm(1000000000, 0, 1),
                            keyForm(2, 0, 1), keyForm(1, VKeyCurve::kMaxLookup + 1, 1)}) {
        VArchive in(bad);
        k.SerializeX(in);
        EXPECT_TRUE(in.HasError());
        EXPECT_EQ(Save(k), kBefore);
    }
    VArchive ok(keyForm(1, VKeyCurve::kMaxLookup, 1));
    k.SerializeX(ok);
    EXPECT_FALSE(ok.HasError()) << "the largest table is read";
}

TEST(KeyCurve, NaNTangentsBakeWithoutFault) {
    VColorKeyCurve c;
    Fill(c.GetRed(), {{0, 0}, {1, 1}});
    // A NaN tangent spreads to every value computed with it, since NaN times any weight, even 0,
    // is NaN.
    c.GetRed().GetPoint(0).outY = std::numeric_limits<float>::quiet_NaN();
    c.UpdateMaxPosition(false);
    c.UpdateLookupBitmap(8);
    EXPECT_EQ(c.GetLookupBitmap()->GetDataPtr()[4 * 3 + 2], 0) << "NaN bakes as 0";
    // The float table has no byte conversion to absorb the NaN, so readers of GetLookup must
    // expect it there, while the bitmap shows 0 for the same keys.
    c.GetRed().CreateLookup(8, 1.0f);
    EXPECT_TRUE(std::isnan(c.GetRed().GetLookup()[3]));
}

} // namespace
