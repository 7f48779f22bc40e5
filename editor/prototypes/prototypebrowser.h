#pragma once
// The prototype browser: the tree of the modification's prototypes by category and
// group, from which a prototype is picked for placing. It is the tool of the editor's
// first mode; choosing that mode again while it is on shows or hides its window.
//
// So far its window and its part in the editor's life; the tree, the gallery and the
// hand-over of a picked prototype follow with the browser's own work.

#include "editor/framework/editorseam.h"

class XDialog;

class EPrototypeBrowser : public EEditorSeam {
public:
    EPrototypeBrowser();
    ~EPrototypeBrowser() override;

    // Shows the window; in mode 0 the editor goes back to its first mode.
    void Activate();
    void Deactivate();
    void RebuildTree();
    void SelectCategory(int category);
    XDialog* GetWindow() const { return mWindow; }

private:
    XDialog* mWindow = nullptr;
};
