#include "editor/tools/liquidtool.h"

#include "editor/framework/editorseam.h"

#include "Game/world/liquid.h"

namespace {

ELiquidTool* gLiquidTool = nullptr;

void ListReadLiquid(ELiquid* liquid) {
    if (gLiquidTool) gLiquidTool->AddToList(liquid);
}

} // namespace

ELiquidTool::ELiquidTool() {
    EEditorSeam::Note("ELiquidTool", "created");
    gLiquidTool = this;
    ELiquid::SetEditorListSink(ListReadLiquid);
}

ELiquidTool::~ELiquidTool() {
    EEditorSeam::Note("ELiquidTool", "deleted");
    if (gLiquidTool != this) return;
    gLiquidTool = nullptr;
    ELiquid::SetEditorListSink(nullptr);
}

int ELiquidTool::AddToList(ELiquid* liquid) {
    mRows.push_back({liquid ? liquid->GetName().ToNarrow() : BLString(), liquid});
    return int(mRows.size()) - 1;
}

void ELiquidTool::ClearList() {
    EEditorSeam::Note("ELiquidTool", "ClearList");
    mCurrent = nullptr;
    mRows.clear();
    mSelectedRow = -1;
}

void ELiquidTool::SelectLiquid(ELiquid* liquid) {
    mCurrent = liquid;
    mSelectedRow = -1;
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].liquid == liquid) {
            mSelectedRow = int(i);
            break;
        }
}

void ELiquidTool::Activate() {
    EEditorSeam::Note("ELiquidTool", "Activate");
}

void ELiquidTool::Deactivate() {
    EEditorSeam::Note("ELiquidTool", "Deactivate");
}
