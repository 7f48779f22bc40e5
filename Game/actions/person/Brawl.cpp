// The brawl.

#include "Game/actions/person/Brawl.h"

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "platform/os/random.h"

#include <cmath>

const char EActionFightPerson::kClassName[] = "EActionFightPerson";

namespace {

constexpr float kBrawlReach = 50.0f;
constexpr float kBrawlPi = 3.14159265358979f;

EPerson* BrawlVictim(int32_t id) {
    EScene* scene = GetScene();
    // Negative ids, such as the default -1, a missing scene and an id that is no person's all give
    // null, which the callers treat as a victim that is gone.
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// |a - b| in degrees, folded into 0..180.
float BrawlAngleDifference(float a, float b) {
    // The remainder handles differences beyond a full turn, and the fold picks the shorter way
    // round. For 350 and 10 the difference is 340, which becomes 20.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

} // namespace

bool EActionFightPerson::Init(EGenericObject* owner, EGenericObject* victim, bool alwaysStrikeBack,
                              float blowFactor, bool strikeBackIfPolice) {
    if (!EAction::Init(owner) || !owner || !victim) return false;
    if (owner->GetType() != kActorPerson || victim->GetType() != kActorPerson) return false;
    mStarting = true;
    mBlowCount = 0;
    mAwayTime = 0.0f;
    mVictim = victim->mID;
    mAlwaysStrikeBack = alwaysStrikeBack;
    mBlowFactor = blowFactor;
    mStrikeBackIfPolice = strikeBackIfPolice;
    return true;
}

void EActionFightPerson::Abort(bool) {
    if (EPerson* owner = mOwner ? Actor::AsPerson(mOwner) : nullptr) owner->PlayIdleAnimation();
    EPerson* victim = BrawlVictim(mVictim);
    // A victim that still has actions, such as a brawl of its own, keeps the look those actions
    // give it.
    if (victim && !victim->HasActions() && victim->IsHealthy()) victim->PlayIdleAnimation();
}

// The checks run in a fixed order: victim gone, out of reach, not facing it, opening step, blow.
// Each of them returns early, so a blow falls just in steps where the owner stands close and faces
// the victim.
int32_t EActionFightPerson::Update() {
    EPerson* victim = BrawlVictim(mVictim);
    if (!victim) return kActionClearList;
    EPerson* owner = Actor::AsPerson(mOwner);
    if (mOwner->GetDistanceTo(victim) > kBrawlReach) {
        // With steps of 0.25 the count reaches 1.0 in the fourth step out of reach, and the fifth
        // ends the brawl. Being out of reach also uses up the opening step.
        if (mAwayTime < 1.0f) {
            mAwayTime += GetTickLength();
            mStarting = false;
            return kActionContinue;
        }
        if (owner) owner->PlayIdleAnimation();
        return kActionFinished;
    }
    // Coming back into reach starts the count afresh, so short absences do not add up.
    mAwayTime = 0.0f;
    const VisVector_cl d = victim->GetLogicalPosition() - mOwner->GetLogicalPosition();
    // Two persons on nearly the same spot give no usable direction, so the turn is left out.
    if (d.GetLength() > 0.01f) {
        const float toVictim = std::atan2(d.y, d.x) * 180.0f / kBrawlPi;
        const float heading = VisMath_cl::MatrixToEuler(mOwner->GetRotation()).x;
        // The folding matters at the jump from 180 to -180: a direction of -170 and a heading of
        // 175 are 15 degrees apart, not 345, and 15 is enough for a turn.
        if (BrawlAngleDifference(toVictim, heading) > 5.0f) {
            mOwner->PushActionTurnToObject(kPushRunFirst, victim, 0.0f);
            return kActionContinue;
        }
    }
    if (mStarting) {
        if (mAlwaysStrikeBack || (mStrikeBackIfPolice && victim->HasCommand("Arrest"))) {
            EGenericObject* self = mOwner;
            // The answering brawl gets false for alwaysStrikeBack, otherwise each answer would
            // call forth another one. It can still be answered when its own victim has the
            // "Arrest" command.
            PushActionWith<EActionFightPerson>(
                *victim, kPushInterrupt, PushPhysics::kRefuse,
                [&](EActionFightPerson& back) { return back.Init(victim, self, false, 1.0f, true); });
        }
        mOwner->PlayAnimation(BLString("fistfight02"), true, false, false);
        mStarting = false;
        return kActionContinue;
    }
    ++mBlowCount;
    // The strength is 0 to 4, so a blow may do nothing. The 4.0f in the resistance test below is
    // this maximum and has to change together with the range: at factor 1 a resistance of 5 ends
    // the brawl after the first blow.
    const int k = os::rand() % 5;
    victim->Injure(EPerson::kReasonEnergy, float(k) * mBlowFactor, -1, true);
    // No blow of this brawl can hurt a victim this resistant.
    if (4.0f * mBlowFactor < victim->mResistance[EPerson::kReasonEnergy]) return kActionClearList;
    if (victim->mLifeState >= EPerson::kInjured) {
        if (owner) owner->PlayIdleAnimation();
        victim->PlayInjuredAnimation();
        return kActionFinished;
    }
    if (!victim->HasActions()) {
        // An idle look is given once the last animation has run out. While one is still playing,
        // blows 20, 40 and so on start "becomeshot".
        if (victim->IsAnimationFinished())
            victim->PlayIdleAnimation();
        else if (mBlowCount % 20 == 0)
            victim->PlayAnimation(BLString("becomeshot"), true, false, false);
    }
    return kActionContinue;
}

EActionInfo& EActionFightPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVictim);
    return info;
}

bool EActionFightPerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVictim);
    archive.Write(mStarting);
    archive.Write(mBlowCount);
    archive.Write(mAlwaysStrikeBack);
    archive.Write(mStrikeBackIfPolice);
    archive.Write(mAwayTime);
    archive.Write(mBlowFactor);
    return true;
}

bool EActionFightPerson::SerializeFrom(EArchive& archive) {
    // Reads in the order SerializeTo writes and stops at the first value that fails.
    return EAction::SerializeFrom(archive) && archive.Read(mVictim) > 0 && archive.Read(mStarting) > 0 &&
           archive.Read(mBlowCount) > 0 && archive.Read(mAlwaysStrikeBack) > 0 &&
           archive.Read(mStrikeBackIfPolice) > 0 && archive.Read(mAwayTime) > 0 &&
           archive.Read(mBlowFactor) > 0;
}

EAction* EGenericObject::PushActionFightPerson(int32_t mode, EGenericObject* victim, bool alwaysStrikeBack) {
    return PushActionOf<EActionFightPerson>(*this, mode, PushPhysics::kRefuse, victim, alwaysStrikeBack, 1.0f,
                                            true);
}
