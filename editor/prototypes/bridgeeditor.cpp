#include "editor/prototypes/bridgeeditor.h"

void EBridgeEditor::UpdatePreview() {
    Note("UpdatePreview");
}
