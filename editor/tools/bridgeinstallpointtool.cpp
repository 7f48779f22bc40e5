#include "editor/tools/bridgeinstallpointtool.h"

#include "editor/framework/editorseam.h"

#include "Game/world/bridgeinstallpoint.h"

namespace {

EBridgeInstallPointTool* gTool = nullptr;

void ListReadPoint(EBridgeInstallPoint* point) {
    if (gTool) gTool->AddPoint(point);
}

} // namespace

EBridgeInstallPointTool::EBridgeInstallPointTool() {
    EEditorSeam::Note("EBridgeInstallPointTool", "created");
    gTool = this;
    EBridgeInstallPoint::SetEditorListSink(ListReadPoint);
}

EBridgeInstallPointTool::~EBridgeInstallPointTool() {
    EEditorSeam::Note("EBridgeInstallPointTool", "deleted");
    if (gTool != this) return;
    gTool = nullptr;
    EBridgeInstallPoint::SetEditorListSink(nullptr);
}

void EBridgeInstallPointTool::HideCurrentMarkers() {
    if (!mCurrent) return;
    // Both variants, so that whichever ring shows goes.
    mCurrent->ShowMarkers(false, false);
    mCurrent->ShowMarkers(false, true);
}

int EBridgeInstallPointTool::AddPoint(EBridgeInstallPoint* point) {
    HideCurrentMarkers();
    mRows.push_back({point ? point->GetName().ToNarrow() : BLString(), point});
    return int(mRows.size()) - 1;
}

void EBridgeInstallPointTool::Reset() {
    EEditorSeam::Note("EBridgeInstallPointTool", "Reset");
    HideCurrentMarkers();
    mCurrent = nullptr;
    mRows.clear();
    mSelectedRow = -1;
}

void EBridgeInstallPointTool::Select(EBridgeInstallPoint* point) {
    HideCurrentMarkers();
    mCurrent = point;
    mSelectedRow = int(mRows.size()) - 1;
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].point == point) {
            mSelectedRow = int(i);
            break;
        }
}

void EBridgeInstallPointTool::Activate() {
    EEditorSeam::Note("EBridgeInstallPointTool", "Activate");
}

void EBridgeInstallPointTool::Deactivate() {
    EEditorSeam::Note("EBridgeInstallPointTool", "Deactivate");
}
