/*
 * Keeps the pictures that tiles show in step with the tiles being drawn. A tile's draw takes a
 * counted entry for its prototype and marks it pending; RenderPending later renders pending
 * entries with a few shared views and leaves in each entry the view that holds its picture, which
 * the tile paints at its next draw. Every draw also renews the entry's use time, from which
 * ExpireUnused decides whose engine entities go. The entry itself lives until its last Release,
 * because tiles keep plain pointers to it.
 */
#include "editor/prototypes/previewcache.h"

#include "Game/prototypes/prototype.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/previewview.h"
#include "editor/xgui/XPaint.h"
#include "platform/engine/vrender.h"
#include "platform/os/time.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <cstdio>

namespace {
// Previews are built far from anything a map holds.
const VisVector_cl kPreviewBase(50000, 30000, 0);

BLString NameOf(const EPrototype* p) {
    return p ? p->GetName().ToNarrow() : BLString("");
}
} // namespace

EPreviewCache* GetEditorPreviewCache() {
    return g_pEditor ? g_pEditor->GetPreviewCache() : nullptr;
}

EPreviewCacheEntry::EPreviewCacheEntry(EPrototype* prototype)
    : mPrototype(prototype), mLastUsed(os::GetTickCount()) {}

void EPreviewCacheEntry::Touch() {
    mLastUsed = os::GetTickCount();
}

EPreviewCache::EPreviewCache() : EEditorSeam("EPreviewCache") {
    for (int i = 0; i < kRendererCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "base:/textures/previews/preview%i_nos3tc.tga", i);
        mRenderers[i] = std::make_unique<EPreviewView>(XRect{0, 0, 128, 96}, BLString(""), name, false);
    }
}

EPreviewCache::~EPreviewCache() {
    Clear();
}

EPreviewCacheEntry* EPreviewCache::Find(const EPrototype* prototype) const {
    auto* n = mEntries.Find(prototype);
    return n ? n->GetValue() : nullptr;
}

// A new entry starts with a count of 0 and leaves here with 1, so each Acquire needs one Release.
EPreviewCacheEntry* EPreviewCache::Acquire(EPrototype* prototype) {
    EPreviewCacheEntry* entry = Find(prototype);
    if (!entry) {
        entry = new EPreviewCacheEntry(prototype);
        mEntries.Insert(prototype, entry);
        if (s_debug.GetBool()) ConPrint("cache: added %s", NameOf(prototype).GetText());
    }
    ++entry->mRefCount;
    return entry;
}

void EPreviewCache::Release(EPreviewCacheEntry* entry) {
    if (!entry || --entry->mRefCount > 0) return;
    auto* n = mEntries.Find(entry->mPrototype);
    // The node goes before the entry is deleted, so the map never holds a dead pointer.
    if (n && n->GetValue() == entry) mEntries.RemoveNode(n);
    entry->mModel.Destroy();
    delete entry;
}

void EPreviewCache::Clear() {
    for (auto* n = mEntries.First(); n; n = mEntries.Next(n)) {
        n->GetValue()->mModel.Destroy();
        // Only the values are deleted in the loop; the nodes must last until it ends, since Next
        // steps from them.
        delete n->GetValue();
    }
    mEntries.Clear();
}

void EPreviewCache::ExpireUnused() {
    Note("ExpireUnused");
    const uint32_t now = os::GetTickCount();
    // The first call only starts the clock: begun at tick 5000, the first real pass comes at 6000
    // or later.
    if (!mClockStarted) {
        mClockStarted = true;
        mLastExpiry = now;
        return;
    }
    if (os::TicksElapsed(mLastExpiry, now) < kExpireInterval) return;
    mLastExpiry = now;
    if (mEntries.IsEmpty()) return;
    mEntries.Walk([&](auto* n) {
        EPreviewCacheEntry* e = n->GetValue();
        // Entries without a model entity are passed over, so one removal is logged once.
        if (e->mModel.GetModelEntity() && os::TicksElapsed(e->mLastUsed, now) > kUnusedTime) {
            // Clear also forgets the model's prototype, which makes SetPrototype in RenderPending
            // build the entities again when a tile next draws.
            e->mModel.Clear();
            ConDebugPrintAndLog("Preview cache: Removed %s", NameOf(e->mPrototype).GetText());
        }
        return true;
    });
}

void EPreviewCache::RenderPending() {
    Note("RenderPending");
    int rendered = 0;
    const uint32_t now = os::GetTickCount();
    mEntries.Walk([&](auto* n) {
        EPreviewCacheEntry* e = n->GetValue();
        if (!e->mPending) return true;
        // Past the budget an entry stays pending for a later frame and gives up its view, which
        // may now hold another entry's picture.
        if (rendered == kRendererCount) {
            e->mRenderer = nullptr;
            return true;
        }
        EPreviewView* view = mRenderers[rendered++].get();
        e->mModel.SetPrototype(e->mPrototype, false);
        const VisBoundingBox_cl b = e->mModel.GetBoundingBox();
        const VisVector_cl span = b.m_vMin - b.m_vMax;
        // The camera distance is 0.4 of the box diagonal: a box of 300 by 400 by 0 has a diagonal
        // of 500 and gives 200. A box that is almost a point gives 1000 instead.
        float d = 0.4f * std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
        if (d < 1.0f) d = 1000.0f;
        view->mDistance = d;
        view->SetTarget(VisVector_cl(kPreviewBase.x + (b.m_vMin.x + b.m_vMax.x) / 2,
                                     kPreviewBase.y + (b.m_vMin.y + b.m_vMax.y) / 2,
                                     b.m_vMin.z + b.m_vMax.z));
        // One turn every 12.96 s, the same angle for every picture of the frame.
        view->mYaw = float(now % 12960u) / 36.0f * 3.14159265358979f / 180.0f;
        e->mModel.SetPosition(kPreviewBase);
        Vision::Renderer.SetUseHardwareOcclusion(false);
        e->mModel.CollectEngineEntities(mScene);
        view->RenderScene(&mScene, nullptr);
        // All models are rendered at the same place, so each is visible only for its own render.
        e->mModel.Hide();
        e->mRenderer = view;
        e->mPending = 0;
        return true;
    });
}

// ---------------------------------------------------------------------------------------
// Tiles

EPrototypeTile::EPrototypeTile(const XRect& rect, const BLString& text) : XElement(rect, text) {
    SetColor(kBackground);
}

EPrototypeTile::~EPrototypeTile() {
    if (mEntry)
        if (EPreviewCache* cache = GetEditorPreviewCache()) cache->Release(mEntry);
    mEntry = nullptr;
}

void EPrototypeTile::SetPrototype(EPrototype* prototype) {
    mPrototype = prototype;
    // Null must release here, because UseEntry returns early without a prototype and would keep
    // the entry.
    if (!prototype && mEntry) {
        if (EPreviewCache* cache = GetEditorPreviewCache()) cache->Release(mEntry);
        mEntry = nullptr;
    }
}

void EPrototypeTile::Draw() {
    const XRect r = GetRect();
    if (g_pXSkin) {
        g_pXSkin->FillGradient(r, BrightenColor(GetColor(), 32), ShadeColor(GetColor(), 32), 2);
        g_pXSkin->DrawRect(r, 0xFF000000u);
    }
    EPreviewCacheEntry* entry = UseEntry();
    if (EPreviewView* view = entry ? entry->mRenderer : nullptr) {
        // The view is shared, also by two tiles of one prototype, so its rectangle is set before
        // each draw.
        view->SetRect(r);
        view->Draw();
    }
}

EPreviewCacheEntry* EPrototypeTile::UseEntry() {
    EPreviewCache* cache = GetEditorPreviewCache();
    if (!mPrototype || !cache) return nullptr;
    if (!mEntry) {
        mEntry = cache->Acquire(mPrototype);
    } else if (mEntry->mPrototype != mPrototype) {
        // If this tile was the last holder, the old entry and its entities are destroyed here,
        // before the new one is taken.
        cache->Release(mEntry);
        mEntry = cache->Acquire(mPrototype);
    }
    mEntry->mPending = 1;
    mEntry->Touch();
    return mEntry;
}
