#pragma once
// Search targets: where a search must lead and when its owner counts as arrived.
//   kind 1 EPointTarget        a point, optionally with a heading
//   kind 2 ERadiusTarget       a point and a radius
//   kind 3 EPointListTarget    several points; reaching any one is enough
//   kind 4 EObjectTarget       coming within a distance of an object's collision boxes
//   kind 5 EObjectSightTarget  as kind 4, with the object in clear line of sight
//
// Saved forms (archive values; every form begins with its kind):
//   1: i32 kind | vec3 position | bool has heading | f32 heading | f32 tolerance
//   2: i32 kind | vec3 position | f32 radius
//   3: i32 kind | i32 n | n x vec3 | i32 h | h x f32 | i32 f | f x bool | i32 t | t x f32
//   4: i32 kind | i32 object id | i32 n | n x collision box | vec3 position | f32 distance |
//      i32 approach mode | f32 factor
//   5: the form of 4 | u8 sight class
// Tolerances are squared ground-plane distances (25: within 5 units).

#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class EArchive;
class ECollisionBox;
class ERouterObject;

class ERouterTarget {
public:
    enum Kind : int32_t { kPoint = 1, kRadius = 2, kPointList = 3, kObject = 4, kObjectSight = 5 };

    explicit ERouterTarget(int32_t kind) : mKind(kind) {}
    virtual ~ERouterTarget() = default;

    // A target of the kind made for reading a saved one; null for a kind outside 1..5.
    static std::unique_ptr<ERouterTarget> Create(int32_t kind);

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);
    virtual std::unique_ptr<ERouterTarget> Clone() const = 0;
    virtual bool IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) = 0;
    virtual float GetEstimate(const VisVector_cl& point) const = 0;
    virtual float GetDistance(const VisVector_cl& point) const { return GetEstimate(point); }
    virtual int32_t GetPointCount() const = 0;
    virtual VisVector_cl GetPoint(int32_t i) const = 0;
    virtual void SetPoint(int32_t /*i*/, const VisVector_cl& /*position*/) {}
    virtual bool HasHeading(int32_t i) const = 0;
    virtual float GetHeading(int32_t i) const = 0;
    // 0 no heading at the approach point, 1 facing the target point, 2 facing away.
    virtual int32_t GetApproachMode(int32_t i) const = 0;
    virtual void SetTolerance(int32_t /*i*/, float /*tolerance*/) {}
    virtual void SetAllTolerances(float /*tolerance*/) {}

    int32_t GetKind() const { return mKind; }

protected:
    int32_t mKind;
};

class EPointTarget : public ERouterTarget {
public:
    EPointTarget();
    explicit EPointTarget(const VisVector_cl& position);
    EPointTarget(const VisVector_cl& position, float heading);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    std::unique_ptr<ERouterTarget> Clone() const override { return std::make_unique<EPointTarget>(*this); }
    bool IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) override;
    float GetEstimate(const VisVector_cl& point) const override;
    int32_t GetPointCount() const override { return 1; }
    VisVector_cl GetPoint(int32_t) const override { return mPosition; }
    void SetPoint(int32_t, const VisVector_cl& position) override { mPosition = position; }
    bool HasHeading(int32_t) const override { return mHasHeading; }
    float GetHeading(int32_t) const override { return mHeading; }
    int32_t GetApproachMode(int32_t) const override { return 0; }
    void SetTolerance(int32_t, float tolerance) override { mTolerance = tolerance; }
    void SetAllTolerances(float tolerance) override { mTolerance = tolerance; }

    VisVector_cl mPosition{0, 0, 0, 1};
    bool mHasHeading = false;
    float mHeading = 0.0f;
    float mTolerance = 25.0f;
};

class ERadiusTarget : public ERouterTarget {
public:
    ERadiusTarget();
    ERadiusTarget(const VisVector_cl& position, float radius);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    std::unique_ptr<ERouterTarget> Clone() const override { return std::make_unique<ERadiusTarget>(*this); }
    bool IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) override;
    float GetEstimate(const VisVector_cl& point) const override;
    int32_t GetPointCount() const override { return 1; }
    VisVector_cl GetPoint(int32_t) const override { return mPosition; }
    void SetPoint(int32_t, const VisVector_cl& position) override { mPosition = position; }
    bool HasHeading(int32_t) const override { return false; }
    float GetHeading(int32_t) const override { return 0.0f; }
    int32_t GetApproachMode(int32_t) const override { return 0; }
    // The point on the line from p towards the target 0.8 radius + r from it (the target
    // itself when p is nearer or the radius is 0).
    VisVector_cl GetApproachPoint(const VisVector_cl& p, float ownerRadius) const;

    VisVector_cl mPosition{0, 0, 0, 1};
    float mRadius = 0.0f;
};

class EPointListTarget : public ERouterTarget {
public:
    EPointListTarget();
    explicit EPointListTarget(const std::vector<VisVector_cl>& points);
    EPointListTarget(const std::vector<VisVector_cl>& points, const std::vector<float>& headings,
                     const std::vector<bool>& headingFlags);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    std::unique_ptr<ERouterTarget> Clone() const override;
    bool IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) override;
    float GetEstimate(const VisVector_cl& point) const override;
    int32_t GetPointCount() const override { return int32_t(mPoints.size()); }
    VisVector_cl GetPoint(int32_t i) const override;
    void SetPoint(int32_t i, const VisVector_cl& position) override;
    bool HasHeading(int32_t i) const override;
    float GetHeading(int32_t i) const override;
    int32_t GetApproachMode(int32_t) const override { return 0; }
    void SetTolerance(int32_t i, float tolerance) override;
    void SetAllTolerances(float tolerance) override;

    std::vector<VisVector_cl> mPoints;
    std::vector<float> mHeadings;
    std::vector<bool> mHeadingFlags;
    std::vector<float> mTolerances;
};

class EObjectTarget : public ERouterTarget {
public:
    EObjectTarget();
    ~EObjectTarget() override;
    EObjectTarget(ERouterObject* object, float distance, float factor);
    EObjectTarget(ERouterObject* object, float distance, int32_t approachMode);
    EObjectTarget(const EObjectTarget& other);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    std::unique_ptr<ERouterTarget> Clone() const override;
    bool IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) override;
    float GetEstimate(const VisVector_cl& point) const override;
    int32_t GetPointCount() const override { return 1; }
    VisVector_cl GetPoint(int32_t) const override { return mPosition; }
    void SetPoint(int32_t, const VisVector_cl& position) override { mPosition = position; }
    bool HasHeading(int32_t) const override { return false; }
    float GetHeading(int32_t) const override { return 0.0f; }
    int32_t GetApproachMode(int32_t) const override { return mApproachMode; }
    // factor x distance + r from the nearest box in the ground plane, on the line from p;
    // the target position when p is nearer, the distance is 0 or there are no boxes.
    VisVector_cl GetApproachPoint(const VisVector_cl& p, float ownerRadius) const;

    int32_t mObjectId = -1;
    ERouterObject* mObject = nullptr;
    std::vector<std::unique_ptr<ECollisionBox>> mBoxes;
    VisVector_cl mPosition{0, 0, 0, 1};
    float mDistance = 0.0f;
    int32_t mApproachMode = 0;
    float mFactor = 0.0f;

protected:
    explicit EObjectTarget(int32_t kind);
    // The object, its boxes (the registered ones but volumes; else one box of half
    // extents 5 at the object) and its position.
    void TakeObject(ERouterObject* object);
    bool SerializeObjectPart(EArchive& archive);
    bool ReadObjectPart(EArchive& archive);
};

class EObjectSightTarget : public EObjectTarget {
public:
    EObjectSightTarget();
    EObjectSightTarget(ERouterObject* object, uint8_t sightClass, float distance);
    EObjectSightTarget(ERouterObject* object, uint8_t sightClass, float distance, int32_t approachMode);
    EObjectSightTarget(const EObjectSightTarget& other) = default;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    std::unique_ptr<ERouterTarget> Clone() const override;
    bool IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) override;
    // The object target's approach point, or the target position when the object cannot
    // be seen from there.
    VisVector_cl GetApproachPoint(Actor* owner, const VisVector_cl& p, float ownerRadius) const;
    // Nothing hit between the owner's reference point (with the owner at the position)
    // and the object's.
    bool IsInSight(Actor* owner, const VisVector_cl& position) const;

    uint8_t mSightClass = 0;
};
