// The freeplay's scheduler: each step it may start one event, drawn by chance among the
// enabled, idle events that the rating limit, the pause and the repeat rule allow; and
// the bookkeeping of an announced and of a finished event.
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpfreeplayevents.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Turns on the scheduler's console lines about running and triggered events; off by default.
BLVariable q4_fp_debug("q4_fp_debug", false);

namespace {

// Time 0 stands in when no game is current, so callers need no test of their own.
float SchedulerGameTime() {
    const Game* game = Game::Current();
    return game ? game->GetGameTime() : 0.0f;
}

bool SchedulerIsHosting() {
    const GameState* game = GameState::Current();
    return game && game->IsHosting();
}

bool SchedulerIsClient() {
    return IsClientType(GameState::GetGameType());
}

// The callers create an event only after SchedulerIsHosting has said yes, which already requires a
// current game. Keep that order when adding a message.
void SchedulerQueue(MPEvent* event) {
    if (GameState* game = GameState::Current()) game->QueueEventToClients(event);
}

// 0 without a game, which matches neither of the map numbers tested in OnEventFinished.
int SchedulerMapNumber() {
    const GameState* game = GameState::Current();
    return game ? game->GetFreeplayMapNumber() : 0;
}

void SchedulerShowPoints(int32_t points) {
    // Sixteen characters hold the longest int32_t, -2147483648, which takes 11 and the closing
    // zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(points));
    GetFreeplayDisplay()->SetPointsText(text);
}

} // namespace

// --- Scheduler ------------------------------------------------------------------------------

void EFreeplay::UpdateEvents() {
    // At least 1, because the rate is a divisor twice below.
    const int tps = std::max(1, GetTicksPerSecond());
    // Ticks are turned into seconds first: 900 ticks at 30 a second are 30 seconds, and nothing
    // starts before the initial wait is over.
    if (float(mTickCount) / float(tps) < mParameters.mInitialEventWaitDuration) return;
    const float now = SchedulerGameTime();
    // Counted from the last start, not from the last finish. With a minimum of 30 seconds and an
    // extra pause of 15 the next draw comes 45 seconds after that start.
    if (now - mLastEventStart < mParameters.mMinDurationBetweenEvents + mEventExtraPause) return;

    int running = 0;
    // Mode 2 takes its limit from the mission, the other modes from the game's own counter;
    // RaiseRunningLimit raises the same two values.
    const int limit = mMode == 2 ? mMissionSection.mConcurrentEvents : mMaxRunningEvents;
    for (const auto& event : mEvents) {
        if (!event->IsRunning()) continue;
        ++running;
        if (q4_fp_debug.GetBool())
            ConPrint("Event %S is running, nr: %d", event->GetClassName().GetText(), running);
        // Outside mode 2 a limit of 4 no longer holds anything back: with limit 3 the third
        // running event ends the step, with limit 4 a sixth may still start. In mode 2 the limit
        // counts whatever its size.
        if ((mMode == 2 || limit < 4) && running >= limit) return;
    }

    // Dividing by the tick rate spreads the chance over the ticks of a second, so a faster tick
    // rate doesn't bring more events. The boost applies until the first counted attempt, and later
    // whenever nothing has run for longer than the idle time.
    float factor = mParameters.mGlobalEventFrequencyFactor / float(tps);
    if (mStartAttempts <= 0 || (running == 0 && now - mLastEventEnd > mParameters.mMaxIdleDuration))
        factor *= mParameters.mInitialEventFrequencyBoost;

    // The draw below gets its own generator, seeded with one value from the main one. However many
    // candidates are tried, the main sequence moves on by just that one number for the draw.
    mDrawRandom.Seed(mRandom.Next());
    // The candidate list is a member that lives on between steps, so what the last step left over
    // is emptied first.
    while (!mCandidates.IsEmpty()) {
        EFPEvent* dropped = nullptr;
        mCandidates.PopBack(dropped);
    }
    for (const auto& owned : mEvents) {
        EFPEvent* event = owned.get();
        if (!event->IsEnabled() || event->IsRunning()) continue;
        if (IsRecentEvent(event->GetClassName())) continue;
        // Until something has been announced, only events marked as fit for the beginning take
        // part.
        if (mAnnouncedCount <= 0 && !event->mMayAppearAsFirstEvent) continue;
        // A negative worth frees an event from the limit. With a level state of 80 and a limit of
        // 100, a worth of 20 passes and 30 doesn't, unless the event says it may start over the
        // limit.
        if (event->mWorth >= 0.0f && mCurrentLevelState + event->mWorth > mUpperRatingLimit &&
            !event->MayStartOverLimit())
            continue;
        // A frequency of 60 at 20 ticks a second, with a global factor of 1 and no boost, gives 60
        // / 600 / 20 = 0.005 a step. Each event rolls for itself, so several may become candidates
        // in one step.
        const float p = std::min(1.0f, event->GetFrequency() / 600.0f * factor);
        if (mRandom.Chance(p)) mCandidates.Push(event);
    }

    // Candidates are tried in random order until one starts, so an event that finds no place
    // doesn't cost the step its chance.
    while (!mCandidates.IsEmpty()) {
        const int index = int(mDrawRandom.NextBelow(uint32_t(mCandidates.GetCount())));
        EFPEvent* event = mCandidates[index];
        EFPEvent* last = nullptr;
        mCandidates.PopBack(last);
        // The last candidate fills the gap of the drawn one. Of three, drawing index 0 moves the
        // third into its place; drawing index 2 leaves nothing to fill, as the count is already
        // down to 2 and the test fails.
        if (index < mCandidates.GetCount()) mCandidates[index] = last;

        const bool over = event->mWorth >= 0.0f && mCurrentLevelState + event->mWorth > mUpperRatingLimit;
        // A start over the limit doesn't end the step, so an ordinary candidate may still follow
        // it. An ordinary start ends it, which keeps those to one a step.
        if (StartChosenEvent(event, over, now) != 0 && !over) return;
    }
}

// Returns 0 for no start, 1 for a start without announcement and more for an announced one.
int EFreeplay::StartChosenEvent(EFPEvent* event, bool over, float now) {
    VisVector_cl position(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    // A negative answer is no start.
    const int result = std::max(0, event->Start(position, focus, over));
    // An event called over the limit leaves no trace here: no attempt counted, no pause, no entry
    // among the recent ones.
    if (over) return result;
    // Set for each start, then cleared again by AnnounceEvent, so it stays set only while the
    // event runs unannounced.
    if (result != 0) event->mHiddenWorthCounts = true;
    // Failed attempts count too, so the opening boost in UpdateEvents ends with the first try,
    // whether or not it led to an event.
    ++mStartAttempts;
    // An announced event is counted in AnnounceEvent instead, so this leaves it out to avoid
    // counting it twice.
    if (result <= 1) event->CountStart(false);
    if (result == 0) return 0;
    if (result == 1) {
        if (q4_fp_debug.GetBool()) ConPrint("Event: %S triggered", event->GetClassName().GetText());
        // An unannounced start does its own bookkeeping, since it never reaches AnnounceEvent.
        // Only here does the event's own offset lengthen the pause; an announced one sets it to 0.
        mLastEventStart = now;
        mEventExtraPause = event->mPauseOffset;
        PushRecentEvent(event->GetClassName());
        if (mMode == 2) ApplyQuestExemption();
        return 1;
    }
    TriggerEvent(event, position, focus);
    return result;
}

// Goes past the waits, the running limit, the rating limit and the repeat rule, but the event
// itself can still refuse with 0. Returns -1 if it is running already and -2 if no event has that
// class name.
int EFreeplay::ForceStartEvent(const BLWString& className) {
    for (const auto& owned : mEvents) {
        EFPEvent* event = owned.get();
        if (!(event->GetClassName() == className)) continue;
        if (event->IsRunning()) return -1;
        return StartChosenEvent(event, false, SchedulerGameTime());
    }
    return -2;
}

// With the display name added, variants of one class count as different entries in the recent
// list.
BLWString EFreeplay::GetEventKey(EFPEvent* event) {
    BLWString key = event->GetClassName();
    if (event->mKeyIncludesDisplayName) key += event->GetDisplayName();
    return key;
}

bool EFreeplay::IsRecentEvent(const BLWString& key) const {
    return std::any_of(mRecentEvents.begin(), mRecentEvents.end(),
                       [&key](const BLWString& recent) { return recent == key; });
}

void EFreeplay::PushRecentEvent(const BLWString& key) {
    // A limit of 0 or less turns the list off, and with it the repeat rule.
    if (mRecentEventLimit <= 0) return;
    // Newest in front, oldest dropped at the back: with a limit of 2, adding C to B, A leaves C,
    // B. Loading a save relies on this order.
    mRecentEvents.push_front(key);
    while (int(mRecentEvents.size()) > mRecentEventLimit) mRecentEvents.pop_back();
}

// Takes an event that a type 3 task asks for out of the recent list, so that the repeat rule
// doesn't hold up the quest. At most one entry goes per call, for the first task that finds a
// match.
void EFreeplay::ApplyQuestExemption() {
    for (const EFPQuestTask& task : mMissionSection.mQuestTasks) {
        if (task.mType != 3) continue;
        auto it = std::find_if(mRecentEvents.begin(), mRecentEvents.end(),
                               [&task](const BLWString& recent) { return recent == task.mEventId; });
        if (it == mRecentEvents.end()) continue;
        mRecentEvents.erase(it);
        return;
    }
}

// --- Announcement ---------------------------------------------------------------------------

void EFreeplay::AnnounceEvent(EFPEvent* event, const VisVector_cl& position, EGenericObject* focus) {
    if (!event) return;
    mLastEventStart = SchedulerGameTime();
    mEventExtraPause = 0.0f;
    mLastStatisticsTime = -10.0f;
    event->mHiddenWorthCounts = false;
    // The training event gets no minimap marker, no list entry and no message to the clients, but
    // it is still set running and counted.
    const bool training = event == mTrainingEvent.get();
    EFreeplayDisplay* display = GetFreeplayDisplay();
    // A client neither counts the start nor sets the event running, and adds no marker or entry
    // here.
    if (!SchedulerIsClient()) {
        event->CountStart(true);
        if (!training) display->AddMinimapMarker(position);
        event->SetRunning();
        if (!training)
            display->AddEventListEntry(event->GetDisplayName(), position, focus ? focus->GetID() : -1,
                                       event->GetSequenceNumber());
    }
    if (SchedulerIsHosting() && !training)
        SchedulerQueue(new MPShowFreeplayEvent(event->GetSequenceNumber(), focus ? focus->GetID() : 0,
                                               position, event->GetDisplayName().ToNarrow()));
    // From the first announcement on, UpdateEvents also admits events that may not open a game.
    ++mAnnouncedCount;
    DrawMusicLevel();
    const BLWString& supervisor = event->GetSupervisorStart();
    if (supervisor.GetLength() > 0) Supervisor::QueueMessage(supervisor.GetText());
}

bool EFreeplay::TriggerEvent(EFPEvent* event, const VisVector_cl& position, EGenericObject* focus) {
    if (!event) return false;
    if (q4_fp_debug.GetBool()) ConPrint("Event: %S triggered", event->GetClassName().GetText());
    AnnounceEvent(event, position, focus);
    mEventExtraPause = 0.0f;
    mLastStatisticsTime = -10.0f;
    // Entered after the announcement and before the exemption, which can then take this very event
    // out again if a quest needs it once more.
    PushRecentEvent(GetEventKey(event));
    if (mMode == 2) ApplyQuestExemption();
    return true;
}

// Shows an event from plain values, without an event object: nothing is started, and neither the
// pause nor the recent list changes.
void EFreeplay::ShowAnnouncedEvent(int32_t number, const VisVector_cl& position, int32_t objectId,
                                   const BLWString& nameId) {
    EFreeplayDisplay* display = GetFreeplayDisplay();
    display->AddMinimapMarker(position);
    display->AddEventListEntry(nameId, position, objectId, number);
    ++mAnnouncedCount;
}

// --- Finish ---------------------------------------------------------------------------------

void EFreeplay::RaiseRunningLimit(const EFPEvent* event) {
    if (mMode == 2) {
        if (mMissionSection.mConcurrentEvents < mMissionSection.mFinalConcurrentEvents)
            ++mMissionSection.mConcurrentEvents;
        return;
    }
    if (mMaxRunningEvents == 1 || mMaxRunningEvents == 2)
        ++mMaxRunningEvents;
    else if (mMaxRunningEvents == 3 && event->GetSequenceNumber() >= 3)
        mMaxRunningEvents = 4;
}

void EFreeplay::OnEventFinished(EFPEvent* event, bool success, bool announce) {
    if (!event) return;
    EFreeplayDisplay* display = GetFreeplayDisplay();
    // A death countdown above -1 halves the reward in either mode.
    const bool dying = event->mDeathCountdown > -1.0f;
    int32_t reward = 0;
    if (success && mMode == 2) {
        // The factors multiply and the rest is cut off: a value of 1000 with the countdown set and
        // the campaign solved gives 1000 * 0.5 * 0.05 = 25.
        float money = float(event->mResolveValue);
        if (dying) money *= 0.5f;
        if (mCampaignSolved) money *= 0.05f;
        reward = int32_t(money);
        SetMoney(GetMoney() + reward);
        if (announce) display->ShowTickerText(u"ID_CAMP_CREDITS", reward, event->GetDisplayName());
        // One finished event counts towards one task only, the first open one that names its
        // class. A task that asks for 2 is fulfilled by the second success; tasks already at 0 are
        // passed over, so the number never goes below it.
        for (EFPQuestTask& task : mMissionSection.mQuestTasks) {
            if (task.mType != 3 || task.mEventNumber <= 0 || !(task.mEventId == event->GetClassName()))
                continue;
            if (--task.mEventNumber == 0) task.mFulfilled = true;
            break;
        }
        RaiseRunningLimit(event);
    } else if (success) {
        float score = float(event->GetScore());
        if (dying) score *= 0.5f;
        reward = int32_t(score);
        mPoints += reward;
        if (announce) display->ShowTickerText(u"ID_FREEPLAY_POINTS", reward, event->GetDisplayName());
        SchedulerShowPoints(mPoints);
        RaiseRunningLimit(event);
        // On map 5 this and the run below both count the incident (so it counts twice).
        const int map = SchedulerMapNumber();
        if (map == 5) RunSolvedEventAchievements(event->GetClassName());
        if (map == 6) RunMap6Achievements(event->GetClassName());
        if (SchedulerIsHosting())
            SchedulerQueue(new MPFreeplayScore(mPoints, reward, event->GetDisplayName().ToNarrow()));
    } else {
        ReportEventFailed(event->GetDisplayName());
        RaiseRunningLimit(event);
        ClearAchievementStreak();
    }

    // The idle time that brings the boost in UpdateEvents is measured from here, after a failure
    // as well as after a success.
    mLastEventEnd = SchedulerGameTime();
    display->SetEventListResult(event->GetSequenceNumber(), success, reward);
    if (success) {
        ++mSuccessStreak;
        display->PlayLocalSample(u"mod:Audio/FX/misc/points.wav");
        RunSolvedEventAchievements(event->GetClassName());
        display->BlinkNavigatorField(mMode == 2 ? 1 : 0, 10.0f);
    } else {
        mSuccessStreak = 0;
        display->PlayLocalSample(u"mod:Audio/FX/misc/failed.wav");
    }
    if (SchedulerIsHosting())
        SchedulerQueue(new MPFinishFreeplayEvent(event->GetSequenceNumber(), success, reward,
                                                 event->GetClassName().ToNarrow()));
}

void EFreeplay::ReportEventFailed(const BLWString& nameId) {
    GetFreeplayDisplay()->ShowTickerText(u"ID_FREEPLAY_EVENT_FAILED", 0, nameId);
    if (SchedulerIsHosting()) SchedulerQueue(new MPShowFreeplayEventFailedEvent(nameId.ToNarrow()));
}

// Only the display's and the sound's part of a finish; points, money, tasks and limits stay as
// they are.
void EFreeplay::ShowEventResult(int32_t number, bool success, int32_t reward) {
    EFreeplayDisplay* display = GetFreeplayDisplay();
    display->SetEventListResult(number, success, reward);
    if (success) {
        display->PlayLocalSample(u"mod:Audio/FX/misc/points.wav");
        display->BlinkNavigatorField(mMode == 2 ? 1 : 0, 10.0f);
    } else {
        display->PlayLocalSample(u"mod:Audio/FX/misc/failed.wav");
    }
}

// --- Queries of the event classes -----------------------------------------------------------

namespace {

// Persons belong to an event by the number in their first saved integer. Without a scene the count
// is 0, which a caller can't tell from nobody being tagged.
template <typename Test>
int32_t SchedulerCountPersons(int32_t number, Test test) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    int32_t count = 0;
    for (auto& node : scene->mPersons) {
        auto* person = dynamic_cast<EPerson*>(node.GetValue());
        if (person && person->mSavedInts[0] == number && test(*person)) ++count;
    }
    return count;
}

template <typename Test>
int32_t SchedulerCountVehicles(int32_t number, Test test) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    int32_t count = 0;
    for (auto& node : scene->mVehicles) {
        auto* vehicle = dynamic_cast<EVehicle*>(node.GetValue());
        if (vehicle && vehicle->mSavedInts[0] == number && test(*vehicle)) ++count;
    }
    return count;
}

} // namespace

int32_t EFreeplay::CountTaggedPersons(int32_t number) const {
    return SchedulerCountPersons(number, [](const EPerson&) { return true; });
}

int32_t EFreeplay::CountHurtPersons(int32_t number) const {
    return SchedulerCountPersons(number, [](const EPerson& p) { return p.mLifeState > EPerson::kHealthy; });
}

// Only this count leaves animals out; the other person counts include them.
int32_t EFreeplay::CountDeadPersons(int32_t number) const {
    return SchedulerCountPersons(
        number, [](const EPerson& p) { return p.mLifeState == EPerson::kDead && !p.IsAnimal(); });
}

int32_t EFreeplay::CountContaminatedPersons(int32_t number) const {
    return SchedulerCountPersons(number, [](const EPerson& p) { return p.IsContaminated(); });
}

// This and the next two counts test separate flags, so one vehicle may appear in more than one of
// them.
int32_t EFreeplay::CountDamagedVehicles(int32_t number) const {
    return SchedulerCountVehicles(number, [](const EVehicle& v) { return v.mDefective; });
}

int32_t EFreeplay::CountBurningVehicles(int32_t number) const {
    return SchedulerCountVehicles(number, [](const EVehicle& v) { return v.mBurning; });
}

int32_t EFreeplay::CountEventWrecks(int32_t number) const {
    return SchedulerCountVehicles(number, [](const EVehicle& v) { return v.mWreck; });
}

// True means that each tagged person took its delete action, or that there was none, not that they
// have already left the scene. False means at least one couldn't be given it.
bool EFreeplay::RemoveTaggedPersons(int32_t number) {
    EScene* scene = GetScene();
    if (!scene) return true;
    // Gathered first, so that no action is queued while the scene's list is still being walked.
    std::vector<EPerson*> persons;
    for (auto& node : scene->mPersons) {
        auto* person = dynamic_cast<EPerson*>(node.GetValue());
        if (person && person->mSavedInts[0] == number) persons.push_back(person);
    }
    bool allGone = true;
    for (EPerson* person : persons) {
        EVehicle* civilVehicle = nullptr;
        if (person->IsSeatedInVehicle()) {
            auto* vehicle = dynamic_cast<EVehicle*>(scene->FindVehicle(person->mTransportVehicleId));
            // Only a vehicle that doesn't belong to the squad counts as civil; someone sitting in
            // a squad vehicle stays and makes the result false.
            if (vehicle && !scene->FindSquadVehicle(vehicle->GetID())) civilVehicle = vehicle;
        }
        // Free means standing in the scene by itself: in no vehicle or house, not hidden, held,
        // attached or locked.
        const bool free = !person->IsSeatedInVehicle() && person->mContainingHouseLink < 0 &&
                          (person->mObjectFlags & EGenericObject::kFlagHidden) == 0 &&
                          person->mHolderId == -1 && person->mAttachedToId <= 0 && !person->IsLocked();
        if (!civilVehicle && !free) {
            allGone = false; // held somewhere else
            continue;
        }
        // A locked passenger of a civil car keeps its seat.
        if (!person->PushActionDeleteOwner(4)) {
            allGone = false;
            continue;
        }
        if (civilVehicle && !civilVehicle->HasActions()) civilVehicle->RemoveFlags(1u);
    }
    return allGone;
}

// Ids the scene no longer knows are dropped, and an actor named by two running events appears
// twice.
std::vector<Actor*> EFreeplay::CollectEventActors() const {
    std::vector<Actor*> actors;
    EScene* scene = GetScene();
    if (!scene) return actors;
    std::vector<int32_t> ids;
    for (const auto& event : mEvents) {
        if (!event || !event->IsRunning()) continue;
        ids.clear();
        event->CollectActors(ids);
        for (int32_t id : ids)
            if (Actor* actor = scene->FindActor(id)) actors.push_back(actor);
    }
    return actors;
}

namespace {

// "fpevent <class name>": the event starts now if it can, and the console (and the log)
// says how it went; "fpevent" alone lists the events by their class names.
bool ForceFreeplayEventCommand(const BLString& args) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) {
        ConPrintAndLog("?fpevent: no free play game is running");
        return false;
    }
    BLString name(args.GetText());
    name.TrimLeft();
    name.TrimRight();
    // The usage list counts as success, so asking for it returns true, unlike a wrong name.
    if (name.IsEmpty()) {
        ConPrintAndLog("Usage: fpevent <event> starts the event now; the %d events:",
                       freeplay->GetEventCount());
        for (int i = 0; i < freeplay->GetEventCount(); ++i) {
            EFPEvent* event = freeplay->GetEvent(i);
            ConPrintAndLog("  %S%s", event->GetClassName().GetText(), event->IsRunning() ? " (running)" : "");
        }
        return true;
    }
    const int result = freeplay->ForceStartEvent(BLWString(name.GetText()));
    if (result == -2)
        ConPrintAndLog("?fpevent: no event named %s (\"fpevent\" alone lists them)", name.GetText());
    else if (result == -1)
        ConPrintAndLog("?fpevent: %s is running already", name.GetText());
    else if (result == 0)
        ConPrintAndLog("!fpevent: %s cannot start now (no place or nobody in town suits it)", name.GetText());
    else if (result == 1)
        ConPrintAndLog("fpevent: %s started without an announcement", name.GetText());
    else
        ConPrintAndLog("fpevent: %s started", name.GetText());
    // Only a real start, announced or not, makes the command succeed; 0 and both negative answers
    // return false.
    return result > 0;
}

BLCommand forceFreeplayEventCommand("fpevent", ForceFreeplayEventCommand);

} // namespace
