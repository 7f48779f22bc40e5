/*
 * Evaluates keyed curves made of cubic Bezier segments, bakes them into lookup tables or a one-row
 * bitmap, and moves them to and from XML and a binary archive. The scalar curve does the
 * arithmetic; the colour and vector curves hold four and three of them and combine the results.
 * The largest position is cached and evaluation clamps to it, so after points are edited
 * UpdateBounds has to run before a curve is evaluated or sampled, and UpdateMaxPosition before a
 * colour bitmap is built. Loads check or read their data before they replace members, so a failed
 * load leaves the curve as it was. The baked forms at the end store just the finished table or
 * texels, without the points.
 */
#include "render/timeofday/keycurve.h"

#include "platform/engine/vmath.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace {

// Cubic Bernstein form: u = 0 gives exactly a and u = 1 exactly d, so neighbouring segments meet
// at their shared key. b and c are absolute control values; callers add the key's value to the
// stored tangent offset first.
float Bezier(float u, float a, float b, float c, float d) {
    const float v = 1.0f - u;
    return v * v * v * a + 3.0f * u * v * v * b + 3.0f * u * u * v * c + u * u * u * d;
}

// The segment parameter of x between two positions (0 for a segment of no length).
float Parameter(float x, float p0, float p1) {
    // Two keys at the same position would otherwise divide by zero; the result 0 selects the first
    // key of the pair.
    const float span = p1 - p0;
    return span != 0.0f ? (x - p0) / span : 0.0f;
}

// A colour byte of a curve value; NaN counts as 0.
uint8_t ColourByte(float v) {
    // The test is written as a negation because every comparison with NaN is false, which sends
    // NaN to 0 together with the negatives.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // The factor 255.99 makes truncation undo a division by 255: 128 / 255 * 255.99 is about 128.5
    // and gives 128 again. It also keeps values just below 1 within a byte.
    return uint8_t(int(v * 255.99f));
}

// std::to_chars writes the shortest text that reads back as the same float and ignores the locale,
// so the decimal sign can't become a comma and clash with the separator. 1.5 and 0.25 give
// "1.5,0.25".
std::string FloatPair(float a, float b) {
    char buf[64];
    char* end = std::to_chars(buf, buf + 30, a).ptr;
    *end++ = ',';
    end = std::to_chars(end, buf + sizeof buf, b).ptr;
    return std::string(buf, end);
}

// Two floats "a,b" (spaces allowed around the comma); false leaves both untouched.
bool ParseFloatPair(const char* text, float& a, float& b) {
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    auto skip = [end](const char* p) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        return p;
    };
    float x = 0, y = 0;
    const char* p = skip(text);
    auto r = std::from_chars(p, end, x);
    if (r.ec != std::errc()) return false;
    p = skip(r.ptr);
    if (p == end || *p != ',') return false;
    p = skip(p + 1);
    r = std::from_chars(p, end, y);
    // Only blanks may follow the second number, so "1,2x" is refused. Both values stay in x and y
    // until this check has passed, which is what keeps a and b untouched on failure.
    if (r.ec != std::errc() || skip(r.ptr) != end) return false;
    a = x, b = y;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// VKeyCurve

VKeyCurve::VKeyCurve(int points) {
    SetNumPoints(points);
}

// Discards the old points, even when the count stays the same, and takes a negative count as 0.
// The cached bounds and the lookup table still describe the old points until UpdateBounds runs.
void VKeyCurve::SetNumPoints(int count) {
    m_points.assign(size_t(std::max(count, 0)), VCurvePoint2D{});
}

// Returns the index of the segment's right-hand key, so callers read points i - 1 and i and must
// have at least two points. x is clamped in place, and the caller goes on with the clamped value.
// A position on an inner key belongs to the segment that starts there: with keys at 0, 0.5 and 1,
// x = 0.5 gives 2, and so does x = 1, because the search stops at the last key.
int VKeyCurve::FindSegment(float& x) const {
    if (x < 0.0f) x = 0.0f;
    if (x > m_fMaxPos) x = m_fMaxPos;
    const int n = GetNumPoints();
    int i = 1;
    while (i < n - 1 && x >= m_points[size_t(i)].pos) ++i;
    return i;
}

// Takes u straight from the position, so only the Y part of the tangents shapes the result.
// GetBezierPoint also applies the X part, and the two can differ for the same x.
float VKeyCurve::Evaluate(float x) const {
    const int n = GetNumPoints();
    if (n == 0) return 0.0f;
    if (n == 1) return m_points[0].value;
    const int i = FindSegment(x);
    const VCurvePoint2D& a = m_points[size_t(i - 1)];
    const VCurvePoint2D& b = m_points[size_t(i)];
    const float u = Parameter(x, a.pos, b.pos);
    return Bezier(u, a.value, a.value + a.outY, b.value + b.inY, b.value);
}

// x only picks the segment and u; the returned position goes through the Bezier too and need not
// equal x. With keys at 0 and 1, outX = 0.5 and inX = 0, x = 0.5 returns position 0.1875 + 0.375 +
// 0.125 = 0.6875.
VCurvePoint2D VKeyCurve::GetBezierPoint(float x) const {
    const int n = GetNumPoints();
    if (n == 0) return {};
    if (n == 1) return m_points[0];
    const int i = FindSegment(x);
    const VCurvePoint2D& a = m_points[size_t(i - 1)];
    const VCurvePoint2D& b = m_points[size_t(i)];
    const float u = Parameter(x, a.pos, b.pos);
    VCurvePoint2D p;
    p.pos = Bezier(u, a.pos, a.pos + a.outX, b.pos + b.inX, b.pos);
    p.value = Bezier(u, a.value, a.value + a.outY, b.value + b.inY, b.value);
    return p;
}

// Starts with a fresh cursor, so each call searches from the first sample. For a rising series of
// positions EvaluateSampledFrom with one kept cursor saves the repeated search.
float VKeyCurve::EvaluateSampled(const VCurvePoint2D* samples, int n, float x) const {
    SampleCursor cursor;
    return EvaluateSampledFrom(samples, n, x, cursor);
}

// Interpolates linearly between samples, which must be ordered by position. A cursor belongs to
// one sample array and one n: its stored index is used without a check against n. A curve without
// points gives 0 whatever the samples hold.
float VKeyCurve::EvaluateSampledFrom(const VCurvePoint2D* samples, int n, float x,
                                     SampleCursor& cursor) const {
    const int count = GetNumPoints();
    if (count == 0 || n < 1) return 0.0f;
    if (count == 1 || n == 1) return samples[0].value;
    if (x < 0.0f) x = 0.0f;
    if (x > m_fMaxPos) x = m_fMaxPos;
    // The search stops at the first sample after 0 lying beyond x: for a position not
    // below the last one that sample cannot lie earlier, so the search goes on from where
    // the last one stopped (and starts over for a lower position or one that is no number).
    if (!(x >= cursor.last)) cursor.from = 1;
    cursor.last = x;
    // The index may not drop below 1, because samples[i - 1] is read below.
    int i = std::max(cursor.from, 1);
    while (i < n - 1 && x >= samples[i].pos) ++i;
    cursor.from = i;
    const VCurvePoint2D& a = samples[i - 1];
    const VCurvePoint2D& b = samples[i];
    return a.value + Parameter(x, a.pos, b.pos) * (b.value - a.value);
}

// Works in two passes because Bezier points taken at even parameters lie at uneven positions. The
// first pass collects the points, the second interpolates between them at even positions from 0 to
// the largest one; 5 samples over 0..1 are 0.25 apart. stride counts floats, so dest must reach
// index (count - 1) * stride. A curve without points fills dest with the addend.
void VKeyCurve::Sample(int count, float* dest, int stride, float multiplier, float addend) const {
    if (count <= 0 || !dest) return;
    if (count == 1) {
        // A single sample would need a step of position / 0: the value at 0.
        dest[0] = Evaluate(0.0f) * multiplier + addend;
        return;
    }
    VCurvePoint2D fixed[kFixedSamples];
    std::vector<VCurvePoint2D> allocated;
    VCurvePoint2D* samples = fixed;
    if (count > kFixedSamples) {
        allocated.resize(size_t(count));
        samples = allocated.data();
    }
    const float step = m_fMaxPos / float(count - 1);
    float pos = 0.0f;
    for (int k = 0; k < count; ++k, pos += step) samples[k] = GetBezierPoint(pos);
    pos = 0.0f;
    SampleCursor cursor;
    // Positions rise from entry to entry, so the shared cursor walks the samples once instead of
    // searching from the start for each entry.
    for (int k = 0; k < count; ++k, pos += step)
        dest[size_t(k) * size_t(stride)] =
            EvaluateSampledFrom(samples, count, pos, cursor) * multiplier + addend;
}

// Allocates only when the size changes; otherwise the table is refilled in place. Negative sizes
// count as 0 and leave an empty table.
void VKeyCurve::CreateLookup(int size, float multiplier) {
    size = std::max(size, 0);
    if (size != m_iLookupSize) {
        m_lookup.assign(size_t(size), 0.0f);
        m_iLookupSize = size;
        // Slightly less than the size, so that a full-range parameter still truncates to the last
        // entry: for 256 entries, 1 * 255.999 gives index 255.
        m_fLookupScale = float(size) - 0.001f;
    }
    Sample(size, m_lookup.data(), 1, multiplier, 0.0f);
}

// Takes the last point's position as the largest, so the points must be in rising order. Without
// points the position is -1, which the colour and vector curves also use to mean no range. An
// existing lookup table is refilled last, since sampling depends on the new position limit, and it
// is refilled with multiplier 1.
void VKeyCurve::UpdateBounds() {
    m_fMaxPos = -1.0f;
    m_fMaxValue = -1000000000.0f;
    if (!m_points.empty()) {
        m_fMaxPos = m_points.back().pos;
        for (const VCurvePoint2D& p : m_points) m_fMaxValue = std::max(m_fMaxValue, p.value);
    }
    if (!m_lookup.empty()) CreateLookup(m_iLookupSize, 1.0f);
}

bool VKeyCurve::ExchangeXml(pugi::xml_node node, bool write) {
    if (!node) return false;
    if (write) {
        node.remove_attribute("numpoints");
        node.append_attribute("numpoints").set_value(GetNumPoints());
        for (const VCurvePoint2D& p : m_points) {
            pugi::xml_node c = node.append_child("point");
            c.append_attribute("pos").set_value(FloatPair(p.pos, p.value).c_str());
            c.append_attribute("t_in").set_value(FloatPair(p.inX, p.inY).c_str());
            c.append_attribute("t_out").set_value(FloatPair(p.outX, p.outY).c_str());
        }
        return true;
    }
    // Without a "numpoints" attribute the curve's present count stands. A count that is malformed,
    // negative or above kMaxPoints fails here, before any point has been touched.
    long long count = GetNumPoints();
    if (pugi::xml_attribute a = node.attribute("numpoints")) {
        const char* text = a.value();
        const char* end = text + std::strlen(text);
        const auto r = std::from_chars(text, end, count);
        if (r.ec != std::errc() || r.ptr != end || count < 0 || count > kMaxPoints) return false;
    }
    SetNumPoints(int(count));
    int i = 0;
    // The count decides, not the number of children: surplus "point" elements are ignored, and
    // points without an element keep their defaults. A missing or malformed pair likewise leaves
    // its two fields at their defaults and does not fail the load.
    for (pugi::xml_node c = node.child("point"); c && i < count; c = c.next_sibling("point"), ++i) {
        VCurvePoint2D& p = m_points[size_t(i)];
        ParseFloatPair(c.attribute("pos").value(), p.pos, p.value);
        ParseFloatPair(c.attribute("t_in").value(), p.inX, p.inY);
        ParseFloatPair(c.attribute("t_out").value(), p.outX, p.outY);
    }
    UpdateBounds();
    return true;
}

// The lookup table is stored only as its size and sampled again on loading. Everything is read
// into locals first, and the members change only after the last error check.
void VKeyCurve::SerializeX(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(0) << int32_t(GetNumPoints());
        if (!m_points.empty()) ar.WriteTypedBlock(m_points.data(), "ffffff", GetNumPoints());
        ar << m_fMaxPos << m_fMaxValue << int32_t(m_iLookupSize);
        return;
    }
    uint8_t version = 0;
    int32_t count = 0;
    ar >> version >> count;
    // The count is compared with what the archive still holds before anything is allocated, so a
    // damaged count can't ask for a huge block.
    if (ar.HasError() || count < 0 || count > kMaxPoints ||
        size_t(count) > ar.GetRemaining() / sizeof(VCurvePoint2D)) {
        ar.SetError();
        return;
    }
    std::vector<VCurvePoint2D> points(static_cast<size_t>(count));
    if (count > 0) ar.ReadTypedBlock(points.data(), "ffffff", count);
    float maxPos = 0.0f, maxValue = 0.0f;
    int32_t lookup = 0;
    ar >> maxPos >> maxValue >> lookup;
    if (ar.HasError() || lookup > kMaxLookup) {
        ar.SetError();
        return;
    }
    // Points and largest position must be in place before CreateLookup, which samples through
    // them.
    m_points = std::move(points);
    m_fMaxPos = maxPos, m_fMaxValue = maxValue;
    // A size of 0 keeps whatever table the curve has.
    if (lookup >= 1) CreateLookup(lookup, 1.0f);
}

// ---------------------------------------------------------------------------------------
// VColorKeyCurve

bool VColorKeyCurve::HasPoints() const {
    for (const VKeyCurve& c : m_curves)
        if (c.GetNumPoints() > 0) return true;
    return false;
}

// The range of the whole colour is that of its longest channel; channels without points don't
// count, and -1 remains when none has any. Pass false when the channels' own bounds are already
// current.
void VColorKeyCurve::UpdateMaxPosition(bool updateCurves) {
    m_fMaxPos = -1.0f;
    for (VKeyCurve& c : m_curves) {
        if (updateCurves) c.UpdateBounds();
        if (c.GetNumPoints() > 0 && c.GetMaxPosition() > m_fMaxPos) m_fMaxPos = c.GetMaxPosition();
    }
}

// Builds one row of texels over 0 to the largest position of the colour, which must be current. A
// channel that ends earlier holds its last value from there on. Channels without points give 0 for
// the colours and 1 for alpha, so a curve with no points at all yields opaque black.
void VColorKeyCurve::UpdateLookupBitmap(int width) {
    if (width <= 0) return;
    if (!m_spLookup || m_spLookup->GetWidth() != width) {
        auto* b = new VisBitmap_cl("<CurveLookup>", width, 1);
        b->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
        m_spLookup = b;
    }
    VisBitmap_cl* b = m_spLookup;
    // The bitmap may hold fewer texels than asked (its size limit).
    const int w = b->GetWidth();
    b->UpdateTimeStamp();
    if (!b->IsLoaded()) b->EnsureLoaded();
    uint8_t* texel = b->GetDataPtr();
    if (!texel) return;
    const float step = w > 1 ? m_fMaxPos / float(w - 1) : 0.0f;
    float pos = 0.0f;
    for (int i = 0; i < w; ++i, pos += step, texel += 4) {
        float v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = m_curves[c].GetNumPoints() > 0 ? m_curves[c].Evaluate(pos) : (c == 3 ? 1.0f : 0.0f);
        // Texels are stored blue, green, red, alpha, while the curves are ordered red, green,
        // blue, alpha; hence indices 0 and 2 change places.
        texel[0] = ColourByte(v[2]);
        texel[1] = ColourByte(v[1]);
        texel[2] = ColourByte(v[0]);
        texel[3] = ColourByte(v[3]);
    }
}

void VColorKeyCurve::SetFromColors(VColorRef a, VColorRef b) {
    const uint8_t from[4] = {a.r, a.g, a.b, a.a}, to[4] = {b.r, b.g, b.b, b.a};
    for (int c = 0; c < 4; ++c) {
        m_curves[c].SetNumPoints(2);
        m_curves[c].GetPoint(0).value = from[c] / 255.0f;
        m_curves[c].GetPoint(1).pos = 1.0f;
        m_curves[c].GetPoint(1).value = to[c] / 255.0f;
        m_curves[c].UpdateBounds();
    }
    // The loop has already updated each channel's bounds, so only the common maximum is left to
    // find.
    UpdateMaxPosition(false);
}

namespace {
// These names are the element names in the XML, and their order must match the curve indices. A
// changed name makes stored channels count as missing, which the read accepts without an error.
const char* const kChannelNames[4] = {"curve_red", "curve_green", "curve_blue", "curve_alpha"};
const char* const kAxisNames[3] = {"x", "y", "z"};
} // namespace

bool VColorKeyCurve::ExchangeXml(pugi::xml_node node, bool write) {
    if (!node) return false;
    if (write) {
        for (int c = 0; c < 4; ++c)
            if (m_curves[c].GetNumPoints() > 0)
                m_curves[c].ExchangeXml(node.append_child(kChannelNames[c]), true);
        return true;
    }
    // Reads into copies so that a bad channel leaves all four as they were. The copies start from
    // the present curves, so a channel without an element keeps its points.
    VKeyCurve read[4] = {m_curves[0], m_curves[1], m_curves[2], m_curves[3]};
    for (int c = 0; c < 4; ++c)
        if (pugi::xml_node child = node.child(kChannelNames[c]))
            if (!read[c].ExchangeXml(child, false)) return false;
    for (int c = 0; c < 4; ++c) m_curves[c] = std::move(read[c]);
    UpdateMaxPosition(false);
    return true;
}

void VColorKeyCurve::SerializeX(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << uint8_t(0) << m_fMaxPos;
        for (VKeyCurve& c : m_curves) c.SerializeX(ar);
        // The width is stored in 16 bits and therefore capped at 65535; 0 stands for no bitmap,
        // and a load that finds 0 leaves the present bitmap alone.
        ar << uint16_t(m_spLookup ? std::min(m_spLookup->GetWidth(), 65535) : 0);
        return;
    }
    uint8_t version = 0;
    float maxPos = 0.0f;
    ar >> version >> maxPos;
    VKeyCurve read[4] = {m_curves[0], m_curves[1], m_curves[2], m_curves[3]};
    for (VKeyCurve& c : read)
        if (!ar.HasError()) c.SerializeX(ar);
    uint16_t width = 0;
    ar >> width;
    if (ar.HasError()) return;
    for (int c = 0; c < 4; ++c) m_curves[c] = std::move(read[c]);
    // Must precede UpdateLookupBitmap, which derives its step between texels from this value.
    m_fMaxPos = maxPos;
    if (width >= 1) UpdateLookupBitmap(width);
}

// ---------------------------------------------------------------------------------------
// VVectorKeyCurve

bool VVectorKeyCurve::HasPoints() const {
    for (const VKeyCurve& c : m_curves)
        if (c.GetNumPoints() > 0) return true;
    return false;
}

// The table is interleaved x, y, z: entry i begins at float 3 * i, which is why each axis starts
// at offset c and uses stride 3. An axis without points fills its places with 0. Each axis is
// sampled over its own position range.
void VVectorKeyCurve::CreateLookup(int size, float multiplier) {
    size = std::max(size, 0);
    if (size != m_iLookupSize) {
        m_lookup.assign(size_t(size) * 3, 0.0f);
        m_iLookupSize = size;
        m_fLookupScale = float(size) - 0.001f;
    }
    for (int c = 0; c < 3 && size > 0; ++c)
        m_curves[c].Sample(size, m_lookup.data() + c, 3, multiplier, 0.0f);
}

void VVectorKeyCurve::UpdateBounds(bool updateCurves) {
    m_fMaxPos = -1.0f;
    for (VKeyCurve& c : m_curves) {
        if (updateCurves) c.UpdateBounds();
        if (c.GetNumPoints() > 0 && c.GetMaxPosition() > m_fMaxPos) m_fMaxPos = c.GetMaxPosition();
    }
}

bool VVectorKeyCurve::ExchangeXml(pugi::xml_node node, bool write) {
    if (!node) return false;
    if (write) {
        for (int c = 0; c < 3; ++c)
            if (m_curves[c].GetNumPoints() > 0)
                m_curves[c].ExchangeXml(node.append_child(kAxisNames[c]), true);
        return true;
    }
    // As with the colour channels, copies make the read all or nothing, and an axis without an
    // element keeps its curve.
    VKeyCurve read[3] = {m_curves[0], m_curves[1], m_curves[2]};
    for (int c = 0; c < 3; ++c)
        if (pugi::xml_node child = node.child(kAxisNames[c]))
            if (!read[c].ExchangeXml(child, false)) return false;
    for (int c = 0; c < 3; ++c) m_curves[c] = std::move(read[c]);
    UpdateBounds(false);
    return true;
}

// ---------------------------------------------------------------------------------------
// Forms for holders that may have no curve

void VKeyCurveForms::SerializeOptional(VArchive& ar, VKeyCurvePtr& curve) {
    if (ar.IsSaving()) {
        ar << uint8_t(curve ? 1 : 0);
        if (curve) curve->SerializeX(ar);
        return;
    }
    uint8_t present = 0;
    ar >> present;
    // A stored "no curve" leaves the holder's present curve in place, whereas the baked forms
    // below clear it.
    if (ar.HasError() || !present) return;
    // The curve reads all or nothing; a new one is kept only when it read.
    VKeyCurvePtr read = curve ? curve : VKeyCurvePtr(new VRefCountedKeyCurve());
    read->SerializeX(ar);
    if (!ar.HasError()) curve = read;
}

void VKeyCurveForms::SerializeOptional(VArchive& ar, VColorKeyCurvePtr& curve) {
    if (ar.IsSaving()) {
        ar << uint8_t(curve ? 1 : 0);
        if (curve) curve->SerializeX(ar);
        return;
    }
    uint8_t present = 0;
    ar >> present;
    if (ar.HasError() || !present) return;
    // An existing curve is read in place, so other holders of the same object see the new data as
    // well.
    VColorKeyCurvePtr read = curve ? curve : VColorKeyCurvePtr(new VColorKeyCurve());
    read->SerializeX(ar);
    if (!ar.HasError()) curve = read;
}

namespace {
// A count of the baked forms; false (archive in error) when the data cannot be there.
bool ReadBakedCount(VArchive& ar, size_t bytesEach, int limit, int& count) {
    uint16_t raw = 0;
    ar >> raw;
    count = raw;
    if (ar.HasError()) return false;
    if (count > limit) count = 0; // reads as no curve
    if (size_t(count) > ar.GetRemaining() / bytesEach) {
        ar.SetError();
        return false;
    }
    return true;
}
} // namespace

// Only the lookup table is stored, and a table above 32767 entries is written as count 0, which
// reads back as no curve. No points are read, so a later CreateLookup or UpdateBounds would
// overwrite the loaded table from whatever points the curve has.
void VKeyCurveForms::SerializeBaked(VArchive& ar, VKeyCurvePtr& curve) {
    if (ar.IsSaving()) {
        const int n = curve && curve->m_iLookupSize <= 32767 ? curve->m_iLookupSize : 0;
        ar << uint16_t(n);
        if (n > 0) ar.WriteTypedBlock(curve->m_lookup.data(), "f", n);
        return;
    }
    int n = 0;
    if (!ReadBakedCount(ar, 4, 32767, n)) return;
    if (n == 0) {
        curve = nullptr;
        return;
    }
    VKeyCurvePtr read(new VRefCountedKeyCurve());
    read->m_lookup.assign(size_t(n), 0.0f);
    read->m_iLookupSize = n;
    read->m_fLookupScale = float(n) - 0.001f;
    if (ar.ReadTypedBlock(read->m_lookup.data(), "f", n)) curve = read;
}

void VKeyCurveForms::SerializeBaked(VArchive& ar, VColorKeyCurvePtr& curve) {
    if (ar.IsSaving()) {
        VisBitmap_cl* b = curve ? curve->GetLookupBitmap() : nullptr;
        const int n = b ? std::min(b->GetWidth(), 65535) : 0;
        ar << uint16_t(n);
        for (int i = 0; i < n; ++i) {
            VColorRef c = b->LookupTexelColor(i, 0);
            c.SerializeX(ar);
        }
        return;
    }
    int n = 0;
    if (!ReadBakedCount(ar, 4, 65535, n)) return;
    if (n == 0) {
        curve = nullptr;
        return;
    }
    std::vector<VColorRef> colours(static_cast<size_t>(n));
    // All colours are read before the bitmap is made, so the archive ends up behind the whole
    // record even when the bitmap holds fewer texels.
    for (VColorRef& c : colours) c.SerializeX(ar);
    if (ar.HasError()) return;
    VColorKeyCurvePtr read(new VColorKeyCurve());
    auto* b = new VisBitmap_cl("<CurveLookup>", n, 1);
    b->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    read->m_spLookup = b;
    uint8_t* texel = b->GetDataPtr();
    // A bitmap holds at most its size limit; further colours are dropped.
    for (int i = 0; i < b->GetWidth(); ++i, texel += 4) {
        const VColorRef& c = colours[size_t(i)];
        // The same blue, green, red, alpha order that UpdateLookupBitmap writes.
        texel[0] = c.b, texel[1] = c.g, texel[2] = c.r, texel[3] = c.a;
    }
    curve = read;
}

// One entry is three floats, 12 bytes, in the interleaved layout of CreateLookup; the count is in
// entries, so the table holds three times as many floats.
void VKeyCurveForms::SerializeBaked(VArchive& ar, VVectorKeyCurvePtr& curve) {
    if (ar.IsSaving()) {
        const int n = curve && curve->m_iLookupSize <= 32767 ? curve->m_iLookupSize : 0;
        ar << uint16_t(n);
        if (n > 0) ar.WriteTypedBlock(curve->m_lookup.data(), "fff", n);
        return;
    }
    int n = 0;
    if (!ReadBakedCount(ar, 12, 32767, n)) return;
    if (n == 0) {
        curve = nullptr;
        return;
    }
    VVectorKeyCurvePtr read(new VVectorKeyCurve());
    read->m_lookup.assign(size_t(n) * 3, 0.0f);
    read->m_iLookupSize = n;
    read->m_fLookupScale = float(n) - 0.001f;
    if (ar.ReadTypedBlock(read->m_lookup.data(), "fff", n)) curve = read;
}

namespace {
// These overloads give ExchangeChild one way to ask for points, since the scalar curve has only a
// count and the other two have a method.
bool HasPoints(const VKeyCurve& c) {
    return c.GetNumPoints() > 0;
}
bool HasPoints(const VColorKeyCurve& c) {
    return c.HasPoints();
}
bool HasPoints(const VVectorKeyCurve& c) {
    return c.HasPoints();
}

// A null curve or one without points writes no element, and a missing element reads as success
// with the holder unchanged. Reading into the existing object is acceptable because each curve's
// ExchangeXml changes nothing when it fails; a newly made curve reaches the holder only after it
// has read.
template <class T>
bool ExchangeChild(pugi::xml_node parent, const char* name, VSmartPtr<T>& curve, bool write) {
    if (!parent) return false;
    if (write) {
        if (curve && HasPoints(*curve)) curve->ExchangeXml(parent.append_child(name), true);
        return true;
    }
    pugi::xml_node child = parent.child(name);
    if (!child) return true;
    VSmartPtr<T> read = curve ? curve : VSmartPtr<T>(new T());
    if (!read->ExchangeXml(child, false)) return false;
    curve = read;
    return true;
}
} // namespace

bool VKeyCurveForms::ExchangeXmlChild(pugi::xml_node parent, const char* name, VKeyCurvePtr& curve,
                                      bool write) {
    return ExchangeChild(parent, name, curve, write);
}

bool VKeyCurveForms::ExchangeXmlChild(pugi::xml_node parent, const char* name, VColorKeyCurvePtr& curve,
                                      bool write) {
    return ExchangeChild(parent, name, curve, write);
}

bool VKeyCurveForms::ExchangeXmlChild(pugi::xml_node parent, const char* name, VVectorKeyCurvePtr& curve,
                                      bool write) {
    return ExchangeChild(parent, name, curve, write);
}
