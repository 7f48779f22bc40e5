#include "editor/tools/spawnpointtool.h"

void ESpawnPointTool::ShowDialog() {
    Note("ShowDialog");
}

void ESpawnPointTool::Deactivate() {
    Note("Deactivate");
}
