#include "editor/tools/stoppingpointtool.h"

void EStoppingPointTool::ShowDialog() {
    Note("ShowDialog");
}

void EStoppingPointTool::HideDialog() {
    Note("HideDialog");
}
