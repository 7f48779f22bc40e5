#include "editor/prototypes/houseeditor.h"

void EHouseEditor::UpdatePreview() {
    Note("UpdatePreview");
}
