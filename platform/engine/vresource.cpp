/*
 * Tracks reference-counted resources in managers, and the managers in one process-wide list. A
 * resource joins its manager's list when constructed and leaves it when destroyed, so deleting it
 * is enough to unlist it. Releasing the last reference to a managed resource only leaves it idle;
 * an unload or purge pass, on one manager or on all, frees it later. Nothing here locks, so
 * callers must keep these calls from overlapping across threads.
 */
#include "platform/engine/vresource.h"

#include "platform/engine/vfilestream.h"

#include <algorithm>

VisResourceSystem_cl Vision::ResourceSystem;

// Built on first call, so managers that are static objects in other source files can register
// whatever the order of static construction.
std::vector<VResourceManager*>& VisResourceSystem_cl::Managers() const {
    // Never destroyed, so that the order of static destruction does not matter.
    static auto* list = new std::vector<VResourceManager*>();
    return *list;
}

VManagedResource::VManagedResource(VResourceManager* manager) : m_pManager(manager) {
    m_fLastUsed = g_fGlobalTime;
    if (m_pManager) m_pManager->AddResource(this);
}

VManagedResource::~VManagedResource() {
    // The derived part is already destroyed here, so an OnResourceRemoved override may compare the
    // pointer but not use it as its derived type.
    if (m_pManager) m_pManager->RemoveResource(this);
}

void VManagedResource::SetFilename(const char* name) {
    m_filename = name ? name : "";
    m_key = VisFile_cl::MakeKey(m_filename.c_str());
}

void VManagedResource::AddRef() {
    ++m_iRefCount;
    UpdateTimeStamp();
}

void VManagedResource::Release() {
    if (m_iRefCount > 0) --m_iRefCount;
    if (m_iRefCount == 0 && !m_pManager) delete this;
}

bool VManagedResource::EnsureUnloaded() {
    if (!m_bLoaded) return true;
    // A refused unload leaves the loaded flag and byte count as they were, so a later pass tries
    // again.
    if (!Unload()) return false;
    m_bLoaded = false;
    m_iMemory = 0;
    return true;
}

bool VManagedResource::EnsureLoaded() {
    UpdateTimeStamp();
    if (m_bLoaded) return true;
    // A failed reload leaves the resource unloaded, and the next call retries. The byte count is
    // not set here; that is left to Reload.
    m_bLoaded = Reload();
    return m_bLoaded;
}

VResourceManager::VResourceManager(const char* name) : m_name(name) {
    Vision::ResourceSystem.RegisterManager(this);
}

VResourceManager::~VResourceManager() {
    Vision::ResourceSystem.UnregisterManager(this);
    // Unused resources go with the manager. Ones still held (a model's surface holds its
    // texture, and the managers are destroyed at exit in no fixed order) live on without
    // a manager until their last holder releases them.
    std::vector<VManagedResource*> left;
    left.swap(m_resources);
    for (VManagedResource* r : left) {
        // Cleared before the delete so the destructor does not call back into this manager. If a
        // later delete drops the last reference to a resource already passed over, that one now
        // deletes itself.
        r->m_pManager = nullptr;
        if (r->GetRefCount() == 0) delete r;
    }
}

// Adds no reference: a caller that keeps the result must call AddRef before a purge can run. The
// resource found may be unloaded.
VManagedResource* VResourceManager::FindResource(const char* filename) const {
    if (!filename) return nullptr;
    const std::string key = VisFile_cl::MakeKey(filename);
    for (VManagedResource* r : m_resources)
        if (r->GetFilenameKey() == key) {
            r->UpdateTimeStamp();
            return r;
        }
    return nullptr;
}

int VResourceManager::GetUsedResourceCount() const {
    return int(std::count_if(m_resources.begin(), m_resources.end(),
                             [](const VManagedResource* r) { return r->GetRefCount() > 0; }));
}

size_t VResourceManager::GetCurrentMemoryUsage() const {
    size_t n = 0;
    for (const VManagedResource* r : m_resources) n += r->GetMemoryUsage();
    return n;
}

int VResourceManager::UnloadUnusedResources(float timeout, bool unloadAll) {
    int n = 0;
    for (VManagedResource* r : m_resources) {
        if (r->GetRefCount() > 0 || !r->IsLoaded() || (r->GetResourceFlags() & VRESOURCEFLAG_NOPURGING))
            continue;
        // With a timeout of 60 and the clock at 100, a resource last used at 45 stays (55 < 60)
        // and one last used at 40 is unloaded.
        if (!unloadAll && VManagedResource::g_fGlobalTime - r->GetLastTimeUsed() < timeout) continue;
        if (r->EnsureUnloaded()) ++n;
    }
    return n;
}

int VResourceManager::PurgeUnusedResources(bool force) {
    // Collected first because each delete erases from m_resources, which would break a loop over
    // it. Resources that become unreferenced through these deletes wait for the next purge.
    std::vector<VManagedResource*> doomed;
    for (VManagedResource* r : m_resources)
        if (r->GetRefCount() == 0 && (force || !(r->GetResourceFlags() & VRESOURCEFLAG_NOPURGING)))
            doomed.push_back(r);
    for (VManagedResource* r : doomed) delete r;
    return int(doomed.size());
}

void VResourceManager::AddResource(VManagedResource* r) {
    m_resources.push_back(r);
}

void VResourceManager::RemoveResource(VManagedResource* r) {
    auto it = std::find(m_resources.begin(), m_resources.end(), r);
    if (it == m_resources.end()) return;
    m_resources.erase(it);
    OnResourceRemoved(r);
}

void VisResourceSystem_cl::RegisterManager(VResourceManager* m) {
    if (std::find(Managers().begin(), Managers().end(), m) == Managers().end()) Managers().push_back(m);
}

void VisResourceSystem_cl::UnregisterManager(VResourceManager* m) {
    auto it = std::find(Managers().begin(), Managers().end(), m);
    if (it != Managers().end()) Managers().erase(it);
}

VResourceManager* VisResourceSystem_cl::GetResourceManagerByName(const char* name) const {
    if (!name) return nullptr;
    for (VResourceManager* m : Managers())
        if (VisFile_cl::MakeKey(m->GetManagerName()) == VisFile_cl::MakeKey(name)) return m;
    return nullptr;
}

int VisResourceSystem_cl::PurgeAllResourceManager(unsigned int flags) {
    const bool force = (flags & VURO_FORCE) != 0;
    // 0x80000000 gives force with mode 0, a purge that includes flagged resources.
    const unsigned int mode = flags & ~VURO_FORCE;
    int n = 0;
    // Iterates over a copy, so a change to the manager list during the pass cannot invalidate the
    // loop.
    for (VResourceManager* m : std::vector<VResourceManager*>(Managers())) {
        if (mode == VURO_UNLOAD_UNUSED)
            n += m->UnloadUnusedResources(0.0f, true);
        else if (mode == VURO_UNLOAD_OLD)
            n += m->UnloadUnusedResources(60.0f, false);
        else
            n += m->PurgeUnusedResources(force);
    }
    return n;
}
