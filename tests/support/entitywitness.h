#pragma once
// Tells whether an engine object still exists without comparing addresses (a new object
// may be made at a freed one's address): the witness is a component that the test holds a
// reference to as well, and the object lets go of it when it is removed. A new object made
// later at the same address starts without it.

#include "platform/engine/vtypes.h"

namespace testsupport {

class EntityWitness {
public:
    explicit EntityWitness(VisTypedEngineObject_cl* object) : mComponent(new IVObjectComponent) {
        mComponent->AddRef();
        if (object) object->AddComponent(mComponent);
    }
    ~EntityWitness() { mComponent->Release(); }
    EntityWitness(const EntityWitness&) = delete;
    EntityWitness& operator=(const EntityWitness&) = delete;

    // The object the witness was given to, while that object exists; null once removed.
    VisTypedEngineObject_cl* Holder() const { return mComponent->GetOwner(); }

private:
    IVObjectComponent* mComponent;
};

} // namespace testsupport
