// The scene's part of a save game: the running world through the archive's typed values,
// one format version checked once at the start. Every actor exists before the first
// actor's form is read, so forms may refer to actors that come later.

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/actor.h"
#include "Game/scene/ambientsounds.h"
#include "Game/scene/daylight.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/loadprogress.h"
#include "Game/scene/polygon.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/savedradar.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/sceneterrain.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>

namespace {

// All three hooks may stay null. Without a starter a save or load needs a game that already
// exists; without a name source an empty soundtrack name is saved; without a soundtrack starter a
// load takes over only the music level.
EScene::GameStarter gGameStarter = nullptr;
EScene::SoundtrackNameSource gSoundtrackName = nullptr;
EScene::SoundtrackStarter gSoundtrackStarter = nullptr;

// The scoring values in save order (one-based numbers of the member order).
constexpr int kSaveScoringOrder[26] = {21, 20, 19, 9, 8, 7,  15, 14, 13, 12, 11, 10, 6,
                                       5,  4,  3,  2, 1, 26, 18, 17, 16, 22, 23, 24, 25};

// The wanted music level, defined by the music player.
BLVariable* MusicLevel() {
    // Null when no such variable is registered, so both the save and the load test the result
    // before using it.
    return GetVariableManager()->Find("q4_musiclevel");
}

bool EnsureGame() {
    // After the starter reports success the current game is asked for again, because the callers
    // go on to use that pointer without a test.
    if (Game::Current()) return true;
    return gGameStarter && gGameStarter() && Game::Current();
}

// Holds the console's view while a run of lines goes in; the hold that was there before
// comes back (a released hold refreshes the view once).
class ConsoleHold {
public:
    // mWasHeld is read through mConsole, so mConsole has to stay the first of the two members:
    // members are initialised in the order of their declaration.
    ConsoleHold() : mConsole(GetConsole()), mWasHeld(mConsole->GetHold()) { mConsole->SetHold(true); }
    ~ConsoleHold() { Release(); }
    ConsoleHold(const ConsoleHold&) = delete;
    ConsoleHold& operator=(const ConsoleHold&) = delete;
    // May be called early and more than once. The pointer is cleared, so the destructor does
    // nothing after an explicit release, and a console that was held before stays held.
    void Release() {
        if (mConsole && !mWasHeld) mConsole->SetHold(false);
        mConsole = nullptr;
    }

private:
    BLConsole* mConsole;
    bool mWasHeld;
};

// A stored count that the rest of the archive can hold at minBytes per entry.
bool ScenesaveCountFits(EArchive& archive, uint32_t count, int minBytes) {
    // Keeps a damaged count from driving a huge loop or allocation. The product is taken in 64
    // bits: a count of 0x40000000 at 4 bytes each would wrap to 0 in 32 bits and pass.
    return int64_t(count) * minBytes <= int64_t(archive.GetRemainingBytes());
}

} // namespace

void EScene::SetGameStarter(GameStarter starter) {
    gGameStarter = starter;
}

void EScene::SetMusicHooks(SoundtrackNameSource name, SoundtrackStarter start) {
    gSoundtrackName = name;
    gSoundtrackStarter = start;
}

// ---- entry and exit points ----

namespace {
ESavedRadar* gSavedRadar = nullptr;
} // namespace

// Only the pointer is kept and nothing here deletes it, so the radar must outlive its use or be
// replaced by null. With null, neither save nor load touches radar state.
void SetSavedRadar(ESavedRadar* radar) {
    gSavedRadar = radar;
}

ESavedRadar* GetSavedRadar() {
    return gSavedRadar;
}

// The form takes 40 bytes: two integers, two vectors of three floats, a float and an integer (4 +
// 4 + 12 + 12 + 4 + 4). The load uses that size to check the stored number of points, so a change
// here must change it there too.
bool EEntryExitPoint::SerializeTo(EArchive& archive) const {
    archive.Write(int32_t(mKind));
    archive.Write(int32_t(mKey));
    archive.Write(VisVector_cl(mX, mY, mZ));
    archive.Write(VisVector_cl(mDirX, mDirY, mDirZ));
    archive.Write(mDistance);
    archive.Write(int32_t(mValue));
    return true;
}

// Everything is read into locals first, so a failed read leaves the point as it was.
bool EEntryExitPoint::SerializeFrom(EArchive& archive) {
    int32_t kind = 0, key = 0, value = 500;
    VisVector_cl position(0, 0, 0, 1), direction(0, 0, 0, 1);
    float distance = 0.0f;
    if (!archive.Read(kind) || !archive.Read(key) || !archive.Read(position) || !archive.Read(direction) ||
        !archive.Read(distance) || !archive.Read(value))
        return false;
    mKind = kind;
    mKey = key;
    mX = position.x, mY = position.y, mZ = position.z;
    mDirX = direction.x, mDirY = direction.y, mDirZ = direction.z;
    mDistance = distance;
    mValue = value;
    return true;
}

// ---- writing ----

bool EScene::SerializeTo(EArchive& archive) {
    // The order of these writes is the format: SerializeFrom reads the same values in the same
    // order with no tags between them. A value added here needs its read at the same place there,
    // a higher kSaveVersion, and a version test so that earlier saves still load.
    if (!EnsureGame()) return false;
    Game* game = Game::Current();
    archive.SetVersion(kSaveVersion);
    archive.Write(uint32_t(kSaveVersion));
    // The load compares this name with the active mod and refuses the save when they differ.
    archive.Write(BLString(GetActiveModVariable().c_str()));
    if (!game->SerializeEarlyTo(archive)) return false;
    archive.Write(mNextActorID);

    // The names go ahead of the actors so that the load can bring in the prototypes before it
    // makes the first actor.
    const std::vector<BLWString> names = CollectPrototypeNames();
    archive.Write(int32_t(names.size()));
    for (const BLWString& name : names) archive.Write(name);

    // The load accepts no other height or width than kHeightFieldSize.
    archive.Write(int32_t(kHeightFieldSize));
    archive.Write(int32_t(kHeightFieldSize));
    if constexpr (std::endian::native == std::endian::little) {
        // The heights in memory are their stored bytes already.
        archive.Write(mHeights.get(), kHeightBytes);
    } else {
        std::vector<uint8_t> bytes(static_cast<size_t>(kHeightBytes));
        for (int i = 0; i < kHeightFieldSize * kHeightFieldSize; ++i) {
            // Low byte first whatever the machine's own order: a height of 0x1234 is stored as
            // 0x34, 0x12, which the load joins again with a shift.
            bytes[size_t(i) * 2] = uint8_t(mHeights[i]);
            bytes[size_t(i) * 2 + 1] = uint8_t(mHeights[i] >> 8);
        }
        archive.Write(bytes.data(), kHeightBytes);
    }

    // The index in one walk: the actors' own forms follow in the same order.
    std::vector<Actor*> actors;
    // The keys serve only the debug line below; the saved index uses each actor's own ID.
    std::vector<int> keys;
    actors.reserve(size_t(mActors.GetCount()));
    keys.reserve(size_t(mActors.GetCount()));
    for (auto* n = mActors.First(); n; n = mActors.Next(n)) {
        actors.push_back(n->GetValue());
        keys.push_back(n->GetKey());
    }
    archive.Write(uint32_t(actors.size()));
    // One look-up per actor: asking the update list itself would walk it for each.
    std::vector<const Actor*> updated;
    updated.reserve(size_t(mUpdateList.GetCount()));
    for (int i = 0; i < mUpdateList.GetCount(); ++i) updated.push_back(mUpdateList.Get(i));
    // The binary search below needs this order. std::less is used because it gives a total order
    // even for pointers to unrelated objects, which the plain operator does not promise; both
    // calls must use the same comparison.
    std::sort(updated.begin(), updated.end(), std::less<const Actor*>());
    // A line per actor is for looking into a save (s_debug): formatting and logging ten
    // thousand of them took a fifth of the save. The console always gets the count.
    ConsoleHold hold;
    // Ten thousand actors lie far apart in memory: the first two lines of one further on
    // (what it is, its identifier) are asked for while this one is written. The line's
    // texts are made only when it is wanted: the name alone waited on a line of its own.
    constexpr size_t kAhead = 8;
    const bool lineEach = s_debug.GetBool();
    for (size_t i = 0; i < actors.size(); ++i) {
        // The test keeps the look-ahead inside the list: with 10 actors only the first two rounds
        // ask for one further on. The prefetch changes speed only, never the result.
        if (i + kAhead < actors.size()) {
            const char* next = reinterpret_cast<const char*>(actors[i + kAhead]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
        }
        Actor* actor = actors[i];
        archive.Write(int32_t(actor->mID));
        archive.Write(int32_t(actor->GetType()));
        // The flag is true when the actor is not in the update list, and the load then takes it
        // out again. Other actor types have no flag in the stream, so both sides must make the
        // same type test or all that follows is read out of step.
        if (IsGameObjectType(actor->GetType()))
            archive.Write(
                !std::binary_search(updated.begin(), updated.end(), actor, std::less<const Actor*>()));
        if (lineEach)
            ConDebugPrintAndLog("EScene::SerializeTo()  index = %d, ID = %d, name = %S, type = %d", keys[i],
                                actor->mID, actor->GetName().GetText(), int(actor->GetType()));
    }
    // Let go here, not at the end of the function, so that the console is not held during the long
    // writing of the forms.
    hold.Release();
    ConPrintAndLog("EScene::SerializeTo()  %d actors", int(actors.size()));
    // The hoses stand between the index and the actors' forms, and the load reads them at that
    // point, when all actors exist but have no state yet.
    if (!WriteHoses(archive)) return false;
    // An actor's own form reads most of its fields, some three kilobytes in a person or
    // a vehicle: the whole of the one after next is asked for while this one is written.
    // With only its start asked for, the save waited for the rest a line at a time, a
    // third of its time.
    constexpr size_t kWholeAhead = 2;
    constexpr size_t kActorBytes = 3072;
    for (size_t i = 0; i < actors.size(); ++i) {
        if (i + kWholeAhead < actors.size()) {
            const char* next = reinterpret_cast<const char*>(actors[i + kWholeAhead]);
            // 3072 bytes make 48 requests of 64 bytes. For a smaller actor some of them reach past
            // its end, which a prefetch tolerates: it raises no fault on an invalid address.
            for (size_t at = 0; at < kActorBytes; at += 64) __builtin_prefetch(next + at);
        }
        Actor* actor = actors[i];
        // The ID is repeated before each form because the load finds the actor by it. No length is
        // stored with the form, so a form that reads more or less than it wrote shifts everything
        // after it.
        archive.Write(int32_t(actor->mID));
        if (!actor->SerializeTo(archive)) return false;
    }

    // Each player's selection is stored as IDs from head to tail, and the load appends them, so
    // the order within a selection is kept.
    for (Selection& selection : mSelections) {
        archive.Write(uint32_t(selection.GetCount()));
        for (auto* n = selection.GetHead(); n; n = n->next)
            archive.Write(int32_t(AsGameObjectBase(n->value)->mID));
    }
    // A group takes at least 12 bytes (number, position, member count) and each member 8 more; the
    // load checks its counts against these sizes.
    archive.Write(uint32_t(mTrafficLightGroups.GetCount()));
    for (auto* n = mTrafficLightGroups.First(); n; n = mTrafficLightGroups.Next(n)) {
        const TrafficLightGroup* group = n->GetValue();
        archive.Write(int32_t(n->GetKey()));
        archive.Write(int32_t(group->mPosition));
        archive.Write(uint32_t(group->mMembers.size()));
        for (const auto& [key, id] : group->mMembers) {
            archive.Write(int32_t(key));
            archive.Write(int32_t(id));
        }
    }
    archive.Write(uint32_t(mCameraLocations.GetCount()));
    for (auto* n = mCameraLocations.First(); n; n = mCameraLocations.Next(n)) {
        archive.Write(n->GetKey());
        archive.Write(n->GetValue()->mPosition);
        archive.Write(n->GetValue()->mRotation);
    }
    archive.Write(mCameraMoveState.mStartPosition);
    archive.Write(mCameraMoveState.mStartRotation);
    archive.Write(mCameraMoveState.mElapsed);
    archive.Write(mFloorFile);
    if (!mMapOuterBoundaries->SerializeTo(archive) || !mMapInnerBoundaries->SerializeTo(archive))
        return false;
    archive.Write(uint32_t(mEntryExitPoints.size()));
    for (const EEntryExitPoint& point : mEntryExitPoints)
        if (!point.SerializeTo(archive)) return false;
    // A scene without a camera cannot be saved. The sun and the ambient sounds are required in the
    // same way further down.
    if (!mCamera || !mCamera->SerializeTo(archive)) return false;
    archive.Write(mMapBoundsEnabled);
    archive.Write(mCameraStartPos);
    archive.Write(mCameraStartRot);

    // The weather layers are used without a null test here and in the load, so all of them must
    // exist before either runs.
    archive.Write(mRain->GetIntensity());
    archive.Write(mHail->GetIntensity());
    archive.Write(mMeteor->GetIntensity());
    archive.Write(mSnow->GetIntensity());
    archive.Write(mFog->IsEnabled());
    archive.Write(mFog->GetStart());
    archive.Write(mFog->GetDepth());
    // The cast fixes the stored size at one byte per component, which is what the load reads back.
    for (int c = 0; c < 3; ++c) archive.Write(static_cast<unsigned char>(mFog->GetColorComponent(c)));
    archive.Write(mWind->GetStrength());
    archive.Write(mWind->GetDirection());
    if (!mStorm->SerializeTo(archive) || !mFlash->SerializeTo(archive)) return false;

    archive.Write(int32_t(mTimeOfDay.mHours));
    archive.Write(int32_t(mTimeOfDay.mMinutes));
    archive.Write(int32_t(mTimeOfDay.mSeconds));
    archive.Write(mTimeSpeed);
    if (!mSun || !mSun->SerializeTo(archive)) return false;
    archive.Write(mSunIntensity);
    archive.Write(mBloomActive);
    for (float value :
         {mGlowBias, mGlowExponent, mGlowScale, mGlowBlurOffset, mSaturation, mContrast, mBrightness})
        archive.Write(value);
    // Two reserved flags. The load reads and drops them, so they must stay to keep the later
    // values in place.
    archive.Write(false);
    archive.Write(false);
    archive.Write(uint32_t(mPrints.size()));
    for (const auto& print : mPrints)
        if (!print->SerializeTo(archive)) return false;
    archive.Write(uint32_t(mBloodSpots.size()));
    for (const auto& spot : mBloodSpots)
        if (!spot->SerializeTo(archive)) return false;
    archive.Write(uint32_t(mDirtspots.size()));
    for (const auto& spot : mDirtspots)
        if (!spot->SerializeTo(archive)) return false;
    archive.Write(mAmbientGradient);
    archive.Write(mSunGradient);
    archive.Write(uint32_t(mMessagePools.GetCount()));
    for (auto* n = mMessagePools.First(); n; n = mMessagePools.Next(n)) {
        archive.Write(n->GetValue()->mName);
        archive.Write(uint32_t(n->GetValue()->mMessages.size()));
        for (const BLWString& text : n->GetValue()->mMessages) archive.Write(text);
    }
    // On loading, this name also becomes the name of the default message pool.
    archive.Write(mMapName);
    for (const std::vector<VisVector_cl>& points : mMapWaypoints) {
        archive.Write(uint32_t(points.size()));
        for (const VisVector_cl& p : points) {
            // Only x and y are kept; the load sets z to 0. A point therefore takes 8 bytes.
            archive.Write(p.x);
            archive.Write(p.y);
        }
    }
    for (float value : {mMapBase[0], mMapBase[1], mMapTarget[0], mMapTarget[1]}) archive.Write(value);
    archive.Write(mMapTargetName);
    // The table counts from one: its first entry, 21, writes mScoring[20], and the entry 1 writes
    // mScoring[0]. Each number from 1 to 26 occurs once, so no value is lost, and the load walks
    // the same table.
    for (int number : kSaveScoringOrder) archive.Write(int32_t(mScoring[number - 1]));
    if (!mGrid->SerializeTo(archive)) return false;
    archive.Write(mCurrentDirection);
    archive.Write(mCurrentMinFactor);
    archive.Write(mCurrentMaxFactor);
    if (!game->SerializeTo(archive) || !GetRouter().SerializeTo(archive)) return false;
    // An empty name tells the load to set only the music level and start no soundtrack.
    archive.Write(gSoundtrackName ? gSoundtrackName() : BLString(""));
    BLVariable* level = MusicLevel();
    archive.Write(level ? level->GetFloat() : 1.0f);
    if (!mAmbientSounds || !mAmbientSounds->SerializeTo(archive)) return false;
    // Nothing in the stream tells whether radar state follows. A save and its load must therefore
    // both run with a radar installed or both without one.
    if (ESavedRadar* radar = GetSavedRadar())
        if (!radar->SaveOpenState(archive)) return false;
    // Reserved values again: a flag, an integer and four floats, which the load reads and drops.
    archive.Write(false);
    archive.Write(int32_t(0));
    for (int i = 0; i < 4; ++i) archive.Write(0.0f);
    for (const std::vector<int32_t>& group : mGroups) {
        archive.Write(uint32_t(group.size()));
        for (int32_t id : group) archive.Write(id);
    }
    archive.Write(mNextVehicleNumber);
    // The number of lists is not stored, only the length of each. The load derives it from the
    // save's version, so a change of kVehicleNumberLists needs a new version and a test there.
    for (int l = 0; l < kVehicleNumberLists; ++l) {
        const std::vector<int32_t>& list = mFreeVehicleNumbers[size_t(l)];
        archive.Write(uint32_t(list.size()));
        for (int32_t number : list) archive.Write(number);
    }
    // The grid's origin, cell size and extent are saved, but not the built grid: the load builds
    // it again from these values and the voice locations.
    archive.Write(mVoiceGridOrigin);
    archive.Write(mVoiceCellSize);
    archive.Write(mVoiceGridWidth);
    archive.Write(mVoiceGridHeight);
    archive.Write(uint32_t(mVoiceLocations.GetCount()));
    for (auto* n = mVoiceLocations.First(); n; n = mVoiceLocations.Next(n)) {
        archive.Write(n->GetValue()->mName);
        archive.Write(n->GetValue()->mPosition);
        archive.Write(int32_t(n->GetValue()->mIndex));
    }
    archive.Write(mMapMark);
    // A file that took fewer bytes than were written is no save game.
    return archive.Flush();
}

// ---- reading ----

bool EScene::SerializeFrom(EArchive& archive) {
    if (!EnsureGame()) return false;
    Game* game = Game::Current();
    ELoadProgress progress;
    // The scene is cleared before the first read, so a file refused further down does not bring
    // the old world back. Many lists below are only appended to and therefore have to be empty
    // from here on.
    Clear();
    MarkCameraChanged();
    StopAllSounds();
    // The soundtrack the save names starts paused and is heard once the world is back.
    MusicPlayer* music = MusicPlayer::GetInstance();
    if (music) music->Pause();
    // Stays set for the whole load, including the closing walk over the actors. Both ways out, the
    // fail helper and the end of the function, must clear it.
    mMakingNetCopy = true;
    // Every failing return from here on has to go through this helper. A bare false would leave
    // mMakingNetCopy set and the music paused. What was loaded so far is not undone here.
    auto fail = [this, music](const char* message = nullptr) {
        if (message) ConPrintAndLog("%s", message);
        mMakingNetCopy = false;
        if (music) music->Resume();
        return false;
    };

    uint32_t version = 0;
    if (!archive.Read(version)) return fail("Wrong fileversion detected!");
    // Saves newer than this build are refused. Older ones are accepted, and the tests against 272,
    // 257 and 289 below cover the places where their layout differs.
    if (version > uint32_t(kSaveVersion)) return fail("Wrong fileversion detected!");
    archive.SetVersion(int(version));
    BLString mod;
    // For strings a false result alone is no failure; only together with a damaged archive does it
    // end the load. The other string reads below follow the same rule.
    if (!archive.Read(mod) && archive.IsDamaged()) return fail();
    if (mod.Compare(GetActiveModVariable().c_str()) != 0) return fail("Wrong mod in use!");
    // Bodies older than 272 carry no early block of the game.
    if (version >= 272 && !game->SerializeEarlyFrom(archive)) return fail("SW3::Game->SerializeFrom failed");
    if (!archive.Read(mNextActorID)) return fail();

    // Prototypes, loaded by distinct name before any actor is made.
    int32_t nameCount = 0;
    // Each name takes at least the 4 bytes of its length, which bounds a believable count.
    if (!archive.Read(nameCount) || nameCount < 0 || !ScenesaveCountFits(archive, uint32_t(nameCount), 4))
        return fail();
    std::vector<BLWString> names;
    // Names that differ only in case count as one, so a prototype enters the list once.
    std::set<BLWString, EPrototypeManager::NoCase> seen;
    EPrototypeManager* prototypes = GetPrototypeManager();
    for (int32_t i = 0; i < nameCount; ++i) {
        BLWString name;
        if (!archive.Read(name) && archive.IsDamaged()) return fail();
        if (!seen.insert(name).second) continue;
        names.push_back(name);
        std::vector<BLWString> dependencies;
        // Asking for the prototype already loads it here, because its dependencies are needed to
        // complete the list. A name without a prototype simply adds none.
        if (EPrototype* prototype = prototypes ? prototypes->GetPrototype(name) : nullptr)
            prototype->CollectDependencies(dependencies);
        for (const BLWString& d : dependencies)
            if (seen.insert(d).second) names.push_back(d);
    }
    if (prototypes) {
        // The list of names has to be complete before this call, dependencies included, since a
        // prototype missing from it counts as unused.
        prototypes->UnloadUnusedPrototypes(names);
        for (size_t n = 0; n < names.size(); ++n) {
            prototypes->GetPrototype(names[n]);
            // The prototypes fill the progress from 0 to 0.3; the actors' forms below go on from
            // 0.3 to 0.9.
            progress.ReportStep(int(n + 1), int(names.size()), 0.0f, 0.3f);
        }
        // The units' models the start left for later, as a map's load makes them.
        prototypes->CreateDeferredModels();
    }

    int32_t height = 0, width = 0;
    if (!archive.Read(height) || !archive.Read(width) || height != kHeightFieldSize ||
        width != kHeightFieldSize)
        return fail("?Invalid map size");
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(kHeightBytes));
        // The expected result is the payload plus 4, so a block with any other number of bytes is
        // refused before a single height is changed.
        if (archive.Read(bytes.data(), kHeightBytes) != 4 + kHeightBytes) return fail();
        for (int i = 0; i < kHeightFieldSize * kHeightFieldSize; ++i)
            mHeights[i] = uint16_t(bytes[size_t(i) * 2] | (bytes[size_t(i) * 2 + 1] << 8));
    }
    ApplyHeightsToTerrain();
    // Surface heights come from ray casts against the world, so the terrain must have taken over
    // the new heights first.
    mGrid->RecomputeHeights();

    // Every actor is made and filed first, without its state.
    uint32_t count = 0;
    // Each index entry takes at least 8 bytes, the ID and the type; the update flag of game
    // objects comes on top.
    if (!archive.Read(count) || !ScenesaveCountFits(archive, count, 8)) return fail();
    std::vector<int32_t> order;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0, type = 0;
        if (!archive.Read(id) || !archive.Read(type)) return fail();
        Actor* actor = CreateActorOfType(uint32_t(type), id, false);
        // An unknown type ends the load: the actor's form carries no length, so it could not be
        // skipped later.
        if (!actor) {
            ConPrintAndLog("!No class for saved actors of type %d (ID %d)", type, id);
            return fail();
        }
        bool outOfUpdates = false;
        // Until it is filed, the new actor belongs to this loop alone, so each failure before that
        // deletes it.
        if (IsGameObjectType(uint32_t(type)) && !archive.Read(outOfUpdates)) {
            delete actor;
            return fail();
        }
        // A second actor under the same ID could not be told from the first when the forms are
        // read, since they are found by ID.
        if (mActors.Find(id)) {
            ConPrintAndLog("?Actor ID %d saved twice", id);
            delete actor;
            return fail();
        }
        InsertRestoredActor(actor, false);
        // Has to follow the filing: an actor can only be taken off the update list once the scene
        // holds it.
        if (outOfUpdates) RemoveFromUpdateList(actor);
        order.push_back(id);
    }
    if (!ReadHoses(archive)) return fail();
    for (size_t i = 0; i < order.size(); ++i) {
        int32_t id = 0;
        // The ID comes from the stream again, so a form finds its actor by number and not by its
        // place. Only the length of the order list is used here.
        if (!archive.Read(id)) return fail();
        Actor* actor = FindActor(id);
        if (!actor) {
            ConPrintAndLog("node->GetElement()->SerializeFrom failed (ID = %d)", id);
            return fail();
        }
        const bool read = actor->SerializeFrom(archive);
        // The scene keeps the actor under the ID of its index entry: one its own part reads
        // otherwise (a damaged file) would leave it where no removal finds it again.
        const int32_t readId = actor->mID;
        actor->mID = id;
        if (!read) {
            ConPrintAndLog("node->GetElement()->SerializeFrom failed (name = %S, ID = %d)",
                           actor->GetName().GetText(), id);
            return fail();
        }
        if (readId != id) {
            ConPrintAndLog("?Actor ID %d is saved as ID %d", id, readId);
            return fail();
        }
        // Comes after the form and both ID tests, so it sees an actor with its saved state and the
        // ID the scene files it under.
        FinishRestoredActor(actor);
        progress.ReportStep(int(i + 1), int(order.size()), 0.3f, 0.9f);
    }

    for (int player = 0; player < kPlayerCount; ++player) {
        uint32_t n = 0;
        if (!archive.Read(n) || !ScenesaveCountFits(archive, n, 4)) return fail();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t id = 0;
            if (!archive.Read(id)) return fail();
            // An ID that names no object is dropped without failing the load, and the selection
            // just gets shorter.
            if (EGenericObject* object = FindObject(id)) mSelections[player].Append(object);
        }
    }
    uint32_t groups = 0;
    if (!archive.Read(groups) || !ScenesaveCountFits(archive, groups, 12)) return fail();
    for (uint32_t g = 0; g < groups; ++g) {
        int32_t number = 0, position = 0;
        uint32_t members = 0;
        if (!archive.Read(number) || !archive.Read(position) || !archive.Read(members) ||
            !ScenesaveCountFits(archive, members, 8))
            return fail();
        auto group = std::make_unique<TrafficLightGroup>();
        group->mPosition = position;
        for (uint32_t m = 0; m < members; ++m) {
            int32_t key = 0, id = 0;
            if (!archive.Read(key) || !archive.Read(id)) return fail();
            // Members whose object is gone are left out. Key and ID have been read by then, so the
            // stream stays in step. Of two members with the same key the first is kept.
            if (!FindObject(id)) continue;
            const bool taken = std::any_of(group->mMembers.begin(), group->mMembers.end(),
                                           [key](const auto& member) { return member.first == key; });
            if (!taken) group->mMembers.emplace_back(key, id);
        }
        // Ownership passes to the map only on insertion. A second group with the same number is
        // freed by its smart pointer at the end of the round.
        if (!mTrafficLightGroups.Find(number)) mTrafficLightGroups.Insert(number, group.release());
    }
    uint32_t locations = 0;
    // 28 bytes are the least a location takes: 4 for the name's length and 12 for each of the two
    // vectors.
    if (!archive.Read(locations) || !ScenesaveCountFits(archive, locations, 28)) return fail();
    for (uint32_t i = 0; i < locations; ++i) {
        BLString name;
        VisVector_cl position(0, 0, 0, 1), rotation(0, 0, 0, 1);
        if ((!archive.Read(name) && archive.IsDamaged()) || !archive.Read(position) ||
            !archive.Read(rotation))
            return fail();
        AddCameraLocation(name.GetText(), position, rotation);
    }
    if (!archive.Read(mCameraMoveState.mStartPosition) || !archive.Read(mCameraMoveState.mStartRotation) ||
        !archive.Read(mCameraMoveState.mElapsed))
        return fail();
    BLString floor;
    if (!archive.Read(floor) && archive.IsDamaged()) return fail();
    mFloorFile = floor;
    if (mTerrain) mTerrain->LoadFloor(mFloorFile);
    if (!mMapOuterBoundaries->SerializeFrom(archive)) return fail("mMapOuterBoundaries.SerializeFrom failed");
    if (!mMapInnerBoundaries->SerializeFrom(archive)) return fail("mMapInnerBoundaries.SerializeFrom failed");
    uint32_t points = 0;
    if (!archive.Read(points) || !ScenesaveCountFits(archive, points, 40)) return fail();
    for (uint32_t i = 0; i < points; ++i) {
        EEntryExitPoint point;
        if (!point.SerializeFrom(archive)) return fail("epoint->SerializeFrom failed");
        mEntryExitPoints.push_back(point);
    }
    if (!mCamera || !mCamera->SerializeFrom(archive)) return fail("mCamera->SerializeFrom failed");
    // Marked a second time because the camera's state was replaced after the first mark at the
    // start of the load.
    MarkCameraChanged();
    if (!archive.Read(mMapBoundsEnabled) || !archive.Read(mCameraStartPos) || !archive.Read(mCameraStartRot))
        return fail();

    // All weather values are read before any is applied, so a file that breaks off here leaves no
    // layer half set.
    float rain = 0, hail = 0, meteor = 0, snow = 0, fogStart = 0, fogDepth = 0, windStrength = 0,
          windDirection = 0;
    bool fog = false;
    unsigned char colour[3] = {};
    if (!archive.Read(rain) || !archive.Read(hail) || !archive.Read(meteor) || !archive.Read(snow) ||
        !archive.Read(fog) || !archive.Read(fogStart) || !archive.Read(fogDepth) ||
        !archive.Read(colour[0]) || !archive.Read(colour[1]) || !archive.Read(colour[2]) ||
        !archive.Read(windStrength) || !archive.Read(windDirection))
        return fail();
    mRain->SetIntensity(rain);
    mHail->SetIntensity(hail);
    mMeteor->SetIntensity(meteor);
    mSnow->SetIntensity(snow);
    mFog->SetEnabled(fog);
    mFog->SetStart(fogStart);
    mFog->SetDepth(fogDepth);
    for (int c = 0; c < 3; ++c) mFog->SetColorComponent(c, colour[c]);
    mWind->SetStrength(windStrength);
    mWind->SetDirection(windDirection);
    if (!mStorm->SerializeFrom(archive)) return fail("mStorm->SerializeFrom failed");
    if (!mFlash->SerializeFrom(archive)) return fail("mFlash->SerializeFrom failed");

    int32_t hours = 12, minutes = 0, seconds = 0;
    if (!archive.Read(hours) || !archive.Read(minutes) || !archive.Read(seconds) || !archive.Read(mTimeSpeed))
        return fail();
    mTimeOfDay.mHours = hours;
    mTimeOfDay.mMinutes = minutes;
    mTimeOfDay.mSeconds = seconds;
    if (!mSun || !mSun->SerializeFrom(archive)) return fail("mSun->SerializeFrom failed");
    // Follows both the time of day and the sun's own form, since it works from the two together.
    UpdateSunFromTime();
    bool reserved = false;
    if (!archive.Read(mSunIntensity) || !archive.Read(mBloomActive) || !archive.Read(mGlowBias) ||
        !archive.Read(mGlowExponent) || !archive.Read(mGlowScale) || !archive.Read(mGlowBlurOffset) ||
        !archive.Read(mSaturation) || !archive.Read(mContrast) || !archive.Read(mBrightness) ||
        !archive.Read(reserved) || !archive.Read(reserved))
        return fail();
    // Applied once, after the whole group of values has been read into the members.
    ApplyRenderSettings();
    // Each mark's form is at least its floats and its count-prefixed parts.
    auto readMarks = [&](auto& list, int minBytes, const char* text) {
        using Mark = typename std::decay_t<decltype(list)>::value_type::element_type;
        uint32_t marks = 0;
        // The helper returns a plain false and does not call fail, so its caller has to do that to
        // restore the flag and the music.
        if (!archive.Read(marks)) return false;
        if (!ScenesaveCountFits(archive, marks, minBytes)) {
            ConPrintAndLog("%s", text);
            return false;
        }
        for (uint32_t i = 0; i < marks; ++i) {
            auto mark = std::make_unique<Mark>();
            if (!mark->SerializeFrom(archive)) {
                ConPrintAndLog("%s", text);
                return false;
            }
            list.push_back(std::move(mark));
        }
        return true;
    };
    // The lists are read in the order they were written, and the first that fails stops the rest.
    if (!readMarks(mPrints, 12, "print->SerializeFrom failed") ||
        !readMarks(mBloodSpots, 40, "bloodspot->SerializeFrom failed") ||
        !readMarks(mDirtspots, 36, "dirtspot->SerializeFrom failed"))
        return fail();
    BLString ambient("default.tga"), sun("default.tga");
    archive.Read(ambient);
    archive.Read(sun);
    // One test covers both names, because their results are not looked at one by one.
    if (archive.IsDamaged()) return fail();
    SetAmbientGradient(ambient.GetText());
    SetSunGradient(sun.GetText());
    uint32_t pools = 0;
    if (!archive.Read(pools) || !ScenesaveCountFits(archive, pools, 8)) return fail();
    for (uint32_t p = 0; p < pools; ++p) {
        BLString name;
        uint32_t texts = 0;
        if ((!archive.Read(name) && archive.IsDamaged()) || !archive.Read(texts) ||
            !ScenesaveCountFits(archive, texts, 4))
            return fail();
        std::vector<BLWString> messages;
        for (uint32_t t = 0; t < texts; ++t) {
            BLWString text;
            if (!archive.Read(text) && archive.IsDamaged()) return fail();
            messages.push_back(text);
        }
        // A pool that already exists keeps its messages. The skip comes only after all texts have
        // been read; an earlier one would leave them in the stream to be taken for the next pool.
        if (FindMessagePool(name.GetText())) continue;
        if (EMessagePool* pool = AddMessagePool(name.GetText())) pool->mMessages = std::move(messages);
    }
    BLString mapName("Default");
    if (!archive.Read(mapName) && archive.IsDamaged()) return fail();
    mMapName = mapName;
    mDefaultMessagePool = mapName; // as in the map: the name after the pools names the default one
    for (std::vector<VisVector_cl>& list : mMapWaypoints) list.clear();
    for (std::vector<VisVector_cl>& list : mMapWaypoints) {
        uint32_t n = 0;
        if (!archive.Read(n) || !ScenesaveCountFits(archive, n, 8)) return fail();
        for (uint32_t i = 0; i < n; ++i) {
            float x = 0, y = 0;
            if (!archive.Read(x) || !archive.Read(y)) return fail();
            list.emplace_back(x, y, 0.0f, 1.0f);
        }
    }
    BLString target;
    if (!archive.Read(mMapBase[0]) || !archive.Read(mMapBase[1]) || !archive.Read(mMapTarget[0]) ||
        !archive.Read(mMapTarget[1]) || (!archive.Read(target) && archive.IsDamaged()))
        return fail();
    mMapTargetName = target;
    // The stored order is that of the table, not of the array: the first value read goes to
    // mScoring[20].
    for (int number : kSaveScoringOrder)
        if (!archive.Read(mScoring[number - 1])) return fail();
    if (!mGrid->SerializeFrom(archive)) return fail("SW3::Grid->SerializeFrom failed");
    // The grid's save form holds the area labels and the query counter but no node flags, so the
    // water flags have to be worked out anew.
    mGrid->RefreshWaterFlags();
    if (!archive.Read(mCurrentDirection) || !archive.Read(mCurrentMinFactor) ||
        !archive.Read(mCurrentMaxFactor))
        return fail();
    if (!game->SerializeFrom(archive)) return fail("SW3::Game->SerializeFrom failed");
    if (!GetRouter().SerializeFrom(archive)) return fail("SW3::Router->SerializeFrom failed");
    BLString soundtrack;
    float musicLevel = 1.0f;
    if ((!archive.Read(soundtrack) && archive.IsDamaged()) || !archive.Read(musicLevel)) return fail();
    // Without a soundtrack name only the level is taken.
    if (soundtrack.IsEmpty() || !gSoundtrackStarter) {
        if (BLVariable* level = MusicLevel()) level->SetFloat(musicLevel);
    } else {
        gSoundtrackStarter(soundtrack, musicLevel);
    }
    // The sounds have to be rebuilt first, because the saved state is read into the result.
    RebuildAmbientSounds();
    if (!mAmbientSounds || !mAmbientSounds->SerializeFrom(archive)) return fail();
    if (Game::Current()) MergeDecalBounds();
    // Bodies older than 257 carry no radar state.
    if (ESavedRadar* radar = GetSavedRadar(); radar && version >= 257)
        if (!radar->LoadOpenState(archive)) return fail("SW3Interface::Radar->SerializeFrom failed");
    int32_t reservedInt = 0;
    float reservedFloat = 0.0f;
    if (!archive.Read(reserved) || !archive.Read(reservedInt)) return fail();
    for (int i = 0; i < 4; ++i)
        if (!archive.Read(reservedFloat)) return fail();
    for (std::vector<int32_t>& group : mGroups) {
        uint32_t n = 0;
        if (!archive.Read(n) || !ScenesaveCountFits(archive, n, 4)) return fail();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t id = 0;
            if (!archive.Read(id)) return fail();
            group.push_back(id);
        }
    }
    if (!archive.Read(mNextVehicleNumber)) return fail();
    // A save of version 288 holds 38 lists, one of version 289 holds kVehicleNumberLists. Any list
    // beyond the 38 gets nothing from the earlier file.
    const int lists = version < 289 ? 38 : kVehicleNumberLists;
    for (int l = 0; l < lists; ++l) {
        uint32_t n = 0;
        if (!archive.Read(n) || !ScenesaveCountFits(archive, n, 4)) return fail();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t number = 0;
            if (!archive.Read(number)) return fail();
            mFreeVehicleNumbers[size_t(l)].push_back(number);
        }
    }
    uint32_t voices = 0;
    // 20 bytes are the least a voice location takes: 4 for the name's length, 12 for the position
    // and 4 for the index.
    if (!archive.Read(mVoiceGridOrigin) || !archive.Read(mVoiceCellSize) || !archive.Read(mVoiceGridWidth) ||
        !archive.Read(mVoiceGridHeight) || !archive.Read(voices) || !ScenesaveCountFits(archive, voices, 20))
        return fail();
    for (uint32_t i = 0; i < voices; ++i) {
        BLString name;
        VisVector_cl position(0, 0, 0, 1);
        int32_t index = 0;
        if ((!archive.Read(name) && archive.IsDamaged()) || !archive.Read(position) || !archive.Read(index))
            return fail();
        AddVoiceLocation(name.GetText(), position, index);
    }
    // Needs the grid's origin, cell size and extent as well as every voice location, so it cannot
    // run earlier.
    BuildVoiceGrid();
    if (!archive.Read(mMapMark)) return fail();

    // Runs after the last value has been read, so an actor may look at other actors and at the
    // scene's settings in their loaded state. It also runs while mMakingNetCopy is still set.
    for (auto* n = mActors.First(); n; n = mActors.Next(n)) n->GetValue()->OnSaveGameLoaded();
    if (music) music->Resume();
    game->ResetStepClock();
    progress.Finish();
    mMakingNetCopy = false;
    return true;
}
