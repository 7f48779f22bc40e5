#pragma once
// The table of the modification's fire materials (dialog "Materials", opened and closed by
// "M&aterials" in the editor's "&Edit" menu): one row per material of the scene's table,
// its name and eight values in edit cells and its explode flag in a check cell. Typing
// changes the material at once; a name that another material has (in any case), or no
// name, turns the cell red and is not taken. "New" and "Delete" write the materials file
// at once, "Duplicate" copies the chosen row's values under a numbered name, "Save"
// writes every change.
//
// It still notes its making and deletion in the editor's tool log.

#include "editor/framework/editorseam.h"

class EMaterial;
class XColumnList;
class XDialogHolder;
class XMenuItem;

class EMaterialsEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "material.xml";
    static constexpr const char* kMenuText = "M&aterials[Ctrl+Shift+A]";
    static constexpr int kColumns = 10;
    static constexpr uint32_t kRefusedColour = 0xffff0000u, kTakenColour = 0xff000000u;

    EMaterialsEditor();
    ~EMaterialsEditor() override;

    // The window shown and the table filled again from the scene's materials.
    void Show();
    bool IsShown() const;
    bool OnEvent(const XEvent* event) override;

    XDialogHolder* GetHolder() const { return mHolder; }
    XColumnList* GetList() const { return mList; }
    XMenuItem* GetMenuItem() const { return mMenuItem; }
    // The material of a table row (null for none).
    EMaterial* RowMaterial(int index) const;
    // A value of a material by its column (1 to 8).
    static float& Value(EMaterial& material, int column);

private:
    // A new material under the first free name "<base>" or "<base><format n>".
    EMaterial* CreateNumbered(const BLString& base, const char* format, bool tryBase);
    int AppendRow(EMaterial* material);
    void FillRow(int index, const EMaterial& material);

    XDialogHolder* mHolder = nullptr;
    XColumnList* mList = nullptr;
    XMenuItem* mMenuItem = nullptr;
    XElement* mNew = nullptr;
    XElement* mDuplicate = nullptr;
    XElement* mSave = nullptr;
    XElement* mDelete = nullptr;
};
