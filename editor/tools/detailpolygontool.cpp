#include "editor/tools/detailpolygontool.h"

void EDetailPolygonTool::Activate() {
    Note("Activate");
}

void EDetailPolygonTool::Deactivate() {
    Note("Deactivate");
}
