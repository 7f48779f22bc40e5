#include "Game/freeplay/markers/EFPDestructionMarker.h"

namespace fpmarkers {
namespace {

const char* const kTypeNames[EFPDestructionMarker::kTypeCount] = {
    "EFPDestructionMarkerChoppedTree",  "EFPDestructionMarkerKilledPerson",
    "EFPDestructionMarkerDeleteObject", "EFPDestructionMarkerDeleteWreck",
    "EFPDestructionMarkerUnburnObject", "EFPDestructionMarkerRestorePosition",
    "EFPDestructionMarkerSliceableCar", "EFPDestructionMarkerHideObject",
    "EFPDestructionMarkerLiquidArea",   "EFPDestructionMarkerRecreatePerson",
    "EFPDestructionMarkerShowObject",   "EFPDestructionMarkerDeleteNamed",
    "EFPDestructionMarkerFreeArea",
};

Factory g_factories[EFPDestructionMarker::kTypeCount] = {};

} // namespace

const char* GetTypeName(int32_t typeId) {
    return typeId >= 0 && typeId < EFPDestructionMarker::kTypeCount ? kTypeNames[typeId] : nullptr;
}

EFPDestructionMarker* Create(int32_t typeId) {
    if (typeId < 0 || typeId >= EFPDestructionMarker::kTypeCount || !g_factories[typeId]) return nullptr;
    return g_factories[typeId]();
}

Factory SetFactory(int32_t typeId, Factory factory) {
    if (typeId < 0 || typeId >= EFPDestructionMarker::kTypeCount) return nullptr;
    Factory old = g_factories[typeId];
    g_factories[typeId] = factory;
    return old;
}

} // namespace fpmarkers
