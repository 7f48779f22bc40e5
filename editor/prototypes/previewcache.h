#pragma once
// The cache of rendered prototype previews (the browser's tiles): stepped every frame
// while the editor's desktop is shown, its stale entries dropped.
//
// So far its part in the editor's life; the previews follow with the browser's tiles.

#include "editor/framework/editorseam.h"

class EPreviewCache : public EEditorSeam {
public:
    EPreviewCache() : EEditorSeam("EPreviewCache") {}
    void Update();
    // Drops the entries no tile asked for lately.
    void Expire();
};
