/*
 * Keeps a list of overlays under one shared visibility flag. Switching the flag shows or hides
 * each listed overlay, and an overlay added later is brought to the flag's current state. Updates
 * are skipped while the flag is off. The instance is made on first request and lasts until
 * DestroyInstance.
 */
#include "ui/core/UIOverlayList.h"

UIOverlayList* UIOverlayList::CreateInstance() {
    if (!s_instance) s_instance = new UIOverlayList();
    return s_instance;
}

void UIOverlayList::DestroyInstance() {
    UIOverlayList* list = s_instance;
    if (list) list->Clear();
    // Cleared before the delete, so GetInstance already answers null while the destructor runs.
    s_instance = nullptr;
    delete list;
}

UIOverlayList::~UIOverlayList() {
    if (s_instance == this) s_instance = nullptr;
}

void UIOverlayList::ShowAll() {
    mVisible = true;
    for (auto* node = mOverlays.GetHead(); node; node = node->next) node->value->Show();
}

void UIOverlayList::HideAll() {
    mVisible = false;
    for (auto* node = mOverlays.GetHead(); node; node = node->next) node->value->Hide();
}

void UIOverlayList::Update() {
    if (!mVisible) return;
    mDrawOrder = kFirstDrawOrder;
    for (auto* node = mOverlays.GetHead(); node; node = node->next)
        if (node->value->IsActive()) node->value->Update();
}

void UIOverlayList::Add(UIOverlay* overlay) {
    if (!overlay) return;
    mOverlays.Append(overlay);
    ApplyVisibility(overlay);
}

void UIOverlayList::AddFront(UIOverlay* overlay) {
    if (!overlay) return;
    mOverlays.Prepend(overlay);
    ApplyVisibility(overlay);
}

void UIOverlayList::ApplyVisibility(UIOverlay* overlay) {
    if (mVisible)
        overlay->Show();
    else
        overlay->Hide();
}

void UIOverlayList::Remove(UIOverlay* overlay) {
    if (!overlay) return;
    mOverlays.Remove(overlay);
    overlay->Hide();
}
