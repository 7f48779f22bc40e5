// The world digest: a number the host of a match sends its clients now and then, and each
// client compares with its own, to find out that its world went apart from the host's.
//
// It is taken over the world as the clients were last told it. The host takes each
// actor's network copy, which holds the state it last sent. A client takes what it
// received: the positions from its copy, which holds the received targets its objects
// move toward, and the rest from the objects themselves, which take the received values
// at once. So what was sent and what arrived give the same number whatever has moved
// since; the host takes it after the object data of its flush, which its clients read
// before the digest, so that the flush's events and the values they changed are counted
// on both sides alike. Positions count as they travel, in whole units. Only the game objects
// count (objects, houses, persons, vehicles), which the players see and order.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/actor.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"

#include <cmath>
#include <cstdio>

namespace {

// 32-bit FNV-1a over the values' little-endian bytes.
class DigestHash {
public:
    void Add(uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            mHash ^= (value >> (8 * i)) & 0xFFu;
            mHash *= 16777619u;
        }
    }
    void Add(int32_t value) { Add(uint32_t(value)); }
    uint32_t Get() const { return mHash; }

private:
    uint32_t mHash = 2166136261u;
};

// A position component as the network carries it: whole units, cut toward zero.
int32_t Travelled(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 32767.0f) return 32767;
    if (value <= -32767.0f) return -32767;
    return int32_t(value);
}

uint32_t TextHash(const BLWString& text) {
    DigestHash h;
    for (char16_t c : text.View()) h.Add(uint32_t(c >= u'a' && c <= u'z' ? c - 32 : c));
    return h.Get();
}

} // namespace

Game::WorldDigest Game::ComputeWorldDigest(const EScene& scene, bool asSent,
                                           std::vector<std::string>* lines) {
    WorldDigest digest;
    DigestHash hash;
    for (auto* node = scene.mActors.First(); node; node = scene.mActors.Next(node)) {
        const Actor* actor = node->GetValue();
        // The game objects, which the players see and order; not the markers, nor the fire
        // objects beside them that each side makes for itself.
        const auto* live = dynamic_cast<const EGenericObject*>(actor);
        if (!live || !IsGameObjectType(actor->GetType())) continue;
        const auto* copy = dynamic_cast<const EGenericObject*>(actor->mNetCopy);
        const EGenericObject* where = copy ? copy : live;
        const EGenericObject* told = asSent && copy ? copy : live;
        ++digest.actors;
        // The prototype is the live object's: a copy is made without one.
        const uint32_t prototype = live->mPrototype ? TextHash(live->mPrototype->GetFilePath()) : 0;
        // A kinematic object on a route sends its route, not its place, and a client drives
        // it along that route itself: its place is no one's word, it counts as on the road.
        const bool onRoute = told->mKinematic && told->mRouterPath && told->mRouterPath->GetNodeCount() > 0;
        const int32_t values[] = {actor->mID,
                                  int32_t(actor->GetType()),
                                  int32_t(prototype),
                                  told->mHidden ? 1 : 0,
                                  onRoute ? 0 : Travelled(where->mPosition.x),
                                  onRoute ? 0 : Travelled(where->mPosition.y),
                                  onRoute ? 0 : Travelled(where->mPosition.z),
                                  told->mOwnerPlayer,
                                  told->mIsSquadUnit ? 1 : 0,
                                  told->mHolderId,
                                  told->mAttachedToId,
                                  told->mCarriedPersonId,
                                  told->mContainingHouseId,
                                  told->mInvisible ? 1 : 0,
                                  onRoute ? 1 : 0};
        for (int32_t v : values) hash.Add(v);
        if (lines) {
            char line[256];
            std::snprintf(
                line, sizeof line,
                "%d type %d prototype %08x hidden %d at %d %d %d owner %d squad %d holder %d attached %d "
                "carried %d house %d invisible %d route %d",
                values[0], values[1], unsigned(prototype), values[3], values[4], values[5], values[6],
                values[7], values[8], values[9], values[10], values[11], values[12], values[13], values[14]);
            lines->push_back(line);
        }
    }
    digest.hash = hash.Get();
    return digest;
}
