// How animals live on the map: roaming with pauses and calls, the birds' flight looks,
// the attacking wolf and the polar bear on the hunt, their hurt cries and walking speed.

#include "Game/persons/PersonRoleAnimal.h"

#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "platform/os/random.h"

#include <cmath>

namespace {

// The kinds' sounds and looks; null for none.
struct AnimalKindInfo {
    // Calls made on the way along a path, by birds in flight and by the attacking wolf; the first
    // must be set before the second.
    const char* pathSamples[2];
    // The pause between calls is callBase + rand() % callSpread, 10 to 39 for the cat. The spread
    // must be at least 1 even for silent kinds, as a remainder by 0 is undefined.
    int callBase, callSpread;
    int roamChance; // rand() % roamChance: 2 plays the first roaming sample, 4 the second
    const char* roamSamples[2];
    const char* idles[2];
    float speedFactor;
};

// The kind is the index, so the order of the rows must match the stored numbers and there must be
// a row for every kind up to kMaxKind.
constexpr AnimalKindInfo kAnimalKinds[16] = {
    /* 0 Normal */ {{nullptr, nullptr}, 0, 1, 0, {nullptr, nullptr}, {nullptr, nullptr}, 2.0f},
    /* 1 Cat */
    {{"Catty01.wav", "Catty02.wav"}, 10, 30, 18, {"Catty01.wav", "Catty02.wav"}, {"wait1", "wait2"}, 1.4f},
    /* 2 Sheep */
    {{"sheepish01.wav", "sheepish02.wav"},
     9,
     25,
     20,
     {"sheepish01.wav", "sheepish02.wav"},
     {"idle", "idle2"},
     2.0f},
    /* 3 Cow */
    {{"Cowish01.wav", "Cowish02.wav"}, 14, 27, 20, {"Cowish01.wav", "Cowish02.wav"}, {"idle", "idle2"}, 1.7f},
    /* 4 Wolf */ {{nullptr, nullptr}, 0, 1, 0, {nullptr, nullptr}, {nullptr, nullptr}, 2.5f},
    /* 5 Horse */
    {{"Horsey02.wav", "Horsey03.wav"}, 12, 31, 24, {"Horsey02.wav", "Horsey03.wav"}, {"idle", nullptr}, 3.0f},
    /* 6 Deer */ {{nullptr, nullptr}, 0, 1, 0, {nullptr, nullptr}, {"idle", "idle2"}, 1.9f},
    /* 7 Crow */
    {{"Crowish01.wav", "Crowish02.wav"}, 14, 24, 0, {nullptr, nullptr}, {nullptr, nullptr}, 3.0f},
    /* 8 flying Dove */ {{"Dovey02.wav", nullptr}, 20, 60, 0, {nullptr, nullptr}, {nullptr, nullptr}, 3.0f},
    /* 9 Seagull */ {{"seagull01.wav", nullptr}, 10, 18, 0, {nullptr, nullptr}, {nullptr, nullptr}, 2.8f},
    /* 10 Attacking Wolf */
    {{"wolf04.WAV", "wolf05.WAV"}, 15, 25, 0, {nullptr, nullptr}, {nullptr, nullptr}, 6.0f},
    /* 11 walking Dove */
    {{"Dovey02.wav", nullptr}, 20, 60, 18, {"Dovey02.wav", nullptr}, {"idle", "idle2"}, 1.0f},
    /* 12 Polarbear */ {{"Polarbear01.wav", nullptr}, 8, 25, 0, {nullptr, nullptr}, {nullptr, nullptr}, 2.0f},
    /* 13 Dog */ {{"Dog04.wav", nullptr}, 10, 28, 25, {"Dog01.wav", "Dog04.wav"}, {"idle", nullptr}, 2.6f},
    /* 14 */ {{nullptr, nullptr}, 0, 1, 0, {nullptr, nullptr}, {nullptr, nullptr}, 7.0f},
    /* 15 */ {{nullptr, nullptr}, 0, 1, 0, {nullptr, nullptr}, {nullptr, nullptr}, 2.5f},
};

const AnimalKindInfo* AnimalInfo(int32_t kind) {
    return kind >= 0 && kind <= 15 ? &kAnimalKinds[kind] : nullptr;
}

float AnimalRandomFloat() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

float AnimalTickTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

float AnimalDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One of one or two samples: rand() % 2 picks when there are two.
const char* AnimalPick(const char* const (&samples)[2]) {
    if (!samples[1]) return samples[0];
    return samples[os::rand() % 2];
}

} // namespace

BLWString PersonRoleAnimal::SoundFile(const char* name) {
    return BLWString((BLString("mod:Audio/FX/Animals/") + name).GetText());
}

bool PersonRoleAnimal::AreSoundsSuppressed() {
    const AHelper* helper = AHelper::GetInstance();
    return helper && helper->IsMuted();
}

void PersonRoleAnimal::PlaySound(const char* name) {
    // Kinds without a sample pass null and stay silent, so callers need not test for it.
    if (!name || !mPerson) return;
    ESoundPlayer::PlaySample3dAt(SoundFile(name), mPerson->mPosition);
}

// ---- the step ----------------------------------------------------------------------------

void PersonRoleAnimal::Update() {
    if (!mPerson) return;
    switch (mAnimalKind) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 11:
        case 13: GroundStep(); break;
        case 7:
        case 8:
        case 9: BirdStep(); break;
        case 10: WolfStep(); break;
        case 12: BearStep(); break;
        default: break; // 0, 4, 14, 15 and anything else: no step
    }
}

// Does nothing while any action is left, so one pause or move ends before the next is drawn. A
// false result leaves the animal without an action, and the next step tries again with new random
// numbers.
bool PersonRoleAnimal::Roam() {
    EPerson* p = mPerson;
    if (!p || p->HasActions()) return false;
    if (os::rand() % 2 == 0) {
        // Pauses of 0 to 14; state 0 tells GroundStep that an idle animation fits.
        p->PushActionWait(4, float(os::rand() % 15));
        mAnimalState = 0;
        return true;
    }
    const float r1 = AnimalRandomFloat(), r2 = AnimalRandomFloat();
    // Each axis moves by -500 to 500: a random 0.8 gives (0.8 - 0.5) * 1000 = 300.
    VisVector_cl target(p->mPosition.x + (r1 - 0.5f) * 1000.0f, p->mPosition.y + (r2 - 0.5f) * 1000.0f,
                        p->mPosition.z, 1.0f);
    ERouteFinder& router = ERouteFinder::Get();
    bool free = false;
    // The search is repeated with larger values only while the smaller ones fail, so the animal
    // stays near the spot drawn if it can.
    for (float step : {200.0f, 500.0f, 2000.0f})
        if (!free) free = router.FindFreePosition(p, target, step, 0.5f);
    if (!free) return false;
    EScene* scene = GetScene();
    const EPolygon* outer = scene ? scene->mMapOuterBoundaries.get() : nullptr;
    // A map without an outer boundary, or with an empty one, sets no limit.
    if (outer && outer->GetPointCount() > 0 && !outer->ContainsPoint(target.x, target.y)) return false;
    if (!router.FindFreePositionNear(p, target, 50.0f, 0)) return false;
    if (p->GetFireHeatAt(target) > 0.0f) return false;
    target.w = 1.0f;
    p->MoveToPosition(4, target, false);
    p->PushActionWait(0, AnimalRandomFloat());
    mAnimalState = 1;
    return true;
}

void PersonRoleAnimal::GroundStep() {
    EPerson* p = mPerson;
    // Update calls this only for kinds that have a row in the table, so the pointer is not null
    // here; the same holds for the birds and the wolf.
    const AnimalKindInfo& info = *AnimalInfo(mAnimalKind);
    EScene* scene = GetScene();
    if (mAnimalKind == 11 && scene) {
        // A walking dove takes wing from the first person that comes near.
        ESceneGrid& grid = scene->GetGrid();
        grid.FindActorsNearActor(p, 40.0f + 70.0f * AnimalRandomFloat(), kActorPerson);
        for (int i = 0; i < grid.GetResultCount(); ++i) {
            EPerson* other = Actor::AsPerson(grid.GetResult(i));
            if (!other || other == p || other->IsAnimal()) continue;
            // Kind 5 is the vehicle's danger, which causes no injury by itself. Its direction
            // comes from the person's movement, so somebody standing still does not drive the dove
            // off.
            p->ReactToDanger(5, 100.0f + 70.0f * AnimalRandomFloat(), other);
            break;
        }
    }
    // On a path the animal only calls now and then and does not roam. The deer has no calls and
    // goes straight on to Roam.
    if (mAnimalKind != 6 && p->mPath) {
        mIdleTime -= AnimalTickTime();
        if (mIdleTime < 0.0f) {
            // While muted the idle time stays below 0 and is not drawn again, so the call comes
            // with the first step after the sound returns.
            if (AreSoundsSuppressed()) return;
            PlaySound(AnimalPick(info.pathSamples));
            mIdleTime = float(info.callBase + os::rand() % info.callSpread);
        }
        return;
    }
    if (!Roam()) return;
    if (info.roamChance > 0) {
        // For the cat either sample comes with a chance of 1 in 18, and only in a step in which a
        // pause or a move has begun.
        const int r = os::rand() % info.roamChance;
        if (r == 2) PlaySound(info.roamSamples[0]);
        if (r == 4 && info.roamSamples[1]) PlaySound(info.roamSamples[1]);
    }
    if (mAnimalState == 0 && info.idles[0]) {
        const char* idle = info.idles[1] ? info.idles[os::rand() % 2] : info.idles[0];
        p->PlayAnimation(BLString(idle), true, false, false);
    }
}

void PersonRoleAnimal::BirdStep() {
    EPerson* p = mPerson;
    const AnimalKindInfo& info = *AnimalInfo(mAnimalKind);
    const int divisor = mAnimalKind == 8 ? 5 : 9;
    // The range grows with the tick rate, so the looks change equally often at any rate. At 20
    // ticks a second the flying dove draws from 100, and each look comes about every 5 seconds;
    // the others use 9 seconds.
    const int range = int(float(divisor) * float(GetTicksPerSecond()));
    if (range > 0) {
        const int a = os::rand() % range;
        if (a == 4) p->PlayAnimation(BLString("flying"), true, false, false);
        if (a == 9) p->PlayAnimation(BLString("gliding"), true, false, false);
    }
    mIdleTime -= AnimalTickTime();
    if (mIdleTime < 0.0f) {
        // The seagull calls whatever the audio says.
        if (mAnimalKind == 9 || !AreSoundsSuppressed()) PlaySound(AnimalPick(info.pathSamples));
        // Unlike the ground animals, birds draw a new pause even when the call was muted.
        mIdleTime = float(info.callBase + os::rand() % info.callSpread);
    }
}

void PersonRoleAnimal::WolfStep() {
    EPerson* wolf = mPerson;
    // The wolf hunts only while it is on its path. An attack takes the path away, so no new prey
    // is chosen until chase, bite and pause are done; then it gets its standard path back here.
    if (!wolf->mPath) {
        if (!wolf->HasActions())
            wolf->SetPathByName(wolf->mStandardPathName.ToNarrow().GetText(), true, 0.0f);
        return;
    }
    const AnimalKindInfo& info = *AnimalInfo(mAnimalKind);
    if (!AreSoundsSuppressed()) {
        mIdleTime -= AnimalTickTime();
        if (mIdleTime < 0.0f) {
            PlaySound(AnimalPick(info.pathSamples));
            mIdleTime = float(info.callBase + os::rand() % info.callSpread);
        }
    }
    if (wolf->IsCurrentAction("EActionWait")) return;
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsNearActor(wolf, 300.0f, kActorPerson);
    ERouteFinder& router = ERouteFinder::Get();
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        EPerson* prey = Actor::AsPerson(grid.GetResult(i));
        // The first fitting person in the grid's result is taken, not the nearest. Fellow wolves
        // of kind 10 and anyone who can bark are spared, and prey on ground with a speed factor of
        // 0 for class 13 is passed over.
        if (!prey || prey == wolf || prey->mLifeState != EPerson::kHealthy || prey->mPhysicsActive) continue;
        if (prey->IsAnimal() && static_cast<PersonRoleAnimal*>(prey->GetRole())->mAnimalKind == 10) continue;
        if (prey->CanBark()) continue;
        if (router.GetClassSpeedFactor(13, prey->mPosition) == 0.0f) continue;
        wolf->SetPath(nullptr, true, 0.0f, false);
        // Chase, bite and a pause of 2 are queued in this order; the return ends the search so
        // that only one prey is attacked.
        wolf->MoveToObject(4, prey, 0, 0.0f, 50.0f, 200.0f);
        wolf->PushActionWolfAttack(0, prey, false, false, 1.0f);
        wolf->PushActionWait(0, 2.0f);
        if (os::rand() % 6 == 1 && !AreSoundsSuppressed()) PlaySound("wolf01.wav");
        return;
    }
}

void PersonRoleAnimal::BearStep() {
    EPerson* bear = mPerson;
    EScene* scene = GetScene();
    if (!scene) return;
    EPerson* candidate = nullptr;
    // Whoever shot the bear in this cycle comes before any other prey, even one it is already
    // chasing. The first record of kind 2 with a known source decides.
    for (int i = 0; i < bear->GetDangerRecordCount(); ++i) {
        DangerRecord record;
        bear->GetDangerRecord(i, record);
        if (record.mKind != 2 || record.mSourceId == -1) continue;
        candidate = Actor::AsPerson(scene->FindObject(record.mSourceId));
        PlaySound("Polarbear02.wav");
        break;
    }
    // Without a shooter, new prey is sought only while there is no target, so the bear does not
    // switch whenever somebody else comes closer.
    if (!candidate && mAnimalTargetId == -1) {
        constexpr float kReach = 2500.0f;
        ESceneGrid& grid = scene->GetGrid();
        grid.FindActorsNearActor(bear, kReach, kActorPerson);
        const float height = bear->mBoxMax.z - bear->mBoxMin.z;
        float best = 0.0f;
        for (int i = 0; i < grid.GetResultCount(); ++i) {
            EPerson* q = Actor::AsPerson(grid.GetResult(i));
            if (!q || q == bear || q->mLifeState != EPerson::kHealthy || q->mPhysicsActive) continue;
            const int32_t role = q->GetRoleType();
            if (role != EPerson::kRoleSquad && role != EPerson::kRoleCivilian) continue;
            if (q->GetContainingHouse() != bear->GetContainingHouse()) continue;
            // A height difference of more than the bear's own height counts as another level, such
            // as a different floor.
            if (std::fabs(q->mPosition.z - bear->mPosition.z) > height) continue;
            const float d = AnimalDistance(q->mPosition, bear->mPosition);
            // The best distance means nothing until there is a candidate, so the first one within
            // reach is taken and later ones must be nearer.
            if (d > kReach || (candidate && d >= best)) continue;
            candidate = q;
            best = d;
        }
    }
    // Having run out of actions the bear forgets its target. This must come before the comparison
    // below, so that a shooter it was already after counts as new and is pursued again.
    if (!bear->HasActions()) mAnimalTargetId = -1;
    if (candidate && candidate->mID != mAnimalTargetId) {
        bear->ClearActions();
        bear->SetPath(nullptr, true, 0.0f, false);
        mAnimalTargetId = candidate->mID;
    }
    // The prey is kept as an id and looked up in each step, so one that has left the scene is
    // simply not found and no stale pointer is used.
    EPerson* prey = mAnimalTargetId != -1 ? Actor::AsPerson(scene->FindObject(mAnimalTargetId)) : nullptr;
    if (!prey) {
        mAnimalTargetId = -1;
        // Without prey the bear returns to its standard path, keeping its direction and speed, and
        // calls at intervals of 8 to 32.
        if (!bear->mPath)
            bear->SetPathByName(bear->mStandardPathName.ToNarrow().GetText(), bear->mPathForward,
                                bear->mPathSpeed);
        mIdleTime -= AnimalTickTime();
        if (mIdleTime < 0.0f) {
            if (!AreSoundsSuppressed()) PlaySound("Polarbear01.wav");
            mIdleTime = float(8 + os::rand() % 25);
        }
        return;
    }
    if (AnimalDistance(prey->mPosition, bear->mPosition) < 20.0f) {
        // The fight and its roar start once; while the action is in the list, further steps at
        // close range change nothing.
        if (!bear->HasAction("EActionFistFight")) {
            bear->PushActionFistFight(4, prey);
            PlaySound("Polarbear03.wav");
        }
        return;
    }
    // A new target has just cleared the actions, so the pursuit begins in the same step; otherwise
    // a running action is left alone.
    if (!bear->HasActions()) {
        mAnimalTarget = prey->mPosition;
        bear->PushActionFindPathToObject(4, prey, 25, 0.0f, 20.0f, 20.0f);
    }
}

// ---- sounds and speed --------------------------------------------------------------------

void PersonRoleAnimal::PlayHurtSound() {
    const char* name = nullptr;
    switch (mAnimalKind) {
        case 1: name = "Catty03.wav"; break;
        case 2: name = "Sheepisch03.wav"; break;
        case 3: name = "Cowish03.wav"; break;
        case 4:
        case 10:
        case 14:
        case 15: name = "wolf03.wav"; break;
        case 5: name = "Horsey04.wav"; break;
        case 12: name = "Polarbear04.wav"; break;
        case 13: name = "Dog03.wav"; break;
        // Kinds 0, 6, 7, 8, 9 and 11 have no cry and end up with null, which PlaySound ignores.
        default: break;
    }
    PlaySound(name);
}

float PersonRoleAnimal::GetSpeed() {
    if (!mPerson) return 0.0f;
    // The ability to bark decides before the kind, so such an animal moves at 4 whether it runs or
    // walks.
    if (mCanBark) return 4.0f;
    if (mAnimalKind == 14) return 7.0f;
    const AnimalKindInfo* info = AnimalInfo(mAnimalKind);
    if (!info) return PersonRoleInfo::GetSpeed();
    const bool running = mPerson->ShouldRun();
    float base = running ? 2.0f : 1.0f;
    // Kind 15 runs at three times its factor: 3 * 2.5 = 7.5, against 2.5 at a walk. A cow reaches
    // 2 * 1.7 = 3.4.
    if (mAnimalKind == 15 && running) base = 3.0f;
    return base * info->speedFactor;
}
