#include "editor/prototypes/childeditor.h"

void EChildEditor::UpdatePreview() {
    Note("UpdatePreview");
}
