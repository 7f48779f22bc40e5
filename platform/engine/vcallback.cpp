/*
 * Links handlers and callback lists in both directions: a list keeps its handlers sorted by key,
 * and a handler keeps the lists it is in. Registering and deregistering change both sides, so
 * whichever is destroyed first can unhook itself from the other. Triggering walks a copy and
 * checks each entry against the live list before calling it.
 */
#include "platform/engine/vcallback.h"

#include <algorithm>

VisCallbackManager_cl Vision::Callbacks;
VCallback VInputCallbacks::OnKeyDown;
VCallback VInputCallbacks::OnMouseButtonDown;
VCallback VInputCallbacks::OnMouseButtonUp;

IVisCallbackHandler_cl::~IVisCallbackHandler_cl() {
    // A copy, because DeregisterCallback erases from m_registeredWith while the loop runs.
    const std::vector<VCallback*> lists = m_registeredWith;
    for (VCallback* c : lists) c->DeregisterCallback(this);
}

VCallback::~VCallback() {
    for (const Entry& e : m_handlers) {
        auto& v = e.handler->m_registeredWith;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

bool VCallback::IsRegistered(const IVisCallbackHandler_cl* h) const {
    return std::any_of(m_handlers.begin(), m_handlers.end(), [h](const Entry& e) { return e.handler == h; });
}

void VCallback::RegisterCallback(IVisCallbackHandler_cl* h) {
    if (!h || IsRegistered(h)) return;
    const Entry e{h, h->GetCallbackSortingKey(this), m_nextOrder++};
    // upper_bound lands behind equal keys: with keys 0, 0, 5 a new 0 goes in at index 2.
    auto pos = std::upper_bound(m_handlers.begin(), m_handlers.end(), e,
                                [](const Entry& a, const Entry& b) { return a.key < b.key; });
    m_handlers.insert(pos, e);
    h->m_registeredWith.push_back(this);
}

void VCallback::DeregisterCallback(IVisCallbackHandler_cl* h) {
    auto it =
        std::find_if(m_handlers.begin(), m_handlers.end(), [h](const Entry& e) { return e.handler == h; });
    if (it == m_handlers.end()) return;
    m_handlers.erase(it);
    auto& v = h->m_registeredWith;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void VCallback::TriggerCallbacks(IVisCallbackDataObject_cl* data) {
    IVisCallbackDataObject_cl plain(this);
    if (!data) data = &plain;
    // Walk a snapshot; skip handlers removed meanwhile.
    const std::vector<Entry> snapshot = m_handlers;
    for (const Entry& e : snapshot) {
        // The order is compared too, so a handler that was removed and registered again during
        // this trigger waits for the next one.
        const bool stillThere = std::any_of(m_handlers.begin(), m_handlers.end(), [&](const Entry& x) {
            return x.handler == e.handler && x.order == e.order;
        });
        if (stillThere) e.handler->OnHandleCallback(data);
    }
}
