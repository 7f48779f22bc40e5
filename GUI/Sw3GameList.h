#pragma once
// What the game's lists share: the items in a ring buffer of plain values (pointers to
// records, or small pairs) that answers the item count, rows that bind their children by
// id and select their item on a press of "btnSelect", and the wheel scrolling over a list.

#include "re_dodeziz/ringbuffer.h"
#include "ui/core/UIManager.h"
#include "ui/widgets/UIList.h"

class UIEvent;

// Scroll events over the list or anything inside it move the first shown item by -1 (up)
// or +1 (down) when their amount is above 0, and are taken either way; after a scroll
// `releaseFocus` drops the UI's focus. Other events: false.
bool ScrollGameList(UIList* list, UIEvent* event, bool releaseFocus);

template <typename T>
class UISw3GameList : public UIList {
public:
    int GetItemCount() override { return mItems.GetCount(); }

protected:
    BLRingBuffer<T> mItems{16};
};

class UISelectable;

class UISw3GameListRow : public UIListElement {
public:
    // A press of "btnSelect" selects the row's item; everything else as a container.
    bool OnEvent(UIEvent* event) override;

protected:
    // Layouts come from modifications: a child the row needs and does not find (or of
    // another kind) is reported as "?<class>: missing element '<id>'" and fails the row.
    template <typename T>
    bool Bind(const char* id, T*& out) {
        out = Find<T>(id);
        if (out) return true;
        Report("?%s: missing element '%s'", GetClassName(), id);
        return false;
    }
    // An optional child: null when absent.
    template <typename T>
    T* Find(const char* id) {
        return dynamic_cast<T*>(FindById(id));
    }
    UIList* GetList() const;
    // A row whose button is under the pointer or pressed is drawn over its neighbours
    // (its price or picture may reach beyond its own height).
    void RaiseWhileHovered(const UISelectable* button);

    UIElement* mSelectButton = nullptr; // "btnSelect"
};

// Shows one of two texts (the selected or the normal look) and hides the other.
void ShowOneOf(UIElement* shown, UIElement* hidden);
void SetShown(UIElement* element, bool shown);
