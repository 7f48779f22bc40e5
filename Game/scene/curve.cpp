/*
 * Evaluates Bezier curves of degree 2 to 4 and measures them along the ground plane. The setters
 * and SerializeFrom store the control points, derive the differences between neighbours and then
 * cache the total length; this order matters, because the length integral reads the differences.
 * Positions and derivatives are Bernstein sums, while GetParameterAtLength inverts the length by
 * bisection.
 */
#include "Game/scene/curve.h"

#include "Game/common/archive.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

// These are the positive nodes and the weights of ten-point Gauss-Legendre integration; the rule
// is symmetric, so GetLengthTo uses each entry for both signs.
const float kAbscissas[5] = {0.14887434f, 0.4333954f, 0.67940956f, 0.86506337f, 0.9739065f};
const float kWeights[5] = {0.29552424f, 0.26926672f, 0.21908636f, 0.14945135f, 0.06667134f};

// Bernstein weights of degree n (0..4) at t into w[0..n].
void Bernstein(int n, float t, float* w) {
    // Row n holds the binomial coefficients of degree n. Powers are built by multiplication, so an
    // exponent of zero gives 1 even at t = 0 or t = 1.
    static const float kBinomial[5][5] = {
        {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
    const float u = 1.0f - t;
    for (int k = 0; k <= n; ++k) {
        float a = 1.0f;
        for (int i = 0; i < k; ++i) a *= t;
        for (int i = 0; i < n - k; ++i) a *= u;
        w[k] = kBinomial[n][k] * a;
    }
}

bool ValidDegree(int degree) {
    return degree >= 2 && degree <= ECurve::kMaxDegree;
}

} // namespace

void ECurve::ClearPoints() {
    for (VisVector_cl& p : mPoints) p = VisVector_cl(0, 0, 0, 1);
}

void ECurve::ComputeDeltas() {
    for (int k = 0; k < 4; ++k) {
        if (k < mDegree) {
            mDeltas[k] = mPoints[k + 1] - mPoints[k];
            mDeltas[k].w = 1.0f;
        } else {
            mDeltas[k] = VisVector_cl(0, 0, 0, 1);
        }
    }
}

void ECurve::SetControlPoints(std::initializer_list<VisVector_cl> points) {
    ClearPoints();
    // The degree is one less than the number of points, so the list must not be empty; the setters
    // below pass three to five.
    mDegree = int8_t(points.size() - 1);
    int k = 0;
    for (const VisVector_cl& p : points) mPoints[k++] = p;
    ComputeDeltas();
    mLength = GetLengthTo(1.0f);
}

void ECurve::SetQuadratic(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2) {
    SetControlPoints({p0, p1, p2});
}

void ECurve::SetCubic(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2,
                      const VisVector_cl& p3) {
    SetControlPoints({p0, p1, p2, p3});
}

void ECurve::SetQuartic(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2,
                        const VisVector_cl& p3, const VisVector_cl& p4) {
    SetControlPoints({p0, p1, p2, p3, p4});
}

VisVector_cl ECurve::GetPoint(float t) const {
    if (!ValidDegree(mDegree)) return VisVector_cl(0, 0, 0, 1);
    float w[5];
    Bernstein(mDegree, t, w);
    VisVector_cl out(0, 0, 0, 1);
    for (int k = 0; k <= mDegree; ++k) out += mPoints[k] * w[k];
    // The weighted sum runs over w as well, so it is set back to 1 here.
    out.w = 1.0f;
    return out;
}

VisVector_cl ECurve::GetDerivative(float t) const {
    if (!ValidDegree(mDegree)) return VisVector_cl(0, 0, 0, 1);
    float w[5];
    // The derivative of a Bezier curve is its degree times a curve one degree lower over the point
    // differences.
    Bernstein(mDegree - 1, t, w);
    VisVector_cl out(0, 0, 0, 1);
    for (int k = 0; k < mDegree; ++k) out += mDeltas[k] * w[k];
    out *= float(mDegree);
    out.w = 1.0f;
    return out;
}

// The range 0..t is mapped to h plus or minus h times each node, and the speed is summed at ten
// places. Height is left out: a curve that only climbs has length 0.
float ECurve::GetLengthTo(float t) const {
    const float h = t * 0.5f;
    auto speed = [this](float u) {
        if (mDegree == 2) {
            // The derivative of a quadratic, as GetDerivative works it out (degree-1 weights
            // 1 - u and u) without the general weight loops: paths are made of these.
            const float w0 = 1.0f - u;
            const float x = (0.0f + mDeltas[0].x * w0 + mDeltas[1].x * u) * 2.0f;
            const float y = (0.0f + mDeltas[0].y * w0 + mDeltas[1].y * u) * 2.0f;
            return std::sqrt(x * x + y * y);
        }
        const VisVector_cl d = GetDerivative(u);
        return std::sqrt(d.x * d.x + d.y * d.y);
    };
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k)
        sum += kWeights[k] * (speed(h + h * kAbscissas[k]) + speed(h - h * kAbscissas[k]));
    return h * sum;
}

// Bisection stops once the length is within 0.2 of s, or after 16 halvings. On a straight, evenly
// running curve of length 100, s = 25 tries t = 0.5 (length 50), then 0.25, and returns that.
// Values of s outside the curve give its ends.
float ECurve::GetParameterAtLength(float s) const {
    if (s <= 0.0f) return 0.0f;
    if (s >= mLength) return 1.0f;
    float lo = 0.0f, hi = 1.0f, t = 0.5f;
    for (int i = 0; i < 16; ++i) {
        const float length = GetLengthTo(t);
        if (std::fabs(length - s) < 0.2f) return t;
        float current = t;
        if (length < s) {
            lo = t;
            current = hi;
        }
        t = (current + lo) * 0.5f;
        hi = current;
    }
    return t;
}

bool ECurve::operator==(const ECurve& other) const {
    if (mDegree != other.mDegree) return false;
    // Clamping the degree keeps the loop inside the point array, and a negative degree compares no
    // points at all.
    const int count = mDegree < 0 ? 0 : (mDegree > kMaxDegree ? kMaxDegree : mDegree) + 1;
    for (int k = 0; k < count; ++k)
        if (!(mPoints[k] == other.mPoints[k])) return false;
    return true;
}

void ECurve::Print() const {
    ConPrint("deg: %d", int(mDegree));
    const int count = mDegree < 0 ? 0 : (mDegree > kMaxDegree ? kMaxDegree : mDegree) + 1;
    for (int k = 0; k < count; ++k)
        ConPrint("x: %.1f y: %.1f z: %.1f", double(mPoints[k].x), double(mPoints[k].y), double(mPoints[k].z));
}

bool ECurve::SerializeTo(EArchive& archive) const {
    if (mDegree > kMaxDegree) return false;
    archive.Write(char(mDegree));
    for (int k = 0; k <= mDegree; ++k) archive.WritePackedVector(mPoints[k]);
    return true;
}

bool ECurve::SerializeFrom(EArchive& archive) {
    char degree = 0;
    if (!archive.Read(degree)) return false;
    // The degree is checked before anything is changed, so a rejected one leaves the curve as it
    // was.
    if (degree > kMaxDegree) {
        ConPrintAndLog("?Invalid curve degree %d", int(degree));
        return false;
    }
    ClearPoints();
    mDegree = int8_t(degree);
    for (int k = 0; k <= mDegree; ++k) archive.ReadPackedVector(mPoints[k]);
    // Differences and length are not in the archive and have to be rebuilt, in this order.
    ComputeDeltas();
    mLength = mDegree == 0 ? 0.0f : GetLengthTo(1.0f);
    return true;
}
