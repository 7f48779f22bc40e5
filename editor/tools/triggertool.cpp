#include "editor/tools/triggertool.h"

void ETriggerTool::Activate() {
    Note("Activate");
}

void ETriggerTool::Deactivate() {
    Note("Deactivate");
}
