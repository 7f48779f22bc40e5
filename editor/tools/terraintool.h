#pragma once
// The terrain tool: brushes over the height field, masks and the floor file.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class VTextureObject;

class ETerrainTool : public EEditorSeam {
public:
    ETerrainTool() : EEditorSeam("ETerrainTool") {}
    void Activate();
    void Deactivate();
    // Undo and redo runs: the terrain is refreshed once over the changed area at the end.
    void SetBatchMode(bool on);
    bool IsBatchMode() const { return mBatchMode; }

    // The brush the terrain dialog holds: its mode (0 lower, 1 raise, 2 set, 3 soften), its
    // size in height-grid cells and its picture (null: none). The view's marker shows it.
    void SetBrush(int kind, float size, VTextureObject* texture) {
        mBrushKind = kind;
        mBrushSize = size;
        mBrushTexture = texture;
    }
    int GetBrushKind() const { return mBrushKind; }
    float GetBrushSize() const { return mBrushSize; }
    VTextureObject* GetBrushTexture() const { return mBrushTexture; }

private:
    bool mBatchMode = false;
    int mBrushKind = 0;
    float mBrushSize = 16.0f;
    VTextureObject* mBrushTexture = nullptr;
};
