/*
 * Replaces standing trees with copies of fallen ones and judges the rescue. Prepare collects
 * object identifiers by name into numbered sets and hides the parts that serve as templates. Start
 * draws how many trees fall, copies the templates of randomly chosen sets, gives victims and cars
 * the event's number and leaves the progress to observers. Update asks the freeplay for counts
 * under that number, finishes the event and has LeaveMarkers put the placed objects up for
 * removal. Objects are held as identifiers, with -1 for a missing part, and looked up again at
 * each use.
 */
#include "Game/freeplay/events/EFPTumbledTree.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/log.h"

namespace {

constexpr uint32_t kTreeHiddenFlag = 0x2000;
// Taken off a car copy while it lies under the tree and put back by LeaveMarkers when the event is
// over.
constexpr uint32_t kTreeHandlingFlags = 16 | 2048 | 128;
constexpr float kTreeCarRepairDuration = 250.0f;

} // namespace

EFPTumbledTree::EFPTumbledTree() : EFPEvent(BLWString(u"EFPTumbledTree")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_TUMBLEDTREE";
}

bool EFPTumbledTree::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMinCountTrees);
    archive.Write(mMaxCountTrees);
    archive.Write(int32_t(mTreeSets.size()));
    for (const TreeSet& set : mTreeSets)
        for (int32_t id : set) archive.Write(id);
    return true;
}

bool EFPTumbledTree::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t minimum = 0, maximum = 0, count = 0;
    archive.Read(minimum);
    archive.Read(maximum);
    archive.Read(count);
    // Checked before any memory is taken: a set needs 4 * 5 = 20 bytes, so a count of 3 needs 60
    // bytes still in the archive. The product is formed in 64 bits so that a huge count cannot
    // wrap round and pass.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 4 * kPartCount > archive.GetRemainingBytes())
        return false;
    std::vector<TreeSet> sets(static_cast<size_t>(count));
    for (TreeSet& set : sets)
        for (int32_t& id : set) archive.Read(id);
    if (archive.IsDamaged()) return false;
    mMinCountTrees = minimum;
    mMaxCountTrees = maximum;
    mTreeSets = std::move(sets);
    return true;
}

// Set k lives at index k - 1, and the list has no gaps: with one set present, asking for set 4
// appends three, of which two may stay empty. The list never shrinks here, and existing sets keep
// their contents.
bool EFPTumbledTree::EnsureTreeSets(long k) {
    if (k > kMaxTreeSet) {
        GetLog()->Write("Error in Initialise Event TumbleTree");
        return false;
    }
    // 0 and negative numbers name no set.
    if (k < 1) return false;
    TreeSet empty;
    // -1 marks a part as missing; Start looks up only identifiers from 0 upward.
    empty.fill(-1);
    while (mTreeSets.size() < size_t(k)) mTreeSets.push_back(empty);
    return true;
}

void EFPTumbledTree::Prepare() {
    EFPEvent::Prepare();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        EGenericObject* object = n->GetValue() ? n->GetValue()->AsGameObject() : nullptr;
        if (!object) continue;
        const std::string name = fpnamed::LowerName(object->GetName());
        // The prefixes all have six letters, so a shorter name cannot match.
        if (name.size() < 6) continue;
        long k = 0;
        const bool person = Actor::AsPerson(object) != nullptr;
        // Each branch stores the identifier under its part, and a second object with the same name
        // replaces the first. Hiding does not depend on the set: an object whose number names none
        // disappears too. "catree" counts only for vehicles and "petree" only for persons; other
        // objects with these names match no later prefix and stay visible.
        if (Actor::AsVehicle(object) && fpnamed::ReadPrefixedNumber(name, "catree", 0, k)) {
            if (EnsureTreeSets(k)) mTreeSets[size_t(k - 1)][kCar] = object->GetID();
            object->Hide();
        } else if (person && fpnamed::ReadPrefixedNumber(name, "petree", 0, k)) {
            if (EnsureTreeSets(k)) mTreeSets[size_t(k - 1)][kPerson] = object->GetID();
            object->AddFlags(kTreeHiddenFlag);
            object->Hide();
        } else if (fpnamed::ReadPrefixedNumber(name, "detree", 0, k)) {
            if (EnsureTreeSets(k)) mTreeSets[size_t(k - 1)][kDebris] = object->GetID();
            object->AddFlags(kTreeHiddenFlag);
            object->Hide();
        } else if (fpnamed::ReadPrefixedNumber(name, "ortree", 0, k)) {
            // Only reported: the person is still entered as the standing tree of its set.
            if (person)
                GetLog()->Write("Error in Initialise Event TumbleTree: person is named '%s' not '%s'",
                                object->GetName().ToNarrow().GetText(), "petree");
            if (EnsureTreeSets(k)) mTreeSets[size_t(k - 1)][kStanding] = object->GetID();
        } else if (fpnamed::ReadPrefixedNumber(name, "tutree", 0, k)) {
            if (EnsureTreeSets(k)) mTreeSets[size_t(k - 1)][kFallen] = object->GetID();
            object->AddFlags(kTreeHiddenFlag);
            object->Hide();
        }
    }
}

int EFPTumbledTree::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    const int32_t number = fpnamed::TakeNumber(*this);
    EScene* scene = GetScene();
    if (!scene) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // Sets are used up from a copy, so one start takes each set at most once while mTreeSets stays
    // complete.
    std::vector<TreeSet> work = mTreeSets;
    // Both ends are included: 3 to 6 gives a span of 4, and a draw of 10 leaves 10 % 4 = 2, so 5
    // trees. With the maximum below the minimum the span is under 1 and the minimum is used.
    const int64_t span = int64_t(mMaxCountTrees) - mMinCountTrees + 1;
    const int32_t draw = os::rand();
    const int32_t count = span >= 1 ? mMinCountTrees + int32_t(draw % span) : mMinCountTrees;
    for (int32_t i = 0; i < count; ++i) {
        // More trees drawn than sets left: felling stops with what has fallen.
        if (work.empty()) break;
        const size_t l = size_t(os::rand()) % work.size();
        const TreeSet set = work[l];
        EGenericObject* fallen = set[kFallen] >= 0 ? scene->FindObject(set[kFallen]) : nullptr;
        EGenericObject* standing = set[kStanding] >= 0 ? scene->FindObject(set[kStanding]) : nullptr;
        // A set needs both trees; the car, the person and the debris may be missing.
        if (!fallen || !standing) return 0;
        EGenericObject* tree = fpcommon::CreateObjectCopy(fallen);
        if (!tree) return 0;
        tree->Show();
        if (tree->IsPlaceFreeOfUnits(tree->mPosition, tree->mRotation)) {
            tree->RemoveFlags(128);
            // With several trees the position of the last one placed is reported.
            position = tree->mPosition;
            standing->Hide();
            mPlacedObjects.push_back(tree->GetID());
            // The hidden standing tree is listed as well, so it gets a marker at the end just like
            // the fallen copy.
            mPlacedObjects.push_back(standing->GetID());
            EGenericObject* person = set[kPerson] >= 0 ? scene->FindObject(set[kPerson]) : nullptr;
            EGenericObject* car = set[kCar] >= 0 ? scene->FindObject(set[kCar]) : nullptr;
            // The person comes first: in a set with both a person and a car, the car is not used.
            if (person) {
                if (EGenericObject* copy = fpcommon::CreateObjectCopy(person)) {
                    // Ties the copy to this run's number, the one Update asks with.
                    copy->mSavedInts[0] = number;
                    copy->AddFlags(EGenericObject::kFlagEnclosed);
                    copy->Show();
                    // The tree knows its person by name, so it must be the name of the copy and
                    // not that of the hidden template.
                    tree->mEnclosedPersonName = copy->GetName();
                    tree->mHasEnclosedPerson = true;
                    // No vehicle is passed for a trapped person; the branch below passes the car
                    // copy instead.
                    if (freeplay) freeplay->AddObserver(new EFPObserverTumbledTree(nullptr, tree));
                }
            } else if (car) {
                if (auto* copy = Actor::AsVehicle(fpcommon::CreateObjectCopy(car))) {
                    copy->Show();
                    copy->mAccident = true;
                    copy->mSavedInts[0] = number;
                    copy->SetDefective(true);
                    copy->mRepairDuration = kTreeCarRepairDuration;
                    copy->RemoveFlags(kTreeHandlingFlags);
                    mPlacedObjects.push_back(copy->GetID());
                    if (freeplay) freeplay->AddObserver(new EFPObserverTumbledTree(copy, tree));
                }
            }
            if (EGenericObject* debris = set[kDebris] >= 0 ? scene->FindObject(set[kDebris]) : nullptr)
                if (EGenericObject* copy = fpcommon::CreateObjectCopy(debris)) {
                    copy->Show();
                    mPlacedObjects.push_back(copy->GetID());
                }
        } else {
            // A place occupied by units uses up its set and its turn: the loop goes on to the next
            // tree without trying this one again.
            tree->Hide();
        }
        // Removing the set shrinks the range of the next draw, which is taken modulo the number of
        // sets left.
        work.erase(work.begin() + std::ptrdiff_t(l));
    }
    SetRunning();
    return 2;
}

bool EFPTumbledTree::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMinCountTrees = 3;
        mMaxCountTrees = 6;
    }
    const bool minimum = ReadIntValue(element, "minCountTrees", mMinCountTrees);
    const bool maximum = ReadIntValue(element, "maxCountTrees", mMaxCountTrees);
    // Both keys are read before the answers are combined, so a failure of one does not skip the
    // other.
    return base && minimum && maximum;
}

int32_t EFPTumbledTree::GetScore() {
    return fpnamed::ClassScore(*this);
}

void EFPTumbledTree::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // A single dead person fails the event at once, whatever is still burning or hurt. Without a
    // death it goes on until fires, hurt persons, burning vehicles and damaged vehicles are all
    // down to zero.
    if (freeplay->CountDeadPersons(number) < 1) {
        if (freeplay->GetBurningFireCount(number) > 0 || freeplay->CountHurtPersons(number) > 0 ||
            freeplay->CountBurningVehicles(number) > 0 || freeplay->CountDamagedVehicles(number) > 0)
            return;
        Finish(true, true);
    } else {
        Finish(false, true);
    }
    // Reached only after one of the two Finish calls; while work is open the method has already
    // returned.
    LeaveMarkers();
}

void EFPTumbledTree::LeaveMarkers() {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    for (int32_t id : mPlacedObjects) {
        EGenericObject* object = scene->FindObject(id);
        if (!object) continue;
        if (auto* vehicle = Actor::AsVehicle(object)) {
            // The flags taken off at the start must be back before the wreck is handed to its
            // marker.
            vehicle->AddFlags(kTreeHandlingFlags);
            freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(vehicle, true));
        } else {
            freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteObject(object));
        }
    }
}

namespace fpcommon {

void RegisterTumbledTree() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPTumbledTree"), &fpevents::MakeEvent<EFPTumbledTree>);
}

} // namespace fpcommon
