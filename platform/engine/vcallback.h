#pragma once
// Engine callbacks: named lists of handlers that the engine triggers at fixed moments
// (video size change, engine de-initialisation, render hooks, key presses ...).

#include <vector>

class VCallback;

// What a handler receives: the list that fired, plus the payload of derived objects.
class IVisCallbackDataObject_cl {
public:
    explicit IVisCallbackDataObject_cl(VCallback* sender) : m_pSender(sender) {}
    virtual ~IVisCallbackDataObject_cl() = default;
    VCallback* m_pSender;
};

class IVisCallbackHandler_cl {
public:
    virtual ~IVisCallbackHandler_cl();
    virtual void OnHandleCallback(IVisCallbackDataObject_cl* data) = 0;
    // Handlers with a lower key run first; equal keys run in registration order.
    virtual int GetCallbackSortingKey(VCallback* callback) {
        (void)callback;
        return 0;
    }

private:
    friend class VCallback;
    std::vector<VCallback*> m_registeredWith; // so that a destroyed handler leaves no list
};

class VCallback {
public:
    VCallback() = default;
    ~VCallback();
    VCallback(const VCallback&) = delete;
    VCallback& operator=(const VCallback&) = delete;

    // Adds the handler (once); a second registration is ignored.
    void RegisterCallback(IVisCallbackHandler_cl* h);
    void DeregisterCallback(IVisCallbackHandler_cl* h);
    int GetCallbackCount() const { return int(m_handlers.size()); }
    bool IsRegistered(const IVisCallbackHandler_cl* h) const;
    // Calls every handler in key order. Handlers may register or deregister handlers
    // (themselves included) while it runs: a removed handler is not called any more, an
    // added one is called from the next trigger on.
    void TriggerCallbacks(IVisCallbackDataObject_cl* data = nullptr);

private:
    struct Entry {
        IVisCallbackHandler_cl* handler;
        int key;
        unsigned order;
    };
    std::vector<Entry> m_handlers;
    unsigned m_nextOrder = 0;
};

// Payloads.
class VisVideoChangedDataObject_cl : public IVisCallbackDataObject_cl {
public:
    VisVideoChangedDataObject_cl(VCallback* sender, int w, int h)
        : IVisCallbackDataObject_cl(sender), m_iWidth(w), m_iHeight(h) {}
    int m_iWidth, m_iHeight;
};

class VisRenderHookDataObject_cl : public IVisCallbackDataObject_cl {
public:
    VisRenderHookDataObject_cl(VCallback* sender, unsigned int entry)
        : IVisCallbackDataObject_cl(sender), m_iEntryConst(entry) {}
    unsigned int m_iEntryConst; // the hook constant (render stage)
};

// Payload whose object the receiver knows by context (a model for shader reassignment,
// a visibility collector for the visibility-determined notice, a renderer node ...).
class VisObjectDataObject_cl : public IVisCallbackDataObject_cl {
public:
    VisObjectDataObject_cl(VCallback* sender, void* object)
        : IVisCallbackDataObject_cl(sender), m_pObject(object) {}
    void* m_pObject;
};

class VInputKeyDataObject_cl : public IVisCallbackDataObject_cl {
public:
    VInputKeyDataObject_cl(VCallback* sender, int scanCode, int key)
        : IVisCallbackDataObject_cl(sender), m_iScanCode(scanCode), m_iKey(key) {}
    int m_iScanCode; // Windows-style scan code
    int m_iKey;      // engine key code
};

class VInputMouseButtonDataObject_cl : public IVisCallbackDataObject_cl {
public:
    VInputMouseButtonDataObject_cl(VCallback* sender, int button)
        : IVisCallbackDataObject_cl(sender), m_iButton(button) {}
    int m_iButton; // 0 left, 1 right, 2 middle
};

// The engine's callback lists.
class VisCallbackManager_cl {
public:
    VCallback OnGraphicsResourcesLost;     // device about to lose its resources
    VCallback OnGraphicsResourcesRestored; // ... and has them back
    VCallback OnVideoChanged;              // VisVideoChangedDataObject_cl
    VCallback OnEngineInit;
    VCallback OnEngineDeInit;
    VCallback OnWorldInit;
    VCallback OnWorldDeInit;
    VCallback OnReassignShaders;      // VisObjectDataObject_cl: the model
    VCallback OnRendererNodeChanged;  // VisObjectDataObject_cl: the node
    VCallback OnVisibilityPerformed;  // VisObjectDataObject_cl: the collector
    VCallback OnRenderHook;           // VisRenderHookDataObject_cl
    VCallback OnRendererNodeRendered; // VisObjectDataObject_cl: the node, after its contexts
    VCallback OnUpdateSceneBegin;     // before the engine's update loop
    VCallback OnUpdateSceneFinished;  // pre-render status update done, before rendering
    VCallback OnFrameUpdatePreRender; // right before the contexts render
    VCallback OnFinishFrame;          // after presenting
};

// Input notifications.
class VInputCallbacks {
public:
    static VCallback OnKeyDown;         // VInputKeyDataObject_cl
    static VCallback OnMouseButtonDown; // VInputMouseButtonDataObject_cl
    static VCallback OnMouseButtonUp;   // VInputMouseButtonDataObject_cl
};

namespace Vision {
extern VisCallbackManager_cl Callbacks;
} // namespace Vision
