#include "editor/prototypes/vehicleeditor.h"

void EVehicleEditor::UpdatePreview() {
    Note("UpdatePreview");
}
