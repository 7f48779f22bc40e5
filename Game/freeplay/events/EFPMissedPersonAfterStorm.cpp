/*
 * Places struck-down persons at hiding spots of a randomly drawn search area and waits until none
 * of them is hurt any more. Prepare gathers spots and areas from object names and hides the
 * template persons; Start builds new persons from those templates, tags them with the event's
 * number and adds an observer for each while a freeplay runs. Update judges by that tag alone, so
 * the placed persons need no list of their own. A spot is matched to its area by the area's index
 * in mSearchAreas.
 */
#include "Game/freeplay/events/EFPMissedPersonAfterStorm.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "platform/os/random.h"

namespace {
// Put on the templates as well as on the persons placed from them.
constexpr uint32_t kMissedUnseenFlag = 0x2000;
}

EFPMissedPersonAfterStorm::EFPMissedPersonAfterStorm() : EFPEvent(BLWString(u"EFPMissedPersonAfterStorm")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_MISSEDPERSONAFTERSNOWSTORM";
}

void EFPMissedPersonAfterStorm::Prepare() {
    EFPEvent::Prepare();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        long number = 0;
        if (!person || !fpnamed::ReadPrefixedNumber(fpnamed::LowerName(person->GetName()),
                                                    "missingaftersnowstorm", 0, number))
            continue;
        // Names count areas from 1, indices from 0: "missingaftersnowstorm3" belongs to index 2.
        mHidingSpots.emplace_back(person->GetID(), int32_t(number - 1));
        person->AddFlags(kMissedUnseenFlag);
        person->Hide();
    }
    // The new slots start as -1, and an area the map lacks keeps that value. On a first
    // preparation first is 0, so "areaaftersnowstorm3" fills slot 2.
    const size_t first = mSearchAreas.size();
    mSearchAreas.insert(mSearchAreas.end(), kSearchAreaCount, -1);
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        Actor* area = n->GetValue();
        long number = 0;
        if (!area || !fpnamed::ReadPrefixedNumber(fpnamed::LowerName(area->GetName()), "areaaftersnowstorm",
                                                  0, number))
            continue;
        // Only areas 1 to 4 exist; other numbers name nothing.
        if (number >= 1 && number <= kSearchAreaCount)
            mSearchAreas[first + size_t(number - 1)] = area->GetID();
    }
}

float EFPMissedPersonAfterStorm::GetFrequency() {
    return fpcommon::GetWeatherGatedFrequency(GetClassName(), mAverageFrequency);
}

bool EFPMissedPersonAfterStorm::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool minimum = ReadIntValue(element, "minCountMissedPersons", mMinCountMissedPersons);
    const bool maximum = ReadIntValue(element, "maxCountMissedPersons", mMaxCountMissedPersons);
    return base && minimum && maximum;
}

int32_t EFPMissedPersonAfterStorm::GetScore() {
    return fpnamed::ClassScore(*this);
}

int EFPMissedPersonAfterStorm::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    const int32_t number = fpnamed::TakeNumber(*this);
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // One or two passes, each with its own count and its own area; both may draw the same area.
    const int passes = 1 + os::rand() % 2;
    // A working copy: spots used in this start are erased from it so that no two persons share
    // one, while mHidingSpots stays whole.
    std::vector<std::pair<int32_t, int32_t>> spots = mHidingSpots;
    for (int pass = 0; pass < passes; ++pass) {
        // Both limits are included. With 2 and 4 the span is 3, and a draw of 7 gives 2 + 7 % 3 =
        // 3 persons. A maximum below the minimum makes the span less than 1, and the minimum is
        // used. The 64-bit sum keeps extreme limits from overflowing.
        const int64_t span = int64_t(mMaxCountMissedPersons) - mMinCountMissedPersons + 1;
        const int32_t draw = os::rand();
        const int32_t count =
            span >= 1 ? mMinCountMissedPersons + int32_t(draw % span) : mMinCountMissedPersons;
        if (mSearchAreas.empty()) break;
        const int32_t area = int32_t(size_t(os::rand()) % mSearchAreas.size());
        for (int i = 0; i < count && scene; ++i) {
            fpcommon::CandidatePicker picker;
            int chosen = -1;
            for (size_t s = 0; s < spots.size(); ++s)
                if (spots[s].second == area && Actor::AsPerson(scene->FindPerson(spots[s].first)) &&
                    picker.Offer())
                    chosen = int(s);
            // No spot is left in this area, so fewer persons than count are placed.
            if (chosen < 0) continue;
            EPerson* pattern = Actor::AsPerson(scene->FindPerson(spots[size_t(chosen)].first));
            spots.erase(spots.begin() + chosen);
            // The template stays hidden; the victim is a new person of the same prototype, put
            // where the template stands.
            auto* person = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
            if (!person) continue;
            person->SetTransform(fpcommon::GetTemplatePosition(pattern), pattern->mRotation);
            person->Kill(EPerson::kReasonUnknown, true, -1);
            // Update finds the placed persons by this number.
            person->mSavedInts[0] = number;
            person->AddFlags(kMissedUnseenFlag);
            if (freeplay) freeplay->AddObserver(new EFPObserverMissingPerson(person->GetID()));
        }
        // The reported position is the area's, not a person's, and a second pass overwrites the
        // first if its area has an object.
        if (Actor* areaObject = scene ? scene->FindVirtualObject(mSearchAreas[size_t(area)]) : nullptr) {
            VisVector_cl at(0, 0, 0, 1);
            position = areaObject->GetPosition(at);
        }
    }
    SetRunning();
    return 2;
}

void EFPMissedPersonAfterStorm::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // Deaths are tested first: one dead person fails the incident at once, even while others are
    // still hurt.
    if (freeplay->CountDeadPersons(number) > 0) {
        Finish(false, true);
        return;
    }
    if (freeplay->CountHurtPersons(number) > 0) return;
    Finish(true, true);
}

namespace fpcommon {

void RegisterMissedPersonAfterStorm() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPMissedPersonAfterStorm"),
                         &fpevents::MakeEvent<EFPMissedPersonAfterStorm>);
}

} // namespace fpcommon
