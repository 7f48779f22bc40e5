/*
 * Knocks one civilian down and keeps the event running until that casualty is dealt with.
 * EFPMedicalEvent carries the whole course: Start draws a person who passes IsCandidate, knocks it
 * down, sets its life and tags it with the event's number, after which Update hands the victim's
 * id to the shared casualty watch. Subclasses vary this through the filter bits and life share
 * given to the constructor, through SetInjuredLife, and through WriteOwn, ReadOwn and TakeOwn for
 * extra saved values. The factories set at the end tie the classes to the event table.
 */
#include "Game/freeplay/events/EFPMedicalEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"

// --- The shared shape ------------------------------------------------------------------

EFPMedicalEvent::EFPMedicalEvent(const char16_t* className, const char16_t* textId, uint32_t filter,
                                 float lifeShare)
    : EFPEvent(BLWString(className)), mFilter(filter), mLifeShare(lifeShare) {
    mDisplayName = textId;
}

// The order is base part, victim, then the class's own fields. SerializeFrom reads in the same
// order, so a change here has to be made there too.
bool EFPMedicalEvent::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mVictimId);
    WriteOwn(archive);
    return true;
}

// The victim goes to a local and the own fields to holding members until the archive proves
// undamaged; TakeOwn then commits them. A damaged archive thus leaves the victim and the own
// fields as they were, though the base part has been read by then.
bool EFPMedicalEvent::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t victim = -1;
    archive.Read(victim);
    ReadOwn(archive);
    if (archive.IsDamaged()) return false;
    mVictimId = victim;
    TakeOwn();
    return true;
}

void EFPMedicalEvent::Prepare() {
    EFPEvent::Prepare();
    mVictimId = -1;
}

// Without a running freeplay the score is 1, not 0.
int32_t EFPMedicalEvent::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 1;
}

// A candidate is healthy, neither held by anyone nor in a vehicle, and has the civilian role.
// mSavedInts[0] holds the number of the event that claimed the person, and a negative value means
// unclaimed. kFilterNoTagTest drops that test, while the other two bits each add one.
bool EFPMedicalEvent::IsCandidate(const EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy) return false;
    if (person->mHolderId != -1 || person->mInVehicle) return false;
    if (person->GetRoleType() != EPerson::kRoleCivilian) return false;
    if (!(mFilter & kFilterNoTagTest) && person->mSavedInts[0] >= 0) return false;
    if ((mFilter & kFilterGender) && !fpcommon::HasPlainGender(person)) return false;
    if ((mFilter & kFilterUnnamed) && !(person->GetName() == u"Unnamed")) return false;
    return IsPositionUsable(person->mPosition, false);
}

// Returns 2 when a victim is down and 0 when nothing was started. The victim id and the running
// state are set past the last test, so a 0 leaves both untouched.
int EFPMedicalEvent::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        // The last person whose offer the picker accepts becomes the victim, so the loop has to
        // run to its end and not stop at the first match.
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (IsCandidate(person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return 0;
    chosen->Kill(EPerson::kReasonUnknown, true, -1);
    // A person the blow did not reach (outside the active boundary, a multiplayer copy)
    // would keep the event waiting for a casualty that never comes.
    if (chosen->mLifeState == EPerson::kHealthy) return 0;
    // Comes after Kill, so the class's own value stands whatever life the blow left.
    SetInjuredLife(chosen);
    position = chosen->mPosition;
    mVictimId = chosen->GetID();
    SetRunning();
    // This is the claim mark that IsCandidate tests. A class with kFilterNoTagTest may overwrite
    // another event's number here.
    chosen->mSavedInts[0] = GetSequenceNumber();
    return 2;
}

// A share of the person's own maximum: with mLifeShare 0.75 and mMaxLife 200 the victim is left
// with 150.
void EFPMedicalEvent::SetInjuredLife(EPerson* victim) {
    victim->mLife = mLifeShare * victim->mMaxLife;
}

// -1 stands for no victim and is kept out of the list; 0 counts as a valid id.
void EFPMedicalEvent::CollectActors(std::vector<int32_t>& ids) const {
    if (mVictimId >= 0) ids.push_back(mVictimId);
}

void EFPMedicalEvent::Update() {
    fpcommon::WatchCasualty(*this, mVictimId);
}

// --- The drill map's texts -----------------------------------------------------------------

EFPMapTypeMedicalEvent::EFPMapTypeMedicalEvent(const char16_t* className, const char16_t* textId,
                                               uint32_t filter, float lifeShare, const char16_t* drillText,
                                               const char16_t* drillSupervisor)
    : EFPMedicalEvent(className, textId, filter, lifeShare), mDrillText(drillText),
      mDrillSupervisor(drillSupervisor) {}

// Both reads run before their results are joined, so a failed base read does not keep MapType from
// being read. The drill texts go in after the base read and so stand over anything it may have
// set.
bool EFPMapTypeMedicalEvent::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    if (mapType && mMapType == 2) {
        mDisplayName = mDrillText;
        mSupervisorStart = mDrillSupervisor;
    }
    return base && mapType;
}

void EFPMapTypeMedicalEvent::WriteOwn(EArchive& archive) {
    archive.Write(mMapType);
}

// The value waits in mReadMapType until SerializeFrom has found the archive undamaged and calls
// TakeOwn.
void EFPMapTypeMedicalEvent::ReadOwn(EArchive& archive) {
    mReadMapType = mMapType;
    archive.Read(mReadMapType);
}

// --- The classes -------------------------------------------------------------------------

EFPEventHeartAttack::EFPEventHeartAttack()
    : EFPMedicalEvent(u"EFPEventHeartAttack", u"ID_FREEPLAY_EVENT_HEARTATTACK",
                      kFilterGender | kFilterUnnamed, 0.0f) {}

// The life share is passed as 0 because this class's SetInjuredLife works with mLife and does not
// look at the share.
EFPEventHeartAttack::EFPEventHeartAttack(const char16_t* className, const char16_t* textId, uint32_t filter)
    : EFPMedicalEvent(className, textId, filter, 0.0f) {}

// On a reset the defaults go in ahead of the reads, so that values from the file can replace them.
bool EFPEventHeartAttack::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mLife = 500.0f;
        mLifeDrain = 2.0f;
    }
    const bool life = ReadFloatValue(element, "Life", mLife);
    const bool drain = ReadFloatValue(element, "LifeDrain", mLifeDrain);
    return base && life && drain;
}

// Life is an absolute amount here, not a share of mMaxLife: 500 is set as 500 whatever the
// victim's maximum. A negative drain becomes 0.
void EFPEventHeartAttack::SetInjuredLife(EPerson* victim) {
    victim->mLife = mLife;
    victim->mInjuredLifeDrain = mLifeDrain > 0.0f ? mLifeDrain : 0.0f;
}

void EFPEventHeartAttack::WriteOwn(EArchive& archive) {
    archive.Write(mLife);
    archive.Write(mLifeDrain);
}

void EFPEventHeartAttack::ReadOwn(EArchive& archive) {
    mReadLife = mLife;
    mReadLifeDrain = mLifeDrain;
    archive.Read(mReadLife);
    archive.Read(mReadLifeDrain);
}

void EFPEventHeartAttack::TakeOwn() {
    mLife = mReadLife;
    mLifeDrain = mReadLifeDrain;
}

// Filter 0 keeps the claim test and adds no other, so persons already tagged are passed over. The
// last two texts are the ones used with MapType 2.
EFPEventFall::EFPEventFall()
    : EFPMapTypeMedicalEvent(u"EFPEventFall", u"ID_FREEPLAY_EVENT_FALL", 0, 0.75f,
                             u"ID_FREEPLAY_EVENT_FALL_MAP_DRILL", u"ID_SUPERV_EVENT_92") {}

EFPEventShock::EFPEventShock()
    : EFPMapTypeMedicalEvent(u"EFPEventShock", u"ID_FREEPLAY_EVENT_CRAMP", 0, 0.75f,
                             u"ID_FREEPLAY_EVENT_SHOCK_MAP_DRILL", u"ID_SUPERV_EVENT_93") {}

EFPEventCirculatoryCollapse::EFPEventCirculatoryCollapse()
    : EFPMapTypeMedicalEvent(u"EFPEventCirculatoryCollapse", u"ID_FREEPLAY_EVENT_CIRCULATORY_COLLAPSE",
                             kFilterGender, 0.6f, u"ID_FREEPLAY_EVENT_CIRCULATORYCOLLAPSE_MAP_DRILL",
                             u"ID_SUPERV_EVENT_94") {}

EFPEventFoodPoisoning::EFPEventFoodPoisoning()
    : EFPMapTypeMedicalEvent(u"EFPEventFoodPoisoning", u"ID_FREEPLAY_EVENT_FOOD_POISONING", 0, 0.5f,
                             u"ID_FREEPLAY_EVENT_FOOD_POISONING_MAP_DRILL", u"ID_SUPERV_EVENT_95") {}

// Claimed persons may be taken as well, but the gender test applies. A victim with a maximum of
// 200 is left with 50.
EFPEventStroke::EFPEventStroke()
    : EFPMedicalEvent(u"EFPEventStroke", u"ID_FREEPLAY_EVENT_STROKE", kFilterNoTagTest | kFilterGender,
                      0.25f) {}

EFPCramp::EFPCramp() : EFPMedicalEvent(u"EFPCramp", u"ID_FREEPLAY_EVENT_CRAMP", kFilterNoTagTest, 0.75f) {}

EFPSunStroke::EFPSunStroke()
    : EFPMedicalEvent(u"EFPSunStroke", u"ID_FREEPLAY_EVENT_SUN_STROKE", kFilterNoTagTest, 0.6f) {}

EFPHeatStroke::EFPHeatStroke()
    : EFPMedicalEvent(u"EFPHeatStroke", u"ID_FREEPLAY_EVENT_HEAT_STROKE", kFilterNoTagTest, 0.6f) {}
// The EFPEventStroke constructor used here sets kFilterNoTagTest alone, so the stroke's gender
// test does not apply to this class or the three after it.
EFPSlippedPerson::EFPSlippedPerson()
    : EFPEventStroke(u"EFPSlippedPerson", u"ID_FREEPLAY_EVENT_SLIPPED_PERSON", 0.6f) {}

EFPUnderCooling::EFPUnderCooling()
    : EFPEventStroke(u"EFPUnderCooling", u"ID_FREEPLAY_EVENT_UNDER_COOLING", 0.75f) {}

EFPFrostbite::EFPFrostbite() : EFPEventStroke(u"EFPFrostbite", u"ID_FREEPLAY_EVENT_FROSTBITE", 0.5f) {}

EFPHitByDebris::EFPHitByDebris()
    : EFPEventStroke(u"EFPHitByDebris", u"ID_FREEPLAY_EVENT_HIT_BY_DEBRIS", 0.35f) {}

// kFilterNoTagTest replaces both heart attack filters: gender and name do not matter, and a
// claimed person may be struck.
EFPPneumonia::EFPPneumonia()
    : EFPEventHeartAttack(u"EFPPneumonia", u"ID_FREEPLAY_EVENT_PNEUMONIA", kFilterNoTagTest) {}

namespace fpcommon {

// Each class is tied to its table row by name. A new medical class needs a line here, with the row
// found under the name its constructor hands to the base.
void RegisterMedicalEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventHeartAttack"),
                         &fpevents::MakeEvent<EFPEventHeartAttack>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventFall"), &fpevents::MakeEvent<EFPEventFall>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventShock"), &fpevents::MakeEvent<EFPEventShock>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventFoodPoisoning"),
                         &fpevents::MakeEvent<EFPEventFoodPoisoning>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventCirculatoryCollapse"),
                         &fpevents::MakeEvent<EFPEventCirculatoryCollapse>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventStroke"), &fpevents::MakeEvent<EFPEventStroke>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPCramp"), &fpevents::MakeEvent<EFPCramp>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPSunStroke"), &fpevents::MakeEvent<EFPSunStroke>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPHeatStroke"), &fpevents::MakeEvent<EFPHeatStroke>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPSlippedPerson"), &fpevents::MakeEvent<EFPSlippedPerson>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPUnderCooling"), &fpevents::MakeEvent<EFPUnderCooling>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPFrostbite"), &fpevents::MakeEvent<EFPFrostbite>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPHitByDebris"), &fpevents::MakeEvent<EFPHitByDebris>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPPneumonia"), &fpevents::MakeEvent<EFPPneumonia>);
}

} // namespace fpcommon
