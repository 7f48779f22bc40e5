// The scene's fire hoses: laying and taking back, the frame step and the save-game loop.
// A hose runs from the fire fighter who lays it, so the scene's hoses stand with the persons.

#include "Game/common/archive.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "net/mpsceneevents.h"
#include "re_dodeziz/console/console.h"

namespace {

// Equipment bit of a fire fighter who holds a hose.
constexpr int32_t kHoseEquipment = 256;
// The smallest stored hose: its identifier and form (5 ints, 3 bytes at most, 74 vectors
// and 3 rotations of 12 bytes each at least).
constexpr int kMinStoredHose = 4 + 4 * 4 + 2 + 74 * 12 + 3 * 36;

GameState* HostingGame() {
    GameState* game = GameState::Current();
    return game && game->IsHosting() ? game : nullptr;
}

} // namespace

EFireHose* EScene::FindHose(int32_t id) const {
    return mHoses.Lookup(id, nullptr);
}

EFireHose* EScene::AddHose(EPerson* person, EGenericObject* object, int32_t id) {
    if (id >= 0)
        if (EFireHose* filed = FindHose(id)) return filed;
    auto* hose = new EFireHose(id);
    if (FindHose(hose->mID)) {
        // The counter ran into an identifier a save game brought: not filed twice.
        EFireHose* filed = FindHose(hose->mID);
        delete hose;
        return filed;
    }
    hose->SetStartObject(person);
    hose->SetEndObject(object);
    if (object) object->mHoseConnected = 1;
    mHoses.Insert(hose->mID, hose);
    if (person) {
        person->RemoveEquipment();
        person->SetEquipment(kHoseEquipment);
    }
    if (GameState* game = HostingGame())
        game->QueueEventToClients(
            new MPAddFirehoseEvent(person ? person->GetID() : -1, object ? object->GetID() : -1, hose->mID));
    return hose;
}

void EScene::RemoveHose(int32_t id) {
    auto* node = mHoses.Find(id);
    if (!node) return;
    EFireHose* hose = node->GetValue();
    mHoses.RemoveNode(node);
    EGenericObject* start = hose ? hose->GetStartObject() : nullptr;
    if (hose && hose->GetEndObject()) hose->GetEndObject()->mHoseConnected = 0;
    delete hose;
    if (EPerson* person = Actor::AsPerson(start)) {
        person->RemoveEquipment();
        person->SetEquipment(kHoseEquipment);
    }
    if (GameState* game = HostingGame()) game->QueueEventToClients(new MPRemoveFirehoseEvent(id));
}

void EScene::UpdateHoses() {
    mHoses.Walk([](auto* node) {
        if (node->GetValue()) node->GetValue()->Update();
        return true;
    });
}

void EScene::ForgetHoseObject(const EGenericObject* object) {
    for (auto* n = mHoses.First(); n; n = mHoses.Next(n))
        if (n->GetValue()) n->GetValue()->ForgetObject(object);
}

void EScene::ClearHoses() {
    for (auto* n = mHoses.First(); n; n = mHoses.Next(n)) delete n->GetValue();
    mHoses.Clear();
}

bool EScene::WriteHoses(EArchive& archive) {
    archive.Write(uint32_t(mHoses.GetCount()));
    for (auto* n = mHoses.First(); n; n = mHoses.Next(n)) {
        archive.Write(n->GetKey());
        if (!n->GetValue() || !n->GetValue()->SerializeTo(archive)) return false;
    }
    return !archive.IsDamaged();
}

bool EScene::ReadHoses(EArchive& archive) {
    uint32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || int64_t(count) * kMinStoredHose > int64_t(archive.GetRemainingBytes())) {
        ConPrintAndLog("hose->SerializeFrom failed");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = -1;
        archive.Read(id);
        auto* hose = new EFireHose(id < 0 ? 0 : id);
        if (archive.IsDamaged() || !hose->SerializeFrom(archive)) {
            delete hose;
            ConPrintAndLog("hose->SerializeFrom failed");
            return false;
        }
        if (EFireHose* filed = FindHose(id)) {
            delete hose; // a second hose of a taken identifier is dropped
            // Its ends point at the filed hose again.
            filed->SetStartObject(filed->GetStartObject());
            filed->SetEndObject(filed->GetEndObject());
            continue;
        }
        mHoses.Insert(id, hose);
        // New hoses must not take an identifier the save brought back.
        if (id > EFireHose::GetCounter()) EFireHose::SetCounter(id);
    }
    return true;
}
