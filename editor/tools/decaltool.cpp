#include "editor/tools/decaltool.h"

void EDecalTool::ShowDialog() {
    Note("ShowDialog");
}

void EDecalTool::HideDialog() {
    Note("HideDialog");
}

void EDecalTool::DeletePendingDecal() {
    Note("DeletePendingDecal");
}
