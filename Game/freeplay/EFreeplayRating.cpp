// How much trouble the freeplay map is in: the level state against a rating limit that
// grows with time, the statistics snapshot and fire groups recounted every five seconds,
// the cheat check, the lose condition of the challenge modes and the end of a game.
#include "Game/freeplay/EFreeplay.h"

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpfreeplayevents.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <cstdio>
#include <string>

// Two values steer the end of a challenge: UpdateLevelState builds the current level from event
// worth and weighted statistics and raises the limit, and CheckLoseCondition compares them and
// calls FinishMatch. UpdateStatistics rebuilds its counters from the scene and then has
// RecountFireGroups tally the fires, so queries about fire groups answer from the last tally. The
// handlers for hits, deaths and removed objects work apart from this and change points, money or
// the penalty factor as things happen.
extern BLVariable q4_fp_debug;

namespace {

// Without a current game a tick counts as 0.05 seconds, so a countdown still moves on.
float RatingTickLength() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

// An actor that is not an EGenericObject, or a null one, counts as visible.
bool RatingIsHidden(const Actor* actor) {
    const auto* object = dynamic_cast<const EGenericObject*>(actor);
    return object && (object->mObjectFlags & EGenericObject::kFlagHidden) != 0;
}

// The vehicle a seated person is in (by its transport link), null when none is known.
EVehicle* RatingSeatVehicle(EScene* scene, const EPerson* person) {
    // The scene must not be null here; UpdateStatistics has tested it before calling. A negative
    // id means that the person has no transport link.
    if (!person->IsSeatedInVehicle() || person->mTransportVehicleId < 0) return nullptr;
    return dynamic_cast<EVehicle*>(scene->FindVehicle(person->mTransportVehicleId));
}

} // namespace

// --- Level state ----------------------------------------------------------------------------

void EFreeplay::UpdateLevelState() {
    // The level is summed afresh on each call, from the events that have mHiddenWorthCounts set
    // and from the weighted statistics. Two such events worth 5 and 3 and a statistic of 4 with
    // weight 2 give 16.
    float level = 0.0f;
    for (const auto& event : mEvents)
        if (event->mHiddenWorthCounts) level += event->mWorth;
    const auto& values = GetStatisticValues();
    for (const auto& [name, weight] : mRating.mFactors) {
        // A factor without its statistic adds nothing.
        if (const auto* value = values.Find(name.GetHash())) level += weight * float(value->value);
    }
    mCurrentLevelState = level;
    // Unlike the level, the limit accumulates, and by a fixed amount per call whatever the tick's
    // length. An extra call would make it grow faster.
    mUpperRatingLimit += mRating.mTimeFactor;
}

// --- Statistics -----------------------------------------------------------------------------

void EFreeplay::UpdateStatistics() {
    const float now = Game::GetAppTime();
    // Between recounts the old counters and fire groups stay readable, so they can be up to five
    // seconds behind the scene.
    if (now - mLastStatisticsTime < 5.0f) return;
    mLastStatisticsTime = now;
    // The counters and groups are emptied before the scene is tested, so without a scene they read
    // as zero instead of keeping old numbers.
    for (int32_t& value : mStatistics) value = 0;
    mFireGroups.clear();
    EScene* scene = GetScene();
    if (!scene) return;

    // Every kind counted is a game object: the fire objects, often the most numerous
    // actors, are not walked here.
    for (auto& node : scene->mGameObjects) {
        Actor* actor = node.GetValue();
        if (!actor) continue;
        const uint32_t type = actor->GetType();
        const bool hidden = RatingIsHidden(actor);
        if (type == kActorObject) {
            if (!hidden && actor->mBurning) ++mStatistics[kStatBurningObjects];
        } else if (type == kActorHouse || type == kActorOpenHouse) {
            if (!hidden && actor->mBurning) ++mStatistics[kStatBurningHouses];
        } else if (type == kActorVehicle) {
            const auto* vehicle = dynamic_cast<const EVehicle*>(actor);
            if (vehicle && !hidden && vehicle->mWreck) ++mStatistics[kStatWrecks];
        } else if (type == kActorPerson) {
            auto* person = dynamic_cast<EPerson*>(actor);
            if (!person) continue;
            // A hidden person inside a house, with a link of 0 or more, passes this test and is
            // counted like a visible one.
            if (hidden && person->mContainingHouseLink < 0) {
                // A hidden person outside a house counts only while it sits in a
                // vehicle that is not itself put away (flag 1 clear).
                const EVehicle* vehicle = RatingSeatVehicle(scene, person);
                if (!vehicle || (vehicle->mObjectFlags & 1u) != 0) continue;
            }
            // The first matching test below wins, so a person adds to one counter at most. A dead
            // gangster counts as dead, and an injured person who is also contaminated counts as
            // injured.
            const int32_t role = person->GetRoleType();
            if (person->mLifeState == EPerson::kDead)
                ++mStatistics[kStatDead];
            else if (person->mLifeState > EPerson::kHealthy)
                ++mStatistics[kStatInjured];
            else if (person->IsContaminated())
                ++mStatistics[kStatContaminated];
            else if (role == EPerson::kRoleGangster)
                // The role's state value (its behaviour code) sorts the gangsters: below
                // 64 the first kind, from 64 the second.
                ++mStatistics[person->mRole->GetFirstValue() < 64 ? kStatGangsters
                                                                  : kStatGangstersSecondKind];
            else if (person->IsHostage())
                ++mStatistics[kStatHostages];
        }
    }

    RecountFireGroups();
}

// The fire groups are the fires' incident tags: a freeplay incident numbers the fires it
// lights, and a fire heated by a tagged one takes the tag over.
void EFreeplay::RecountFireGroups() {
    // Age and stale mark are reset along with the groups, before the scene is tested, so an empty
    // tally counts as fresh too.
    mFireGroups.clear();
    mFireTallyAge = 0.0f;
    mFireTallyStale = false;
    EScene* scene = GetScene();
    if (!scene) return;
    int walked = 0;
    for (auto& node : scene->mFireObjects) {
        // The limit bounds the cost of the walk. It counts every entry visited, also those without
        // a tag.
        if (walked++ >= kFireListLimit) break;
        auto* fire = dynamic_cast<EFireObject*>(node.GetValue());
        if (!fire) break; // the walk ends at the first empty entry
        const int32_t number = fire->mIncidentTag;
        if (number < 0) continue;
        // The lookup creates the group at its first fire, so each group in the map has at least
        // one object.
        EFreeplayFireGroup& group = mFireGroups[number];
        ++group.mObjects;
        // Fuel runs from 1 down to 0. A fire that is out with 0.4 left has burnt 0.6 and is partly
        // burnt; one at exactly 1 or 0 adds only to mObjects.
        const float burnt = 1.0f - fire->mFuel;
        if (fire->IsBurning())
            ++group.mBurning;
        else if (burnt > 0.0f && burnt < 1.0f)
            ++group.mPartlyBurnt;
    }
}

// All negative groups are stored as -1, the value for no group. The tally follows at the next
// RecountFireGroups.
void EFreeplay::SetFireGroup(int32_t fireId, int32_t group) {
    EScene* scene = GetScene();
    if (auto* fire = scene ? dynamic_cast<EFireObject*>(scene->FindActor(fireId)) : nullptr)
        fire->mIncidentTag = group < 0 ? -1 : group;
}

// An unknown fire and a fire without a group both give -1, so the caller cannot tell them apart.
int32_t EFreeplay::GetFireGroup(int32_t fireId) const {
    EScene* scene = GetScene();
    const auto* fire = scene ? dynamic_cast<const EFireObject*>(scene->FindActor(fireId)) : nullptr;
    return fire ? fire->mIncidentTag : -1;
}

int32_t EFreeplay::GetBurningInFireGroup(int32_t group) const {
    auto it = mFireGroups.find(group);
    return it == mFireGroups.end() ? 0 : it->second.mBurning;
}

bool EFreeplay::IsFireGroupBurntOut(int32_t group) const {
    auto it = mFireGroups.find(group);
    // A group is in the map only if the last tally met one of its fires, so an unknown number
    // counts as burnt out.
    if (it == mFireGroups.end()) return true;
    const EFreeplayFireGroup& g = it->second;
    if (g.mBurning > 0) return false;
    // With nothing burning, a partly burnt fire decides. Three fires with fuel 1, 1 and 0.4 give
    // true, while three at 1, not yet lit, give false.
    if (g.mObjects > 0 && g.mPartlyBurnt == 0) return false;
    return true;
}

// --- Lose condition and cheats --------------------------------------------------------------

void EFreeplay::CheckLoseCondition() {
    // Modes 1 and 4 are the two challenge modes; the others cannot be lost this way.
    if (mMode != 1 && mMode != 4) return;
    if (mLoseGrace > 0.0f) {
        mLoseGrace -= RatingTickLength();
        // The ticks' lengths do not add up exactly: what is left of a tick is no wait.
        if (mLoseGrace < 1e-4f) mLoseGrace = 0.0f;
    }
    const float difference = mRating.mChallengeAbortDifference;
    // The level must go above the sum: with a limit of 50 and a difference of 20, a level of 70
    // plays on and 71 loses.
    if (mCurrentLevelState > mUpperRatingLimit + difference) {
        if (q4_fp_debug.GetBool())
            ConPrint("lose freeplay: CurrentLevelState:%f UpperratingLimit:%f ChallengeAbortRating: %f",
                     double(mCurrentLevelState), double(mUpperRatingLimit), double(difference));
        if (mLoseGrace <= 0.0f) {
            FinishMatch(BLWString(u"ID_FREEPLAY_MISSION_FINISHED"), BLWString(u"ID_CHALLENGE_LOST_CONTROL"));
            return;
        }
        // Losing control during the grace time is remembered. The game then ends when the grace
        // runs out, even if the level has fallen below the limit again by then.
        mLosePending = true;
    }
    if (mLosePending && mLoseGrace <= 0.0f)
        FinishMatch(BLWString(u"ID_FREEPLAY_MISSION_FINISHED"), BLWString(u"ID_CHALLENGE_LOST_CONTROL"));
}

// The flag is only cleared here, so switching a cheat off again does not bring it back. A variable
// that does not exist is passed over.
void EFreeplay::CheckCheats() {
    static const char* const kCheats[] = {"cheat_alwaysclassified", "cheat_developerkeys", "cheat_mastermode",
                                          "cheat_endlessmoney", "cheat_sharpshooterphysic"};
    for (const char* name : kCheats) {
        const BLVariable* variable = GetVariableManager()->Find(name);
        if (variable && variable->GetBool()) mNoCheats = false;
    }
}

// --- Penalties ------------------------------------------------------------------------------

void EFreeplay::DeductPenaltyPoints() {
    // The deduction is counted before the mode is tested, so mode 2 raises the counter too, though
    // it loses no points.
    ++mPenaltyDeductions;
    if (mMode == 2) return;
    mPoints -= mParameters.mCivilInjuredPenalty;
    // Points stop at 10: 400 points less a penalty of 500 would be -100 and become 10.
    if (mPoints < 10) mPoints = 10;
    // The longest 32-bit number takes 11 characters with its sign, so 16 leave room for the
    // closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(mPoints));
    EFreeplayDisplay* display = GetFreeplayDisplay();
    display->SetPointsText(text);
    display->BlinkNavigatorField(0, 5.0f);
    display->PlayLocalSample(u"mod:Audio/FX/misc/failed.wav");
}

// --- Permanent penalties -------------------------------------------------------------------

namespace {

// Whoever is neither gangster nor zombie is innocent, which includes the squad's own people. A
// person without a role object counts as innocent as well.
bool RatingIsInnocent(const EPerson* person) {
    if (person->GetRoleType() == EPerson::kRoleGangster) return false;
    return !(person->mRole && person->mRole->IsZombie());
}

bool RatingIsSquadPerson(const EGenericObject* object) {
    const auto* person = dynamic_cast<const EPerson*>(object);
    return person && person->GetRoleType() == EPerson::kRoleSquad;
}

} // namespace

namespace {

void RatingCountSquadLoss(EPerson* person, int counter) {
    if (!person || person->GetRoleType() != EPerson::kRoleSquad) return;
    // Only the server side of a multiplayer game counts squad losses; clients and single player
    // games leave the counters alone.
    if (!GameState::IsMultiplayer() || !GameState::IsServerSide()) return;
    GameState::Current()->AddPlayerCounter(person->mOwnerPlayer, counter);
}

} // namespace

void EFreeplay::OnPersonInjured(EPerson* person) {
    EMission::OnPersonInjured(person);
    RatingCountSquadLoss(person, ECS_SQUAD_INJURED);
}

void EFreeplay::OnPersonDied(EPerson* person) {
    EMission::OnPersonDied(person);
    // A client's host keeps the markers.
    if (person && !IsClientType(Game::GetGameType()))
        AddDestructionMarker(new EFPDestructionMarkerKilledPerson(person));
    RatingCountSquadLoss(person, ECS_SQUAD_DEAD);
}

void EFreeplay::OnPersonKilled(EPerson* person, EGenericObject* attacker, int32_t reason) {
    // Every call counts as a kill, whatever the reason; the tests below only decide about the
    // penalty.
    ++mKills;
    if (!person || reason != EPerson::kReasonShot) return;
    // The setting is a percentage and the factor shrinks by multiplication. At the default of 75
    // one killing leaves 0.25 of the factor and a second leaves 0.0625.
    if (RatingIsInnocent(person) && RatingIsSquadPerson(attacker))
        mPenaltyFactor *= 1.0f - mParameters.mInnocentPersonKilledPermanentPenalty * 0.01f;
}

void EFreeplay::OnPersonHit(EPerson* person, EGenericObject* source, int kind) {
    EMission::OnPersonHit(person, source, kind);
    // The source has to be a person as well, so shots credited to a vehicle or another object end
    // here.
    if (!person || kind != EPerson::kReasonShot || !dynamic_cast<EPerson*>(source)) return;
    if (!RatingIsInnocent(person)) return;
    if (RatingIsSquadPerson(source))
        mPenaltyFactor *= 1.0f - mParameters.mInnocentPersonWoundedPermanentPenalty * 0.01f;
    // This stands outside the squad test: an innocent shot by a gangster bleeds too, but only a
    // squad member's shot costs the penalty.
    person->SetBleeding(true);
}

void EFreeplay::OnVehicleHit(EVehicle* vehicle, EGenericObject* source, int kind) {
    EMission::OnVehicleHit(vehicle, source, kind);
    if (!vehicle || kind != EPerson::kReasonShot || !RatingIsSquadPerson(source)) return;
    EScene* scene = GetScene();
    // One gangster among the passengers is enough to make the vehicle a fair target. A passenger
    // that cannot be found does not count as one, so the penalty then applies.
    for (int32_t id : vehicle->mPassengers) {
        const auto* passenger = scene ? dynamic_cast<EPerson*>(scene->FindPerson(id)) : nullptr;
        if (passenger && passenger->GetRoleType() == EPerson::kRoleGangster) return;
    }
    mPenaltyFactor *= 1.0f - mParameters.mInnocentVehicleShotPermanentPenalty * 0.01f;
}

// --- Objects leaving the map ---------------------------------------------------------------

void EFreeplay::OnObjectRemoved(EGenericObject* object) {
    EMission::OnObjectRemoved(object);
    if (auto* person = dynamic_cast<EPerson*>(object)) {
        // Injured means hurt but alive, so the dead are ruled out separately and earn no reward.
        const bool injured = person->mLifeState > EPerson::kHealthy && person->mLifeState != EPerson::kDead;
        if (person->GetRoleType() == EPerson::kRoleCivilian && injured && person->mSavedInts[0] == -1) {
            // Mode 2 pays the reward in money, from the mission's own section; the other modes add
            // points from the general parameters.
            if (mMode == 2)
                SetMoney(GetMoney() + mMissionSection.mInjuredSavedReward);
            else
                mPoints += mParameters.mInjuredSavedReward;
        }
        return;
    }
    auto* vehicle = dynamic_cast<EVehicle*>(object);
    if (!vehicle || mMode == 2 || !vehicle->mPrototype) return;
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    // The vehicle's prototype path leads to its unit and that to the current entry. If a link in
    // this chain is missing, entry is null and no money is paid.
    const EVehicleUnit* unit =
        catalogue ? catalogue->FindVehicleByPrototype(vehicle->mPrototype->GetFilePath()) : nullptr;
    const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
    // The entry's full price is credited; mSellFactor plays no part here.
    if (entry) SetMoney(GetMoney() + entry->mPrice);
}

// --- End of a game --------------------------------------------------------------------------

void EFreeplay::FinishMatch(const BLWString& reason, const BLWString& detail) {
    Game* game = Game::Current();
    // The changed reason is kept in a copy, so the host's event below carries the original one and
    // each client adapts it for itself.
    BLWString shownReason = reason;
    if (game && game->IsHosting()) {
        game->QueueEventToClients(new MPMatchFinishedEvent(mPoints, std::u16string(reason.GetText()),
                                                           std::u16string(detail.GetText())));
        // The result is sent out before the host pauses and opens its own screen.
        game->FlushServerEvents();
    }
    // On a client the player who ended the game was the host.
    if (IsClientType(GameState::GetGameType()) && reason == u"ID_FREEPLAY_FINISHED_BY_USER")
        shownReason = BLWString(u"ID_FREEPLAY_MISSION_FINISHED");
    // Pause is called only if the game is not paused already.
    if (game && !game->IsPaused()) game->Pause();
    SetForcedResult(1);
    mMatchFinished = true;
    mMatchFinishReason = shownReason;
    mMatchFinishDetail = detail;
    EFreeplayDisplay* display = GetFreeplayDisplay();
    // The detail text picks the screen, so it must match the id that CheckLoseCondition passes;
    // with any other detail the finished screen opens.
    if (detail == u"ID_CHALLENGE_LOST_CONTROL")
        display->OpenFreeplayFailedScreen(shownReason, detail);
    else
        display->OpenFreeplayFinishedScreen(shownReason, detail);
}
