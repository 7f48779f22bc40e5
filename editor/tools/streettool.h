#pragma once
// The tool for the map's streets.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EStreetTool : public EEditorSeam {
public:
    EStreetTool() : EEditorSeam("EStreetTool") {}
    void ShowDialog();
    void HideDialog();
};
