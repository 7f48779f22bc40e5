/*
 * Saves and restores the mission as one plain run of values that carries no names, so SerializeTo
 * and SerializeFrom must go through the same fields in the same order and a change in one needs
 * its twin in the other. The base class's part comes first in both. Scene objects are stored as
 * ids and looked up with Resolve when needed. Plain fields are filled while reading, but lists go
 * into local vectors first and are added only once the whole archive has been read undamaged. The
 * two splash effects are stored only as running or not, and are created anew at the end.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"

using namespace missionkit;

namespace m05s {

// The least bytes each entry takes: a count beyond what remains is refused before
// anything is made for it.
constexpr int64_t kCarBytes = 4 + 4 + 4 + 1;
// An id of 4 bytes and a name, counted at 4 bytes however long it is. The car's 13 bytes are made
// up alike, with an effect id and a one-byte flag added.
constexpr int64_t kCrewBytes = 4 + 4;
constexpr int64_t kHighriseBytes = 4 + 4;

// Reads the number of entries ahead of a list and leaves count untouched when it returns false. n
// starts at -1, so a read that does not fill it is refused as negative. The product is taken in 64
// bits, where no 32-bit count can overflow it. With 8-byte entries and 100 bytes left, 12 passes
// (96) and 13 is refused (104); 0 passes and gives an empty list.
bool ReadCount05(EArchive& a, int64_t entryBytes, size_t& count) {
    int32_t n = -1;
    ReadInts(a, {&n});
    if (a.IsDamaged() || n < 0 || int64_t(n) * entryBytes > int64_t(a.GetRemainingBytes())) return false;
    count = size_t(n);
    return true;
}

// The order of the tests matters: the manager is asked whether it still holds the effect before
// IsFinished goes through the pointer, since the mission may keep a pointer to an effect the
// manager has already dropped.
bool Running05(ParticleEffect* effect) {
    return effect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(effect) &&
           !effect->IsFinished();
}

} // namespace m05s

using namespace m05s;

// Failed writes do not stop the sequence; they are asked for once, in the return value.
bool EMission05::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    WriteInts(a, {mCargoShip, mHintTrigger, mCollidingShip, mParts[kA3], mParts[kA2], mParts[kB3],
                  mParts[kB2], mWhirl, mJump[0], mJump[1], mJump[2]});
    WriteFloats(a, {mHint02Time, mHint03Time, mHint04Time, mHint05Time, mHint06Time, mCargoSinkingTime,
                    mHint16Time, mHint17Time, mHint18aTime, mHint18bTime});
    // The number of guards is not stored, so a longer or shorter array would shift all values
    // behind it for an archive written before.
    for (bool g : mGuards) a.Write(g);
    WriteInts(a, {mSupplyFireBoat, mSupplyMotorBoat, mSupplyDiver});
    WriteBools(a, {mActive, mObjective06Removed});
    a.Write(mFailReason);
    a.Write(mObjective03Added);
    a.Write(mCutsceneState);
    a.Write(mIntroCameraSpeed);
    a.Write(mShipCutsceneStarted);
    WriteFloats(a, {mTransitionTime, mWaitingTime});
    // The reminders are not stored as a block but scattered among the other fields, so their enum
    // order says nothing about their place here.
    a.Write(mReminders[kDived]);
    // Holds its place in the sequence: dropping it on one side alone would make the reader take
    // the next bools for this integer.
    a.Write(mReservedInt);
    WriteBools(a, {mReminders[kCraneLifted], mReminders[kCrewRescued], mReminders[kShearsUsed], mShipSinking,
                   mObjective05Removed});
    WriteInts(a, {mCrewTotal, mHighriseTotal, mDrowningTotal});
    a.Write(mShipSinkSpeed);
    WriteInts(a, {mLostInWhirl, mHighriseDead});
    WriteFloats(a, {mDrowningPathSpeed, mWhirlPathSpeed, mWhirlPathAcceleration, mBoatPathSpeed,
                    mBoatPathAcceleration});
    a.Write(mInjuredAtStart);
    WriteBools(a, {mReminders[kExtinguished], mReminders[kPersonRescued]});
    a.Write(mExcludedPerson);
    WriteBools(a, {mHighriseALost, mHighriseBLost, mReminders[kInstalled]});
    WriteInts(a, {mMotorBoats, mDiversFit, mDiversAlive, mCivilDeathLimit, mSquadDeathLimit, mCarsTotal,
                  mCarsSetDown, mCarsOpened, mCarsDivedTo});
    a.Write(mReservedBool);
    WriteFloats(a, {mOuterRadius, mInnerRadius, mDriftSpeed, mBoatSinkSpeed});
    a.Write(mCrewSentToWater);
    a.Write(mDiversLost);
    WriteBools(a, {mShipEffectsStopped, mRain.mFinished});
    WriteFloats(a, {mRain.mStart, mRain.mCurrent, mRain.mDuration, mRain.mElapsed});
    WriteBools(a, {mExplosionShown, mAchievementWindowClosed, mAchievementShown});
    a.Write(mRescueInProgress);
    WriteBools(a, {mCollisionHappened, mCollidingShipFinished});
    a.Write(mCollidedBoat);
    WriteBools(a, {mHighriseBInjured, mHighriseAInjured});
    WriteFloats(a, {mBoatRotationSpeed, mBoatPitchSpeed});
    // A pointer means nothing in a loaded game, so only the fact that the splash is running is
    // kept.
    WriteBools(a, {Running05(mWhirlSplash), Running05(mBoatSplash)});
    // Written as 32 bits because ReadCount05 reads an int32_t.
    a.Write(int32_t(mSunkenCars.size()));
    for (const SunkenCar& car : mSunkenCars) {
        a.Write(car.mCar);
        a.Write(car.mName);
        a.Write(car.mEffect);
        a.Write(car.mSetDown);
    }
    a.Write(int32_t(mCrew.size()));
    for (const CrewMember& member : mCrew) {
        a.Write(member.mPerson);
        a.Write(member.mName);
    }
    a.Write(int32_t(mHighrise.size()));
    for (const HighrisePerson& entry : mHighrise) WriteInts(a, {entry.mPerson, entry.mPart});
    // The order of these six lists must match the targets array in SerializeFrom, which pairs them
    // by position alone.
    for (const std::vector<int32_t>* list :
         {&mTriggerPersons, &mMapVehicles, &mDivers, &mLostBoats, &mExplosions, &mShipEffects})
        WriteIdList(a, *list);
    return !a.HasWriteFailed();
}

// When this returns false, plain fields may already hold values from the archive, while the lists
// below are still as they were.
bool EMission05::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadInts(a, {&mCargoShip, &mHintTrigger, &mCollidingShip, &mParts[kA3], &mParts[kA2], &mParts[kB3],
                 &mParts[kB2], &mWhirl, &mJump[0], &mJump[1], &mJump[2]});
    ReadFloats(a, {&mHint02Time, &mHint03Time, &mHint04Time, &mHint05Time, &mHint06Time, &mCargoSinkingTime,
                   &mHint16Time, &mHint17Time, &mHint18aTime, &mHint18bTime});
    for (bool& g : mGuards) ReadBools(a, {&g});
    ReadInts(a, {&mSupplyFireBoat, &mSupplyMotorBoat, &mSupplyDiver});
    ReadBools(a, {&mActive, &mObjective06Removed});
    ReadInts(a, {&mFailReason});
    ReadBools(a, {&mObjective03Added});
    ReadInts(a, {&mCutsceneState});
    ReadFloats(a, {&mIntroCameraSpeed});
    ReadBools(a, {&mShipCutsceneStarted});
    ReadFloats(a, {&mTransitionTime, &mWaitingTime});
    ReadBools(a, {&mReminders[kDived]});
    ReadInts(a, {&mReservedInt});
    ReadBools(a, {&mReminders[kCraneLifted], &mReminders[kCrewRescued], &mReminders[kShearsUsed],
                  &mShipSinking, &mObjective05Removed});
    ReadInts(a, {&mCrewTotal, &mHighriseTotal, &mDrowningTotal});
    ReadFloats(a, {&mShipSinkSpeed});
    ReadInts(a, {&mLostInWhirl, &mHighriseDead});
    ReadFloats(a, {&mDrowningPathSpeed, &mWhirlPathSpeed, &mWhirlPathAcceleration, &mBoatPathSpeed,
                   &mBoatPathAcceleration});
    ReadInts(a, {&mInjuredAtStart});
    ReadBools(a, {&mReminders[kExtinguished], &mReminders[kPersonRescued]});
    ReadInts(a, {&mExcludedPerson});
    ReadBools(a, {&mHighriseALost, &mHighriseBLost, &mReminders[kInstalled]});
    ReadInts(a, {&mMotorBoats, &mDiversFit, &mDiversAlive, &mCivilDeathLimit, &mSquadDeathLimit, &mCarsTotal,
                 &mCarsSetDown, &mCarsOpened, &mCarsDivedTo});
    ReadBools(a, {&mReservedBool});
    ReadFloats(a, {&mOuterRadius, &mInnerRadius, &mDriftSpeed, &mBoatSinkSpeed});
    ReadBools(a, {&mCrewSentToWater});
    ReadInts(a, {&mDiversLost});
    ReadBools(a, {&mShipEffectsStopped, &mRain.mFinished});
    ReadFloats(a, {&mRain.mStart, &mRain.mCurrent, &mRain.mDuration, &mRain.mElapsed});
    ReadBools(a, {&mExplosionShown, &mAchievementWindowClosed, &mAchievementShown});
    ReadInts(a, {&mRescueInProgress});
    ReadBools(a, {&mCollisionHappened, &mCollidingShipFinished});
    ReadInts(a, {&mCollidedBoat});
    ReadBools(a, {&mHighriseBInjured, &mHighriseAInjured});
    ReadFloats(a, {&mBoatRotationSpeed, &mBoatPitchSpeed});
    // Kept in locals until everything else has been read, so a load that fails creates no effect.
    bool whirlSplash = false, boatSplash = false;
    ReadBools(a, {&whirlSplash, &boatSplash});
    size_t count = 0;
    if (!ReadCount05(a, kCarBytes, count)) return false;
    std::vector<SunkenCar> cars(count);
    for (SunkenCar& car : cars) {
        ReadInts(a, {&car.mCar});
        // ReadCount05 only knows the least size of an entry, so long names can use up the archive
        // before the count is reached. This test then ends the loop instead of going through the
        // remaining entries.
        if (a.IsDamaged()) return false;
        a.Read(car.mName);
        ReadInts(a, {&car.mEffect});
        ReadBools(a, {&car.mSetDown});
    }
    if (!ReadCount05(a, kCrewBytes, count)) return false;
    std::vector<CrewMember> crew(count);
    for (CrewMember& member : crew) {
        ReadInts(a, {&member.mPerson});
        if (a.IsDamaged()) return false;
        a.Read(member.mName);
    }
    if (!ReadCount05(a, kHighriseBytes, count)) return false;
    std::vector<HighrisePerson> highrise(count);
    // No test is needed inside this loop: entries have a fixed size of 8 bytes, so a count that
    // passed has all its bytes. Damage is asked for before the next list.
    for (HighrisePerson& entry : highrise) ReadInts(a, {&entry.mPerson, &entry.mPart});
    std::vector<int32_t> lists[6];
    for (std::vector<int32_t>& list : lists)
        if (a.IsDamaged() || !ReadIdList(a, list)) return false;
    // The last way out with false. Past this point the lists are extended all together, so no load
    // adds some of them and leaves out others.
    if (a.IsDamaged()) return false;
    // Each list read appends its entries.
    mSunkenCars.insert(mSunkenCars.end(), cars.begin(), cars.end());
    // What the list already holds stays in front of the new entries, so it must be empty
    // beforehand for the result to equal the saved state.
    mCrew.insert(mCrew.end(), crew.begin(), crew.end());
    mHighrise.insert(mHighrise.end(), highrise.begin(), highrise.end());
    std::vector<int32_t>* targets[6] = {&mTriggerPersons, &mMapVehicles, &mDivers,
                                        &mLostBoats,      &mExplosions,  &mShipEffects};
    for (int i = 0; i < 6; ++i) targets[i]->insert(targets[i]->end(), lists[i].begin(), lists[i].end());
    // The splashes that ran when the game was saved start again where they were.
    ParticleManager& particles = ParticleManager::Instance();
    // Needs mWhirl, read above, to resolve to an object already in the scene. If it does not, or
    // if no effect can be created, the splash is left out and the load still succeeds.
    if (whirlSplash)
        if (auto* whirl = Resolve<EVirtualObject>(mWhirl))
            if ((mWhirlSplash = particles.CreateEffect(BLString("splash")))) {
                VisVector_cl centre;
                mWhirlSplash->SetPosition(whirl->mPolygon.GetCenter(centre));
            }
    // This splash is placed at the boat's own position, while the whirl has an area and takes the
    // centre of its polygon.
    if (boatSplash)
        if (auto* boat = Resolve<EGenericObject>(mCollidedBoat))
            if ((mBoatSplash = particles.CreateEffect(BLString("splash"))))
                mBoatSplash->SetPosition(boat->mPosition);
    return true;
}
