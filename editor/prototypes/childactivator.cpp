#include "editor/prototypes/childactivator.h"

void EChildActivator::UpdatePreview() {
    Note("UpdatePreview");
}
