/*
 * Ties an observer to one scene object and builds observers from a bare type id. The tie is an
 * identifier looked up through the scene on each use, so an object that has left comes back as
 * null, not as a dangling pointer. Construction writes the type id into the object and destruction
 * writes -1. Create uses a table that SetFactory fills, so a type has to be registered before it
 * can be created.
 */
#include "Game/freeplay/observers/EFPObserver.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"

namespace {

EGenericObject* FindWatched(int32_t id) {
    EScene* scene = GetScene();
    return scene && id != -1 ? scene->FindObject(id) : nullptr;
}

const char* const kTypeNames[EFPObserver::kTypeCount] = {
    "EFPObserverPickpocket",
    "EFPObserverSuicideDrowning",
    "EFPObserverIndustryContamination",
    "EFPObserverTrafficLight",
    "EFPObserverTrain",
    "EFPObserverBomb",
    "EFPObserverRowdy",
    "EFPObserverHostageTaking",
    "EFPObserverEarthquake",
    "EFPObserverArsonist",
    "EFPObserverRabidDog",
    "EFPObserverDemonstration",
    "EFPObserverRiotMob",
    "EFPObserverPunchFest",
    "EFPObserverBankRobbery",
    "EFPObserverSuicideTrack",
    "EFPObserverSuicideWindow",
    "EFPObserverMurderer",
    "EFPObserverBomber",
    "EFPObserverRunningAmok",
    "EFPObserverHail",
    "EFPObserverHydrant",
    "EFPObserverSaboteur",
    "EFPObserverElectricShock",
    "EFPObserverSniper",
    "EFPObserverMissingPerson",
    "EFPObserverHomicide",
    "EFPObserverRadioactiveCloud",
    "EFPObserverJailbreak",
    "EFPObserverPlunder",
    "EFPObserverTumbledTree",
    "EFPObserverSwineFlu",
    "EFPObserverChopperCrash",
    "EFPObserverSavageDogs",
    "EFPObserverPowerLine",
    "EFPObserverKillerBees",
    "EFPObserverSmog",
    "EFPObserverBlackout",
    "EFPObserverFlu",
    "EFPObserverAnimalCadaver",
    "EFPObserverCarAccident",
    "EFPObserverHydrophobia",
    "EFPObserverTraining",
    "EFPObserverMeteorShower",
    "EFPObserverSnowChaos",
};

// Zero-initialised, so a type with no registered factory is null here and Create answers null for
// it.
fpobservers::Factory g_factories[EFPObserver::kTypeCount] = {};

} // namespace

EFPObserver::EFPObserver(int32_t typeId, int32_t watchedId) : mTypeId(typeId), mWatchedId(watchedId) {
    if (EGenericObject* object = FindWatched(watchedId)) object->mObserverType = typeId;
}

EFPObserver::~EFPObserver() {
    if (EGenericObject* object = FindWatched(mWatchedId)) object->mObserverType = -1;
}

EGenericObject* EFPObserver::GetWatchedObject() const {
    return FindWatched(mWatchedId);
}

bool EFPObserver::SerializeTo(EArchive& archive) {
    archive.Write(mTypeId);
    archive.Write(mWatchedId);
    return true;
}

// Reads into locals first, so a damaged archive leaves both members as they were. A derived class
// whose own part fails later has to put them back itself, since they are already set by then.
bool EFPObserver::SerializeFrom(EArchive& archive) {
    int32_t typeId = 0, watchedId = 0;
    archive.Read(typeId);
    archive.Read(watchedId);
    if (archive.IsDamaged()) return false;
    mTypeId = typeId;
    mWatchedId = watchedId;
    return true;
}

namespace fpobservers {

const char* GetTypeName(int32_t typeId) {
    return typeId >= 0 && typeId < EFPObserver::kTypeCount ? kTypeNames[typeId] : nullptr;
}

EFPObserver* Create(int32_t typeId) {
    if (typeId < 0 || typeId >= EFPObserver::kTypeCount || !g_factories[typeId]) return nullptr;
    return g_factories[typeId]();
}

// Answers the factory that was set before, so a caller can put it back; null also stands for an id
// outside the table.
Factory SetFactory(int32_t typeId, Factory factory) {
    if (typeId < 0 || typeId >= EFPObserver::kTypeCount) return nullptr;
    Factory old = g_factories[typeId];
    g_factories[typeId] = factory;
    return old;
}

} // namespace fpobservers
