/*
 * Lets the user place, pick, move, turn, resize, clone and delete decals through a dialog and the
 * 3-D view. OnEvent directs the work: choosing a texture makes a pending decal that follows the
 * mouse, a left press leaves a copy of it or picks an existing decal, and drags then move or turn
 * the selection. The list box rows carry decal ids, while mSelected holds plain pointers that have
 * to be dropped when their decals are destroyed. Each gesture opens one undo entry, which is owned
 * by the history and only pointed to by mDragEntry until the button is released.
 */
#include "editor/tools/decaltool.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/world/decal.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XTreeView.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace {

// Compared with the event type only when the sender is the desktop; each of the two ends a
// gesture, so the next drag opens its own undo entry.
constexpr int kDecalLeftUp = 1;
constexpr int kDecalRightUp = 2;
constexpr int kDecalDeleteKey = 84;
// Half the side of the square searched around a click, so a decal has to be found within a square
// of 20 by 20 units to be picked.
constexpr float kDecalPickHalf = 10.0f;
constexpr uint32_t kTurnMarkColour = 0xFFFFFFFFu;

// A control that is absent from the dialog, or is of another type than T, comes back as null,
// which is why the list, tree and check box are tested before use.
template <typename T>
T* DecalControl(XDialogHolder* holder, const char* name) {
    return holder ? dynamic_cast<T*>(holder->FindControl(name)) : nullptr;
}

void ShowValue(XEditBox* box, const char* format, double value) {
    protodialog::SetBoxText(box, protodialog::Format(format, value));
}

// Exact zero in sRotationRef stands for "no reference point yet"; Turn asks this before it
// measures an angle.
bool IsZero(const VisVector_cl& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Rows and undo records keep ids, not pointers, so they can outlive a decal: an id that is no
// longer in the scene gives null, and callers have to expect that.
EDecal* DecalById(int32_t id) {
    EScene* scene = GetScene();
    return scene ? dynamic_cast<EDecal*>(scene->FindDecal(id)) : nullptr;
}

// The mouse ray under a view pixel (the toolkit's screen point made a pixel of the view).
void MouseRay(float x, float y, VisVector_cl& start, VisVector_cl& end) {
    // The conversion to render pixels happens here, so callers pass the event's coordinates as
    // they came; converting them beforehand would apply it twice.
    ViewToRenderPixels(x, y);
    ScreenToWorldRay(x, y, start, end);
}

// The point is only meaningful when this returns true; coordinates that are not finite after the
// conversion are turned away before the pick.
bool GroundUnder(float x, float y, VisVector_cl& point) {
    ViewToRenderPixels(x, y);
    return std::isfinite(x) && std::isfinite(y) && PickViewGroundPoint(x, y, point);
}

// The list sink is a plain function without an object, so it reaches the tool through this
// pointer.
EDecalTool* gDecalTool = nullptr;

// A decal a map read brings keeps the mesh the map carries: it only gets its row.
void ListReadDecal(EDecal* decal) {
    if (gDecalTool) gDecalTool->AddRow(decal);
}

bool Contains(const std::vector<EDecal*>& list, const EDecal* decal) {
    return std::find(list.begin(), list.end(), decal) != list.end();
}

} // namespace

// ---- undo entry ----

void EDecalUndoEntry::Record(const EDecal& decal) {
    // The braces fill Values by position, so this order has to match the order of its members.
    Values values{decal.GetID(), decal.mPosition, decal.mRotation,
                  decal.mWidth,  decal.mHeight,   decal.mPaintOrder};
    // One record per decal id: recording a decal again overwrites its earlier values instead of
    // adding a second record that Undo would also apply.
    for (Values& v : mRecords)
        if (v.id == values.id) {
            v = values;
            return;
        }
    mRecords.push_back(values);
}

// Exchanges the recorded values with the present ones, so a second call brings the change back. A
// decal recorded at width 64 and now 96 wide returns to 64, and the record then holds 96.
void EDecalUndoEntry::Undo() {
    for (Values& v : mRecords) {
        EDecal* decal = DecalById(v.id);
        // A decal deleted since the recording is skipped and its record stays as it was.
        if (!decal) continue;
        // Taken before the setters run, because afterwards the present values are gone and the
        // step could not be reversed.
        const Values now{v.id,          decal->mPosition, decal->mRotation,
                         decal->mWidth, decal->mHeight,   decal->mPaintOrder};
        decal->SetPosition(v.position);
        decal->SetRotation(v.rotation);
        decal->SetWidth(v.width);
        decal->SetHeight(v.height);
        decal->SetPaintOrder(v.paintOrder);
        decal->Build();
        v = now;
    }
    // The edit boxes show the first selected decal, whose values may just have changed.
    if (g_pEditor)
        if (auto* tool = dynamic_cast<EDecalTool*>(g_pEditor->GetModeTool(EEditor::kModeDecals)))
            tool->UpdateFields();
}

// ---- the tool ----

EDecalTool::EDecalTool() : EEditorSeam("EDecalTool") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Decals", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, 2, 20);
    if (XDialog* window = mHolder->GetDialog()) window->SetVisible(false);
    mDelete = DecalControl<XElement>(mHolder, "Delete");
    mClone = DecalControl<XElement>(mHolder, "Clone");
    mWidthPlus = DecalControl<XElement>(mHolder, "WP");
    mWidthMinus = DecalControl<XElement>(mHolder, "WM");
    mHeightPlus = DecalControl<XElement>(mHolder, "HP");
    mHeightMinus = DecalControl<XElement>(mHolder, "HM");
    mOrderPlus = DecalControl<XElement>(mHolder, "POP");
    mOrderMinus = DecalControl<XElement>(mHolder, "POM");
    mKeepAspect = DecalControl<XCheckBox>(mHolder, "KeepAspect");
    mWidth = DecalControl<XEditBox>(mHolder, "Width");
    mHeight = DecalControl<XEditBox>(mHolder, "Height");
    mPaintOrder = DecalControl<XEditBox>(mHolder, "PaintOrder");
    mList = DecalControl<XListBox>(mHolder, "List");
    mTree = DecalControl<XTreeView>(mHolder, "Decals");
    if (mKeepAspect) mKeepAspect->SetChecked(true);
    for (XEditBox* box : {mWidth, mHeight, mPaintOrder}) protodialog::SetBoxText(box, "");
    // Multiple selection is what lets a rubber band mark several rows and lets DeleteSelectedRows
    // work on all of them.
    if (mList) mList->SetStyle(mList->GetStyle() | XListBox::kMultiSelection | XListBox::kVerticalBar);
    ReloadTextures();
    // Registered last, when the list box has been looked up, because the sink adds rows to it.
    gDecalTool = this;
    EDecal::SetEditorListSink(ListReadDecal);
}

EDecalTool::~EDecalTool() {
    // Only the tool that is still registered removes the sink; an older tool going away leaves a
    // newer one's registration in place.
    if (gDecalTool == this) {
        gDecalTool = nullptr;
        EDecal::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

void EDecalTool::ShowDialog() {
    Note("ShowDialog");
    if (XDialog* window = mHolder->GetDialog()) window->SetVisible(true);
}

void EDecalTool::HideDialog() {
    Note("HideDialog");
    if (XDialog* window = mHolder->GetDialog()) window->SetVisible(false);
}

// Accepts null, which DeleteSelectedRows relies on when a row's decal can no longer be found.
// Pointers to the decal held in mSelected or elsewhere are not touched here, so the caller has to
// drop them.
void EDecalTool::Destroy(EDecal* decal) {
    EScene* scene = GetScene();
    if (!decal || !scene) return;
    scene->RemoveDecal(decal);
    // In the editor the scene keeps what it removes alive; nothing else holds a decal.
    if (EScene::IsEditorRunning()) delete decal;
}

void EDecalTool::DeletePendingDecal() {
    Note("DeletePendingDecal");
    if (!mPendingDecal) return;
    // The member is cleared before the decal is destroyed, so it never points to a deleted one.
    EDecal* pending = mPendingDecal;
    mPendingDecal = nullptr;
    Destroy(pending);
}

// Only forgets pointers and rows: no decal is removed from the scene here, unlike in
// DeletePendingDecal.
void EDecalTool::ResetSelection() {
    Note("ResetSelection");
    mSelected.clear();
    mPendingDecal = nullptr;
    sPlacedDecal = nullptr;
    mDragEntry = nullptr;
    if (mList) mList->Clear();
}

// Lists the colour maps of the root folder and of the folders directly in it; deeper folders are
// not searched. A path is stored even without a tree control, so the numbering does not depend on
// the dialog.
void EDecalTool::ReloadTextures() {
    Note("ReloadTextures");
    if (mTree) mTree->Clear();
    mTexturePaths.clear();
    const BLWString root(kTextureFolder);
    auto isColourMap = [](const BLWString& path) { return path.ToNarrow().Find("_c.tga") >= 0; };
    auto add = [&](const BLWString& path, const BLWString& name, XTreeNode* folder) {
        mTexturePaths.push_back(path);
        // Taken after the push, so the value is the index plus one: the third path gets 3 and is
        // read back as mTexturePaths[2]. Zero stays free for folder nodes, which OnEvent ignores.
        const int32_t value = int32_t(mTexturePaths.size());
        if (!mTree) return;
        if (folder)
            folder->AddChild(name.ToNarrow(), value);
        else
            mTree->AddRoot(name.ToNarrow(), value);
    };
    BLFindData* find = BLFileSystem::FindFirst(root + BLWString(u"/*.*"));
    if (!find) return;
    do {
        const BLWString name = find->GetName();
        BLWString path;
        path.Format(u"%s/%s", root.GetText(), name.GetText());
        if (find->IsDirectory()) {
            // Leaves out the "." and ".." entries and other names starting with a dot. The
            // continue jumps to the loop condition, so the search still advances.
            if (name.GetLength() == 0 || name.GetText()[0] == u'.') continue;
            XTreeNode* folder = mTree ? mTree->AddRoot(name.ToNarrow(), 0) : nullptr;
            BLFindData* inner = BLFileSystem::FindFirst(path + BLWString(u"/*.tga"));
            // There is no inner search to close in this case; the folder keeps its node in the
            // tree without children.
            if (!inner) continue;
            do {
                if (inner->IsDirectory()) continue;
                BLWString file;
                file.Format(u"%s/%s", path.GetText(), inner->GetName().GetText());
                if (isColourMap(file)) add(file, inner->GetName(), folder);
            } while (BLFileSystem::FindNext(inner));
            BLFileSystem::FindClose(inner);
        } else if (isColourMap(path)) {
            add(path, name, nullptr);
        }
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
}

// The row shows the texture's file name, but the decal's id is its data; DecalOfRow and
// SelectRowOf depend on that id.
void EDecalTool::AddRow(EDecal* decal) {
    if (decal && mList)
        mList->AddItem(BLPath(decal->mTextureName).GetName().ToNarrow(), decal->GetID(), false);
}

// For decals made in the tool, which need their mesh built; decals read from a map go through
// AddRow alone.
void EDecalTool::AddToList(EDecal* decal) {
    if (!decal) return;
    AddRow(decal);
    decal->Build();
}

EDecal* EDecalTool::DecalOfRow(int row) const {
    return mList && row >= 0 ? DecalById(mList->GetItemData(row)) : nullptr;
}

void EDecalTool::SelectRowOf(const EDecal* decal, int mode) {
    if (mList && decal) mList->SelectByData(decal->GetID(), mode);
}

void EDecalTool::ShowDecalFields(const EDecal& decal) {
    // A precision of zero shows whole numbers, so 96.4 appears as 96 while the decal keeps its
    // exact width.
    ShowValue(mWidth, "%.f", decal.mWidth);
    ShowValue(mHeight, "%.f", decal.mHeight);
    ShowValue(mPaintOrder, "%.0f", decal.mPaintOrder);
}

void EDecalTool::UpdateFields() {
    if (!mSelected.empty()) ShowDecalFields(*mSelected.front());
}

// Has to be called before the decals change, since it records their present values. The history
// owns the entry after the push, and the returned pointer only serves to recognise a gesture in
// progress. Without an editor the entry is freed on return and the result is null.
EDecalUndoEntry* EDecalTool::NewEntry(const std::vector<EDecal*>& decals) {
    auto entry = std::make_unique<EDecalUndoEntry>();
    for (EDecal* decal : decals) entry->Record(*decal);
    EDecalUndoEntry* kept = entry.get();
    if (g_pEditor) EUndoDialog::Push(std::move(entry));
    return g_pEditor ? kept : nullptr;
}

void EDecalTool::Place(const BLWString& texture) {
    EScene* scene = GetScene();
    if (!scene) return;
    // Only one pending decal exists at a time, so choosing another texture first removes the
    // previous one.
    DeletePendingDecal();
    EDecal* decal = scene->CreateDecal();
    if (!decal) return;
    decal->SetTexture(texture);
    decal->Build();
    decal->SetRotation(mNewDecalRotation);
    mPendingDecal = decal;
    ShowDecalFields(*decal);
    // The pending decal is neither selected nor given a row; Pick skips it as well, so it cannot
    // be edited like a placed one.
    mSelected.clear();
    if (mList) mList->Select(-1, 0);
}

// The pending decal stays under the mouse after this, so further presses place more copies until a
// right press removes it.
void EDecalTool::PlaceCopy() {
    EScene* scene = GetScene();
    if (!scene || !mPendingDecal) return;
    EDecal* decal = scene->CreateDecal();
    if (!decal) return;
    decal->SetPosition(mPendingDecal->mPosition);
    decal->SetRotation(mPendingDecal->mRotation);
    decal->SetTexture(mPendingDecal->mTextureName);
    decal->Build();
    ShowDecalFields(*mPendingDecal);
    AddToList(decal);
    SelectRowOf(decal, 0);
    // While this is set, a left drag turns the new decal instead of moving the selection;
    // releasing the left button clears it.
    sPlacedDecal = decal;
    // Without a reference the first Turn step only notes where the mouse is, so the decal does not
    // jump at the start of the drag.
    sRotationRef = VisVector_cl(0, 0, 0);
    EditorLog("decal placed");
}

// Selects the decal nearest to the point hit and prepares both gestures that may follow:
// sLastDragPoint for Move, and mDownRayPoint for the rubber band, which starts when nothing is
// selected.
void EDecalTool::Pick(float x, float y) {
    mRubberBand = false;
    VisVector_cl start, end;
    MouseRay(x, y, start, end);
    VisVector_cl hit;
    float distance = 0.0f;
    VisBaseEntity_cl* entity = nullptr;
    EScene* scene = GetScene();
    VisVector_cl rectangleStart = end;
    if (scene && TraceRay(start, end, 2, hit, distance, entity)) {
        rectangleStart = hit;
        EDecal* nearest = nullptr;
        float best = 0.0f;
        ESceneGrid& grid = scene->GetGrid();
        grid.FindActorsInSquare(hit.x, hit.y, hit.z, kDecalPickHalf, kActorDecal);
        for (int i = 0; i < grid.GetResultCount(); ++i) {
            auto* decal = dynamic_cast<EDecal*>(grid.GetResult(i));
            if (!decal || decal == mPendingDecal) continue;
            const float d = (decal->mPosition - hit).GetLength();
            // Distance is measured to the decal's position, not to its edge: with candidates 6 and
            // 4 units away, the second replaces the first.
            if (!nearest || d < best) nearest = decal, best = d;
        }
        // Pressing on a decal that is already selected leaves the selection alone, so a whole
        // group can be dragged by one of its members.
        if (!nearest || !Contains(mSelected, nearest)) {
            mSelected.clear();
            if (nearest) {
                mSelected.push_back(nearest);
                SelectRowOf(nearest, 0);
                sRotationRef = VisVector_cl(0, 0, 0);
                UpdateFields();
            } else if (mList) {
                mList->Select(-1, 0);
            }
        }
        sLastDragPoint = hit;
    } else {
        mSelected.clear();
    }
    mDownRayPoint = end;
    if (g_pEditor) g_pEditor->StartRectangle(rectangleStart);
}

void EDecalTool::Move(float x, float y) {
    VisVector_cl p;
    // A step without ground under the mouse leaves sLastDragPoint unchanged, so the next valid
    // step covers the whole distance.
    if (!GroundUnder(x, y, p)) return;
    // Opened on the first step that really moves something, before any position changes; later
    // steps of the same drag share the entry.
    if (!mDragEntry) mDragEntry = NewEntry(mSelected);
    for (EDecal* decal : mSelected) {
        VisVector_cl moved = decal->mPosition;
        // Each decal gets the same shift, which keeps the group's layout, and its height is not
        // changed. A mouse step from (100, 50) to (103, 48) adds 3 to x and takes 2 from y.
        moved.x += p.x - sLastDragPoint.x;
        moved.y += p.y - sLastDragPoint.y;
        decal->SetPosition(moved);
        decal->Build();
    }
    sLastDragPoint = p;
}

// Turns the decal just placed, else the one selected decal, else the group about its common
// centre. The group case needs RightPress to have run first, because the centre and the starting
// positions and rotations come from there.
void EDecalTool::Turn(float x, float y) {
    const bool group = !sPlacedDecal && mSelected.size() >= 2;
    EDecal* single = sPlacedDecal ? sPlacedDecal : mSelected.size() == 1 ? mSelected.front() : nullptr;
    if (single || group) {
        const VisVector_cl centre = single ? single->mPosition : mGroupCentre;
        if (!mDragEntry) {
            mDragEntry = NewEntry(single ? std::vector<EDecal*>{single} : mSelected);
            const float degrees = (single ? single->mRotation : mSelected.front()->mRotation) * 180.0f / kPi;
            // Starts the snapping 45 degrees further from zero, because the truncation below
            // rounds towards zero. A single decal at 30 degrees starts at 75; a turn of 20 makes
            // 95, which truncates to two steps, or 90 degrees.
            mSnapAccumulator = degrees > 0.0f ? degrees + 45.0f : degrees - 45.0f;
        }
        // Where the mouse ray meets the level of the centre.
        VisVector_cl start, end;
        MouseRay(x, y, start, end);
        const float dz = end.z - start.z;
        // A ray parallel to the level of the centre never meets it, and the division below would
        // fail.
        if (dz == 0.0f) return;
        // With the ray running from height 500 to -500 and the centre at 100, t is -400 / -1000 =
        // 0.4.
        const float t = (centre.z - start.z) / dz;
        VisVector_cl m = start + (end - start) * t;
        m.z = centre.z;
        float angle = single ? single->mRotation * 180.0f / kPi : mGroupAngle * 180.0f / kPi;
        bool turned = false;
        if (IsZero(sRotationRef)) {
            sRotationRef = m;
        } else {
            VisVector_cl u = sRotationRef - centre, v = m - centre;
            u.z = v.z = 0.0f;
            const float lu = u.GetLength(), lv = v.GetLength();
            // Close to the centre a small mouse movement means a large angle, so a mouse within 20
            // units of it does not turn anything.
            if (lu > 0.0f && lv > 20.0f) {
                u = u * (1.0f / lu);
                v = v * (1.0f / lv);
                // Rounding can push the dot product of two unit vectors slightly past 1, for which
                // acos has no result; hence the clamp.
                float a = std::acos(std::clamp(u.Dot(v), -1.0f, 1.0f));
                // The reference point moves on only when a step is accepted, so a slow drag adds
                // up until it passes 0.01 radians instead of being lost.
                if (a > 0.01f) {
                    // acos gives no direction; the sign of the cross product does. From (1, 0) to
                    // (0, 1) it is 1 and the turn is +90 degrees, to (0, -1) it is -1 and the turn
                    // is -90.
                    if (u.x * v.y - u.y * v.x < 0.0f) a = -a;
                    float d = a * 180.0f / 3.1415927f;
                    d = std::remainder(d, 360.0f);
                    const bool snap = g_pEditor ? g_pEditor->IsSnappingAngles() : mSnapAngles;
                    if (snap) {
                        mSnapAccumulator += d;
                        angle = std::trunc(mSnapAccumulator / 45.0f) * 45.0f;
                    } else {
                        angle += d;
                    }
                    sRotationRef = m;
                    turned = true;
                }
            }
        }
        DrawLine3D(centre, m, kTurnMarkColour, 2.0f);
        DrawCircle3D(centre, (m - centre).GetLength(), VisVector_cl(0, 0, 1), kTurnMarkColour, 2.0f);
        if (turned) {
            const float radians = angle * kPi / 180.0f;
            if (single) {
                single->SetRotation(radians);
                single->Build();
            } else {
                const float c = std::cos(radians), s = std::sin(radians);
                for (size_t i = 0; i < mSelected.size() && i < mSavedPositions.size(); ++i) {
                    // Positions are worked out from those saved at the press with the total angle
                    // so far, so rounding errors do not build up over the drag. An offset of (10,
                    // 0) turned by 90 degrees becomes (0, 10).
                    const VisVector_cl offset = mSavedPositions[i] - mGroupCentre;
                    mSelected[i]->SetPosition(VisVector_cl(mGroupCentre.x + c * offset.x - s * offset.y,
                                                           mGroupCentre.y + s * offset.x + c * offset.y,
                                                           mSavedPositions[i].z));
                    mSelected[i]->SetRotation(mSavedRotations[i] + radians);
                    mSelected[i]->Build();
                }
                // The total turn since the press, not the last step; the next step adds to it.
                mGroupAngle = radians;
            }
        }
    }
    // The next decal made by Place starts with the rotation last given here.
    if (mSelected.size() == 1)
        mNewDecalRotation = mSelected.front()->mRotation;
    else if (mPendingDecal)
        mNewDecalRotation = mPendingDecal->mRotation;
}

// Fixes the state a group turn is measured from, and ends the placing by removing the pending
// decal. The saved lists run parallel to mSelected, so the selection must keep its order until the
// button is released.
void EDecalTool::RightPress(float x, float y) {
    sRotationRef = VisVector_cl(0, 0, 0);
    mSavedPositions.clear();
    mSavedRotations.clear();
    VisVector_cl sum(0, 0, 0);
    for (EDecal* decal : mSelected) {
        mSavedPositions.push_back(decal->mPosition);
        mSavedRotations.push_back(decal->mRotation);
        sum += decal->mPosition;
    }
    // The centre is the plain average of the positions: (0, 0) and (100, 40) give (50, 20). An
    // empty selection skips the division by zero.
    if (!mSelected.empty()) sum = sum * (1.0f / float(mSelected.size()));
    mGroupCentre = VisVector_cl(sum.x, sum.y, sum.z, 1);
    mGroupAngle = 0.0f;
    VisVector_cl start;
    MouseRay(x, y, start, mDownRayPoint);
    mRubberBand = false;
    DeletePendingDecal();
}

void EDecalTool::SelectInRectangle(float x0, float y0, float x1, float y1) {
    if (!mList) return;
    const float minX = std::min(x0, x1), maxX = std::max(x0, x1);
    const float minY = std::min(y0, y1), maxY = std::max(y0, y1);
    const bool ctrl = GetXInput().IsKeyDown(66) || GetXInput().IsKeyDown(67);
    // The first decal found replaces the list's selection and the following ones add to it; with
    // ctrl held even the first one adds.
    bool first = !ctrl;
    // Starts with the decals already selected, so none enters mSelected twice and is then moved or
    // resized twice per step.
    std::unordered_set<const EDecal*> taken(mSelected.begin(), mSelected.end());
    VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    for (int i = 0; i < mList->GetCount(); ++i) {
        EDecal* decal = DecalOfRow(mList->GetIdAt(i));
        if (!decal || !context) continue;
        const float c = std::cos(decal->mRotation), s = std::sin(decal->mRotation);
        const float hx = decal->mWidth / 2, hy = decal->mHeight / 2;
        // The turned half diagonal, from the centre to one corner. A decal 64 by 32 gives (32, 16)
        // unturned and (-16, 32) after a quarter turn.
        const VisVector_cl h(c * hx - s * hy, s * hx + c * hy, 0);
        float ax = 0, ay = 0, bx = 0, by = 0;
        // A decal with a corner that cannot be projected has no usable screen position and is left
        // out.
        if (!context->Project2D(decal->mPosition - h, ax, ay) ||
            !context->Project2D(decal->mPosition + h, bx, by))
            continue;
        if (ax > minX && ay > minY && bx < maxX && by < maxY) {
            mList->Select(mList->GetIdAt(i), first ? 0 : 1);
            first = false;
            if (taken.insert(decal).second) mSelected.push_back(decal);
        }
    }
    // Takes in rows that are marked in the list but not yet in mSelected, so the two agree
    // afterwards.
    for (int id : mList->GetMultiSelection())
        if (EDecal* decal = DecalOfRow(id); decal && taken.insert(decal).second) mSelected.push_back(decal);
}

void EDecalTool::DeleteSelectedRows() {
    if (!mList) return;
    const std::vector<int> rows = mList->GetMultiSelection();
    for (int row : rows) {
        // The decal is looked up before its row goes, because the row holds the id it is found by.
        EDecal* decal = DecalOfRow(row);
        mList->RemoveItem(row);
        Destroy(decal);
    }
    mSelected.clear();
    mList->Select(-1, 0);
}

void EDecalTool::OnButton(XElement* sender, bool click) {
    // The press's own step: kept as the gesture's entry it would take the next turn's
    // changes and leave the turn's snapping unset.
    NewEntry(mSelected);
    mDragEntry = nullptr;
    if (sender == mDelete) {
        // A held button also arrives here, with click false; deleting waits for the click so that
        // holding the button does not repeat it.
        if (click) DeleteSelectedRows();
        return;
    }
    if (sender == mClone) {
        EScene* scene = GetScene();
        if (!scene) return;
        VisVector_cl target(0, 0, 0);
        VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
        int w = 0, h = 0;
        if (context) context->GetSize(w, h);
        VisVector_cl ground;
        // Copies go to the ground under the middle of the view, or to the origin when there is
        // none there.
        if (PickViewGroundPoint(float(w) / 2, float(h) / 2, ground)) target = ground;
        for (EDecal* decal : std::vector<EDecal*>(mSelected)) {
            EDecal* copy = scene->CreateDecal(*decal);
            if (!copy) continue;
            copy->SetPosition(target);
            AddToList(copy);
        }
        return;
    }
    const bool keep = mKeepAspect && mKeepAspect->IsChecked();
    for (EDecal* decal : mSelected) {
        // Taken before either side changes, as it describes the shape to keep. At 128 by 64 the
        // ratio is 2, so widening to 160 makes the height 80. A height of zero counts as ratio 1
        // to avoid the division.
        const float ratio = decal->mHeight != 0.0f ? decal->mWidth / decal->mHeight : 1.0f;
        if (sender == mWidthPlus || sender == mWidthMinus) {
            // The floor of 32 applies to the side being stepped; the other side follows from the
            // ratio and can become smaller, as when 64 by 16 shrinks to 32 by 8.
            decal->SetWidth(sender == mWidthPlus ? decal->mWidth + 32 : std::max(decal->mWidth - 32, 32.0f));
            if (keep && ratio != 0.0f) decal->SetHeight(decal->mWidth / ratio);
        } else if (sender == mHeightPlus || sender == mHeightMinus) {
            decal->SetHeight(sender == mHeightPlus ? decal->mHeight + 32
                                                   : std::max(decal->mHeight - 32, 32.0f));
            if (keep) decal->SetWidth(ratio * decal->mHeight);
        } else if (sender == mOrderPlus) {
            decal->RaisePaintOrder();
        } else if (sender == mOrderMinus) {
            decal->LowerPaintOrder();
        } else {
            continue;
        }
        ShowDecalFields(*decal);
        decal->Build();
    }
}

// Runs on ticks rather than on mouse events; when there is no ground under the mouse the decal
// stays where it last was.
void EDecalTool::TrackPending() {
    if (!mPendingDecal || !g_pXMouse) return;
    VisVector_cl p;
    if (!GroundUnder(float(g_pXMouse->GetX()), float(g_pXMouse->GetY()), p)) return;
    mPendingDecal->SetPosition(p);
    mPendingDecal->Build();
}

bool EDecalTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    const bool fromView = sender && sender == g_pXDesktop;
    const float x = event->mA.f, y = event->mB.f;
    const int type = event->mType;
    // Has to come before the general left drag below, which would otherwise move the selection
    // while a freshly placed decal is being turned.
    if (fromView && (type == XN_RDRAG || (type == XN_LDRAG && sPlacedDecal))) {
        Turn(x, y);
        return true;
    }
    if (fromView && type == XN_LDRAG) {
        // With nothing selected the drag becomes a rubber band, and the event is reported as not
        // handled.
        if (mSelected.empty()) {
            mRubberBand = true;
            return false;
        }
        Move(x, y);
        return true;
    }
    if (fromView && type == kDecalLeftUp) {
        if (sPlacedDecal) {
            mNewDecalRotation = sPlacedDecal->mRotation;
            // The pending decal takes over the rotation just given to the placed one, so the next
            // copy starts out turned the same way.
            if (mPendingDecal) mPendingDecal->SetRotation(mNewDecalRotation);
        }
        mDragEntry = nullptr;
        sPlacedDecal = nullptr;
        if (mRubberBand) {
            VisVector_cl start, end;
            MouseRay(x, y, start, end);
            VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
            // A press and release on the same spot spans no rectangle and leaves the selection as
            // Pick set it.
            if (context && (end - mDownRayPoint).GetLength() > 0.0f) {
                const bool ctrl = GetXInput().IsKeyDown(66) || GetXInput().IsKeyDown(67);
                if (!ctrl && mList) mList->Select(-1, 0);
                float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                context->Project2D(mDownRayPoint, x0, y0);
                context->Project2D(end, x1, y1);
                SelectInRectangle(x0, y0, x1, y1);
            }
            mRubberBand = false;
        }
        return false;
    }
    if (fromView && type == kDecalRightUp) {
        mDragEntry = nullptr;
        mSavedPositions.clear();
        mSavedRotations.clear();
        return false;
    }
    if (fromView && (type == XN_ACTIVATED || type == XN_RDOWN)) {
        // A left press means placing while a decal is pending and picking otherwise, so existing
        // decals cannot be picked until the placing ends.
        if (type == XN_RDOWN)
            RightPress(x, y);
        else if (mPendingDecal)
            PlaceCopy();
        else
            Pick(x, y);
        return true;
    }
    if (type == XN_TICK) {
        if (GetXInput().IsKeyDown(kDecalDeleteKey) && !mSelected.empty()) {
            // Works on a copy, because a selection event from the list makes OnEvent rebuild
            // mSelected, which would upset a loop running over it.
            for (EDecal* decal : std::vector<EDecal*>(mSelected)) {
                if (mList && mList->SelectByData(decal->GetID(), 0)) mList->RemoveItem(mList->GetSelected());
                Destroy(decal);
            }
            // The pointers refer to destroyed decals by now and must not reach the next event.
            mSelected.clear();
            return true;
        }
        if (mPendingDecal) {
            TrackPending();
            return true;
        }
        return false;
    }
    // From here on only the dialog's own controls are dealt with.
    if (!sender || fromView) return false;
    const XElement* buttons[] = {mDelete,      mClone,     mWidthPlus,  mWidthMinus, mHeightPlus,
                                 mHeightMinus, mOrderPlus, mOrderMinus, mKeepAspect};
    const bool button = std::find(std::begin(buttons), std::end(buttons), sender) != std::end(buttons);
    if ((type == XN_ACTIVATED || type == XN_HELD) && button) {
        if (sender == mKeepAspect) {
            // The check box changes no decal, so it gets no undo entry; OnButton reads its state
            // when a size button is pressed.
            mDragEntry = nullptr;
            return false;
        }
        OnButton(sender, type == XN_ACTIVATED);
        return true;
    }
    if (type == XN_CHANGED && sender == mTree) {
        auto* node = static_cast<XTreeNode*>(event->mData);
        const int32_t value = node ? node->GetValue() : 0;
        // Folder nodes carry 0 and are ignored; other values are one above the index, and the
        // upper bound guards against a value beyond the present list.
        if (value > 0 && size_t(value) <= mTexturePaths.size()) Place(mTexturePaths[size_t(value) - 1]);
        return true;
    }
    if (type == XN_CHANGED && sender == mList && event->mA.i == -1) {
        // The list is the source here: mSelected is rebuilt from its marked rows, and rows whose
        // decal is gone are skipped. The edit boxes end up showing the last decal found.
        mSelected.clear();
        for (int row : mList->GetMultiSelection())
            if (EDecal* decal = DecalOfRow(row)) {
                mSelected.push_back(decal);
                ShowDecalFields(*decal);
            }
        return true;
    }
    return false;
}
