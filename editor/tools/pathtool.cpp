#include "editor/tools/pathtool.h"

void EPathTool::Activate() {
    Note("Activate");
}

void EPathTool::Deactivate() {
    Note("Deactivate");
}
