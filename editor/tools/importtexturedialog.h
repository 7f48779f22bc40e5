#pragma once
// "Import texture": the second progress dialog, built like "Loading Prototypes". Nothing
// shows or steps it yet; its handler takes every event and does nothing.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/loadingdialog.h"

class EImportTextureDialog : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "importtex.xml";

    EImportTextureDialog()
        : EEditorSeam("EImportTextureDialog"), mWindow(kDialogFile, "Import texture", this) {}
    bool OnEvent(const XEvent*) override { return true; }
    const EProgressWindow& GetWindow() const { return mWindow; }

private:
    EProgressWindow mWindow;
};
