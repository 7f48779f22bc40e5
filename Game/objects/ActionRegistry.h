#pragma once
// Creating actions by class name (save games, recordings) and numbering them by type
// (multiplayer). Actions share the base library's one factory registry with the
// interface's element classes; only factories whose objects are actions create here.
//
// Type ids come from the fixed table in Game/actions/ActionTypeTable.inc: a class
// registered under a table name gets that entry's number whatever the order of
// registration, so that server and clients agree. Names outside the table (test classes
// only) take the first free id from 145 on. The objects create and number their actions
// through it; the bodies, with the table and the registration of every action class, are
// the actions' own (Game/actions/ActionRegistry.cpp).

#include "re_dodeziz/factory.h"

#include <cstdint>

class EAction;

class EActionTypeRegistry {
public:
    static constexpr int kTableSize = 144;
    static constexpr int kMaxId = 255;

    EActionTypeRegistry();
    EActionTypeRegistry(const EActionTypeRegistry&) = delete;
    EActionTypeRegistry& operator=(const EActionTypeRegistry&) = delete;

    // Files the factory and answers its id: its table number, or the first free id
    // above the table for other names. A factory already filed answers its id again;
    // 0 when the factory is null, its table slot holds another factory, or no id is left.
    uint8_t Register(BLFactory* factory);
    // The id of the registered factory of that name (letter case ignored); 0 for unknown
    // names and for table names whose class is not registered.
    uint8_t FindTypeId(const char* name) const;
    // The factory filed under an id, or null.
    BLFactory* GetFactory(int id) const;

    // The table's name for an id 1-144, or null.
    static const char* GetTableName(int id);
    // The table's id of a name (letter case ignored), 0 when it is not in the table.
    static uint8_t FindTableId(const char* name);

private:
    static constexpr int kBuckets = 512;
    struct Bucket {
        uint32_t hash = 0;
        uint8_t id = 0;
    };
    BLFactory* mFactories[kMaxId + 1] = {};
    Bucket mBuckets[kBuckets];
};

// The program's type-id registry, made on first use and kept until exit.
EActionTypeRegistry& GetActionTypeRegistry();

class EActionFactoryMap {
public:
    // A new action of the class of that name (letter case ignored), its name text set to
    // the factory's name; null when no factory has the name or its object is not an
    // action (that object is deleted).
    static EAction* CreateByName(const char* name);
};

// Registers an action class T (one with Q4_ACTION_CLASS and a default constructor) in
// the factory map and the type-id registry, once; answers its type id.
template <class T>
uint8_t RegisterActionClass() {
    static BLFactoryT<T> factory(T::kClassName);
    if (T::sTypeId == 0) {
        GetActionFactoryMap().Register(&factory);
        T::sTypeId = GetActionTypeRegistry().Register(&factory);
    }
    return T::sTypeId;
}

// Registers every action class the program has, in table order; runs once.
void RegisterActionClasses();
