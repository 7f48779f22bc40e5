#include "editor/tools/fireobjecttool.h"

void EFireObjectTool::ShowDialog() {
    Note("ShowDialog");
}

void EFireObjectTool::Deactivate() {
    Note("Deactivate");
}
