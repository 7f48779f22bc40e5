#pragma once
// An engine entity class registered for one fixture's life, as the application registers
// its classes at start-up, and taken away again at the end if it was unknown before: a
// class left registered changes what the entities of later tests are made of (a physics
// entity type makes every model entity take its box from the physics model).
#include "platform/engine/vtypes.h"

#include <vector>

class ScopedEntityTypes {
public:
    ScopedEntityTypes() = default;
    ScopedEntityTypes(const ScopedEntityTypes&) = delete;
    ScopedEntityTypes& operator=(const ScopedEntityTypes&) = delete;
    ~ScopedEntityTypes() { Release(); }

    void Register(const VType& type) {
        VTypeManager& types = Vision::GetTypeManager();
        if (types.FindType(type.m_lpszClassName)) return;
        types.RegisterType(&type);
        mAdded.push_back(&type);
    }
    // Unregisters what this guard added, newest first.
    void Release() {
        for (auto it = mAdded.rbegin(); it != mAdded.rend(); ++it)
            Vision::GetTypeManager().UnregisterType(*it);
        mAdded.clear();
    }

private:
    std::vector<const VType*> mAdded;
};
