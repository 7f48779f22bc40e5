#pragma once
// A group of overlay objects shown and hidden together ("hud_visible"), updated once per
// frame and handed running draw orders from -20000 down.

#include "re_dodeziz/list.h"

class UIOverlay {
public:
    virtual ~UIOverlay() = default;
    virtual void OnAdded() {}
    virtual void OnRemoved() {}
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    bool IsActive() const { return mActive; }
    void SetActive(bool on) { mActive = on; }

private:
    bool mActive = true;
};

class UIOverlayList {
public:
    static constexpr int kFirstDrawOrder = -20000;

    static UIOverlayList* GetInstance() { return s_instance; }
    static UIOverlayList* CreateInstance();
    static void DestroyInstance();

    UIOverlayList() = default;
    ~UIOverlayList();
    UIOverlayList(const UIOverlayList&) = delete;
    UIOverlayList& operator=(const UIOverlayList&) = delete;

    bool Init() {
        mVisible = false;
        return true;
    }
    void ShowAll();
    void HideAll();
    // Only while visible: the draw order starts again, active overlays update.
    void Update();
    int NextDrawOrder() { return mDrawOrder--; }
    void Add(UIOverlay* overlay);
    void AddFront(UIOverlay* overlay);
    void ApplyVisibility(UIOverlay* overlay);
    // Unlinks the overlay when listed and hides it in any case.
    void Remove(UIOverlay* overlay);
    void Clear() { mOverlays.Clear(); }
    bool IsVisible() const { return mVisible; }
    int GetCount() const { return mOverlays.GetCount(); }

private:
    BLList<UIOverlay*> mOverlays;
    bool mVisible = false;
    int mDrawOrder = kFirstDrawOrder;
    inline static UIOverlayList* s_instance = nullptr;
};
