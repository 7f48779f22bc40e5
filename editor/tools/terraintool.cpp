#include "editor/tools/terraintool.h"

void ETerrainTool::Activate() {
    Note("Activate");
}

void ETerrainTool::Deactivate() {
    Note("Deactivate");
}

void ETerrainTool::SetBatchMode(bool on) {
    mBatchMode = on;
    Note(on ? "SetBatchMode 1" : "SetBatchMode 0");
}
