#pragma once
// A house that persons can enter (type 8192). For now its kind, the eviction of its
// occupants when it leaves the scene and the persons it was told about, by identifier
// (squad members and others apart); the occupant display arrives with open houses.

#include "Game/objects/EGenericObject.h"

#include <algorithm>
#include <vector>

class EOpenHouse : public EGenericObject {
public:
    EOpenHouse() : EGenericObject(kActorOpenHouse) {}

    // Every person of the scene recorded as inside this house is outside again
    // (containing house -1). The house keeps no occupant lists of its own yet, so the
    // persons' own records are the ones cleared.
    void EvictAll();

    void AddSquadPerson(EGenericObject* person) { AddTo(mSquadPersons, person); }
    void RemoveSquadPerson(EGenericObject* person) { RemoveFrom(mSquadPersons, person); }
    void AddOtherPerson(EGenericObject* person) { AddTo(mOtherPersons, person); }
    void RemoveOtherPerson(EGenericObject* person) { RemoveFrom(mOtherPersons, person); }

    std::vector<int32_t> mSquadPersons;
    std::vector<int32_t> mOtherPersons;

private:
    static void AddTo(std::vector<int32_t>& list, EGenericObject* person) {
        if (person && std::find(list.begin(), list.end(), person->mID) == list.end())
            list.push_back(person->mID);
    }
    static void RemoveFrom(std::vector<int32_t>& list, EGenericObject* person) {
        if (person) list.erase(std::remove(list.begin(), list.end(), person->mID), list.end());
    }
};
