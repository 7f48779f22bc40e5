#include "editor/tools/firechildeditor.h"

void EFireChildEditor::UpdatePreview() {
    Note("UpdatePreview");
}
