/*
 * Shows the scene's materials as a table and writes edits straight into the records; "Save" then
 * has the scene store them. Each row keeps its record's address as its user value, and RowMaterial
 * checks that address against the scene before an event handler uses it. Show builds the table
 * anew and so also serves as the refresh after a deletion or duplication. Column numbers tie the
 * parts together: 0 is the name, 1 to 8 are the numbers reached through Value, 9 is the check box.
 */
#include "editor/tools/materialseditor.h"

#include "Game/effects/EFireObject.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XMenu.h"

#include <cstdlib>

namespace {

struct MaterialColumn {
    float start;
    int kind;
    const char* caption;
};

// The place in this table is the column number, so a change of order has to be followed in Value,
// FillRow and OnEvent.
constexpr MaterialColumn kMaterialColumns[EMaterialsEditor::kColumns] = {
    {0.00f, XColumnSet::kEdit, "Name"},        {0.18f, XColumnSet::kEdit, "Combustion"},
    {0.28f, XColumnSet::kEdit, "BurnTime"},    {0.41f, XColumnSet::kEdit, "MaxTemp"},
    {0.51f, XColumnSet::kEdit, "ChargeTime"},  {0.62f, XColumnSet::kEdit, "Cooling"},
    {0.72f, XColumnSet::kEdit, "Resistance"},  {0.80f, XColumnSet::kEdit, "BlastForce"},
    {0.88f, XColumnSet::kEdit, "BlastRadius"}, {0.96f, XColumnSet::kCheck, "Explode"},
};

// Whether the record is still one of the scene's (a modification switch reloads them).
bool InTable(const EMaterial* material) {
    EScene* scene = GetScene();
    if (!scene || !material) return false;
    // The address is compared and not followed, so it may belong to a record that no longer
    // exists.
    for (auto* n = scene->mMaterials.First(); n; n = scene->mMaterials.Next(n))
        if (n->GetValue() == material) return true;
    return false;
}

} // namespace

// Gives a reference, so the same mapping serves reading, copying and typing. Meant for columns 1
// to 8: any number without a case of its own ends at mForceRadius, so callers check the range.
float& EMaterialsEditor::Value(EMaterial& material, int column) {
    switch (column) {
        case 1: return material.mCombustion;
        case 2: return material.mBurnTime;
        case 3: return material.mMaxTemp;
        case 4: return material.mChargeTime;
        case 5: return material.mCooling;
        case 6: return material.mHeatResistance;
        case 7: return material.mForce;
        default: return material.mForceRadius;
    }
}

// Adds the menu entry that opens the window and loads the window hidden. The table stays empty
// until Show.
EMaterialsEditor::EMaterialsEditor() : EEditorSeam("EMaterialsEditor") {
    if (XMenu* menu = g_pEditor ? g_pEditor->GetEditMenu() : nullptr) {
        mMenuItem = menu->AddItem(kMenuText);
        if (mMenuItem) mMenuItem->SetListener(this);
    }
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Materials", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mList = dynamic_cast<XColumnList*>(mHolder->FindControl("list"));
    if (mList)
        for (int i = 0; i < kColumns; ++i)
            mList->SetColumn(i, kMaterialColumns[i].start, kMaterialColumns[i].kind,
                             kMaterialColumns[i].caption);
    mNew = mHolder->FindControl("New");
    mDuplicate = mHolder->FindControl("Duplicate");
    mSave = mHolder->FindControl("Save");
    mDelete = mHolder->FindControl("Delete");
}

EMaterialsEditor::~EMaterialsEditor() {
    // The menu keeps its entries until it goes itself; while it is there, the entry stops
    // reporting here.
    if (XMenu* menu = g_pEditor ? g_pEditor->GetEditMenu() : nullptr; menu && mMenuItem)
        for (int slot = 0; slot < menu->GetChildSlotCount(); ++slot)
            if (menu->GetItem(slot) == mMenuItem) mMenuItem->SetListener(nullptr);
    // The holder is told to free its dialog before it is deleted itself.
    mHolder->Free();
    delete mHolder;
}

bool EMaterialsEditor::IsShown() const {
    const XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Takes a position in the table and gives null when there is no row, or when its record has left
// the scene since the table was filled. Callers then do nothing.
EMaterial* EMaterialsEditor::RowMaterial(int index) const {
    XColumnListRow* row = mList ? mList->GetRowAt(index) : nullptr;
    auto* material = row ? reinterpret_cast<EMaterial*>(row->GetUserValue()) : nullptr;
    return InTable(material) ? material : nullptr;
}

// Needs mList, which Show has tested. Text goes from the record to the cells only.
void EMaterialsEditor::FillRow(int index, const EMaterial& material) {
    XColumnListRow* row = mList->GetRowAt(index);
    if (!row) return;
    if (XElement* cell = row->GetCell(0)) cell->SetText(material.mName);
    for (int column = 1; column <= 8; ++column)
        if (XElement* cell = row->GetCell(column)) {
            BLString text;
            // The cast is there because Value wants a changeable record; it is just read here. One
            // decimal is shown: 0.37 reads "0.4", while the record keeps 0.37 until the cell is
            // edited.
            text.Format("%.1f", double(Value(const_cast<EMaterial&>(material), column)));
            cell->SetText(text);
        }
    if (auto* box = dynamic_cast<XCheckBox*>(row->GetCell(9))) box->SetChecked(material.mExplode);
}

// Starts from an empty table each time, so no row is left with the address of a removed record.
void EMaterialsEditor::Show() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    if (!mList) return;
    mList->Clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mMaterials.First(); n; n = scene->mMaterials.Next(n)) {
        const int id = mList->AddRow();
        if (XColumnListRow* row = mList->GetRow(id))
            row->SetUserValue(reinterpret_cast<intptr_t>(n->GetValue()));
        // AddRow gives an id but FillRow wants a position; the new row is the last one, hence the
        // count minus 1.
        FillRow(mList->GetRowCount() - 1, *n->GetValue());
    }
}

// Fills in just the name. After duplicating, the numbers appear because Show follows. The list and
// the material must not be null.
int EMaterialsEditor::AppendRow(EMaterial* material) {
    const int id = mList->AddRow();
    if (XColumnListRow* row = mList->GetRow(id)) {
        row->SetUserValue(reinterpret_cast<intptr_t>(material));
        if (XElement* cell = row->GetCell(0)) cell->SetText(material->mName);
    }
    return id;
}

// Tries names until the scene accepts one, a null from AddMaterial leading to the next number. The
// format takes the base and then the number: "New" tries "Unnamed", "Unnamed1", "Unnamed2";
// duplicating "Wood" starts at "Wood--1", as tryBase is false there.
EMaterial* EMaterialsEditor::CreateNumbered(const BLString& base, const char* format, bool tryBase) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    if (tryBase)
        if (EMaterial* made = scene->AddMaterial(base.GetText())) return made;
    // The table is finite: a free number comes before this runs out.
    for (int n = 1; n > 0; ++n) {
        BLString name;
        name.Format(format, base.GetText(), n);
        if (EMaterial* made = scene->AddMaterial(name.GetText())) return made;
    }
    return nullptr;
}

bool EMaterialsEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    // The menu entry and the close button share one switch: a visible window is hidden, a hidden
    // one is filled and shown.
    if ((event->mType == XN_ACTIVATED && sender && sender == mMenuItem) || event->mType == XN_CLOSE) {
        if (IsShown()) {
            if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
        } else {
            Show();
        }
        return true;
    }
    if (event->mType == XN_ACTIVATED) {
        if (!sender || !mList) return true;
        EScene* scene = GetScene();
        if (sender == mNew) {
            if (EMaterial* made = CreateNumbered("Unnamed", "%s%i", true)) AppendRow(made);
        } else if (sender == mSave) {
            if (scene) scene->SaveMaterials();
        } else if (sender == mDelete) {
            if (EMaterial* material = RowMaterial(mList->GetSelectedRow()); material && scene) {
                // The record must not be used after this call; Show then drops its row.
                scene->RemoveMaterial(material->mName.GetText());
                Show();
            }
        } else if (sender == mDuplicate) {
            if (EMaterial* source = RowMaterial(mList->GetSelectedRow())) {
                const BLString base = source->mName;
                if (EMaterial* copy = CreateNumbered(base, "%s--%i", false)) {
                    // The copy takes over the eight numbers and the flag, but keeps the name it
                    // was made with.
                    for (int column = 1; column <= 8; ++column) Value(*copy, column) = Value(*source, column);
                    copy->mExplode = source->mExplode;
                    AppendRow(copy);
                    Show();
                }
            }
        } else {
            int index = -1, column = -1;
            // What is left are clicks in the table, of which just the check box column matters.
            // FindCell turns the clicked element into its row and column.
            if (mList->FindCell(sender, index, column) && column == 9)
                if (EMaterial* material = RowMaterial(index))
                    if (auto* box = dynamic_cast<XCheckBox*>(sender)) material->mExplode = box->IsChecked();
        }
        return true;
    }
    if (event->mType == XN_CHANGED) {
        int index = -1, column = -1;
        if (!sender || !mList || !mList->FindCell(sender, index, column)) return true;
        EMaterial* material = RowMaterial(index);
        EScene* scene = GetScene();
        if (!material || !scene) return true;
        const BLString text = sender->GetText();
        if (column == 0) {
            // A name of another material, or none at all, is not taken.
            const EMaterial* other = scene->FindMaterial(text.GetText());
            // Finding the record itself is fine, so typing its present name again is accepted. A
            // refused text stays in the cell in another colour while the record keeps its old
            // name.
            if (text.IsEmpty() || (other && other != material)) {
                sender->SetTextColor(kRefusedColour);
            } else {
                // Kept before the name is overwritten, since the fire objects need the old name to
                // know whether the change concerns them.
                const BLString before = material->mName;
                material->mName = text;
                sender->SetTextColor(kTakenColour);
                // Comes after the new name is in the record, so that the scene files it under that
                // name.
                scene->RekeyMaterial(material);
                for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
                    if (auto* fire = dynamic_cast<EFireObject*>(n->GetValue()))
                        fire->FollowMaterialRename(before, text);
            }
        } else if (column >= 1 && column <= 8) {
            // Taken as typed, without limits: "12x" gives 12 and text without a number gives 0.
            // The cell is not rewritten.
            Value(*material, column) = float(std::atof(text.GetText()));
        }
        return true;
    }
    return false;
}
