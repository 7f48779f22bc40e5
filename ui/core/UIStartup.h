#pragma once
// Starting and stopping the UI: the action dispatcher, the element factories, the UI's
// action context, the UI manager and the overlay list; and the UI's per-frame update.

class ActionContext;

// Creates what does not exist yet; true.
bool StartUI();
// Deletes the UI manager, the overlay list, the UI context and the dispatcher, in that
// order.
void StopUI();
// The UI manager's update, then the overlay list's; true.
bool UpdateUI();
// The UI's action context ("UIContext", binding context "ui"), while the UI is started.
ActionContext* GetUIContext();
