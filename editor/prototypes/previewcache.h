#pragma once
// The cache of rendered prototype pictures that the workshop's tiles show: one preview
// model per prototype with a reference count and a last-use time, at most three pictures
// rendered per frame with three shared views, and the entities of prototypes nobody drew
// for ten seconds released. The editor steps it every frame while its desktop is shown:
// expiry first, then rendering.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/previewmodel.h"
#include "re_dodeziz/maptree.h"

#include <cstdint>
#include <memory>
#include <vector>

class EPreviewView;
class EPrototype;

class EPreviewCacheEntry {
public:
    explicit EPreviewCacheEntry(EPrototype* prototype);
    void Touch();

    EPrototype* mPrototype;
    EPreviewModel mModel;
    EPreviewView* mRenderer = nullptr;
    uint8_t mPending = 0;
    uint32_t mLastUsed = 0;
    int mRefCount = 0;
};

class EPreviewCache : public EEditorSeam {
public:
    static constexpr int kRendererCount = 3;
    static constexpr uint32_t kExpireInterval = 1000;
    static constexpr uint32_t kUnusedTime = 10000;

    EPreviewCache();
    ~EPreviewCache() override;

    EPreviewCacheEntry* Acquire(EPrototype* prototype);
    void Release(EPreviewCacheEntry* entry);
    // Drops the entities of entries not drawn for ten seconds; runs once a second.
    void ExpireUnused();
    // Renders up to three pending entries, in map order.
    void RenderPending();
    void Clear();

    EPreviewCacheEntry* Find(const EPrototype* prototype) const;
    int GetEntryCount() const { return mEntries.GetCount(); }
    EPreviewView* GetRenderer(int i) const { return mRenderers[i].get(); }

private:
    BLMapTree<const EPrototype*, EPreviewCacheEntry*> mEntries;
    std::unique_ptr<EPreviewView> mRenderers[kRendererCount];
    bool mClockStarted = false;
    uint32_t mLastExpiry = 0;
    std::vector<VisBaseEntity_cl*> mScene;
};

// A toolkit control showing one prototype's cached picture.
class EPrototypeTile : public XElement {
public:
    static constexpr uint32_t kBackground = 0xFFD8E0E8u;

    EPrototypeTile(const XRect& rect, const BLString& text);
    ~EPrototypeTile() override;
    // Null releases the held entry; another prototype changes the entry at the next draw.
    void SetPrototype(EPrototype* prototype);
    void Draw() override;
    bool OnInput(const XEvent* event) override {
        (void)event;
        return false;
    }
    EPrototype* GetPrototype() const { return mPrototype; }
    EPreviewCacheEntry* GetEntry() const { return mEntry; }

protected:
    // The entry of the tile's prototype (a new one when the prototype changed), marked
    // used now; null without a prototype or a cache.
    EPreviewCacheEntry* UseEntry();

private:
    EPrototype* mPrototype = nullptr;
    EPreviewCacheEntry* mEntry = nullptr;
};

// The editor's cache; null without an editor.
EPreviewCache* GetEditorPreviewCache();
