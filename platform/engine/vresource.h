#pragma once
// Managed resources (models, textures, sequence sets) and their managers.
//
// A resource is reference counted: whoever keeps a pointer holds a reference (AddRef /
// Release). The manager itself holds none, so a resource with a count of 0 is unused:
// UnloadUnusedResources frees the data of resources unused for a while, and
// PurgeUnusedResources deletes them. Each use (load, lookup, AddRef) stamps the
// resource with the global resource clock.

#include <cstddef>
#include <string>
#include <vector>

class VResourceManager;

// Resource flags.
enum {
    VRESOURCEFLAG_NONE = 0,
    // Never unloaded or purged automatically (scratch and render targets).
    VRESOURCEFLAG_NOPURGING = 0x200,
};

class VManagedResource {
public:
    // Seconds of the resource clock, advanced by the frame loop.
    static float g_fGlobalTime;

    explicit VManagedResource(VResourceManager* manager = nullptr);
    virtual ~VManagedResource();
    VManagedResource(const VManagedResource&) = delete;
    VManagedResource& operator=(const VManagedResource&) = delete;

    void AddRef();
    // Drops one reference; the resource stays with its manager (unused) at 0. A resource
    // without a manager deletes itself at 0.
    void Release();
    int GetRefCount() const { return m_iRefCount; }

    const char* GetFilename() const { return m_filename.c_str(); }
    void SetFilename(const char* name);
    // The file name's lookup key (VisFile_cl::MakeKey), kept with the name.
    const std::string& GetFilenameKey() const { return m_key; }
    int GetResourceFlags() const { return m_iFlags; }
    void SetResourceFlag(int f) { m_iFlags |= f; }
    void RemoveResourceFlag(int f) { m_iFlags &= ~f; }
    bool IsLoaded() const { return m_bLoaded; }
    // The resource clock's time of the last use.
    float GetLastTimeUsed() const { return m_fLastUsed; }
    void UpdateTimeStamp() { m_fLastUsed = g_fGlobalTime; }
    // Bytes of CPU memory the loaded data takes.
    size_t GetMemoryUsage() const { return m_iMemory; }
    VResourceManager* GetParentManager() const { return m_pManager; }

    // Frees the data but keeps the object (it can be reloaded); false when it cannot.
    bool EnsureUnloaded();
    // Loads the data again (from the file when it has one).
    bool EnsureLoaded();

protected:
    virtual bool Reload() { return true; }
    virtual bool Unload() { return true; }
    void SetLoaded(bool on) { m_bLoaded = on; }
    void SetMemoryUsage(size_t bytes) { m_iMemory = bytes; }

private:
    friend class VResourceManager;
    VResourceManager* m_pManager;
    std::string m_filename, m_key;
    int m_iRefCount = 0;
    int m_iFlags = 0;
    bool m_bLoaded = false;
    float m_fLastUsed = 0.0f;
    size_t m_iMemory = 0;
};

// Holds a reference for as long as it lives.
template <class T>
class VSmartPtr {
public:
    VSmartPtr() = default;
    VSmartPtr(T* p) : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    VSmartPtr(const VSmartPtr& o) : VSmartPtr(o.m_p) {}
    VSmartPtr(VSmartPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~VSmartPtr() {
        if (m_p) m_p->Release();
    }
    VSmartPtr& operator=(T* p) {
        if (p) p->AddRef();
        if (m_p) m_p->Release();
        m_p = p;
        return *this;
    }
    VSmartPtr& operator=(const VSmartPtr& o) { return *this = o.m_p; }
    VSmartPtr& operator=(VSmartPtr&& o) noexcept {
        if (this != &o) {
            if (m_p) m_p->Release();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    T* GetPtr() const { return m_p; }
    operator T*() const { return m_p; }

private:
    T* m_p = nullptr;
};

class VResourceManager {
public:
    explicit VResourceManager(const char* name);
    virtual ~VResourceManager();
    VResourceManager(const VResourceManager&) = delete;
    VResourceManager& operator=(const VResourceManager&) = delete;

    const char* GetManagerName() const { return m_name.c_str(); }
    // The resource of that file name (case and '\' or '/' ignored), or null.
    VManagedResource* FindResource(const char* filename) const;
    int GetResourceCount() const { return int(m_resources.size()); }
    VManagedResource* GetResource(int i) const { return m_resources[size_t(i)]; }
    // Resources someone holds a reference to.
    int GetUsedResourceCount() const;
    // Bytes of loaded data of all resources.
    size_t GetCurrentMemoryUsage() const;

    // Frees the data of every unreferenced resource unused for at least timeout seconds
    // (flag 0x200 exempt); with unloadAll the time is ignored. Returns how many.
    int UnloadUnusedResources(float timeout, bool unloadAll = false);
    // Deletes every unreferenced resource (flag 0x200 exempt unless force). Returns how many.
    int PurgeUnusedResources(bool force = false);

    // Managed resources register and unregister themselves.
    void AddResource(VManagedResource* r);
    void RemoveResource(VManagedResource* r);

protected:
    // A resource is leaving the manager (deleted); managers that keep pointers drop them.
    virtual void OnResourceRemoved(VManagedResource* r) { (void)r; }

private:
    std::string m_name;
    std::vector<VManagedResource*> m_resources;
};

// Flags for PurgeAllResourceManager.
enum {
    VURO_PURGE_UNUSED = 0,   // delete unreferenced resources
    VURO_UNLOAD_UNUSED = 1,  // free the data of unreferenced resources
    VURO_UNLOAD_OLD = 2,     // free the data of resources unused for a minute
    VURO_FORCE = 0x80000000, // include resources flagged not to purge
};

class VisResourceSystem_cl {
public:
    // Managers register by name ("Models", "Textures", "SequenceSets").
    void RegisterManager(VResourceManager* m);
    void UnregisterManager(VResourceManager* m);
    VResourceManager* GetResourceManagerByName(const char* name) const;
    int GetManagerCount() const { return int(Managers().size()); }
    // Runs the purge on every manager; returns the resources affected.
    int PurgeAllResourceManager(unsigned int flags = VURO_PURGE_UNUSED);

private:
    // Kept for the whole run: managers are static objects and unregister when they go.
    std::vector<VResourceManager*>& Managers() const;
};

namespace Vision {
extern VisResourceSystem_cl ResourceSystem;
} // namespace Vision
