/*
 * Registers with the actor factory how a person is made, either bare by actor type or from a
 * prototype by object class.
 */
#include "Game/persons/personactortypes.h"

#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/actorfactory.h"

#include <new>

void InstallPersonActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorPerson, []() -> Actor* { return new (std::nothrow) EPerson(false); });
    // A person takes its role, resistances and voice from its prototype.
    factory.InstallObjectClass(EPrototype::kPerson, [](EPrototype* prototype, int32_t id) -> Actor* {
        EPerson* person =
            prototype ? new (std::nothrow) EPerson(prototype, false) : new (std::nothrow) EPerson();
        // A negative id leaves the person the identifier it was constructed with; a failed
        // allocation passes on as null.
        if (person && id >= 0) person->mID = id;
        return person;
    });
}
