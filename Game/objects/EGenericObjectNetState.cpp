// The generic object's part of the multiplayer state record. The server compares the
// object with its net copy (what the clients last received) and sends only what
// changed; the client applies a record and keeps the received targets in its own copy,
// toward which it moves frame by frame.
//
// Record: after the actor's part, one entry per row of kEntries, each a changed bit
// and, when set, its value. The rows marked standalone are there only while the object
// is standalone (the writer and the reader each ask their own object). Writer and
// reader are built from the one table below so that they cannot drift apart.

#include "Game/common/archive.h"
#include "Game/common/serialstringtable.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace {

using Object = EGenericObject;

// Change marks: none, one that may wait, one the clients must see at once.
enum Urgency : int { kSame = 0, kSmall = 1, kLarge = 2 };

// What the comparisons of one pass hand to the writers.
struct Pass {
    int mode = 0;
    int windowStart = INT_MAX, windowEnd = 0; // route window: nodes start .. end - 1
    bool windowAtStart = false;
};

// Reads a count of 32-bit values and checks it against what the record still holds.
bool ReadCount(EArchive& archive, int32_t& count, int unitBytes) {
    count = 0;
    if (!archive.Read(count)) return false;
    return count >= 0 && int64_t(count) * unitBytes <= int64_t(archive.GetRemainingBytes());
}

bool ReadIds(EArchive& archive, std::vector<int32_t>& ids) {
    int32_t count = 0;
    if (!ReadCount(archive, count, 4)) return false;
    std::vector<int32_t> read(size_t(count), -1);
    for (int32_t& id : read)
        if (!archive.Read(id)) return false;
    ids = std::move(read);
    return true;
}

void WriteIds(EArchive& archive, const std::vector<int32_t>& ids) {
    archive.Write(int32_t(ids.size()));
    for (int32_t id : ids) archive.Write(id);
}

// How far the running movement action has come along the route.
float RouteProgress(Object& o) {
    return o.GetPathProgress();
}

ERouterPath& PathOf(Object& o) {
    if (!o.mRouterPath) o.mRouterPath = std::make_unique<ERouterPath>();
    return *o.mRouterPath;
}

float RotationDifference(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b) {
    float sum = 0.0f;
    for (int i = 0; i < 9; ++i) sum += std::fabs(a[i] - b[i]);
    return sum;
}

uint8_t RunningActionType(const Object& o) {
    return o.mActions ? o.mActions->GetCurrentTypeId() : 0;
}

uint8_t ActionType(const char* name) {
    return GetActionTypeRegistry().FindTypeId(name);
}

// ---- the entries ---------------------------------------------------------------------------
// changed: the change mark of the object against the copy (may prepare the pass).
// write:   the value, and the copy takes it over.
// read:    a received value applied to the object (the copy keeps the targets).

struct Entry {
    bool standalone;
    int (*changed)(Object& o, Object& c, Pass& pass);
    void (*write)(EArchive& a, Object& o, Object& c, const Pass& pass);
    bool (*read)(EArchive& a, Object& o, Object& c);
};

template <auto Member>
int Differs(Object& o, Object& c, Pass&) {
    return o.*Member != c.*Member ? kLarge : kSame;
}
template <auto Member>
int DiffersSmall(Object& o, Object& c, Pass&) {
    return o.*Member != c.*Member ? kSmall : kSame;
}
template <auto Member>
void WriteMember(EArchive& a, Object& o, Object& c, const Pass&) {
    a.Write(o.*Member);
    c.*Member = o.*Member;
}
template <auto Member>
bool ReadMember(EArchive& a, Object& o, Object&) {
    auto value = o.*Member;
    if (!a.Read(value)) return false;
    o.*Member = value;
    return true;
}
// Read into the copy too.
template <auto Member>
bool ReadMemberBoth(EArchive& a, Object& o, Object& c) {
    auto value = o.*Member;
    if (!a.Read(value)) return false;
    o.*Member = c.*Member = value;
    return true;
}

#define PLAIN(member)                                                                                        \
    false, Differs<&Object::member>, WriteMember<&Object::member>, ReadMember<&Object::member>

// 3: the speed; a stop is sent one pass late so that clients see the last motion.
int SpeedChanged(Object& o, Object& c, Pass& pass) {
    if (o.mPhysicsActive && !o.mPhysicsSettled) return kSame;
    const float f = o.mCurrentSpeed, g = c.mCurrentSpeed;
    if (!(std::fabs(f - g) > 0.1f)) return kSame;
    if (f != 0.0f || g <= 0.0f) return kSmall;
    if (pass.mode == 1) c.mCurrentSpeed = -g;
    return kSame;
}

// 4: the route window ahead of the object.
int WindowChanged(Object& o, Object& c, Pass& pass) {
    if (!o.mRouterPath) return kSame;
    ERouterPath& path = *o.mRouterPath;
    int v = INT_MAX, n = 0;
    if (path.IsChanged()) {
        if (pass.mode == 1) path.SetChanged(false);
        const int first = c.mRouterPath ? path.FindFirstDifference(*c.mRouterPath) : 0;
        if (first >= 0 && first < path.GetNodeCount()) {
            const float d = path.GetNode(first).mDistance;
            if (o.mRouteSentDistance > d) o.mRouteSentDistance = d - 1.0f;
            v = first;
            if (d < o.mRouteSentDistance) n = 1 + path.FindNodeAtDistance(o.mRouteSentDistance);
        }
    }
    const int count = path.GetNodeCount();
    const float sent = o.mRouteSentDistance;
    if (count > 0 && RouteProgress(o) > sent - 2000.0f && path.GetLength() > sent) {
        const int from = sent < 0.0f ? 0 : path.FindNodeAtDistance(sent + 0.1f);
        v = std::min(v, from);
        n = std::max(n, 1 + path.FindNodeAtDistance(sent + 4000.0f));
    }
    n = std::min(n, count);
    if (v == INT_MAX || n < v || count == 0) return kSame;
    pass.windowStart = v;
    pass.windowEnd = std::max(n, v + 1);
    pass.windowEnd = std::min(pass.windowEnd, count);
    if (pass.windowEnd <= v) return kSame;
    pass.windowAtStart = v == 0;
    return kLarge;
}

void WriteWindow(EArchive& a, Object& o, Object& c, const Pass& pass) {
    const ERouterPath& path = *o.mRouterPath;
    o.mRouteSentDistance = path.GetNode(pass.windowEnd - 1).mDistance;
    a.Write(int32_t(pass.windowStart));
    path.WriteRange(a, pass.windowStart, pass.windowEnd);
    PathOf(c) = path;
}

bool ReadWindow(EArchive& a, Object& o, Object& c) {
    int32_t start = 0;
    if (!a.Read(start) || start < 0) return false;
    ERouterPath received;
    if (!received.SerializeFrom(a)) return false;
    // A client without a copy of its own reads into the object alone: the copy's
    // replacement would otherwise drop the route's start before the cut.
    if (&o != &c) PathOf(c) = received;
    ERouterPath& own = PathOf(o);
    if (own.GetType() != received.GetType()) own.Reset(received.GetType());
    own.Truncate(std::min(int(start), own.GetNodeCount()));
    own.Append(received, 0, false);
    return true;
}

// 5 and 6: kinematic objects on a route send their route, not their pose.
bool PoseFollowsRoute(const Object& o) {
    return o.mKinematic && o.mRouterPath && o.mRouterPath->GetNodeCount() > 0;
}

int PositionChanged(Object& o, Object& c, Pass&) {
    if (PoseFollowsRoute(o)) return kSame;
    VisVector_cl d = o.mPosition - c.mPosition;
    const float square = d.x * d.x + d.y * d.y + d.z * d.z;
    // A square of at most 4 has a root of at most 2 (NaN ranks the same): the still skip the root.
    if (!(square > 4.0f)) return kSame;
    const float distance = std::sqrt(square);
    if (!(distance > 2.0f)) return kSame;
    return distance > 500.0f ? kLarge : kSmall;
}

void WritePosition(EArchive& a, Object& o, Object& c, const Pass&) {
    a.WritePackedVector(o.mPosition);
    c.mPosition = o.mPosition;
}

bool ReadPosition(EArchive& a, Object& o, Object& c) {
    VisVector_cl value(0, 0, 0, 1);
    a.ReadPackedVector(value);
    if (&o != &c) o.mPosition = c.mPosition;
    c.mPosition = VisVector_cl(value.x, value.y, value.z, 1.0f);
    return true;
}

int RotationChanged(Object& o, Object& c, Pass&) {
    if (PoseFollowsRoute(o)) return kSame;
    return RotationDifference(o.mRotation, c.mRotation) > 0.01f ? kSmall : kSame;
}

void WriteRotation(EArchive& a, Object& o, Object& c, const Pass&) {
    a.Write(VisQuaternion_cl(o.mRotation));
    c.mRotation = o.mRotation;
}

bool ReadRotation(EArchive& a, Object& o, Object& c) {
    VisQuaternion_cl q;
    if (!a.Read(q)) return false;
    if (&o != &c) o.mRotation = c.mRotation;
    c.mRotation = q.ToMatrix();
    return true;
}

// 7 and 8: the route distances; a window from the route's start sends both.
int LocalDistanceChanged(Object& o, Object& c, Pass& pass) {
    return o.mLocalPathDistance != c.mLocalPathDistance || pass.windowAtStart ? kLarge : kSame;
}

bool ReadLocalDistance(EArchive& a, Object& o, Object&) {
    float value = 0.0f;
    if (!a.Read(value)) return false;
    o.mLocalPathDistance = o.mNetPathDistance = value;
    return true;
}

int NetDistanceChanged(Object& o, Object& c, Pass& pass) {
    if (o.mLocalPathDistance > o.mNetPathDistance) o.mNetPathDistance = o.mLocalPathDistance;
    if (RouteProgress(o) - o.mNetPathDistance > 500.0f) o.mNetPathDistance = RouteProgress(o);
    return o.mNetPathDistance != c.mNetPathDistance || pass.windowAtStart ? kLarge : kSame;
}

// 10: the animation by name.
const BLString& AnimationName(const Object& o) {
    static const BLString none("none");
    return o.mCurrentAnimation ? o.mCurrentAnimation->mName : none;
}

int AnimationChanged(Object& o, Object& c, Pass&) {
    return o.mCurrentAnimation != c.mCurrentAnimation ? kSmall : kSame;
}

void WriteAnimation(EArchive& a, Object& o, Object& c, const Pass&) {
    ESerialStringTable::Get()->WriteStringObject(a, AnimationName(o));
    a.Write(o.mAnimLoop);
    a.Write(o.mAnimRestart);
    c.mCurrentAnimation = o.mCurrentAnimation;
    c.mAnimLoop = o.mAnimLoop;
    c.mAnimRestart = o.mAnimRestart;
}

bool ReadAnimation(EArchive& a, Object& o, Object&) {
    BLString name("none");
    ESerialStringTable::Get()->ReadStringObject(a, name);
    bool loop = true, restart = false;
    if (!a.Read(loop) || !a.Read(restart)) return false;
    o.PlayAnimation(name, loop, restart, false);
    return true;
}

bool ReadFlags(EArchive& a, Object& o, Object&) {
    uint32_t flags = o.mObjectFlags;
    if (!a.Read(flags)) return false;
    const uint32_t old = o.mObjectFlags;
    o.mObjectFlags = flags;
    o.OnFlagsChanged(flags, old);
    return true;
}

bool ReadLed(EArchive& a, Object& o, Object&) {
    if (!a.Read(o.mLedObjectId)) return false;
    ERouteFinder::Get().RefreshObject(&o);
    return true;
}

// 14 and 24: identifier lists.
int AttachedChanged(Object& o, Object& c, Pass&) {
    if (o.mAttachedIds.size() != c.mAttachedIds.size()) return kLarge;
    for (int32_t id : o.mAttachedIds)
        if (std::find(c.mAttachedIds.begin(), c.mAttachedIds.end(), id) == c.mAttachedIds.end())
            return kLarge;
    return kSame;
}

void WriteAttached(EArchive& a, Object& o, Object& c, const Pass&) {
    WriteIds(a, o.mAttachedIds);
    c.mAttachedIds = o.mAttachedIds;
}

bool ReadAttached(EArchive& a, Object& o, Object&) {
    return ReadIds(a, o.mAttachedIds);
}

int ContainedChanged(Object& o, Object& c, Pass&) {
    return o.mContainedIds != c.mContainedIds ? kLarge : kSame;
}

void WriteContained(EArchive& a, Object& o, Object& c, const Pass&) {
    WriteIds(a, o.mContainedIds);
    c.mContainedIds = o.mContainedIds;
}

bool ReadContained(EArchive& a, Object& o, Object&) {
    return ReadIds(a, o.mContainedIds);
}

// 17 and 18: the assigned commands and their switches.
int CommandsChanged(Object& o, Object&, Pass&) {
    return o.mCommandsChanged ? kLarge : kSame;
}

void WriteCommands(EArchive& a, Object& o, Object& c, const Pass&) {
    a.Write(int32_t(o.mCommands.size()));
    for (const auto& [key, entries] : o.mCommands) {
        a.Write(int32_t(key));
        a.Write(int32_t(entries.size()));
        for (const Object::CommandEntry& entry : entries) {
            a.Write(entry.mCommand ? entry.mCommand->GetName() : BLString());
            a.Write(entry.mEnabled);
        }
    }
    c.mCommands = o.mCommands;
    o.mCommandsChanged = false;
}

bool ReadCommands(EArchive& a, Object& o, Object&) {
    o.mCommands.clear();
    int32_t groups = 0;
    // A group holds at least its key and its count.
    if (!ReadCount(a, groups, 8)) return false;
    ECommandManager* manager = ECommandManager::GetInstance();
    for (int32_t g = 0; g < groups; ++g) {
        int32_t key = 0, count = 0;
        if (!a.Read(key)) return false;
        // An entry holds at least an empty name's length.
        if (!ReadCount(a, count, 4)) return false;
        std::vector<Object::CommandEntry> entries;
        for (int32_t i = 0; i < count; ++i) {
            BLString name;
            bool enabled = false;
            if (!a.Read(name) || !a.Read(enabled)) return false;
            entries.push_back({manager ? manager->FindCommand(name.GetText()) : nullptr, enabled});
        }
        if (!o.mCommands.count(key)) o.mCommands[key] = std::move(entries);
    }
    return true;
}

int CommandStatesChanged(Object& o, Object&, Pass&) {
    return o.mCommandStatesChanged ? kLarge : kSame;
}

void WriteCommandStates(EArchive& a, Object& o, Object& c, const Pass&) {
    for (const auto& [key, entries] : o.mCommands) {
        auto sent = c.mCommands.find(key);
        for (size_t i = 0; i < entries.size(); ++i) {
            const bool known = sent != c.mCommands.end() && i < sent->second.size();
            if (known && sent->second[i].mEnabled == entries[i].mEnabled) continue;
            a.Write(true);
            a.Write(int32_t(key));
            a.Write(int32_t(i));
            a.Write(entries[i].mEnabled);
            if (known) sent->second[i].mEnabled = entries[i].mEnabled;
        }
    }
    a.Write(false);
    o.mCommandStatesChanged = false;
}

bool ReadCommandStates(EArchive& a, Object& o, Object&) {
    for (;;) {
        bool more = false;
        if (!a.Read(more)) return false;
        if (!more) return true;
        int32_t key = 0, index = 0;
        bool enabled = false;
        if (!a.Read(key) || !a.Read(index) || !a.Read(enabled)) return false;
        auto group = o.mCommands.find(key);
        if (group != o.mCommands.end() && index >= 0 && size_t(index) < group->second.size())
            group->second[size_t(index)].mEnabled = enabled;
    }
}

bool ReadTrafficState(EArchive& a, Object& o, Object&) {
    if (!a.Read(o.mTrafficState)) return false;
    switch (o.mTrafficState) {
        case 0: o.SetTrafficLightPhase(1); break;
        case 1: o.SetTrafficLightPhase(2); break;
        case 2: o.SetTrafficLightPhase(3); break;
        case 3:
            o.mTrafficTimer = 0.85f;
            o.SetTrafficLightPhase(2);
            break;
        default: break;
    }
    return true;
}

bool ReadInGrid(EArchive& a, Object& o, Object& c) {
    bool value = c.mInSceneGrid;
    if (!a.Read(value)) return false;
    c.mInSceneGrid = value;
    if (value != o.mInSceneGrid) o.SetInSceneGrid(value);
    return true;
}

bool ReadTrailing(EArchive& a, Object& o, Object& c) {
    int32_t id = -1;
    if (!a.Read(id)) return false;
    c.mTrailingObjectId = id;
    o.SetTrailingObject(id);
    return true;
}

int32_t HoseId(const Object& o) {
    return o.mHose ? o.mHose->mID : -1;
}

int HoseChanged(Object& o, Object& c, Pass&) {
    return o.mHose != c.mHose ? kLarge : kSame;
}

void WriteHose(EArchive& a, Object& o, Object& c, const Pass&) {
    a.Write(HoseId(o));
    c.mHose = o.mHose;
}

bool ReadHose(EArchive& a, Object& o, Object&) {
    int32_t id = -1;
    if (!a.Read(id)) return false;
    EScene* scene = GetScene();
    o.mHose = scene && id >= 0 ? scene->FindHose(id) : nullptr;
    return true;
}

bool ReadBurnState(EArchive& a, Object& o, Object&) {
    int32_t state = o.mBurnState;
    if (!a.Read(state)) return false;
    if (state == Object::kBurnNormal || state == Object::kBurnHalf || state == Object::kBurnFull)
        o.SetBurnState(state, false);
    return true;
}

bool ReadFireSignal(EArchive& a, Object& o, Object& c) {
    bool on = false;
    if (!a.Read(on)) return false;
    c.mFireSignal = on;
    o.SetFireSignal(on);
    return true;
}

// 32: every light of the server's object went; sent once.
int LightsRemoved(Object& o, Object& c, Pass&) {
    return o.mLights.empty() && !c.mLights.empty() ? kLarge : kSame;
}

void WriteLightsRemoved(EArchive&, Object&, Object& c, const Pass&) {
    c.DestroyLights();
}

bool ReadLightsRemoved(EArchive&, Object& o, Object&) {
    o.DestroyLights();
    return true;
}

int LightEventsChanged(Object& o, Object&, Pass&) {
    return o.mLightEvents.empty() ? kSame : kSmall;
}

void WriteLightEvents(EArchive& a, Object& o, Object&, const Pass&) {
    a.Write(int32_t(o.mLightEvents.size()));
    for (const auto& [type, on] : o.mLightEvents) {
        a.Write(char(type));
        a.Write(on);
    }
    o.mLightEvents.clear();
}

bool ReadLightEvents(EArchive& a, Object& o, Object&) {
    int32_t count = 0;
    if (!ReadCount(a, count, 1)) return false;
    for (int32_t i = 0; i < count; ++i) {
        char type = 0;
        bool on = false;
        if (!a.Read(type) || !a.Read(on)) return false;
        o.SetLightTypeEnabled(type, on);
    }
    return true;
}

int ActionChanged(Object& o, Object&, Pass&) {
    return RunningActionType(o) != o.mNetActionType ? kLarge : kSame;
}

void WriteAction(EArchive& a, Object& o, Object&, const Pass&) {
    o.mNetActionType = RunningActionType(o);
    a.Write(o.mNetActionType);
}

bool ReadAction(EArchive& a, Object& o, Object&) {
    uint8_t type = 0;
    if (!a.Read(type)) return false;
    o.mNetActionType = type;
    const uint8_t find = ActionType("EActionFindPath");
    o.mNetMoving = type != 0 && (type == find || type == ActionType("EActionMove"));
    o.mNetFindingPath = type != 0 && type == find;
    return true;
}

bool ReadContainingHouse(EArchive& a, Object& o, Object&) {
    if (!a.Read(o.mContainingHouseId)) return false;
    if (o.GetType() == kActorPerson) {
        EScene* scene = GetScene();
        Actor* house =
            scene && o.mContainingHouseId >= 0 ? scene->FindOpenHouse(o.mContainingHouseId) : nullptr;
        EOpenHouse* openHouse = Actor::AsOpenHouse(house);
        o.SetContainingHouse(openHouse);
        if (openHouse) openHouse->RefreshOpenState();
    }
    return true;
}

bool ReadInvisible(EArchive& a, Object& o, Object& c) {
    bool value = false;
    if (!a.Read(value)) return false;
    c.mInvisible = value;
    if (value)
        o.MakeInvisible();
    else
        o.mInvisible = false;
    return true;
}

// 39: only whether the bar has run out travels.
int BarOverChanged(Object& o, Object& c, Pass&) {
    return (o.mBarCountdown < 1) != (c.mBarCountdown < 1) ? kLarge : kSame;
}

void WriteBarOver(EArchive& a, Object& o, Object& c, const Pass&) {
    a.Write(o.mBarCountdown < 1);
    c.mBarCountdown = o.mBarCountdown;
}

bool ReadBarOver(EArchive& a, Object& o, Object&) {
    bool over = false;
    if (!a.Read(over)) return false;
    o.mBarCountdown = over ? 0 : 10;
    return true;
}

// 40: the fire level against the bar's scale; crossing 1 is always large.
int FireLevelChanged(Object& o, Object& c, Pass&) {
    const float s = o.mBarMaximum;
    if (!(s > 0.0f)) return kSame;
    const float d = std::fabs(o.mFireLevel - c.mFireLevel);
    if ((o.mFireLevel < 1.0f) != (c.mFireLevel < 1.0f) || d > 0.1f * s) return kLarge;
    return d > 0.02f * s ? kSmall : kSame;
}

// 42: a person's use of the object shows as its progress.
int ProgressChanged(Object& o, Object& c, Pass&) {
    o.mProgress = -1.0f;
    EScene* scene = GetScene();
    if (EGenericObject* user = scene ? scene->FindObject(o.mUserId) : nullptr;
        user && user->GetType() == kActorPerson)
        if (EAction* action = user->mActions ? user->mActions->GetFirst() : nullptr)
            if (const char* name = action->GetName(); name && std::strcmp(name, "EActionUse") == 0)
                o.mProgress = action->GetFloatValue();
    const float d = std::fabs(o.mProgress - c.mProgress);
    return d > 0.1f ? kLarge : (d > 0.02f ? kSmall : kSame);
}

// 43: heating as the drone shows it.
bool DroneHeating(const Object& o) {
    return o.mHeatingFlag && o.mDroneHighlight;
}

int DroneHeatingChanged(Object& o, Object& c, Pass&) {
    return DroneHeating(o) != (c.mHeatingFlag != 0) ? kLarge : kSame;
}

void WriteDroneHeating(EArchive& a, Object& o, Object& c, const Pass&) {
    a.Write(DroneHeating(o));
    c.mHeatingFlag = DroneHeating(o) ? 1 : 0;
}

bool ReadDroneHeating(EArchive& a, Object& o, Object&) {
    bool value = false;
    if (!a.Read(value)) return false;
    o.mHeatingFlag = value ? 1 : 0;
    return true;
}

constexpr Entry kEntries[] = {
    /* 1 holder */ {PLAIN(mHolderId)},
    /* 2 attached-to */ {PLAIN(mAttachedToId)},
    /* 3 speed */
    {true, SpeedChanged, WriteMember<&Object::mCurrentSpeed>, ReadMember<&Object::mCurrentSpeed>},
    /* 4 route window */ {true, WindowChanged, WriteWindow, ReadWindow},
    /* 5 position */ {true, PositionChanged, WritePosition, ReadPosition},
    /* 6 rotation */ {true, RotationChanged, WriteRotation, ReadRotation},
    /* 7 local path distance */
    {true, LocalDistanceChanged, WriteMember<&Object::mLocalPathDistance>, ReadLocalDistance},
    /* 8 net path distance */
    {true, NetDistanceChanged, WriteMember<&Object::mNetPathDistance>, ReadMember<&Object::mNetPathDistance>},
    /* 9 placement */
    {true, Differs<&Object::mPlacementMode>, WriteMember<&Object::mPlacementMode>,
     ReadMember<&Object::mPlacementMode>},
    /* 10 animation */ {false, AnimationChanged, WriteAnimation, ReadAnimation},
    /* 11 flags */ {false, Differs<&Object::mObjectFlags>, WriteMember<&Object::mObjectFlags>, ReadFlags},
    /* 12 kinematic */ {PLAIN(mKinematic)},
    /* 13 led object */ {false, Differs<&Object::mLedObjectId>, WriteMember<&Object::mLedObjectId>, ReadLed},
    /* 14 attached list */ {false, AttachedChanged, WriteAttached, ReadAttached},
    /* 15 commands enabled */ {PLAIN(mCommandsEnabled)},
    /* 16 idle */ {PLAIN(mIdle)},
    /* 17 command list */ {false, CommandsChanged, WriteCommands, ReadCommands},
    /* 18 command states */ {false, CommandStatesChanged, WriteCommandStates, ReadCommandStates},
    /* 19 traffic state */
    {false, DiffersSmall<&Object::mTrafficState>, WriteMember<&Object::mTrafficState>, ReadTrafficState},
    /* 20 squad unit */ {PLAIN(mIsSquadUnit)},
    /* 21 can dive */ {PLAIN(mCanDive)},
    /* 22 hose connected */ {PLAIN(mHoseConnected)},
    /* 23 in scene grid */
    {false, Differs<&Object::mInSceneGrid>, WriteMember<&Object::mInSceneGrid>, ReadInGrid},
    /* 24 contained objects */ {false, ContainedChanged, WriteContained, ReadContained},
    /* 25 enclosed person */ {PLAIN(mHasEnclosedPerson)},
    /* 26 in water */ {PLAIN(mInWater)},
    /* 27 carried person */ {PLAIN(mCarriedPersonId)},
    /* 28 trailing object */
    {false, Differs<&Object::mTrailingObjectId>, WriteMember<&Object::mTrailingObjectId>, ReadTrailing},
    /* 29 hose */ {false, HoseChanged, WriteHose, ReadHose},
    /* 30 burn state */
    {false, DiffersSmall<&Object::mBurnState>, WriteMember<&Object::mBurnState>, ReadBurnState},
    /* 31 fire signal */
    {false, DiffersSmall<&Object::mFireSignal>, WriteMember<&Object::mFireSignal>, ReadFireSignal},
    /* 32 lights removed */ {false, LightsRemoved, WriteLightsRemoved, ReadLightsRemoved},
    /* 33 light events */ {false, LightEventsChanged, WriteLightEvents, ReadLightEvents},
    /* 34 owner */
    {false, Differs<&Object::mOwnerPlayer>, WriteMember<&Object::mOwnerPlayer>,
     ReadMemberBoth<&Object::mOwnerPlayer>},
    /* 35 action type */ {false, ActionChanged, WriteAction, ReadAction},
    /* 36 containing house */
    {false, Differs<&Object::mContainingHouseId>, WriteMember<&Object::mContainingHouseId>,
     ReadContainingHouse},
    /* 37 observer type */ {PLAIN(mObserverType)},
    /* 38 invisible */ {false, Differs<&Object::mInvisible>, WriteMember<&Object::mInvisible>, ReadInvisible},
    /* 39 bar countdown over */ {false, BarOverChanged, WriteBarOver, ReadBarOver},
    /* 40 fire level */
    {false, FireLevelChanged, WriteMember<&Object::mFireLevel>, ReadMember<&Object::mFireLevel>},
    /* 41 bar maximum */ {PLAIN(mBarMaximum)},
    /* 42 progress */
    {false, ProgressChanged, WriteMember<&Object::mProgress>, ReadMember<&Object::mProgress>},
    /* 43 drone heating */ {false, DroneHeatingChanged, WriteDroneHeating, ReadDroneHeating},
};

#undef PLAIN

// Ranking only (mode 0): the rows' comparisons called directly, in the table's order and
// with its early stop on the first large change, so that an unchanged object costs no
// indirect call per row. The result and every side effect match the table loop.
template <size_t Row>
bool RankRow(Object& o, Object& c, bool standalone, Pass& pass, int& result) {
    if constexpr (kEntries[Row].standalone)
        if (!standalone) return true;
    constexpr auto changed = kEntries[Row].changed;
    const int urgency = changed(o, c, pass);
    if (urgency == kLarge) return false;
    // A small change never lowers the urgent rank the actor part may have given.
    if (urgency == kSmall && result == 0) result = 1;
    return true;
}

template <size_t... Row>
int RankRows(Object& o, Object& c, bool standalone, int result, std::index_sequence<Row...>) {
    Pass pass;
    pass.mode = 0;
    return (RankRow<Row>(o, c, standalone, pass, result) && ...) ? result : 2;
}

// The copy is made of the object's own class; the cast search is only for odd copies.
Object* CopyOf(Object& o) {
    Actor* copy = o.mNetCopy;
    if (!copy) return nullptr;
    if (typeid(*copy) == typeid(o)) return static_cast<Object*>(copy);
    return dynamic_cast<Object*>(copy);
}

} // namespace

int EGenericObject::WriteNetState(EArchive& archive, int mode) {
    int result = Actor::WriteNetState(archive, mode);
    EGenericObject* copy = CopyOf(*this);
    const bool standalone = IsStandalone();
    if (mode == 0)
        return copy ? RankRows(*this, *copy, standalone, result,
                               std::make_index_sequence<std::size(kEntries)>())
                    : result;
    Pass pass;
    pass.mode = mode;
    for (const Entry& entry : kEntries) {
        if (entry.standalone && !standalone) continue;
        const int urgency = copy ? entry.changed(*this, *copy, pass) : kSame;
        archive.Write(urgency != kSame);
        if (urgency == kSame) continue;
        entry.write(archive, *this, *copy, pass);
        mNetWaitCount = 0;
        result = 1;
    }
    return result;
}

void EGenericObject::ReadNetState(EArchive& archive) {
    Actor::ReadNetState(archive);
    // Without a copy the received targets are taken at once.
    EGenericObject* copy = CopyOf(*this);
    EGenericObject& targets = copy ? *copy : *this;
    for (const Entry& entry : kEntries) {
        // Asked at each row: the holder and attached-to rows in front have just been
        // applied, so a record that holds or releases the object is read as the server,
        // which already had the new links, wrote it.
        if (entry.standalone && !IsStandalone()) continue;
        bool changed = false;
        if (!archive.Read(changed)) return;
        if (changed && !entry.read(archive, *this, targets)) return;
    }
}

// ---- synchronisation class ----

int32_t EGenericObject::ClassifyObject() const {
    if (mIsHydrant) return kSyncNever;
    constexpr uint32_t kWatchedFlags = 0x8000 | 0x8 | 0x4 | 0x10 | 0x20 | 0x200 | 0x800 | 0x1000 | 0x1;
    if (mObjectFlags & kWatchedFlags) return kSyncAlways;
    if (mPhysicsActive) return kSyncAlways;
    if (!mFireChildren.empty()) return kSyncAlways;
    if (mContainingHouseId != -1) return kSyncAlways;
    if (!GetName().IsEmpty() && GetName().Compare(u"unnamed") != 0) return kSyncAlways;
    if (PrototypeHasAnimations()) return kSyncAlways;
    if (mHasEnclosedPerson) return kSyncAlways;
    if (mPath) return kSyncAlways;
    // Traffic lights wait dormant until their lamps change.
    if (!mLights.empty()) return mTrafficGroup == -1 ? kSyncAlways : kSyncDormant;
    return kSyncNever;
}
