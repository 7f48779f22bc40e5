#include "editor/framework/mappropertiesdialog.h"

void EMapPropertiesDialog::Activate() {
    Note("Activate");
}

void EMapPropertiesDialog::Deactivate() {
    Note("Deactivate");
}
