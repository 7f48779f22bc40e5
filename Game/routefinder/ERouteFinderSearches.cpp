// The route finder's searches: one per owner, started, sliced by weight, polled and
// saved. The active list is a plain array that keeps its capacity, so inserting and
// removing allocate nothing once it has grown.

#include "Game/common/archive.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/environment.h"
#include "Game/routefinder/helisearch.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/streetsearch.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "platform/engine/vprofiling.h"

#include <algorithm>

// Hands the search to mSearches, which owns it, and lists a raw pointer to it in mActive. The
// owner must have no search at this point: overwriting its map entry would destroy the old search
// while mActive still points at it, so the Start methods call CancelSearch first.
void ERouteFinder::AddSearch(ERouterObject* owner, std::unique_ptr<ERouterSearch> search) {
    if (!search) return;
    ERouterSearch* raw = search.get();
    mSearches[owner] = std::move(search);
    InsertSearch(raw);
}

void ERouteFinder::StartLocalSearch(ERouterObject* owner, const VisVector_cl& position,
                                    const VisMatrix3x3_cl& rotation, const ERouterTarget* target,
                                    int32_t flags) {
    if (!owner) return;
    // The old search goes before the new one is made: its nodes are freed first.
    CancelSearch(owner);
    if (mMovementQueries) {
        AddSearch(owner, mMovementQueries->MakeSearch(ERouterSearch::kLocal, owner, position, rotation,
                                                      target, flags));
        return;
    }
    AddSearch(owner, std::make_unique<ERouterLocalSearch>(owner, position, rotation, target, flags));
}

// Makes the same search as StartLocalSearch but registers it nowhere: Update gives it no work, and
// PollSearch and CancelSearch don't find it. The caller owns it and has to run it.
std::unique_ptr<ERouterSearch> ERouteFinder::MakePrivateLocalSearch(ERouterObject* owner,
                                                                    const VisVector_cl& position,
                                                                    const VisMatrix3x3_cl& rotation,
                                                                    const ERouterTarget* target,
                                                                    int32_t flags) {
    if (mMovementQueries)
        return mMovementQueries->MakeSearch(ERouterSearch::kLocal, owner, position, rotation, target, flags);
    return std::make_unique<ERouterLocalSearch>(owner, position, rotation, target, flags);
}

void ERouteFinder::StartStreetSearch(ERouterObject* owner, const VisVector_cl& position,
                                     const VisMatrix3x3_cl& rotation, const ERouterTarget* target,
                                     int32_t flags, int32_t graphKind, int32_t costMode,
                                     const std::vector<EStreetClosure>& closures) {
    if (!owner) return;
    CancelSearch(owner);
    if (mMovementQueries) {
        AddSearch(owner, mMovementQueries->MakeSearch(ERouterSearch::kStreet, owner, position, rotation,
                                                      target, flags));
        return;
    }
    // graphKind, costMode and closures reach only this built-in search; MakeSearch above gets none
    // of them.
    auto search =
        std::make_unique<ERouterStreetSearch>(owner, position, rotation, target, flags, graphKind, costMode);
    search->SetClosures(closures);
    AddSearch(owner, std::move(search));
}

void ERouteFinder::StartHeliSearch(ERouterObject* owner, const VisVector_cl& position,
                                   const VisMatrix3x3_cl& rotation, const ERouterTarget* target,
                                   int32_t flags, float arrivalHeading) {
    if (!owner) return;
    CancelSearch(owner);
    if (mMovementQueries) {
        AddSearch(owner, mMovementQueries->MakeSearch(ERouterSearch::kHeli, owner, position, rotation, target,
                                                      flags));
        return;
    }
    AddSearch(owner,
              std::make_unique<ERouterHeliSearch>(owner, position, rotation, target, flags, arrivalHeading));
}

// Returns 0 when the owner has no search. A search still computing stays in place, while an ended
// one hands over its state once and is removed, so the next poll returns 0.
int32_t ERouteFinder::PollSearch(ERouterObject* owner, ERouterPath& path) {
    auto it = mSearches.find(owner);
    if (it == mSearches.end()) return 0;
    const int32_t state = it->second->GetPath(path);
    if (state == ERouterSearch::kComputing) return state;
    // A failed or limited search leaves a note of where and when it started from, which
    // FoundNoWayLately reads; a full success deletes the note. The owner's id goes in as well,
    // because the map's key is only an address.
    if (state == ERouterSearch::kFailed || state == ERouterSearch::kSuccessWithLimit) {
        const GameState* game = GameState::Current();
        mNoWay[owner] = {it->second->GetStartPosition(), game ? game->GetGameTime() : 0.0f,
                         it->second->GetOwnerId()};
    } else if (state == ERouterSearch::kSuccess) {
        mNoWay.erase(owner);
    }
    // Unlinking comes before the erase, which destroys the search. Update has usually dropped an
    // ended search from mActive already, and Unlink then does nothing.
    Unlink(it->second.get());
    mSearches.erase(it);
    return state;
}

// The owner pointer serves only as a key and is not followed. The note in mNoWay stays, so
// cancelling doesn't make the finder forget a failure.
void ERouteFinder::CancelSearch(const Actor* owner) {
    auto it = mSearches.find(owner);
    if (it == mSearches.end()) return;
    Unlink(it->second.get());
    mSearches.erase(it);
}

// Tells whether this owner recently failed from about the same spot, so that a caller can avoid
// repeating a hopeless search.
bool ERouteFinder::FoundNoWayLately(const ERouterObject* owner, const VisVector_cl& position) const {
    auto it = owner ? mNoWay.find(owner) : mNoWay.end();
    // A new object can get the address of a deleted one; comparing ids keeps it from inheriting
    // the old note.
    if (it == mNoWay.end() || it->second.ownerId != owner->GetID()) return false;
    const GameState* game = GameState::Current();
    const float now = game ? game->GetGameTime() : 0.0f;
    // A note dated later than now means the game clock was set back, and it doesn't count either.
    if (now - it->second.at > kNoWayMemory || now < it->second.at) return false;
    // Only the flat distance counts, not height. With radius 100, a move of 60 by 80 gives 3600 +
    // 6400 = 10000, which still counts as the same spot.
    const float dx = position.x - it->second.start.x, dy = position.y - it->second.start.y;
    const float radius = const_cast<ERouterObject*>(owner)->GetRadius();
    return dx * dx + dy * dy <= radius * radius;
}

ERouterSearch* ERouteFinder::GetSearch(const Actor* owner) const {
    auto it = mSearches.find(owner);
    return it == mSearches.end() ? nullptr : it->second.get();
}

// Sorting by owner id gives the saved form an order that doesn't depend on the pointer keys of
// mSearches.
std::vector<ERouterSearch*> ERouteFinder::GetSearchesInOrder() const {
    std::vector<std::pair<int32_t, ERouterSearch*>> keyed;
    keyed.reserve(mSearches.size());
    // The id the search took from its owner: the owner itself may be going away.
    for (const auto& [owner, search] : mSearches) keyed.emplace_back(search->GetOwnerId(), search.get());
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ERouterSearch*> out;
    out.reserve(keyed.size());
    for (const auto& entry : keyed) out.push_back(entry.second);
    return out;
}

// Keeps mActive sorted by falling weight, with equal weights in order of arrival. With weights 5,
// 3, 3, 1 a new 3 passes the 1, stops behind the second 3 and lands at index 3.
void ERouteFinder::InsertSearch(ERouterSearch* search) {
    if (!search) return;
    // After the last search whose weight is at least the new one's; first when none is.
    size_t at = mActive.size();
    while (at > 0 && mActive[at - 1]->GetWeight() < search->GetWeight()) --at;
    mActive.insert(mActive.begin() + std::ptrdiff_t(at), search);
}

// Removes only the raw pointer; the search itself lives on in mSearches. A search that isn't
// listed is ignored.
void ERouteFinder::Unlink(ERouterSearch* search) {
    auto it = std::find(mActive.begin(), mActive.end(), search);
    if (it != mActive.end()) mActive.erase(it);
}

void ERouteFinder::Update(int steps) {
    if (!mUpdateProfiled) {
        mUpdateProfiled = true;
        // Element ids start at 1, and the loop takes the first one not yet in use. The flag above
        // makes this happen once per route finder.
        int id = 1;
        while (VisProfiling_cl::GetElement(id)) ++id;
        VisProfiling_cl::AddElement(id, "ERouteFinder::Update", 1);
    }
    if (mActive.empty()) return;
    // A step count below 1 still yields one step's work.
    int64_t budget = GetStepWork(mActive.size()) * int64_t(std::max(steps, 1));
    int64_t total = 0;
    for (const ERouterSearch* search : mActive) total += search->GetWeight();
    size_t i = 0;
    while (i < mActive.size() && budget > 0) {
        ERouterSearch* search = mActive[i];
        // Each search gets its part of the budget left, by its weight among the searches left.
        // With budget 1000 and weights 3 and 1 the first may use 750; if it uses only 250, the
        // second gets all 750 remaining. The minimum of 1 keeps a light search moving when the
        // division gives 0, and a total of 0 hands over the whole budget.
        const int64_t share = total > 0 ? std::max<int64_t>(1, budget * search->GetWeight() / total) : budget;
        total -= search->GetWeight();
        budget -= search->Compute(share);
        // An ended search leaves mActive but stays in mSearches until it is polled or cancelled.
        // The erase moves the next search to index i, so i advances only when nothing was removed.
        if (search->GetState() != ERouterSearch::kComputing)
            mActive.erase(mActive.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

// The integer division gives 0 below kBacklogSearches, and the clamp lifts that to kFrameWork.
// Twice kBacklogSearches doubles the work, up to kMostFrameWork.
int64_t ERouteFinder::GetStepWork(size_t computing) {
    const int64_t shares = int64_t(computing / size_t(kBacklogSearches));
    return std::clamp(kFrameWork * shares, kFrameWork, kMostFrameWork);
}

void ERouteFinder::DeleteSearches() {
    mSearches.clear();
    mActive.clear();
    mNoWay.clear();
}

// Walks mSearches rather than mActive, so that ended searches waiting for a poll drop the shape
// too.
void ERouteFinder::ForgetShape(ECollisionObject* shape) {
    for (auto& [owner, search] : mSearches) search->ForgetShape(shape);
}

// ---- saved form ----

bool ERouteFinder::SerializeTo(EArchive& archive) {
    archive.Write(mPathFollowCounter);
    const std::vector<ERouterSearch*> searches = GetSearchesInOrder();
    archive.Write(int32_t(searches.size()));
    for (ERouterSearch* search : searches) {
        // The owner id and type code precede the search's own data because SerializeFrom needs the
        // type to build the right class before it can read the rest.
        archive.Write(search->GetOwnerId());
        archive.Write(search->GetType());
        search->SerializeTo(archive);
    }
    return true;
}

// Searches already present stay unless a saved one has the same owner. A false return partway
// keeps the counter and the searches read so far.
bool ERouteFinder::SerializeFrom(EArchive& archive) {
    int32_t counter = 0, count = 0;
    if (archive.Read(counter) != 4 || archive.Read(count) != 4) return false;
    mPathFollowCounter = counter;
    // Each search takes at least its owner id, type code and common part.
    if (count < 0 || int64_t(count) * 8 > int64_t(archive.GetRemainingBytes())) return false;
    EScene* scene = GetScene();
    for (int32_t i = 0; i < count; ++i) {
        int32_t ownerId = -1, type = 0;
        archive.Read(ownerId);
        archive.Read(type);
        std::unique_ptr<ERouterSearch> search;
        switch (type) {
            case ERouterSearch::kLocal: search = std::make_unique<ERouterLocalSearch>(); break;
            case ERouterSearch::kStreet: search = std::make_unique<ERouterStreetSearch>(); break;
            case ERouterSearch::kHeli: search = std::make_unique<ERouterHeliSearch>(); break;
            default: return false;
        }
        // The data is read before the owner is looked up: a search whose owner no longer exists is
        // dropped, but the archive must still move on to the next entry.
        if (!search->SerializeFrom(archive)) return false;
        auto* owner = scene ? ERouterObject::Of(scene->FindGameObject(ownerId)) : nullptr;
        if (!owner) continue;
        const bool computing = search->GetState() == ERouterSearch::kComputing;
        ERouterSearch* raw = search.get();
        // Clears any earlier search of this owner from both containers, so of two saved entries
        // for one owner the later wins.
        CancelSearch(owner);
        mSearches[owner] = std::move(search);
        // An ended search is only kept for PollSearch; it needs no more work and stays out of
        // mActive.
        if (computing) InsertSearch(raw);
    }
    return true;
}
