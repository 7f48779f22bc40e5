#include "editor/tools/startentrypointtool.h"

void EStartEntryPointTool::ShowDialog() {
    Note("ShowDialog");
}

void EStartEntryPointTool::Deactivate() {
    Note("Deactivate");
}
