/*
 * Runs the liquids dialog: control events reach OnEvent, which passes them to OnClick, OnHeld or
 * OnChanged; these change the current liquid and, for numbers, show again the value it keeps.
 * mRows stands beside the list box, whose items carry an index into it; a deleted liquid's slot is
 * emptied and not removed, so those indexes hold until ClearList. SelectLiquid is the common way
 * to a new current liquid, used by the list, the mouse pick, "New" and a rename. The outline tool
 * holds a pointer to the current liquid's mPoints, so it must let go before that liquid is deleted
 * or forgotten.
 */
#include "editor/tools/liquidtool.h"

#include "Game/scene/scene.h"
#include "Game/world/liquid.h"
#include "editor/framework/editor.h"
#include "editor/framework/editorseam.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Set at the end of the constructor and cleared by the destructor of the same tool; ListReadLiquid
// has no other way to reach the tool, being a plain function.
ELiquidTool* gLiquidTool = nullptr;

void ListReadLiquid(ELiquid* liquid) {
    // A liquid handed over while no tool is registered is simply not listed.
    if (gLiquidTool) gLiquidTool->AddToList(liquid);
}

// A typed number as atof reads it; what is no finite number counts as 0.
float LiquidTypedNumber(const BLString& text) {
    // atof gives 0 for text without a number, but it also reads "inf" and "nan", hence the test.
    // The clamp comes before the cast because a double such as 1e300 does not fit a float, while
    // 1e30 does.
    const double value = std::atof(text.GetText());
    return std::isfinite(value) ? float(std::clamp(value, -1e30, 1e30)) : 0.0f;
}

// The list may be null when the dialog file lacks the control; the callers rely on this test and
// make none themselves.
void SelectByName(XDropList* list, const BLString& name) {
    if (!list) return;
    // FindItem ignores letter case; an empty name selects nothing.
    list->Select(name.IsEmpty() ? -1 : list->FindItem(name));
}

// Fills the list anew from the files matching the pattern, so it can be called again to pick up
// added files.
void FillDdsList(XDropList* list, const char16_t* pattern) {
    if (!list) return;
    if (list->GetCount() > 0) list->Clear();
    for (const BLWString& file : outline::FindFiles(pattern)) {
        std::string name = file.ToNarrow().GetText();
        // The list shows bare file names, and SelectByName looks for those:
        // "textures/water/base/a.dds" becomes "a.dds". Both kinds of slash count, and a name
        // without one stays whole.
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        list->AddItem(BLString(name.c_str()), 0);
    }
    list->Sort(true);
}

} // namespace

// Builds the window and looks its controls up by name. A control that is missing, or of another
// type than the cast asks for, leaves a null member, which is why the methods test most of them
// before use.
ELiquidTool::ELiquidTool() {
    EEditorSeam::Note("ELiquidTool", "created");
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Liquids", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, 2, 20);
    if (g_pXDesktop) outline::PlaceLowerLeft(mHolder->GetDialog());
    auto find = [this](const char* name) { return mHolder->FindControl(name); };
    mNew = find("New");
    mDelete = find("Delete");
    mList = dynamic_cast<XListBox*>(find("Liquidlist"));
    mName = dynamic_cast<XEditBox*>(find("Liquidname"));
    mKind = dynamic_cast<XRadioGroup*>(find("TypeGroup"));
    if (mKind) {
        mSeaButton = mKind->AddButton("Sea");
        mRiverButton = mKind->AddButton("River");
    }
    mWidthPlus = find("WidthPlus");
    mWidthMinus = find("WidthMinus");
    mWidth = dynamic_cast<XEditBox*>(find("WidthEdit"));
    mBorderPlus = find("BorderWidthPlus");
    mBorderMinus = find("BorderWidthMinus");
    mBorder = dynamic_cast<XEditBox*>(find("BorderWidthEdit"));
    mOrderPlus = find("PaintOrderPlus");
    mOrderMinus = find("PaintOrderMinus");
    mOrder = find("PaintOrder");
    mActivated = dynamic_cast<XCheckBox*>(find("Activated"));
    mUpdateHeight = dynamic_cast<XCheckBox*>(find("UpdateHeight"));
    mFullbright = dynamic_cast<XCheckBox*>(find("Fullbright"));
    mBaseTextures = dynamic_cast<XDropList*>(find("baseTextureList"));
    mNormalMaps = dynamic_cast<XDropList*>(find("normalMapList"));
    mCubeMaps = dynamic_cast<XDropList*>(find("cubemapList"));
    // The order must be that of ValueKind, as the index i is used for both. So the "textureScaleY"
    // controls sit at kLevel and work on the liquid's factor, not on a second texture scale.
    const char* valueNames[kValueCount] = {"textureScaleX", "textureScaleY", "flowSpeed",
                                           "flowDirBaseX",  "flowDirBaseY",  "reflectionIntensitySkybox"};
    for (int i = 0; i < kValueCount; ++i) {
        const std::string base = valueNames[i];
        mValues[i].box = dynamic_cast<XEditBox*>(find((base + "Edit").c_str()));
        if (mValues[i].box) mValues[i].box->SetAcceptAll(true);
        mValues[i].minus = find((base + "Minus").c_str());
        mValues[i].plus = find((base + "Plus").c_str());
    }
    FillTextureLists();
    // Registered last, so a liquid handed over by the map reader meets a tool whose list is
    // already looked up.
    gLiquidTool = this;
    ELiquid::SetEditorListSink(ListReadLiquid);
}

ELiquidTool::~ELiquidTool() {
    EEditorSeam::Note("ELiquidTool", "deleted");
    // A tool that is no longer the registered one must not take the sink away from the one that
    // is.
    if (gLiquidTool == this) {
        gLiquidTool = nullptr;
        ELiquid::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

XDialog* ELiquidTool::GetDialog() const {
    return mHolder->GetDialog();
}

XElement* ELiquidTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

// Asked for at each use and not stored; null without an editor, so callers test the result.
EPolygonTool* ELiquidTool::PolygonTool() const {
    return g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
}

void ELiquidTool::FillTextureLists() {
    FillDdsList(mBaseTextures, u"base:textures/water/base/*.dds");
    FillDdsList(mNormalMaps, u"base:textures/water/normal/*.dds");
    FillDdsList(mCubeMaps, u"base:textures/skyboxes/*.dds");
}

// Gives the index into mRows, not a place in the list box. The null test matters: deleted liquids
// leave slots holding null, and a search for null would otherwise find one of them.
int ELiquidTool::IndexOf(const ELiquid* liquid) const {
    if (!liquid) return -1;
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].liquid == liquid) return int(i);
    return -1;
}

int ELiquidTool::AddToList(ELiquid* liquid) {
    mRows.push_back({liquid ? liquid->GetName().ToNarrow() : BLString(), liquid});
    // The item's data is the index in mRows, which stays right when the list is sorted and the
    // items change places. The returned value is the list's own id, or the index when there is no
    // list box.
    const int index = int(mRows.size()) - 1;
    return mList ? mList->AddItem(mRows.back().name, index, false) : index;
}

void ELiquidTool::ClearList() {
    EEditorSeam::Note("ELiquidTool", "ClearList");
    EPolygonTool* tool = PolygonTool();
    // Done while mCurrent is still set, since the outline is recognised by its address inside that
    // liquid. An outline of something else stays with the tool.
    if (mCurrent && tool && tool->GetPolygon() == &mCurrent->mPoints) tool->SetPolygon(nullptr);
    mCurrent = nullptr;
    mRows.clear();
    if (mList) mList->Clear();
    mSelectedRow = -1;
}

// Goes from the list's id to the item, from its data to the slot in mRows, and from there to the
// liquid. After sorting, the item with data 5 may stand first, yet it still leads to mRows[5].
ELiquid* ELiquidTool::RowLiquid(int rowId) const {
    if (!mList || rowId < 0) return nullptr;
    for (int i = 0; i < mList->GetCount(); ++i) {
        if (mList->GetIdAt(i) != rowId) continue;
        const int data = mList->GetItemDataAt(i);
        ELiquid* listed = data >= 0 && data < int(mRows.size()) ? mRows[size_t(data)].liquid : nullptr;
        // A row of a liquid the scene does not hold (a map reader's liquid it dropped) is
        // not used.
        EScene* scene = GetScene();
        if (!listed || !scene) return nullptr;
        // The stored pointer is only compared with the scene's, never followed, so a slot whose
        // liquid is gone does no harm here.
        for (auto* n = scene->mLiquids.First(); n; n = scene->mLiquids.Next(n))
            if (n->value == listed) return listed;
        return nullptr;
    }
    return nullptr;
}

void ELiquidTool::SelectTextures() {
    if (!mCurrent) return;
    SelectByName(mBaseTextures, mCurrent->GetBaseTexture());
    SelectByName(mNormalMaps, mCurrent->GetNormalMap());
    SelectByName(mCubeMaps, mCurrent->GetCubemap());
}

// Writes the current liquid's state into the controls, reading the liquid and not the boxes.
// Callers use it after a setter, so that the box shows the result even if the setter kept another
// value than it was given.
void ELiquidTool::ShowValues() {
    ELiquid* l = mCurrent;
    if (!l) return;
    using protodialog::Format;
    // Widths show without decimals: a width of 12.4 reads "12" while the liquid goes on with 12.4.
    outline::SetBoxText(mWidth, Format("%.f", double(l->mWidth)));
    outline::SetBoxText(mBorder, Format("%.f", double(l->mBorderWidth)));
    outline::SetBoxText(mName, l->GetName().ToNarrow());
    if (mActivated) mActivated->SetChecked(l->mActivated);
    if (mUpdateHeight) mUpdateHeight->SetChecked(l->mUpdateHeight);
    if (mFullbright) mFullbright->SetChecked(l->mFullbright);
    if (mOrder) mOrder->SetText(BLString(std::to_string(l->mPaintOrder).c_str()));
    // In ValueKind order again, matching the boxes found in the constructor.
    const float values[kValueCount] = {l->mTextureScale,   l->GetFactor(),     l->mFlowSpeed,
                                       l->mFlowDirectionX, l->mFlowDirectionY, l->mSkyReflection};
    for (int i = 0; i < kValueCount; ++i)
        outline::SetBoxText(mValues[i].box, Format("%.3f", double(values[i])));
}

// Null is allowed: it clears the current liquid and the selected row, and leaves the outline tool
// and the fields as they are.
void ELiquidTool::SelectLiquid(ELiquid* liquid) {
    mCurrent = liquid;
    mSelectedRow = -1;
    const int index = IndexOf(liquid);
    if (index >= 0) {
        if (mList) {
            mList->SelectByData(index, 0);
            // Taken from the list after the selection, as the list's number for the row need not
            // be the index in mRows. Delete and rename pass it back to the list.
            mSelectedRow = mList->GetSelected();
        } else {
            mSelectedRow = index;
        }
    }
    if (!liquid) return;
    if (EPolygonTool* tool = PolygonTool()) {
        // Selecting the current liquid again does not hand the same outline over a second time.
        if (tool->GetPolygon() != &liquid->mPoints) tool->SetPolygon(&liquid->mPoints);
        tool->ShowDialog();
    }
    ShowValues();
    SelectTextures();
    // Kind 1 is the river; whatever else the liquid reports is shown as sea.
    if (mKind) mKind->Select(liquid->GetKind() == 1 ? mRiverButton : mSeaButton);
}

// Becomes the owner of the outline tool, but gives it no outline; that happens in SelectLiquid.
void ELiquidTool::Activate() {
    EEditorSeam::Note("ELiquidTool", "Activate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
    if (EPolygonTool* tool = PolygonTool()) tool->SetOwner(this);
    SelectTextures();
}

// Undoes Activate and takes the outline away as well. mCurrent and the selected row stay, so the
// fields still belong to a liquid when the mode is entered again.
void ELiquidTool::Deactivate() {
    EEditorSeam::Note("ELiquidTool", "Deactivate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    if (EPolygonTool* tool = PolygonTool()) {
        tool->SetOwner(nullptr);
        tool->HideDialog();
        tool->SetPolygon(nullptr);
    }
}

// Selects the first liquid in scene order that the mouse hits, so where two overlap the earlier
// one wins. Returns false when none is hit, and the selection then stays.
bool ELiquidTool::Pick() {
    EScene* scene = GetScene();
    if (!scene) return false;
    float x = float(GetXInput().GetMouseX()), y = float(GetXInput().GetMouseY());
    // The mouse position has to be in render pixels before the ray and the ground point are worked
    // out from it.
    ViewToRenderPixels(x, y);
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    VisVector_cl ground = start;
    // Without ground under the mouse the ray's start stands in, also replacing whatever the failed
    // call may have left in the variable.
    if (!PickGroundPoint(x, y, ground)) ground = start;
    for (auto* n = scene->mLiquids.First(); n; n = scene->mLiquids.Next(n)) {
        auto* liquid = dynamic_cast<ELiquid*>(n->value);
        if (!liquid) continue;
        // A sea is hit anywhere inside its outline, seen from above (x and y only). Another liquid
        // is hit near one of its points, within width plus border: width 10 and border 3 give a
        // reach of 13.
        const bool hit =
            liquid->GetKind() == 0
                ? liquid->mPoints.ContainsPoint(ground.x, ground.y)
                : liquid->mPoints.PickPoint(ground, end, liquid->mWidth + liquid->mBorderWidth) != nullptr;
        if (hit) {
            SelectLiquid(liquid);
            return true;
        }
    }
    return false;
}

// "New" works without a current liquid; the other controls act on the current one and do nothing
// when there is none.
void ELiquidTool::OnClick(XElement* sender) {
    EScene* scene = GetScene();
    ELiquid* l = mCurrent;
    EPolygonTool* tool = PolygonTool();
    if (sender == mNew) {
        if (!scene) return;
        ELiquid* liquid = scene->CreateLiquid();
        if (!liquid) return;
        mCurrent = liquid;
        AddToList(liquid);
        // Sorted before the selection, so that mSelectedRow is read once the new row has its
        // place.
        if (mList) mList->Sort(true);
        SelectLiquid(liquid);
        // A new liquid draws with the default effect.
        liquid->mShaderEffectName = "";
        // Gives the chosen file name or null; a list with nothing chosen leaves the new liquid's
        // texture alone.
        auto chosen = [](XDropList* list) -> const char* {
            return list && list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
        };
        if (const char* name = chosen(mBaseTextures)) liquid->SetBaseTexture(name);
        if (const char* name = chosen(mNormalMaps)) liquid->SetNormalMap(name);
        if (const char* name = chosen(mCubeMaps)) liquid->SetCubeMap(name);
        return;
    }
    if (!l) return;
    if (sender == mDelete) {
        // Without a selected row there is nothing to take out of the list, and the liquid stays.
        if (mSelectedRow < 0) return;
        // First of the steps, because the tool's pointer leads into the liquid that is freed at
        // the end.
        if (tool && tool->GetPolygon() == &l->mPoints) tool->SetPolygon(nullptr);
        if (scene) scene->RemoveLiquid(l);
        if (mList) mList->RemoveItem(mSelectedRow);
        const int index = IndexOf(l);
        // The slot is emptied, not erased: with three rows, erasing slot 1 would move slot 2 down
        // while its list item still carried 2.
        if (index >= 0) mRows[size_t(index)].liquid = nullptr;
        mCurrent = nullptr;
        mSelectedRow = -1;
        if (tool) {
            tool->SetPolygon(nullptr);
            tool->HideDialog();
        }
        // Out of the map for good (nothing of it is undoable): freed, where the editor's
        // scene would keep it forever. Outline steps of it forget it.
        if (EScene::IsEditorRunning()) delete l;
    } else if (sender == mOrderPlus || sender == mOrderMinus) {
        if (sender == mOrderPlus)
            l->IncreasePaintOrder();
        else
            l->DecreasePaintOrder();
        // The liquid decides what the new order is; the label reads it back.
        if (mOrder) mOrder->SetText(BLString(std::to_string(l->mPaintOrder).c_str()));
    } else if (sender == mKind) {
        l->SetKind(mKind->GetSelected() == mRiverButton ? 1 : 0);
        // The outline stays the same when the kind changes, but the outline tool has to bring its
        // point count up to date.
        if (tool) tool->UpdatePointCount();
    } else if (sender == mWidthPlus || sender == mWidthMinus) {
        // One click is one unit. The lower limit is 1 for the width, so a click on minus at 1
        // changes nothing, while a border may go down to 0.
        l->SetWidth(std::clamp(l->mWidth + (sender == mWidthPlus ? 1.0f : -1.0f), 1.0f, kMaxWidth));
        outline::SetBoxText(mWidth, protodialog::Format("%.f", double(l->mWidth)));
    } else if (sender == mBorderPlus || sender == mBorderMinus) {
        l->SetBorderWidth(
            std::clamp(l->mBorderWidth + (sender == mBorderPlus ? 1.0f : -1.0f), 0.0f, kMaxWidth));
        outline::SetBoxText(mBorder, protodialog::Format("%.f", double(l->mBorderWidth)));
    } else if (sender == mActivated) {
        l->SetActivated(mActivated->IsChecked());
    } else if (sender == mUpdateHeight) {
        l->SetUpdateHeight(mUpdateHeight->IsChecked());
    } else if (sender == mFullbright) {
        l->SetFullbright(mFullbright->IsChecked());
    }
}

// Handles a step button kept pressed. The six surface values are stepped here alone, as OnClick
// has no branch for their buttons.
void ELiquidTool::OnHeld(XElement* sender, int heldMs) {
    ELiquid* l = mCurrent;
    if (!l || !sender) return;
    // The width step grows with the reported time: 250 ms give 1 unit, 1000 ms give 4. The surface
    // values below use fixed steps instead.
    const float timed = float(heldMs) / 250.0f;
    if (sender == mWidthPlus || sender == mWidthMinus) {
        l->SetWidth(std::clamp(l->mWidth + (sender == mWidthPlus ? timed : -timed), 1.0f, kMaxWidth));
        outline::SetBoxText(mWidth, protodialog::Format("%.f", double(l->mWidth)));
        return;
    }
    if (sender == mBorderPlus || sender == mBorderMinus) {
        l->SetBorderWidth(
            std::clamp(l->mBorderWidth + (sender == mBorderPlus ? timed : -timed), 0.0f, kMaxWidth));
        outline::SetBoxText(mBorder, protodialog::Format("%.f", double(l->mBorderWidth)));
        return;
    }
    for (int i = 0; i < kValueCount; ++i) {
        const bool plus = sender == mValues[i].plus;
        // The sender is not null here, so a button missing from the dialog can never match.
        if (!plus && sender != mValues[i].minus) continue;
        const float sign = plus ? 1.0f : -1.0f;
        switch (i) {
            case kSkyReflection:
                // The limit is tested on the value before the step: from 0.98 a step up still goes
                // out and hands 1.03 to the setter. The flow cases work the same way, with -1 as
                // their lower limit.
                if (plus ? l->mSkyReflection < 1.0f : l->mSkyReflection > 0.0f)
                    l->SetSkyReflection(l->mSkyReflection + sign * 0.05f);
                break;
            case kFlowSpeed:
                if (plus ? l->mFlowSpeed < 1.0f : l->mFlowSpeed > -1.0f)
                    l->SetFlowSpeed(l->mFlowSpeed + sign * 0.003f);
                break;
            case kFlowX:
                if (plus ? l->mFlowDirectionX < 1.0f : l->mFlowDirectionX > -1.0f)
                    l->SetFlowDirectionX(l->mFlowDirectionX + sign * 0.03f);
                break;
            case kFlowY:
                if (plus ? l->mFlowDirectionY < 1.0f : l->mFlowDirectionY > -1.0f)
                    l->SetFlowDirectionY(l->mFlowDirectionY + sign * 0.03f);
                break;
            // Texture scale and level have no limit on this side; the setter gets whatever the
            // step gives.
            case kTextureScale: l->SetTextureScale(l->mTextureScale + sign * 0.08f); break;
            case kLevel: l->SetFactor(l->GetFactor() + sign * 0.08f); break;
            default: break;
        }
        ShowValues();
        return;
    }
}

// Takes changes of selection, text and outline. Those of the list and of the outline tool come
// first, as the list must work without a current liquid.
void ELiquidTool::OnChanged(const XEvent* event) {
    XElement* sender = event->mSender;
    ELiquid* l = mCurrent;
    if (!sender) {
        // The outline tool's news: the current liquid's outline changed.
        if (l && event->mData == &l->mPoints && l->IsActivated()) l->Rebuild();
        return;
    }
    if (sender == mList) {
        // -1 means that no row is selected any more. Two boxes are emptied, but mCurrent stays the
        // liquid it was.
        if (event->mA.i == -1) {
            if (mName) mName->SetText("");
            if (mWidth) mWidth->SetText("");
        } else if (ELiquid* liquid = RowLiquid(event->mA.i)) {
            SelectLiquid(liquid);
        }
        return;
    }
    if (!l) return;
    if (sender == mName) {
        l->SetName(mName->GetText().ToWide());
        const int index = IndexOf(l);
        // The copy in mRows, the list's text and the liquid's name are kept alike.
        if (index >= 0) mRows[size_t(index)].name = mName->GetText();
        if (mList) {
            mList->SetItemText(mSelectedRow, mName->GetText());
            mList->Sort(true);
        }
        // Sorting may have moved the row, so the liquid is selected again to renew mSelectedRow.
        SelectLiquid(l);
        return;
    }
    for (XDropList* list : {mBaseTextures, mNormalMaps, mCubeMaps}) {
        if (sender != list || !list) continue;
        const int id = list->GetSelected();
        const char* text = id >= 0 ? list->GetItemText(id) : nullptr;
        if (!text) return;
        if (list == mBaseTextures) l->SetBaseTexture(text);
        if (list == mNormalMaps) l->SetNormalMap(text);
        if (list == mCubeMaps) l->SetCubeMap(text);
        return;
    }
    if (sender == mWidth || sender == mBorder) {
        // The cast is sound because the sender is one of the two edit boxes. Text without a number
        // counts as 0, which the clamps below turn into a width of 1 or a border of 0.
        const float typed = LiquidTypedNumber(static_cast<XEditBox*>(sender)->GetText());
        if (sender == mWidth) {
            l->SetWidth(std::clamp(typed, 1.0f, kMaxWidth));
            outline::SetBoxText(mWidth, protodialog::Format("%.f", double(l->mWidth)));
        } else {
            l->SetBorderWidth(std::clamp(typed, 0.0f, kMaxWidth));
            outline::SetBoxText(mBorder, protodialog::Format("%.f", double(l->mBorderWidth)));
        }
        return;
    }
    for (int i = 0; i < kValueCount; ++i) {
        if (sender != mValues[i].box) continue;
        // Unlike the held buttons, typed values meet no limit here.
        const float typed = LiquidTypedNumber(mValues[i].box->GetText());
        switch (i) {
            case kTextureScale: l->SetTextureScale(typed); break;
            case kLevel: l->SetFactor(typed); break;
            case kFlowSpeed: l->SetFlowSpeed(typed); break;
            case kFlowX: l->SetFlowDirectionX(typed); break;
            case kFlowY: l->SetFlowDirectionY(typed); break;
            case kSkyReflection: l->SetSkyReflection(typed); break;
            default: break;
        }
        // The box shows at once what the liquid keeps.
        ShowValues();
        return;
    }
}

// The order of the tests decides who gets an event: closing, then the Shift pick, then the outline
// tool, then the dialog's own controls. True means it was used up.
bool ELiquidTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    const int type = event->mType;
    XElement* sender = event->mSender;
    if (type == XN_CLOSE) {
        Deactivate();
        if (g_pEditor) g_pEditor->SetEditMode(EEditor::kModeScene);
        return true;
    }
    // Before the outline tool, so a Shift+click that hits a liquid does not also edit the outline.
    // When nothing is hit the event goes on below.
    if (type == XN_ACTIVATED && outline::ShiftHeld() && Pick()) return true;
    EPolygonTool* tool = PolygonTool();
    if (sender && sender == g_pXDesktop && mCurrent && tool && tool->IsDialogShown() &&
        tool->OnEvent(event)) {
        // The outline tool may have moved points, so the surface is built again; a tick alone does
        // not cause that.
        if (type != XN_TICK && mCurrent->IsActivated()) mCurrent->Rebuild();
        return true;
    }
    if (type == XN_ACTIVATED) {
        // A click on the desktop that nobody took above is no control's click, but still counts as
        // handled.
        if (sender && sender != g_pXDesktop) OnClick(sender);
        return true;
    }
    if (type == XN_HELD) {
        OnHeld(sender, event->mA.i);
        return true;
    }
    if (type == XN_CHANGED) {
        OnChanged(event);
        return true;
    }
    return false;
}
