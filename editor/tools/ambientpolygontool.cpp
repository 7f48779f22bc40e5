#include "editor/tools/ambientpolygontool.h"

void EAmbientPolygonTool::Activate() {
    Note("Activate");
}

void EAmbientPolygonTool::Deactivate() {
    Note("Deactivate");
}
