#include "editor/tools/waitingpointlisttool.h"

void EWaitingPointListTool::ShowDialog() {
    Note("ShowDialog");
}

void EWaitingPointListTool::Deactivate() {
    Note("Deactivate");
}
