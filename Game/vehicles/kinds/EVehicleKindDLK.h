#pragma once
// Code 6: the turntable ladder. A turntable base, four telescopic segments, a rescue
// basket at the tip and a water cannon on the basket, each a part object made from the
// vehicle prototype's child of that name. The ladder's pose is three accumulated values
// (elevation, turn, extension) kept beside the rotations and joints they change; the
// ladder actions move it one step per update and every update re-places the chain of
// parts, the person in the basket and the basket cannon's jet.
//
// Saved form after the vehicle's (no version of its own):
//   8 vectors of 3 floats: basket offset, basket rest position, joints 2, 3, 4, base
//   offset, cannon offset, joint 1 | 4 matrices of 9 floats: basket, elevation, turntable,
//   cannon rotation | 7 floats: 4 segment lengths, elevation, turn, extension |
//   4 bools: installed, basket up, basket moving, cannon manned | 3 floats nozzle point |
//   bool automatic cannon | 3 int32: rescue house, cannon target, basket person (-1 none)
//   [3 floats: basket, cannon and vehicle animation times; only outside a net copy, not
//   for a wreck, and while installed or installing or packing up]

#include "Game/vehicles/kinds/EVehicleKind.h"

class Actor;
class EObject;
class EPerson;
class EWaterJet;

class EVehicleKindDLK : public EVehicleKind {
public:
    // Archives up to this one carry the basket's and cannon's times only while installed;
    // the vehicle's own time from the next one on.
    static constexpr int kLastArchiveWithoutTimes = 277;
    // How far the idle ladder looks for fires around its basket, and its strength.
    static constexpr float kAutoRange = 750.0f;
    static constexpr float kAutoStrength = 25.0f;
    // What the idle search looks at: objects, houses, vehicles and open houses.
    static constexpr uint32_t kSearchTypes = 2 | 4 | 8 | 8192;
    // The basket person stands this far below the basket's origin.
    static constexpr float kBasketPersonDrop = 110.0f;

    EVehicleKindDLK(EVehicle* vehicle, int32_t code);
    ~EVehicleKindDLK() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // After a whole save game was read: the identifiers of actors stored after the vehicle
    // are looked up; those the game does not hold are dropped.
    void OnLoaded() override;
    // Makes the seven parts; unless a save game is being read, measures the segments,
    // takes the joints from the child positions and puts the ladder at rest.
    bool Init() override;
    bool Update() override;
    bool UpdateOnClient() override;
    bool UpdateChildTransforms(const VisVector_cl& motion) override;
    void OnDestroyed() override;
    void ReleaseResources() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void InterpolateNetState() override;
    // The named animation on the basket and on its cannon.
    void PlayBasketAnimation(const BLString& name) override;

    // The ladder's pose (degrees; elevation 0 level, negative raised) and extension.
    void Elevate(float degrees);
    void Turn(float degrees);
    // Slides the segment whose stage the extension is in; at or beyond the reach a growth
    // is refused and a retraction changes only the value (the segments follow from the
    // next step below the reach on).
    void Extend(float amount);
    float GetMaxExtension() const {
        return 0.8f * (mSegmentLengths[0] + mSegmentLengths[1] + mSegmentLengths[2]);
    }
    void SetInstalled(bool on) { mInstalled = on; }
    // The install actions' older name.
    void SetSupportsOut(bool out) { SetInstalled(out); }
    // The open house the basket works at (null none); the jet traces hits only without.
    void SetRescueHouse(EGenericObject* house);
    void SetRescueTarget(EGenericObject* target) { SetRescueHouse(target); }
    void SetCannonRotation(const VisMatrix3x3_cl& rotation) { mCannonRotation = rotation; }
    // The segments only.
    void PlaceLadder();
    // Every part, the basket person, the nozzle and the jet: once per update.
    void UpdateLadder();
    // Turns the basket cannon toward the direction (from the cannon to its aim).
    void AimCannonAt(const VisVector_cl& direction);
    // Standing idle: the nearest fire around the basket is put out from the basket.
    void AutoExtinguish();

    EPerson* GetBasketPerson() const;
    EWaterJet* GetWaterJet() const { return mWaterJet; }
    // The angle the jet was last given (degrees; 0 horizontal, 90 straight up or down).
    float GetJetArc() const { return mJetArc; }

    // The parts; null until Init and for a prototype without that child.
    EGenericObject* mBasket = nullptr;
    EGenericObject* mSegments[4] = {};
    EGenericObject* mBase = nullptr;
    EGenericObject* mCannon = nullptr;
    // The object the basket cannon's sounds and the cannon person's aim follow: the cannon.
    EGenericObject* mNozzle = nullptr;

    VisVector_cl mBasketOffset{0, 0, 0, 1};
    VisVector_cl mBasketRestPosition{0, 0, 0, 1};
    // Base to segment 1, then each segment to the next; joints 2 to 4 carry the extension.
    VisVector_cl mJoints[4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    VisVector_cl mBaseOffset{0, 0, 0, 1};
    VisVector_cl mCannonOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mBasketRotation;
    VisMatrix3x3_cl mElevationRotation;
    VisMatrix3x3_cl mTurntableRotation;
    VisMatrix3x3_cl mCannonRotation;
    float mSegmentLengths[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mElevation = 0.0f;
    float mTurntableAngle = 0.0f;
    float mExtension = 0.0f;
    bool mInstalled = false;
    bool mBasketUp = false;
    bool mBasketMoving = false;
    // The basket person works the cannon (its aim turns the person with it).
    bool mCannonOn = false;
    // The basket person leads a rescued person (they stand beside the cannon).
    bool mPersonLeadsSomeone = false;
    // The open house the basket serves (-1 none) and the object the basket cannon's aim
    // is measured from (the basket while one exists).
    int32_t mHouseId = -1;
    EGenericObject* mHouseRequester = nullptr;
    Actor* mCannonTarget = nullptr;
    // The person standing in the basket (-1 none), looked up at each use.
    int32_t mBasketPersonId = -1;
    VisVector_cl mNozzlePoint{0, 0, 0, 1};
    bool mAutoCannon = true;
    // The integer setting the scripts give the basket cannon (passed through, not saved).
    int32_t mCannonSetting = 0;

private:
    struct Frame;
    // What the network form compares with the last values sent.
    struct NetValues {
        bool installed = false, basketUp = false, basketMoving = false;
        float elevation = 0.0f, turn = 0.0f, extension = 0.0f;
        int32_t person = -1, target = -1;
    };
    NetValues GetNetValues() const;
    Frame MakeFrame() const;
    void PlaceParts(Frame& frame);
    void PlaceBasketPerson(const Frame& frame);
    // The basket person falls out and dies with whoever it leads or carries.
    void DropBasketPerson();
    void UpdateCannon(const Frame& frame);
    void ApplyPoseDifference(float elevation, float turn, float extension);
    int32_t CannonTargetId() const;
    // The cannon target, or null once the scene no longer holds it.
    Actor* CheckedCannonTarget();

    EWaterJet* mWaterJet = nullptr;
    float mJetArc = 0.0f;
    // The cannon target read from a save game until OnLoaded finds it (-1 none).
    int32_t mPendingTargetId = -1;
    // The cannon target last seen and its identifier.
    Actor* mKnownTarget = nullptr;
    int32_t mKnownTargetId = -1;
};
