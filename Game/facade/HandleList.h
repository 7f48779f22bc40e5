#pragma once
// The lists of script handles: an owned array of handle pointers filled from one of the
// scene's actor maps in ascending identifier order. A fill counts its matches first and
// then allocates exactly that many slots. Lists are neither saved nor sent.
//
// Traits (one struct per list class) say which map is walked and how a handle is made:
//   static const EScene::ActorMap* Map(EScene& scene);
//   static Handle* Make(Actor* actor);

#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "platform/os/text.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

template <class Handle, class Traits>
class HandleList {
public:
    HandleList() = default;
    explicit HandleList(const char* name) { FillByName(name); }
    HandleList(const HandleList& other) { CopyFrom(other); }
    HandleList& operator=(const HandleList& other) {
        if (this != &other) {
            Release();
            CopyFrom(other);
        }
        return *this;
    }
    ~HandleList() { Release(); }

    // Empty or null: every actor of the map; otherwise the actors whose name equals it,
    // without regard to case.
    void FillByName(const char* name) {
        const bool all = !name || !*name;
        Fill([&](Actor* a) { return all || os::stricmp(a->GetNarrowName().GetText(), name) == 0; });
    }

    // Fresh slots for Set. The handles held so far are not deleted here: a caller may
    // still hold them from Get. They are kept aside and deleted with the list.
    void SetSize(int count) {
        for (int i = 0; i < mCount; ++i)
            if (mItems[size_t(i)]) mRetired.emplace_back(mItems[size_t(i)]);
        mItems.assign(size_t(count > 0 ? count : 0), nullptr);
        mCount = int(mItems.size());
    }
    int GetCount() const { return mCount; }
    // Null outside 0 .. count - 1.
    Handle* Get(int index) const { return index >= 0 && index < mCount ? mItems[size_t(index)] : nullptr; }
    // The list takes the handle over. An index at or beyond the count is the caller's
    // fault: it asserts in a debug build and is ignored otherwise.
    void Set(int index, Handle* handle) {
        assert(index >= 0 && index < mCount);
        if (index < 0 || index >= mCount) return;
        delete mItems[size_t(index)];
        mItems[size_t(index)] = handle;
    }

protected:
    // Two walks over the map: count, then exactly sized storage and one handle each.
    template <class Pred>
    void Fill(Pred&& take) {
        Release();
        EScene* scene = GetScene();
        const EScene::ActorMap* map = scene ? Traits::Map(*scene) : nullptr;
        if (!map) return;
        int matches = 0;
        for (auto* n = map->First(); n; n = map->Next(n))
            if (n->GetValue() && take(n->GetValue())) ++matches;
        if (matches == 0) return;
        mItems.reserve(size_t(matches));
        for (auto* n = map->First(); n && int(mItems.size()) < matches; n = map->Next(n))
            if (n->GetValue() && take(n->GetValue())) mItems.push_back(Traits::Make(n->GetValue()));
        mCount = int(mItems.size());
    }

private:
    void CopyFrom(const HandleList& other) {
        mItems.reserve(size_t(other.mCount));
        for (int i = 0; i < other.mCount; ++i) {
            const Handle* h = other.mItems[size_t(i)];
            mItems.push_back(h ? new Handle(*h) : nullptr);
        }
        mCount = other.mCount;
    }
    void Release() {
        for (Handle* h : mItems) delete h;
        mItems.clear();
        mItems.shrink_to_fit();
        mRetired.clear();
        mCount = 0;
    }

    std::vector<Handle*> mItems;
    int mCount = 0;
    std::vector<std::unique_ptr<Handle>> mRetired;
};
