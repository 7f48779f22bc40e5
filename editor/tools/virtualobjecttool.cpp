#include "editor/tools/virtualobjecttool.h"

void EVirtualObjectTool::Activate() {
    Note("Activate");
}

void EVirtualObjectTool::Deactivate() {
    Note("Deactivate");
}
