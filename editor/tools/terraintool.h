#pragma once
// The terrain tool: brushes over the height field, masks and the floor file.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class ETerrainTool : public EEditorSeam {
public:
    ETerrainTool() : EEditorSeam("ETerrainTool") {}
    void Activate();
    void Deactivate();
    // Undo and redo runs: the terrain is refreshed once over the changed area at the end.
    void SetBatchMode(bool on);
    bool IsBatchMode() const { return mBatchMode; }

private:
    bool mBatchMode = false;
};
