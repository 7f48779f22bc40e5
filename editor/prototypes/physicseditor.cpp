#include "editor/prototypes/physicseditor.h"

void EPhysicsEditor::UpdatePreview() {
    Note("UpdatePreview");
}
