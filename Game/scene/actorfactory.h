#pragma once
// The constructors of the actor classes, which live in the rooms above the scene (the
// map's shapes and world parts, fire, game objects, persons, vehicles). Each of those
// rooms installs its classes at start-up (Game/run/gamerooms.h), so the scene makes the
// actors of a type bit (maps, save games, network events) and the game objects of a
// prototype class without knowing a class. A type or class code nobody installed makes
// nothing, so reading a map or save game that holds it fails.

#include <cstdint>

class Actor;
class EPrototype;

class ActorFactory {
public:
    // A new actor of one type, not yet in the scene; null when out of memory.
    using MakeActor = Actor* (*)();
    // A new game object of one prototype class, with the prototype (null: none) and the
    // identifier (below 0: none yet) set as its class takes them; null when out of memory.
    // It comes as its actor, which names the object (AsGameObject) without the scene
    // knowing the class.
    using MakeObject = Actor* (*)(EPrototype* prototype, int32_t id);
    // The class code (0-6) a prototype names.
    using ClassCodeOf = int (*)(const EPrototype* prototype);

    static ActorFactory& Instance();

    // Installs the constructor of a type bit (one of the kActor values); false, and
    // nothing installed, for a value that is not a single bit.
    bool InstallActorType(uint32_t type, MakeActor make);
    // Installs the constructor of a class code; false for a code outside 0-6.
    bool InstallObjectClass(int classCode, MakeObject make);
    void InstallClassCodeOf(ClassCodeOf classCodeOf) { mClassCodeOf = classCodeOf; }

    // Null for a type or code nobody installed.
    Actor* MakeOfType(uint32_t type) const;
    Actor* MakeOfClass(int classCode, EPrototype* prototype, int32_t id) const;
    // The class code of the prototype; -1 while nobody installed the reader.
    int GetClassCode(const EPrototype* prototype) const;

private:
    static constexpr int kTypeBits = 32;
    static constexpr int kClassCodes = 7;
    MakeActor mActors[kTypeBits] = {};
    MakeObject mObjects[kClassCodes] = {};
    ClassCodeOf mClassCodeOf = nullptr;
};
