// The UI manager's steps that wait for pointer, keyboard and focus routing and for the
// tooltip: they do nothing until those exist.
#include "ui/core/UIManager.h"

void UIManager::ProcessPointer() {}

void UIManager::ProcessKeyboard() {}

void UIManager::UpdateTooltip() {}

void UIManager::HandleAction(int, float) {}
