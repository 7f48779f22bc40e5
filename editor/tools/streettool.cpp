#include "editor/tools/streettool.h"

void EStreetTool::ShowDialog() {
    Note("ShowDialog");
}

void EStreetTool::HideDialog() {
    Note("HideDialog");
}
