/*
 * Wheel scrolling and row behaviour that the game's lists build on. A list passes its events to
 * the scroll helper, while a row turns a press of its button into a selection on its parent list.
 * The show and hide helpers ignore null, so optional children need no check by the caller.
 */
#include "GUI/Sw3GameList.h"

#include "ui/core/UIEvent.h"
#include "ui/core/UISelectable.h"

bool ScrollGameList(UIList* list, UIEvent* event, bool releaseFocus) {
    const int type = event->GetType();
    if (type != UIScrollEvent::kUp && type != UIScrollEvent::kDown) return false;
    auto* scroll = dynamic_cast<UIScrollEvent*>(event);
    UIElement* over = scroll ? scroll->GetElement() : nullptr;
    // The list is compared separately from its descendants, so the wheel also works over its bare
    // area.
    if (!over || (over != list && !list->IsDescendant(over))) return false;
    if (scroll->GetAmount() > 0.0f) {
        list->Scroll(type == UIScrollEvent::kUp ? -1 : 1);
        if (releaseFocus)
            if (UIManager* manager = UIManager::GetInstance()) manager->ClearFocus();
    }
    return true;
}

bool UISw3GameListRow::OnEvent(UIEvent* event) {
    if (event->GetType() == 0 && mSelectButton && event->GetSender() == mSelectButton) {
        // The press counts as handled even when the row's parent is no list and nothing gets
        // selected.
        if (UIList* list = GetList()) list->SetSelected(mItemIndex);
        return true;
    }
    return UIListElement::OnEvent(event);
}

UIList* UISw3GameListRow::GetList() const {
    return dynamic_cast<UIList*>(GetParent());
}

void UISw3GameListRow::RaiseWhileHovered(const UISelectable* button) {
    if (!button) return;
    const int state = button->GetState();
    if (state == UISelectable::kHighlighted || state == UISelectable::kPressed)
        if (UIContainer* parent = GetParent()) parent->BringChildToFront(this);
}

void SetShown(UIElement* element, bool shown) {
    if (!element) return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

void ShowOneOf(UIElement* shown, UIElement* hidden) {
    SetShown(shown, true);
    SetShown(hidden, false);
}
