#pragma once
// Key curves: a value (or a colour, or a vector) along a position axis, through key points
// joined by cubic Bezier segments. Colour curves bake into a one-pixel-high lookup bitmap
// ("<CurveLookup>", one texel per sample, bytes b, g, r, a), value and vector curves into
// float tables. Curves are read and written as XML and through the engine archive.
//
// Archive forms (little-endian):
//   key curve:    u8 version 0; i32 point count; count x 6 floats (position, value,
//                 in-tangent x, y, out-tangent x, y); f32 maximum position; f32 maximum
//                 value; i32 lookup size (a size of 1 or more rebuilds the table on reading,
//                 0 keeps whatever table the curve has).
//   colour curve: u8 version 0; f32 maximum position; red, green, blue, alpha key curves;
//                 u16 bitmap width (0: none; 1 or more rebuilds the bitmap on reading).
// A curve read from outside data holds at most kMaxPoints points and a table of at most
// kMaxLookup entries; anything more, or a form cut short, puts the archive in its error
// state and leaves the curve as it was.

#include "platform/engine/varchive.h"
#include "platform/engine/vbitmap.h"
#include "platform/engine/vresource.h"
#include "platform/engine/vtypes.h"

#include <pugixml.hpp>

#include <vector>

// A key point: position and value, tangents relative to the point.
struct VCurvePoint2D {
    float pos = 0.0f, value = 0.0f;
    float inX = 0.0f, inY = 0.0f;
    float outX = 0.0f, outY = 0.0f;
};
static_assert(sizeof(VCurvePoint2D) == 24);

class VKeyCurve {
public:
    static constexpr int kMaxPoints = 4096;
    static constexpr int kMaxLookup = 65536;
    // Samples up to this count need no allocation while baking.
    static constexpr int kFixedSamples = 12288 / int(sizeof(VCurvePoint2D));

    explicit VKeyCurve(int points = 0);
    virtual ~VKeyCurve() = default;
    VKeyCurve(const VKeyCurve&) = default;
    VKeyCurve& operator=(const VKeyCurve&) = default;

    // Replaces the points by count zeroed ones (none for 0 or less).
    void SetNumPoints(int count);
    int GetNumPoints() const { return int(m_points.size()); }
    VCurvePoint2D* GetPoints() { return m_points.data(); }
    const VCurvePoint2D* GetPoints() const { return m_points.data(); }
    VCurvePoint2D& GetPoint(int i) { return m_points[size_t(i)]; }

    // The value at a position (clamped to 0 .. maximum position): a cubic Bezier in the
    // value over the segment, its parameter taken straight from the position. 0 without
    // points, the point's value with one.
    float Evaluate(float x) const;
    // The point on the segment's Bezier curve (position and value) at the parameter the
    // position gives; tangents 0.
    VCurvePoint2D GetBezierPoint(float x) const;
    // Straight-line interpolation in samples of this curve, found by their positions.
    float EvaluateSampled(const VCurvePoint2D* samples, int n, float x) const;
    // count samples from position 0 to the maximum position into dest (stride in floats),
    // each value x multiplier + addend; they follow the true Bezier curve. A single
    // sample is the value at 0.
    void Sample(int count, float* dest, int stride, float multiplier, float addend) const;
    // (Re)builds the lookup table of size entries (none for 0 or less).
    void CreateLookup(int size, float multiplier);
    // Maximum position and value from the points; rebuilds a lookup table the curve has.
    void UpdateBounds();

    float GetMaxPosition() const { return m_fMaxPos; }
    float GetMaxValue() const { return m_fMaxValue; }
    int GetLookupSize() const { return m_iLookupSize; }
    float GetLookupScale() const { return m_fLookupScale; }
    const float* GetLookup() const { return m_lookup.empty() ? nullptr : m_lookup.data(); }

    // "numpoints" and one "point" child per point ("pos", "t_in", "t_out" float pairs).
    // Reading refuses a count beyond kMaxPoints or below 0 (false, curve unchanged); a
    // missing count keeps the current one; the first count children are read.
    bool ExchangeXml(pugi::xml_node node, bool write);
    void SerializeX(VArchive& ar);

private:
    friend struct VKeyCurveForms;
    int FindSegment(float& x) const;
    // Where the last sample search stopped, and at which (clamped) position.
    struct SampleCursor {
        int from = 1;
        float last = 0.0f;
    };
    // EvaluateSampled with the search going on from the cursor (updated).
    float EvaluateSampledFrom(const VCurvePoint2D* samples, int n, float x, SampleCursor& cursor) const;
    std::vector<VCurvePoint2D> m_points;
    float m_fMaxPos = -1.0f;
    float m_fMaxValue = -1000000000.0f;
    int m_iLookupSize = 0;
    float m_fLookupScale = 0.0f;
    std::vector<float> m_lookup;
};

// A key curve shared by counted references.
class VRefCountedKeyCurve : public VKeyCurve, public VRefCounter {
public:
    using VKeyCurve::VKeyCurve;
};
using VKeyCurvePtr = VSmartPtr<VRefCountedKeyCurve>;

class VColorKeyCurve : public VRefCounter {
public:
    VColorKeyCurve() = default;
    ~VColorKeyCurve() override = default;

    VKeyCurve& GetRed() { return m_curves[0]; }
    VKeyCurve& GetGreen() { return m_curves[1]; }
    VKeyCurve& GetBlue() { return m_curves[2]; }
    VKeyCurve& GetAlpha() { return m_curves[3]; }
    VKeyCurve& GetChannel(int i) { return m_curves[i]; }
    const VKeyCurve& GetChannel(int i) const { return m_curves[i]; }
    bool HasPoints() const;

    float GetMaxPosition() const { return m_fMaxPos; }
    // The largest maximum position of the channels with points (-1 without any), each
    // channel's bounds refreshed first when asked.
    void UpdateMaxPosition(bool updateCurves);
    // Bakes width texels from position 0 to the maximum position into the lookup bitmap
    // (a new "<CurveLookup>" bitmap when there is none or its width differs).
    void UpdateLookupBitmap(int width);
    VisBitmap_cl* GetLookupBitmap() const { return m_spLookup; }
    // Two points per channel: colour a at 0, colour b at 1.
    void SetFromColors(VColorRef a, VColorRef b);

    // Children "curve_red", "curve_green", "curve_blue", "curve_alpha".
    bool ExchangeXml(pugi::xml_node node, bool write);
    void SerializeX(VArchive& ar);

private:
    friend struct VKeyCurveForms;
    VKeyCurve m_curves[4];
    float m_fMaxPos = -1.0f;
    VSmartPtr<VisBitmap_cl> m_spLookup;
};
using VColorKeyCurvePtr = VSmartPtr<VColorKeyCurve>;

class VVectorKeyCurve : public VRefCounter {
public:
    VVectorKeyCurve() = default;
    ~VVectorKeyCurve() override = default;

    VKeyCurve& GetX() { return m_curves[0]; }
    VKeyCurve& GetY() { return m_curves[1]; }
    VKeyCurve& GetZ() { return m_curves[2]; }
    bool HasPoints() const;
    // size triples of the x, y and z curves (none for 0 or less).
    void CreateLookup(int size, float multiplier);
    void UpdateBounds(bool updateCurves);
    float GetMaxPosition() const { return m_fMaxPos; }
    int GetLookupSize() const { return m_iLookupSize; }
    float GetLookupScale() const { return m_fLookupScale; }
    const float* GetLookup() const { return m_lookup.empty() ? nullptr : m_lookup.data(); }
    // Children "x", "y", "z".
    bool ExchangeXml(pugi::xml_node node, bool write);

private:
    friend struct VKeyCurveForms;
    VKeyCurve m_curves[3];
    std::vector<float> m_lookup;
    int m_iLookupSize = 0;
    float m_fLookupScale = 0.0f;
    float m_fMaxPos = -1.0f;
};
using VVectorKeyCurvePtr = VSmartPtr<VVectorKeyCurve>;

// The forms for holders that may have no curve.
struct VKeyCurveForms {
    // A presence byte, then the curve's archive form; reading creates the curve when the
    // holder has none. A damaged form leaves the holder as it was.
    static void SerializeOptional(VArchive& ar, VKeyCurvePtr& curve);
    static void SerializeOptional(VArchive& ar, VColorKeyCurvePtr& curve);
    // Only the baked data: a u16 count, then the table (floats, colours r, g, b, a, or
    // float triples). Reading replaces the holder's curve by one holding only that data,
    // or by none for a count of 0 (and, for value and vector tables, above 32767).
    static void SerializeBaked(VArchive& ar, VKeyCurvePtr& curve);
    static void SerializeBaked(VArchive& ar, VColorKeyCurvePtr& curve);
    static void SerializeBaked(VArchive& ar, VVectorKeyCurvePtr& curve);
    // A named child element: read when it exists (creating the curve), written only for a
    // curve with points. False when a child that exists could not be read.
    static bool ExchangeXmlChild(pugi::xml_node parent, const char* name, VKeyCurvePtr& curve, bool write);
    static bool ExchangeXmlChild(pugi::xml_node parent, const char* name, VColorKeyCurvePtr& curve,
                                 bool write);
    static bool ExchangeXmlChild(pugi::xml_node parent, const char* name, VVectorKeyCurvePtr& curve,
                                 bool write);
};
