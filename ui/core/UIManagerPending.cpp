// The UI manager's steps that wait for pointer, keyboard and focus routing: they do
// nothing until that routing exists.
#include "ui/core/UIManager.h"

void UIManager::HandleAction(int, float) {}
