/*
 * Runs the helicopter crash from the search for its map parts to the verdict. Prepare files the
 * hidden wreck parts by area and slot and has to run before Start can find an area. Start sends a
 * helicopter along the path, rolls for the crash, copies the four parts of one area and hands
 * everything to an observer. Update then judges the incident by counts under the event's sequence
 * number and by whether the copies in mCopies still exist.
 */
#include "Game/freeplay/events/EFPChopperCrash.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/mission/EAchievements.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

namespace {

// The position in this list is the slot in a CrashArea. Start hands slot 0 to the observer as the
// cockpit, and the saved form keeps the same order, so entries must not be swapped.
const char* const kChopperPartPrefixes[4] = {"choppercockpit", "chopperrotor", "chopperrump", "choppertail"};
constexpr uint32_t kChopperPartFlag = 16;

} // namespace

EFPChopperCrash::EFPChopperCrash() : EFPEvent(BLWString(u"EFPChopperCrash")) {}

bool EFPChopperCrash::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mDestructionRadius);
    archive.Write(mNumDestructionAreas);
    archive.Write(mChanceChopperCrash);
    archive.Write(int32_t(mCrashAreas.size()));
    for (const CrashArea& area : mCrashAreas)
        for (int32_t id : area) archive.Write(id);
    for (int32_t id : mCopies) archive.Write(id);
    archive.Write(mEventFlag);
    return true;
}

// Reads into locals and assigns the members only after the last damage check, so a broken archive
// leaves this class's own fields as they were. The order must match SerializeTo.
bool EFPChopperCrash::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float radius = 0.0f;
    int32_t areas = 0, chance = 0, count = 0, flag = 1;
    archive.Read(radius);
    archive.Read(areas);
    archive.Read(chance);
    archive.Read(count);
    // An area takes four int32, so a count of 3 needs 48 more bytes. Testing before the vector is
    // built keeps a damaged count from asking for a huge allocation, and the 64-bit product cannot
    // overflow.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 16 > archive.GetRemainingBytes()) return false;
    std::vector<CrashArea> list(static_cast<size_t>(count));
    for (CrashArea& area : list)
        for (int32_t& id : area) archive.Read(id);
    CrashArea copies{-1, -1, -1, -1};
    for (int32_t& id : copies) archive.Read(id);
    archive.Read(flag);
    if (archive.IsDamaged()) return false;
    mDestructionRadius = radius;
    mNumDestructionAreas = areas;
    mChanceChopperCrash = chance;
    mCrashAreas = std::move(list);
    mCopies = copies;
    mEventFlag = flag;
    return true;
}

void EFPChopperCrash::Prepare() {
    EFPEvent::Prepare();
    const size_t count = size_t(std::max(mNumDestructionAreas, 0));
    const size_t base = mCrashAreas.size();
    // New areas go behind those already in the list, and base marks where they begin. With 4 areas
    // and an empty list, "ChopperTail2" lands in entry 0 + 2 - 1 = 1, slot 3. A slot stays -1 when
    // the map has no such part; of two parts with the same name the later one is kept.
    mCrashAreas.insert(mCrashAreas.end(), count, CrashArea{-1, -1, -1, -1});
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        Actor* actor = n->GetValue();
        if (!actor) continue;
        const std::string name = fpnamed::LowerName(actor->GetName());
        for (int part = 0; part < 4; ++part) {
            long number = 0;
            if (!fpnamed::ReadPrefixedNumber(name, kChopperPartPrefixes[part], 0, number)) continue;
            // A part of an area the parameters do not count is hidden but never used.
            if (number >= 1 && size_t(number) <= count)
                mCrashAreas[base + size_t(number - 1)][size_t(part)] = actor->GetID();
            actor->Hide();
            break;
        }
    }
}

float EFPChopperCrash::GetFrequency() {
    return fpcommon::GetWeatherGatedFrequency(GetClassName(), mAverageFrequency);
}

// Prototype and path are checked before the vehicle is added, so a map without them gets no
// helicopter. The crash is rolled only once the helicopter is flying: the roll gives 0 to 99 and
// must lie below the chance, so at 30 the rolls 0 to 29 crash and at 0 none do.
int EFPChopperCrash::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    const int32_t number = fpnamed::TakeNumber(*this);
    EScene* scene = GetScene();
    if (!scene || scene->FindVehicleByName(kHelicopterName)) return 0;
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype = prototypes ? prototypes->GetPrototype(BLWString(kHelicopterPrototype)) : nullptr;
    auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA(kPathName));
    if (!prototype || !path) return 0;
    auto* helicopter = Actor::AsVehicle(scene->AddActor(new EVehicle(prototype, false), true));
    if (!helicopter) return 0;
    // Must stay equal to kHelicopterName, by which the test at the top finds an earlier
    // helicopter.
    helicopter->SetName(BLWString(u"choppercrasheventheli"));
    helicopter->SetPathSpeed(25.0f, 0.0f);
    helicopter->SetPositionVector(path->GetStartPoint());
    helicopter->SetPath(path, true, 0.0f, false);
    helicopter->PlayAnimation(BLString("fly"), true, true, false);
    helicopter->mSavedInts[0] = number;
    helicopter->SetPlacementMode(0);

    // No crash this time: the helicopter flies on and keeps later starts away while it exists.
    if (os::rand() % 100 >= mChanceChopperCrash) return 0;
    const size_t count = size_t(std::max(mNumDestructionAreas, 0));
    if (count == 0 || mCrashAreas.size() < count) return 0;
    const size_t area = size_t(os::rand()) % count;
    // Picks among the last count entries, since Prepare appends at the end. With 8 entries, a
    // count of 4 and area 1, this is entry 8 - 4 + 1 = 5.
    const CrashArea& parts = mCrashAreas[mCrashAreas.size() - count + area];
    // All four originals are looked up before the first copy is made, so an area with a missing
    // part leaves no copies behind.
    EGenericObject* sources[4] = {};
    for (int i = 0; i < 4; ++i) {
        Actor* actor = parts[size_t(i)] >= 0 ? scene->FindActor(parts[size_t(i)]) : nullptr;
        sources[i] = actor ? actor->AsGameObject() : nullptr;
        if (!sources[i]) return 0;
    }
    EGenericObject* copies[4] = {};
    for (int i = 0; i < 4; ++i) {
        copies[i] = fpcommon::CreateObjectCopy(sources[i]);
        if (!copies[i]) return 0;
        copies[i]->Hide();
        copies[i]->AddFlags(kChopperPartFlag);
        mCopies[size_t(i)] = copies[i]->GetID();
    }
    switch (mEventFlag) {
        case 1:
            mDisplayName = u"ID_FREEPLAY_EVENT_CHOPPERCRASH";
            mSupervisorStart = u"ID_SUPERV_EVENT_56";
            break;
        case 2:
            mDisplayName = u"ID_MP_EVENT_CHOPPERCRASH_SNOW";
            mSupervisorStart = u"ID_SUPERV_EVENT_86";
            break;
        case 3:
            mDisplayName = u"ID_MP_EVENT_CHOPPERCRASH_STORM";
            mSupervisorStart = u"ID_SUPERV_EVENT_90";
            break;
        case 4:
            mDisplayName = u"ID_FREEPLAY_EVENT_CHOPPERCRASH";
            mSupervisorStart = u"ID_SUPERV_EVENT_110";
            break;
        case 5:
            mDisplayName = u"ID_FREEPLAY_EVENT_CHOPPERCRASH_DESCRIPTION_MAP_OBSERVATORIUM";
            mSupervisorStart = u"ID_SUPERV_EVENT_117";
            if (fpcommon::IsMapFile(u"2014_fp.q4m"))
                if (EAchievements* table = GetAchievements()) table->mRunFlag = true;
            break;
        default: break;
    }
    // The observer announces the incident when the helicopter comes down; until then the
    // incident runs unannounced.
    SetRunning();
    SetQuietStart();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverChopperCrash(copies[0], {copies[1], copies[2], copies[3]},
                                                          helicopter, mDestructionRadius, number));
    return 1;
}

bool EFPChopperCrash::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mDestructionRadius = 10.0f;
        mNumDestructionAreas = 4;
        mEventFlag = 1;
    }
    const bool radius = ReadFloatValue(element, "DestructionRadius", mDestructionRadius);
    const bool areas = ReadIntValue(element, "NumDestructionAreas", mNumDestructionAreas);
    const bool chance = ReadIntValue(element, "ChanceChopperCrash", mChanceChopperCrash);
    const bool flag = ReadIntValue(element, "EventFlag", mEventFlag);
    return base && radius && areas && chance && flag;
}

int32_t EFPChopperCrash::GetScore() {
    return fpnamed::ClassScore(*this);
}

// A death loses at once. Without one, the event stays open while anybody is hurt, anything burns
// or a vehicle is damaged, and then until the last copy is gone. A win therefore leaves no parts,
// and LeaveMarkers finds work only after a loss.
void EFPChopperCrash::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    const int32_t number = GetSequenceNumber();
    if (freeplay->CountDeadPersons(number) < 1) {
        if (freeplay->CountHurtPersons(number) > 0 || freeplay->GetBurningFireCount(number) > 0 ||
            freeplay->CountDamagedVehicles(number) > 0 || freeplay->CountBurningVehicles(number) > 0)
            return;
        for (int32_t id : mCopies)
            if (id >= 0 && scene->FindObject(id)) return;
        Finish(true, true);
    } else {
        Finish(false, true);
    }
    LeaveMarkers();
}

void EFPChopperCrash::LeaveMarkers() {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    for (int32_t id : mCopies)
        if (EGenericObject* part = id >= 0 ? scene->FindObject(id) : nullptr)
            freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteObject(part));
}

// Nothing here resets mCopies when the event ends, so the running test keeps the ids of an earlier
// crash out.
void EFPChopperCrash::CollectActors(std::vector<int32_t>& ids) const {
    if (!IsRunning()) return;
    for (int32_t id : mCopies)
        if (id >= 0) ids.push_back(id);
}

namespace fpcommon {

void RegisterChopperCrash() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPChopperCrash"), &fpevents::MakeEvent<EFPChopperCrash>);
}

} // namespace fpcommon
