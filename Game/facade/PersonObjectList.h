#pragma once
// A list of person handles; filled from the scene's persons.

#include "Game/facade/HandleList.h"
#include "Game/facade/PersonObject.h"

struct PersonObjectListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mPersons; }
    static PersonObject* Make(Actor* actor) { return new PersonObject(EActorRef(actor)); }
};

class PersonObjectList : public HandleList<PersonObject, PersonObjectListTraits> {
public:
    using HandleList::HandleList;
    // The scene's persons of that role type, in identifier order.
    void FillByRole(int roleType);
};
