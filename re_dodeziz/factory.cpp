/*
 * Keeps factories twice, in a map for lookup by name and in an array for the order of
 * registration; Register and Unregister change both. The registry holds bare pointers and deletes
 * none, so a factory's destructor takes it out.
 */
#include "re_dodeziz/factory.h"

namespace {
// Set while the registry lives; factories destroyed after it (statics destroyed
// late at exit) must not touch it.
bool g_registryAlive = false;
} // namespace

BLObject::~BLObject() = default;

BLFactory::~BLFactory() {
    // Tested before Get, which at exit would hand out the destroyed registry.
    if (BLFactoryRegistry::Exists()) BLFactoryRegistry::Get().Unregister(this);
}

BLObject* BLFactory::CreateNamed() {
    BLObject* o = Create();
    if (o) o->SetName(mName.GetText());
    return o;
}

BLFactoryRegistry& BLFactoryRegistry::Get() {
    static BLFactoryRegistry registry;
    g_registryAlive = true;
    return registry;
}

bool BLFactoryRegistry::Exists() {
    return g_registryAlive;
}

BLFactoryRegistry::~BLFactoryRegistry() {
    g_registryAlive = false;
}

BLFactoryRegistry::Entry* BLFactoryRegistry::Register(BLFactory* factory) {
    if (!factory) return nullptr;
    if (Entry* e = mMap.Find(factory->GetName())) return e;
    mOrder.Add(factory);
    return mMap.Insert(factory->GetName(), factory);
}

void BLFactoryRegistry::Unregister(BLFactory* factory) {
    if (!factory) return;
    Entry* e = mMap.Find(factory->GetName());
    // A factory that Register turned down for a taken name gets here too; comparing the pointer
    // keeps the first one's entry.
    if (e && e->value == factory) mMap.RemoveNode(e);
    int i = mOrder.Find(factory);
    if (i >= 0) mOrder.RemoveAt(i);
}

BLFactory* BLFactoryRegistry::Find(const char* name) const {
    Entry* e = mMap.Find(BLString(name));
    return e ? e->value : nullptr;
}

BLObject* BLFactoryRegistry::Create(const char* name) const {
    BLFactory* f = Find(name);
    return f ? f->CreateNamed() : nullptr;
}
