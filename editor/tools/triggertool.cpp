/*
 * Runs the dialog in which the scene's triggers are listed, picked, created, deleted and altered.
 * A selection comes from the list, from a Shift click in the view or from "New"; it fills the
 * boxes and lends the trigger's polygon to the shared outline tool, which then gets the desktop's
 * events first while its own dialog shows. A row is named by its position, by its id, and by its
 * data, the index of its trigger in mRowTriggers. Deletion empties a slot of that vector without
 * erasing it, so the data of the other rows stay right. The list and the vector must therefore be
 * cleared together.
 */
#include "editor/tools/triggertool.h"

#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"

namespace {

// The tool that receives triggers from the list sink, a plain function that carries no tool of its
// own. Set at the end of the constructor and cleared by the destructor.
ETriggerTool* gTriggerTool = nullptr;

void ListReadTrigger(ETrigger* trigger) {
    if (gTriggerTool) gTriggerTool->AddTriggerRow(trigger);
}

} // namespace

ETriggerTool::ETriggerTool() : EEditorSeam("ETriggerTool") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Triggers", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    outline::PlaceLowerLeft(mHolder->GetDialog());
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mRaise = mHolder->FindControl("Height+");
    mLower = mHolder->FindControl("Height-");
    // The casts leave null when a control is not of the expected class, so the other methods test
    // these pointers before use.
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("Triggerlist"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("Triggername"));
    mHeight = dynamic_cast<XEditBox*>(mHolder->FindControl("HeightEdit"));
    mByName = dynamic_cast<XEditBox*>(mHolder->FindControl("ByName"));
    // Heights are decimal numbers: the point and the sign are typed too.
    if (mHeight) mHeight->SetAcceptAll(true);
    for (int i = 0; i < kFilterCount; ++i)
        mFilters[i] = dynamic_cast<XCheckBox*>(mHolder->FindControl(kFilterBoxes[i]));
    // Registered last, when mList is already set, so that a trigger reported from here on can get
    // its row.
    gTriggerTool = this;
    ETrigger::SetEditorListSink(ListReadTrigger);
}

ETriggerTool::~ETriggerTool() {
    // If another tool has registered itself since, the pointer and the sink are its own and stay.
    // Otherwise both are withdrawn before the dialog goes, so no trigger is listed in a dialog
    // that is gone.
    if (gTriggerTool == this) {
        gTriggerTool = nullptr;
        ETrigger::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

XDialog* ETriggerTool::GetDialog() const {
    return mHolder->GetDialog();
}

XElement* ETriggerTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

EPolygonTool* ETriggerTool::PolygonTool() const {
    return g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
}

void ETriggerTool::Activate() {
    Note("Activate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
    if (EPolygonTool* tool = PolygonTool()) tool->SetFixedHeight(true);
    // Deactivate took the outline away but kept mSelected, so selecting it again restores the
    // outline, the row and the boxes.
    if (mSelected) SelectTrigger(mSelected);
}

// Gives the shared outline tool back in its ordinary state for the next mode. The selection is
// kept for Activate; the dialog's close event comes through here too.
void ETriggerTool::Deactivate() {
    Note("Deactivate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    if (EPolygonTool* tool = PolygonTool()) {
        tool->SetFixedHeight(false);
        tool->HideDialog();
        tool->SetPolygon(nullptr);
    }
}

void ETriggerTool::Reset() {
    Note("Reset");
    ForgetSelection();
}

void ETriggerTool::ForgetSelection() {
    // Must come before mSelected is cleared, as the outline is recognised by the selected
    // trigger's polygon.
    ReleaseOutline(mSelected);
    mSelected = nullptr;
    if (mList) mList->Clear();
    mRowTriggers.clear();
    mSelectedRow = -1;
}

void ETriggerTool::ReleaseOutline(const ETrigger* trigger) {
    EPolygonTool* tool = PolygonTool();
    // Lets go only if the outline tool holds this very trigger's polygon; an outline lent by
    // anyone else stays.
    if (trigger && tool && tool->GetPolygon() == &trigger->mPolygon) {
        tool->SetPolygon(nullptr);
        tool->HideDialog();
    }
}

// The row's data is the index of the slot just filled: with three slots in use the new row gets
// data 3. Returns -1 without a list or a trigger. The list is not sorted here; the caller does
// that.
int ETriggerTool::AddTriggerRow(ETrigger* trigger) {
    if (!mList || !trigger) return -1;
    mRowTriggers.push_back(trigger);
    return mList->AddItem(trigger->GetName().ToNarrow(), int(mRowTriggers.size()) - 1, false);
}

// Turns a row id, as change events carry it, into a list position by searching, since sorting
// moves rows.
ETrigger* ETriggerTool::RowTrigger(int rowId) const {
    if (!mList || rowId < 0) return nullptr;
    for (int i = 0; i < mList->GetCount(); ++i)
        if (mList->GetIdAt(i) == rowId) return GetTriggerAt(i);
    return nullptr;
}

ETrigger* ETriggerTool::GetTriggerAt(int position) const {
    if (!mList || position < 0 || position >= mList->GetCount()) return nullptr;
    const int data = mList->GetItemDataAt(position);
    // An index outside the vector and an emptied slot both end as null.
    ETrigger* listed = data >= 0 && data < int(mRowTriggers.size()) ? mRowTriggers[size_t(data)] : nullptr;
    // A row of an actor the scene does not hold (a map reader's actor it turned down) is
    // not used.
    EScene* scene = GetScene();
    if (!listed || !scene) return nullptr;
    // The listed pointer is only compared with the scene's own and not read through, so the search
    // itself needs no live trigger behind the row.
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n))
        if (n->GetValue() == listed) return listed;
    return nullptr;
}

// Callers pass a trigger that is not null: null would match the first slot emptied by a deletion.
int ETriggerTool::DataOf(const ETrigger* trigger) const {
    for (size_t i = 0; i < mRowTriggers.size(); ++i)
        if (mRowTriggers[i] == trigger) return int(i);
    return -1;
}

void ETriggerTool::SelectTrigger(ETrigger* trigger) {
    if (!trigger) return;
    if (mList) {
        // The row is found by its data, which still holds after a sort has moved it.
        mList->SelectByData(DataOf(trigger), 0);
        mSelectedRow = mList->GetSelected();
    }
    Fill(trigger);
    if (EPolygonTool* tool = PolygonTool()) {
        tool->SetPolygon(&trigger->mPolygon);
        tool->ShowDialog();
    }
}

void ETriggerTool::Fill(ETrigger* trigger) {
    // Set before ShowHeight, which reads the height from mSelected.
    mSelected = trigger;
    // While this is set OnEvent ignores change events, so filling the name box is not taken for a
    // rename.
    mFilling = true;
    outline::SetBoxText(mName, trigger->GetName().ToNarrow());
    ShowHeight();
    // Box i shows bit i: flags of 5 (binary 101) check boxes 0 and 2, "TObjects" and "TPersons".
    for (int i = 0; i < kFilterCount; ++i)
        if (mFilters[i]) mFilters[i]->SetChecked((trigger->mFlags & (1 << i)) != 0);
    outline::SetBoxText(mByName, trigger->mNameFilter.ToNarrow());
    mFilling = false;
}

void ETriggerTool::ShowHeight() {
    // The format has no decimals: a height of 12.6 is shown as 13 while the trigger keeps 12.6.
    if (mSelected && mHeight) mHeight->SetText(protodialog::Format("%.f", double(mSelected->mHeight)));
}

void ETriggerTool::RaiseHeight(float step) {
    if (!mSelected) return;
    mSelected->SetHeight(outline::ClampHeight(mSelected->mHeight + step));
    ShowHeight();
}

void ETriggerTool::LowerHeight(float step) {
    if (!mSelected) return;
    mSelected->SetHeight(outline::ClampHeight(mSelected->mHeight - step));
    ShowHeight();
}

void ETriggerTool::SetHeightFromEdit() {
    if (!mSelected || !mHeight) return;
    // The box is not written back, so the text stays as typed even where the height taken from it
    // differs.
    mSelected->SetHeight(outline::HeightFromText(mHeight->GetText()));
}

bool ETriggerTool::PickInView() {
    EScene* scene = GetScene();
    VisVector_cl ground;
    if (!scene || !outline::GroundUnderMouse(ground)) return false;
    // Where outlines overlap, the first trigger in the scene's order is taken.
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n))
        if (auto* trigger = dynamic_cast<ETrigger*>(n->GetValue()))
            if (trigger->mPolygon.ContainsPoint(ground.x, ground.y)) {
                SelectTrigger(trigger);
                return true;
            }
    return false;
}

bool ETriggerTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    const int type = event->mType;
    XElement* sender = event->mSender;
    // A Shift click that hits no trigger falls through and is handled like any other click.
    if (type == XN_ACTIVATED && outline::ShiftHeld() && PickInView()) return true;
    EPolygonTool* tool = PolygonTool();
    if (sender && sender == g_pXDesktop && mSelected && tool && tool->IsDialogShown() &&
        tool->OnEvent(event)) {
        // Rebuilt only when the outline changed: a frame or a click that selects changes
        // nothing, and a large area's rebuild is not cheap.
        if (mSelected->mPolygon.GetChangeCount() != mShapeChange) {
            mShapeChange = mSelected->mPolygon.GetChangeCount();
            mSelected->UpdateShape();
        }
        return true;
    }
    EScene* scene = GetScene();
    if (type == XN_ACTIVATED && sender) {
        if (sender == mNew && scene) {
            if (ETrigger* trigger = scene->CreateTrigger()) {
                EditorLog("new trigger %s", trigger->GetName().ToNarrow().GetText());
                // The id is provisional: SelectTrigger below sets mSelectedRow again from the
                // sorted list.
                mSelectedRow = AddTriggerRow(trigger);
                if (mList) mList->Sort(true);
                SelectTrigger(trigger);
            }
        } else if (sender == mDelete) {
            if (mSelected && mSelectedRow >= 0) {
                ETrigger* doomed = mSelected;
                // The outline tool points into the trigger, so it must let go before the trigger
                // can be freed.
                ReleaseOutline(doomed);
                if (scene) scene->RemoveActor(doomed);
                if (mList) mList->RemoveItem(mSelectedRow);
                // DataOf compares addresses only, so it works even where the scene has already
                // freed the trigger. The slot is emptied, not erased, because erasing would shift
                // the data of later rows.
                const int data = DataOf(doomed);
                if (data >= 0) mRowTriggers[size_t(data)] = nullptr;
                // Outside the editor the scene has deleted it already.
                if (EScene::IsEditorRunning()) delete doomed;
                mSelected = nullptr;
                mSelectedRow = -1;
                if (tool) {
                    tool->SetPolygon(nullptr);
                    tool->HideDialog();
                }
                // mSelected is null by now, so change events raised by emptying the boxes alter no
                // trigger.
                for (XEditBox* box : {mName, mHeight, mByName})
                    if (box) box->SetText("");
                for (XCheckBox* box : mFilters)
                    if (box) box->SetChecked(false);
            }
        } else if (sender == mRaise) {
            RaiseHeight(1);
        } else if (sender == mLower) {
            LowerHeight(1);
        } else {
            for (int i = 0; i < kFilterCount; ++i)
                if (sender == mFilters[i] && mSelected) {
                    if (mFilters[i]->IsChecked())
                        mSelected->mFlags |= 1 << i;
                    else
                        mSelected->mFlags &= ~(1 << i);
                }
        }
    } else if (type == XN_HELD) {
        // Whole-number division: a value of 600 gives a step of 2, and one from 0 to 249 gives a
        // step of 0.
        const float step = float(event->mA.i / 250);
        if (sender && sender == mRaise) RaiseHeight(step);
        if (sender && sender == mLower) LowerHeight(step);
    } else if (type == XN_CHANGED && sender && !mFilling) {
        if (sender == mList) {
            // The list has already moved its own selection, so the boxes and the outline are set
            // here without SelectTrigger.
            if (ETrigger* trigger = RowTrigger(event->mA.i)) {
                mSelectedRow = event->mA.i;
                Fill(trigger);
                if (tool) {
                    tool->SetPolygon(&trigger->mPolygon);
                    tool->ShowDialog();
                }
            } else if (event->mA.i == -1) {
                if (mName) mName->SetText("");
                if (mHeight) mHeight->SetText("");
            }
        } else if (sender == mName && mSelected) {
            mSelected->SetName(mName->GetText().ToWide());
            if (mList) {
                mList->SetItemText(mSelectedRow, mName->GetText());
                mList->Sort(true);
            }
            // Sorting may have moved the row, so it is selected again by its data.
            SelectTrigger(mSelected);
        } else if (sender == mByName && mSelected) {
            mSelected->mNameFilter = mByName->GetText().ToWide();
        } else if (sender == mHeight) {
            SetHeightFromEdit();
        }
    } else if (type == XN_CLOSE) {
        Deactivate();
    }
    return type == XN_ACTIVATED || type == XN_HELD || type == XN_CHANGED || type == XN_CLOSE;
}
