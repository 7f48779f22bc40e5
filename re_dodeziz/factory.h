#pragma once
// Objects created by name. BLObject is the base of everything a factory makes
// (actions, UI elements): a virtual destructor and a name. BLFactory makes one
// class; BLFactoryRegistry, created on first use, finds factories by name
// without regard to case. Registration is explicit (Register), so that the
// order of registration, which numbers the action types, is fixed by the caller.

#include "re_dodeziz/array.h"
#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

class BLObject {
public:
    BLObject() = default;
    explicit BLObject(const char* name) : mName(name) {}
    virtual ~BLObject();

    const BLString& GetName() const { return mName; }
    void SetName(const char* name) { mName = name; }

    BLString mName;
};
using BLNamedObject = BLObject;

class BLFactory {
public:
    explicit BLFactory(const char* name) : mName(name) {}
    // Leaves the registry, when the registry still exists.
    virtual ~BLFactory();
    BLFactory(const BLFactory&) = delete;
    BLFactory& operator=(const BLFactory&) = delete;

    const BLString& GetName() const { return mName; }
    // A new object, or null.
    virtual BLObject* Create() = 0;
    // Create, with the object named after the factory.
    BLObject* CreateNamed();

private:
    BLString mName;
};

// A factory for a class T (derived from BLObject) with a default constructor.
template <typename T>
class BLFactoryT : public BLFactory {
public:
    using BLFactory::BLFactory;
    BLObject* Create() override { return new T(); }
};

class BLFactoryRegistry {
public:
    using Map = BLMapTree<BLString, BLFactory*>;
    using Entry = Map::Node;

    // The one registry, created on first use.
    static BLFactoryRegistry& Get();
    // False once the registry has been destroyed at exit.
    static bool Exists();

    // Adds factory unless one of that name is present; either way the entry of that name.
    Entry* Register(BLFactory* factory);
    // Removes the entry when it holds this factory.
    void Unregister(BLFactory* factory);
    // The factory of that name, or null.
    BLFactory* Find(const char* name) const;
    // A new object made by the named factory (named after it), or null.
    BLObject* Create(const char* name) const;

    // Factories in order of registration.
    int GetCount() const { return mOrder.GetCount(); }
    BLFactory* GetAt(int index) const {
        return index >= 0 && index < mOrder.GetCount() ? mOrder[index] : nullptr;
    }
    const Map& GetMap() const { return mMap; }

    ~BLFactoryRegistry();

private:
    BLFactoryRegistry() = default;
    Map mMap;
    BLArray<BLFactory*> mOrder;
};

inline BLFactoryRegistry& GetFactoryRegistry() {
    return BLFactoryRegistry::Get();
}
inline BLFactoryRegistry& GetActionFactoryMap() {
    return BLFactoryRegistry::Get();
}
