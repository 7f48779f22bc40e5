/*
 * Implements the part shared by all actions: numbering, the owner link, the info record, the saved
 * base fields and the announcement of particle effects to clients. Derived classes supply the step
 * itself and extend Init, GetInfo and the two serialize methods, whose base fields are read back
 * in exactly the order they were written.
 */
#include "Game/objects/EAction.h"

#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "net/mpeffectevents.h"

#include <cstring>
#include <memory>

namespace {
// Running numbers of the actions; never reset, so numbers stay unique across maps and
// loaded games within one run.
int32_t g_actionCounter = 0;
} // namespace

float EActionInfoWord::GetFloat() const {
    const uint32_t bits = GetUInt();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Assigning the 32-bit pattern to the 64-bit word clears its upper half, so no remains of an
// earlier pointer survive and IsZero stays meaningful.
void EActionInfoWord::SetFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mBits = bits;
}

// The mask wraps the index into 0 to 7 instead of reading past the array: 8 gives Data0 and -1
// gives Data7.
EActionInfoWord& EActionInfo::Word(int index) {
    EActionInfoWord* words[8] = {&Data0, &Data1, &Data2, &Data3, &Data4, &Data5, &Data6, &Data7};
    return *words[index & 7];
}

EAction::EAction() : mNumber(++g_actionCounter) {}

EAction::~EAction() = default;

int32_t EAction::GetLastNumber() {
    return g_actionCounter;
}

// A clock still at 0 falls through to the configured rate, and a rate of 0 or less to 0.05, so the
// result is always positive.
float EAction::GetTickLength() {
    if (const GameState* game = GameState::Current(); game && game->GetClock().GetTickLength() > 0.0f)
        return game->GetClock().GetTickLength();
    const int ticks = GetTicksPerSecond();
    return ticks > 0 ? 1.0f / static_cast<float>(ticks) : 0.05f;
}

bool EAction::Init(EGenericObject* owner) {
    mOwner = owner;
    return true;
}

void EAction::Abort(bool /*interrupted*/) {}

EActionInfo& EAction::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

float EAction::GetFloatValue() {
    return 0.0f;
}

bool EAction::SerializeTo(EArchive& archive) {
    int32_t ownerId = -1;
    const EScene* scene = GetScene();
    // The identifier is saved only if the scene finds this very object under it; otherwise -1 is
    // written, and loading gives a null owner.
    if (mOwner && scene && scene->FindObject(mOwner->GetID()) == mOwner) ownerId = mOwner->GetID();
    archive.WriteString(mParameter);
    archive.WriteInt(ownerId);
    archive.WriteBool(mInterruptible);
    archive.WriteBool(mStarted);
    return true;
}

bool EAction::ReadText(EArchive& archive, BLString& out) {
    // A file archive marks itself damaged when a text is cut short; a memory archive
    // answers below 0.
    std::unique_ptr<char[]> text;
    if (archive.Read(text) < 0 || archive.IsDamaged()) return false;
    out = text ? text.get() : "";
    return true;
}

// Everything is read into locals first, so a failed read leaves the action unchanged. The owner is
// looked up by identifier, so it must already be in the scene at this point or it becomes null.
bool EAction::SerializeFrom(EArchive& archive) {
    BLString parameter;
    int32_t ownerId = -1;
    bool interruptible = true;
    bool started = false;
    if (!ReadText(archive, parameter) || archive.ReadInt(ownerId) == 0 ||
        archive.ReadBool(interruptible) == 0 || archive.ReadBool(started) == 0)
        return false;
    const EScene* scene = GetScene();
    mParameter = parameter;
    mOwner = scene && ownerId >= 0 ? scene->FindObject(ownerId) : nullptr;
    mInterruptible = interruptible;
    mStarted = started;
    return true;
}

void EAction::BroadcastParticleEffect(ParticleEffect* effect) {
    GameState* game = GameState::Current();
    if (!effect || !game || !IsHostingType(game->GetSessionType())) return;
    // A free effect gets the manager's next identifier first: the clients move, restart
    // and remove theirs by it.
    if (effect->GetId() < 0 && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(effect))
        effect->SetId(ParticleManager::Instance().NextEffectId());
    const VisVector_cl& p = effect->GetPosition();
    const VisMatrix3x3_cl& r = effect->GetRotationMatrix();
    const float position[3] = {p.x, p.y, p.z};
    game->QueueEventToClients(
        new MPRunParticleEffectEvent(effect->GetEffectName(), position, r.m, effect->GetId()));
}
