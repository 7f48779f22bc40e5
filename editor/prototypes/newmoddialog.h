#pragma once
// "Create a modification": a name typed in, and the new modification's folder below the
// modifications path with its "Save", "Maps" and "Audio" folders and its "q4mod.info";
// the new modification becomes the active one and gets its entry in the editor's
// "M&odifications" menu. The menu's "Create a new mod..." opens and closes it.

#include "editor/framework/editorseam.h"

class XDialog;
class XDialogHolder;
class XEditBox;

class ENewModDialog : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "newmod.xml";
    // A longer name is refused: it becomes a folder name.
    static constexpr int kMaxNameLength = 64;

    ENewModDialog();
    ~ENewModDialog() override;

    // Empties "Name" and shows the dialog (not modal).
    void Open();
    void Close();
    bool IsOpen() const;
    // Clicks on "Create" and "Cancel"; every click counts as taken.
    bool OnEvent(const XEvent* event) override;
    // The modification from the typed name; false when nothing was made.
    bool CreateMod();

    // Whether a name can be a modification's folder name.
    static bool IsValidModName(const BLString& name);

    XDialog* GetDialog() const;
    XElement* GetCreateButton() const { return mCreate; }
    XElement* GetCancelButton() const { return mCancel; }
    XEditBox* GetNameBox() const { return mName; }

private:
    XDialogHolder* mHolder = nullptr;
    XElement* mCreate = nullptr;
    XElement* mCancel = nullptr;
    XEditBox* mName = nullptr;
};
