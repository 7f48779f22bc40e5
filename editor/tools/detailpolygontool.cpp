/*
 * Runs the detail polygon dialog: it keeps a list row for each polygon it is told of, shows the
 * selected polygon's values and writes edits back to it. Events arrive in OnEvent, which serves
 * closing and shift picking first, then lets the outline tool take desktop events, and sends the
 * rest to OnButton, OnTyped or its own branches. Picks, list choices, new polygons and clones all
 * meet in Select, which keeps the list, the outline tool and the fields on the same polygon. Row
 * data are indices into mRowPolygons, so its entries may be emptied but not moved while rows
 * exist. The outline tool holds a pointer into the selected polygon and must let go of it before
 * that polygon is freed.
 */
#include "editor/tools/detailpolygontool.h"

#include "Game/scene/scene.h"
#include "Game/world/detailpolygon.h"
#include "editor/framework/editor.h"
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
#include <iterator>
#include <string>

namespace {

// The list sink is a plain function without a context argument, so it reaches the tool through
// this pointer. It is null while no tool exists, and polygons reported then get no row.
EDetailPolygonTool* gDetailPolygonTool = nullptr;

void ListReadDetailPolygon(EDetailPolygon* polygon) {
    if (gDetailPolygonTool) gDetailPolygonTool->AddToList(polygon);
}

// A typed number as atof reads it; what is no finite number counts as 0.
float DetailTypedNumber(const BLString& text) {
    // atof gives 0 for text that does not start with a number, such as a lone "-". The clamp comes
    // before the cast because a double beyond float's range must not be converted: "1e300" becomes
    // 1e30.
    const double value = std::atof(text.GetText());
    return std::isfinite(value) ? float(std::clamp(value, -1e30, 1e30)) : 0.0f;
}

} // namespace

// Brings an angle into -360 to 360, both ends included: 725 gives 5, -370 gives -10, and 360 stays
// 360. Infinity and NaN become 0.
float EDetailPolygonTool::WrapRotation(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    // Whole turns off, as subtracting 360 while above 360 (adding while below -360) would.
    if (degrees > 360.0f) {
        // fmod keeps the sign of its first argument and returns 0 for whole turns. Repeated
        // subtraction would stop at 360, which is not above 360, so 720 has to give 360 and not 0;
        // the next line restores that.
        degrees = std::fmod(degrees, 360.0f);
        if (degrees == 0.0f) degrees = 360.0f;
    } else if (degrees < -360.0f) {
        // The mirror case: -720 gives -360, while -725 gives -5.
        degrees = std::fmod(degrees, 360.0f);
        if (degrees == 0.0f) degrees = -360.0f;
    }
    return degrees;
}

// Looks the controls up by name once and keeps the pointers. One that is missing or of another
// type is left null, which is why later code tests them before use.
EDetailPolygonTool::EDetailPolygonTool() : EEditorSeam("EDetailPolygonTool") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "DetailPolygons", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    outline::PlaceLowerLeft(mHolder->GetDialog());
    auto find = [this](const char* name) { return mHolder->FindControl(name); };
    auto edit = [&](const char* name) {
        auto* box = dynamic_cast<XEditBox*>(find(name));
        // Numbers with points and signs.
        if (box) box->SetAcceptAll(true);
        return box;
    };
    mNew = find("New");
    mDelete = find("Delete");
    mClone = find("Clone");
    mList = dynamic_cast<XListBox*>(find("Detailpolylist"));
    mName = dynamic_cast<XEditBox*>(find("Detailpolyname"));
    mKind = dynamic_cast<XRadioGroup*>(find("TypeGroup"));
    // The values AddButton returns are kept to be compared with GetSelected later. Closed stands
    // for mode 0 and Open for mode 1.
    if (mKind) {
        mClosedButton = mKind->AddButton("Closed");
        mOpenButton = mKind->AddButton("Open");
    }
    mBlend = dynamic_cast<XRadioGroup*>(find("Blendmode"));
    if (mBlend) {
        mAlphaButton = mBlend->AddButton("AlphaBlend");
        mOverlayButton = mBlend->AddButton("Overlay");
    }
    mWidthPlus = find("WidthPlus");
    mWidthMinus = find("WidthMinus");
    mWidth = edit("WidthEdit");
    mBorderPlus = find("BorderWidthPlus");
    mBorderMinus = find("BorderWidthMinus");
    mBorder = edit("BorderWidthEdit");
    mOrderPlus = find("PaintOrderPlus");
    mOrderMinus = find("PaintOrderMinus");
    mOrder = dynamic_cast<XEditBox*>(find("PaintOrder"));
    mScalePlus = find("Scale+");
    mScaleMinus = find("Scale-");
    mScale = edit("ScaleEdit");
    mXPlus = find("XOfs+");
    mXMinus = find("XOfs-");
    mX = edit("XOfsEdit");
    mYPlus = find("YOfs+");
    mYMinus = find("YOfs-");
    mY = edit("YOfsEdit");
    mRotPlus = find("Rot+");
    mRotMinus = find("Rot-");
    mRot = edit("RotEdit");
    mGlobal = dynamic_cast<XCheckBox*>(find("OfsGlobal"));
    mNormalOnly = dynamic_cast<XCheckBox*>(find("UseOnlyNormalMap"));
    mNoSpecular = dynamic_cast<XCheckBox*>(find("IgnoreSpec"));
    mTexture = dynamic_cast<XDropList*>(find("Texture"));
    ReloadTextures();
    // The sink is set last, when mList has been looked up: AddToList drops polygons while there is
    // no list.
    gDetailPolygonTool = this;
    EDetailPolygon::SetEditorListSink(ListReadDetailPolygon);
}

// The sink goes before the dialog is freed, so no polygon can be reported into a dead list. The
// test leaves the registration alone if a later tool has taken it over.
EDetailPolygonTool::~EDetailPolygonTool() {
    if (gDetailPolygonTool == this) {
        gDetailPolygonTool = nullptr;
        EDetailPolygon::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

XDialog* EDetailPolygonTool::GetDialog() const {
    return mHolder->GetDialog();
}

XElement* EDetailPolygonTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

// Null without an editor, so each caller tests the result.
EPolygonTool* EDetailPolygonTool::PolygonTool() const {
    return g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
}

// As owner, this tool receives the outline tool's change events, which OnEvent recognises by their
// null sender.
void EDetailPolygonTool::Activate() {
    Note("Activate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
    if (EPolygonTool* tool = PolygonTool()) tool->SetOwner(this);
}

// Takes the outline away from the shared outline tool. The selected polygon and the rows stay
// here; the next Select hands an outline over again.
void EDetailPolygonTool::Deactivate() {
    Note("Deactivate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    if (EPolygonTool* tool = PolygonTool()) {
        tool->SetOwner(nullptr);
        tool->HideDialog();
        tool->SetPolygon(nullptr);
        tool->SetPlaceOnGround(false);
    }
}

// Forgets the polygon and all rows without deleting any polygon. The outline tool is detached
// first, and only if it holds this polygon's outline, so an outline set by someone else is left
// alone.
void EDetailPolygonTool::ResetSelection() {
    Note("ResetSelection");
    EPolygonTool* tool = PolygonTool();
    if (mSelectedPolygon && tool && tool->GetPolygon() == &mSelectedPolygon->mOutline)
        tool->SetPolygon(nullptr);
    mSelectedPolygon = nullptr;
    // Rows and mRowPolygons must be cleared together: the data of new rows start again at 0 and
    // would not match leftovers of either.
    if (mList) mList->Clear();
    mRowPolygons.clear();
    mSelectedRow = -1;
}

void EDetailPolygonTool::ReloadTextures() {
    Note("ReloadTextures");
    if (!mTexture) return;
    mTexture->Clear();
    for (const BLWString& file : outline::FindFiles(u"base:/Textures/Detailpoly/*_c.tga")) {
        // Only the file name is listed: "base:/Textures/Detailpoly/road_c.tga" becomes
        // "road_c.tga". The same text is given to SetTexture and is looked up again in ShowFields.
        std::string name = file.ToNarrow().GetText();
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        mTexture->AddItem(BLString(name.c_str()), 0);
    }
    mTexture->Sort(true);
}

// Appends the polygon and stores its index as the row's data, so the third one added gets data 2.
// The row is tied to its polygon by that number and not by its place in the list, which sorting
// changes. Returns -1 without a list or polygon. It does not look for an existing row, so a second
// call for a polygon adds a second row.
int EDetailPolygonTool::AddToList(EDetailPolygon* polygon) {
    if (!mList || !polygon) return -1;
    mRowPolygons.push_back(polygon);
    return mList->AddItem(polygon->GetName().ToNarrow(), int(mRowPolygons.size()) - 1, false);
}

// The index that is also the row's data, or -1. Null is turned away first because deleted polygons
// leave null entries, which a search for null would find.
int EDetailPolygonTool::DataOf(const EDetailPolygon* polygon) const {
    if (!polygon) return -1;
    for (size_t i = 0; i < mRowPolygons.size(); ++i)
        if (mRowPolygons[i] == polygon) return int(i);
    return -1;
}

// Goes from row id to list position, from there to the row's data and then to the polygon. Gives
// null for an unknown id, an emptied entry or a polygon outside the scene.
EDetailPolygon* EDetailPolygonTool::RowPolygon(int rowId) const {
    if (!mList || rowId < 0) return nullptr;
    for (int i = 0; i < mList->GetCount(); ++i) {
        if (mList->GetIdAt(i) != rowId) continue;
        const int data = mList->GetItemDataAt(i);
        EDetailPolygon* listed =
            data >= 0 && data < int(mRowPolygons.size()) ? mRowPolygons[size_t(data)] : nullptr;
        // A row of an element the scene does not hold (a map reader's element it dropped)
        // is not used.
        EScene* scene = GetScene();
        if (!listed || !scene) return nullptr;
        // The listed pointer is only compared here, not followed, so it may be stale until the
        // scene's own list confirms it.
        for (auto* n = scene->mDetailPolygons.First(); n; n = scene->mDetailPolygons.Next(n))
            if (n->value == listed) return listed;
        return nullptr;
    }
    return nullptr;
}

// Makes the polygon current everywhere. Null is ignored and does not clear the selection;
// ResetSelection and the delete branch do that.
void EDetailPolygonTool::Select(EDetailPolygon* polygon) {
    if (!polygon) return;
    mSelectedPolygon = polygon;
    if (mList) {
        mList->SelectByData(DataOf(polygon), 0);
        // Read back after selecting, since the row's place depends on sorting. Renaming and
        // deleting use this value.
        mSelectedRow = mList->GetSelected();
    }
    if (EPolygonTool* tool = PolygonTool()) {
        // The outline is handed over only if it differs, so selecting the same polygon again, as
        // each change of the name does, does not set it anew.
        if (tool->GetPolygon() != &polygon->mOutline) tool->SetPolygon(&polygon->mOutline);
        tool->ShowDialog();
        tool->SetPlaceOnGround(true);
    }
    ShowFields();
}

// Copies the polygon's values into the controls. Width, border and offsets appear as whole
// numbers, scale and rotation with one decimal: a width of 12.6 reads 13.
void EDetailPolygonTool::ShowFields() {
    EDetailPolygon* p = mSelectedPolygon;
    if (!p) return;
    using protodialog::Format;
    outline::SetBoxText(mWidth, Format("%.f", double(p->mWidth)));
    outline::SetBoxText(mBorder, Format("%.f", double(p->mBorderWidth)));
    outline::SetBoxText(mName, p->GetName().ToNarrow());
    outline::SetBoxText(mOrder, BLString(std::to_string(p->mPaintOrder).c_str()));
    outline::SetBoxText(mScale, Format("%.1f", double(p->mTextureScale)));
    outline::SetBoxText(mX, Format("%.0f", double(p->mTextureOffsetX)));
    outline::SetBoxText(mY, Format("%.0f", double(p->mTextureOffsetY)));
    outline::SetBoxText(mRot, Format("%.1f", double(p->mRotation)));
    if (mGlobal) mGlobal->SetChecked(p->mGlobalOffset);
    if (mNormalOnly) mNormalOnly->SetChecked(p->mUseOnlyNormalMap);
    if (mNoSpecular) mNoSpecular->SetChecked(p->mIgnoreSpecular);
    if (mKind) mKind->Select(p->mMode == 1 ? mOpenButton : mClosedButton);
    // Multiply (2) is not offered: such a polygon shows as alpha blended.
    if (mBlend) mBlend->Select(p->mBlendMode == 1 ? mOverlayButton : mAlphaButton);
    if (mTexture) mTexture->Select(mTexture->FindItem(p->mTextureName));
}

// Finishes an edit made with a button, box or radio group: the terrain is marked and the fields
// show the value as limited. Does nothing without a selection.
void EDetailPolygonTool::Touched() {
    if (!mSelectedPolygon) return;
    mSelectedPolygon->MarkTerrainDirty();
    ShowFields();
}

// Selects the first polygon in scene order that is hit, whatever its paint order, and returns
// false if none is. Mode 0 is hit anywhere inside its outline, other modes near their line: with
// width 100 and border 20 the distance passed is 120.
bool EDetailPolygonTool::PickAt(float x, float y) {
    EScene* scene = GetScene();
    if (!scene) return false;
    VisVector_cl start, end, ground;
    ScreenToWorldRay(x, y, start, end);
    // Without ground under the pixel no area holds it; strips are still tried along the
    // whole ray.
    const bool onGround = PickViewGroundPoint(x, y, ground);
    // The strip test runs from here to the ray's far end, so without ground it has to begin at the
    // ray's start.
    if (!onGround) ground = start;
    for (auto* n = scene->mDetailPolygons.First(); n; n = scene->mDetailPolygons.Next(n)) {
        auto* polygon = dynamic_cast<EDetailPolygon*>(n->value);
        if (!polygon) continue;
        const bool hit = polygon->mMode == 0
                             ? onGround && polygon->mOutline.ContainsPoint(ground.x, ground.y)
                             : polygon->mOutline.PickPoint(
                                   ground, end, polygon->mWidth + polygon->mBorderWidth) != nullptr;
        if (hit) {
            Select(polygon);
            return true;
        }
    }
    return false;
}

// Applies one step of a plus or minus button, for a click or a repeated hold event. Returns false
// if the sender is no such button, and for a held paint order button, which moves on clicks only.
// The sender must not be null, or it would match a control the dialog lacks.
bool EDetailPolygonTool::OnButton(XElement* sender, bool held, int heldMs) {
    EDetailPolygon* p = mSelectedPolygon;
    const float sign = sender == mWidthPlus || sender == mBorderPlus || sender == mScalePlus ||
                               sender == mXPlus || sender == mYPlus || sender == mRotPlus
                           ? 1.0f
                           : -1.0f;
    // Width steps grow with the time held: 1 for every 250 ms.
    const float timed = held ? float(heldMs) / 250.0f : 1.0f;
    const float fixed = held ? 5.0f : 1.0f;
    if (sender == mWidthPlus || sender == mWidthMinus) {
        // The step is limited after it is added: width 3 with minus held for 1000 ms would be -1
        // and becomes 1. Border stops at 0 and scale at 0.1.
        if (p) p->SetWidth(std::max(1.0f, p->mWidth + sign * timed));
    } else if (sender == mBorderPlus || sender == mBorderMinus) {
        if (p) p->SetBorderWidth(std::max(0.0f, p->mBorderWidth + sign * timed));
    } else if (sender == mScalePlus || sender == mScaleMinus) {
        if (p) p->SetTextureScale(std::max(0.1f, p->mTextureScale + sign * 0.1f));
    } else if (sender == mXPlus || sender == mXMinus) {
        if (p) p->SetTextureOffsetX(p->mTextureOffsetX + sign * fixed);
    } else if (sender == mYPlus || sender == mYMinus) {
        if (p) p->SetTextureOffsetY(p->mTextureOffsetY + sign * fixed);
    } else if (sender == mRotPlus || sender == mRotMinus) {
        // Stepping past a full turn wraps: 358 plus a held step of 5 gives 3.
        if (p) p->SetRotation(WrapRotation(p->mRotation + sign * fixed));
    } else if (!held && (sender == mOrderPlus || sender == mOrderMinus)) {
        if (p) {
            if (sender == mOrderPlus)
                p->RaisePaintOrder();
            else
                p->LowerPaintOrder();
        }
    } else {
        return false;
    }
    Touched();
    return true;
}

// Applies a number while it is being typed. Changes from other senders are ignored.
void EDetailPolygonTool::OnTyped(XElement* sender) {
    EDetailPolygon* p = mSelectedPolygon;
    const XEditBox* boxes[] = {mWidth, mBorder, mScale, mX, mY, mRot};
    // Being in this table is what makes the cast below valid, as its entries are all edit boxes.
    // The null test on the sender keeps it from matching a missing box.
    if (!p || !sender || std::find(std::begin(boxes), std::end(boxes), sender) == std::end(boxes)) return;
    auto* box = static_cast<XEditBox*>(sender);
    const float typed = DetailTypedNumber(box->GetText());
    // The field is written back only when the value was limited: rewriting every
    // keystroke would leave no way to type a sign or a second digit.
    auto settle = [&](float value, const char* format) {
        // With 400 typed as rotation, value is 40, which differs from typed, so the box is
        // rewritten as "40.0". With 90 typed nothing differs and the text stays as entered.
        if (value != typed) outline::SetBoxText(box, protodialog::Format(format, double(value)));
        return value;
    };
    if (sender == mWidth) {
        p->SetWidth(settle(std::clamp(typed, 0.0f, kMaxWidth), "%.f"));
    } else if (sender == mBorder) {
        p->SetBorderWidth(settle(std::clamp(typed, 0.0f, kMaxWidth), "%.f"));
    } else if (sender == mScale) {
        p->SetTextureScale(settle(std::max(0.1f, typed), "%.1f"));
    } else if (sender == mX) {
        p->SetTextureOffsetX(typed);
    } else if (sender == mY) {
        p->SetTextureOffsetY(typed);
    } else if (sender == mRot) {
        p->SetRotation(settle(WrapRotation(typed), "%.1f"));
    } else {
        return;
    }
    // Touched is not used here, because its ShowFields would rewrite the box under the cursor.
    p->MarkTerrainDirty();
}

// The order of the tests matters: a shift click picks a polygon before the outline tool can take
// it as an edit of the current outline. A pick that hits nothing falls through to the normal
// handling.
bool EDetailPolygonTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    const int type = event->mType;
    XElement* sender = event->mSender;
    if (type == XN_CLOSE) {
        Deactivate();
        if (g_pEditor) g_pEditor->SetEditMode(EEditor::kModeScene);
        return true;
    }
    if (type == XN_ACTIVATED && outline::ShiftHeld()) {
        float x = float(GetXInput().GetMouseX()), y = float(GetXInput().GetMouseY());
        ViewToRenderPixels(x, y);
        if (PickAt(x, y)) return true;
    }
    EPolygonTool* tool = PolygonTool();
    // The outline tool sees desktop events only while a polygon is selected and its dialog is
    // shown. What it declines goes on below.
    if (sender && sender == g_pXDesktop && mSelectedPolygon && tool && tool->IsDialogShown() &&
        tool->OnEvent(event))
        return true;
    EScene* scene = GetScene();
    EDetailPolygon* p = mSelectedPolygon;
    if (type == XN_ACTIVATED) {
        if (!sender || sender == g_pXDesktop) return true;
        if (sender == mNew) {
            if (!scene) return true;
            if (EDetailPolygon* polygon = scene->CreateDetailPolygon()) {
                mSelectedPolygon = polygon;
                AddToList(polygon);
                Select(polygon);
                polygon->MarkTerrainDirty();
            }
        } else if (sender == mClone) {
            if (!p || mSelectedRow < 0 || !scene) return true;
            EDetailPolygon* clone = scene->CreateDetailPolygon();
            if (!clone) return true;
            // The flag is off just for the copy, so filling the new outline records no undo steps,
            // and on again for later edits.
            clone->mOutline.mRecordUndo = false;
            clone->mOutline.CopyPoints(p->mOutline);
            clone->mOutline.mRecordUndo = true;
            // Name and paint order are not among the copied values; the clone keeps those
            // CreateDetailPolygon gave it.
            clone->SetMode(p->mMode);
            clone->SetBlendMode(p->mBlendMode);
            clone->SetWidth(p->mWidth);
            clone->SetBorderWidth(p->mBorderWidth);
            clone->SetTexture(p->mTextureName);
            clone->SetUseOnlyNormalMap(p->mUseOnlyNormalMap);
            clone->SetIgnoreSpecular(p->mIgnoreSpecular);
            clone->SetTextureScale(p->mTextureScale);
            clone->SetTextureOffsetX(p->mTextureOffsetX);
            clone->SetTextureOffsetY(p->mTextureOffsetY);
            clone->SetGlobalOffset(p->mGlobalOffset);
            clone->SetRotation(p->mRotation);
            AddToList(clone);
            // Sorting comes before Select, which stores the row's place in mSelectedRow.
            if (mList) mList->Sort(true);
            Select(clone);
            clone->MarkTerrainDirty();
        } else if (sender == mDelete) {
            if (!p || mSelectedRow < 0) return true;
            // Deleting goes in a fixed order: mark the terrain while the polygon is still in the
            // scene, detach its outline, take it out of the scene and the list, and free it only
            // when nothing here points to it.
            p->MarkTerrainDirty();
            if (tool && tool->GetPolygon() == &p->mOutline) tool->SetPolygon(nullptr);
            if (scene) scene->RemoveDetailPolygon(p);
            if (mList) mList->RemoveItem(mSelectedRow);
            const int data = DataOf(p);
            // The entry is emptied and not erased, since erasing would shift the later ones. With
            // data 0, 1 and 2, deleting 1 leaves 2 pointing at its own polygon.
            if (data >= 0) mRowPolygons[size_t(data)] = nullptr;
            mSelectedPolygon = nullptr;
            mSelectedRow = -1;
            if (tool) {
                tool->SetPolygon(nullptr);
                tool->HideDialog();
            }
            // Out of the map for good (its deletion is not undoable): freed, where the
            // editor's scene would keep it forever. Outline steps of it forget it.
            if (EScene::IsEditorRunning()) delete p;
        } else if (sender == mKind) {
            if (p) {
                p->SetMode(mKind->GetSelected() == mOpenButton ? 1 : 0);
                if (tool) tool->UpdatePointCount();
                Touched();
            }
        } else if (sender == mBlend) {
            if (p) {
                // Only 0 or 1 is written, so a multiply polygon gives up its 2 once a choice is
                // made here.
                p->SetBlendMode(mBlend->GetSelected() == mOverlayButton ? 1 : 0);
                Touched();
            }
        } else if (sender == mGlobal || sender == mNormalOnly || sender == mNoSpecular) {
            if (p) {
                const bool on = static_cast<XCheckBox*>(sender)->IsChecked();
                if (sender == mGlobal) p->SetGlobalOffset(on);
                if (sender == mNormalOnly) p->SetUseOnlyNormalMap(on);
                if (sender == mNoSpecular) p->SetIgnoreSpecular(on);
                Touched();
            }
        } else {
            // The result is not needed: an activation counts as handled whether or not a button
            // matched.
            OnButton(sender, false, 0);
        }
        return true;
    }
    if (type == XN_HELD) {
        // For this event mA carries the milliseconds held, from which OnButton works out the width
        // and border steps.
        if (sender) OnButton(sender, true, event->mA.i);
        return true;
    }
    if (type == XN_CHANGED) {
        if (!sender) {
            // The outline tool's news about the selected polygon's outline.
            if (p && event->mData == &p->mOutline) {
                // With 0 in mB the polygon is rebuilt; other values only redraw the outline's
                // debug view. The terrain is marked either way.
                if (event->mB.i == 0)
                    p->Rebuild();
                else
                    p->mOutline.DebugRender(true);
                p->MarkTerrainDirty();
            }
        } else if (sender == mList) {
            // An id of -1 means no row is chosen: two boxes are emptied, but mSelectedPolygon
            // stays. Ids that RowPolygon cannot resolve change nothing.
            if (event->mA.i == -1) {
                if (mName) mName->SetText("");
                if (mWidth) mWidth->SetText("");
            } else if (EDetailPolygon* polygon = RowPolygon(event->mA.i)) {
                Select(polygon);
            }
        } else if (sender == mName) {
            if (p && mList) {
                p->SetName(mName->GetText().ToWide());
                // The row holds its own text, so polygon and row are both renamed.
                mList->SetItemText(mSelectedRow, mName->GetText());
                Select(p);
            }
        } else if (sender == mTexture) {
            if (p && event->mA.i >= 0) {
                const char* text = mTexture->GetItemText(event->mA.i);
                p->SetTexture(BLString(text ? text : ""), 1);
                p->ApplyBlendMode();
                p->MarkTerrainDirty();
            }
        } else {
            // Senders that are no number box are ignored there, yet the event still counts as
            // handled.
            OnTyped(sender);
        }
        return true;
    }
    return false;
}
