#include "editor/prototypes/lightseditor.h"

void ELightsEditor::UpdatePreview() {
    Note("UpdatePreview");
}
