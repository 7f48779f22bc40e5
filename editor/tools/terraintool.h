#pragma once
// The terrain tool (the second edit mode): image brushes that raise, lower, set or soften
// the map's height grid under the mouse, limited by masks, every step one undo entry and
// every press-drag-release one group named after the mode. Its dialog (terraindialog.h)
// holds the brush settings, the brushes read from the modification's TGA files, the masks
// and the floor file's menu.
//
// The grid is the scene's: W x H 16-bit heights row by row, cell (x, y) at y * W + x,
// covering -16384..16384 in x and y; rows grow against world y (row 0 at y = +16384).

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"

#include <climits>
#include <cstdint>
#include <memory>

class ETerrainDialog;
class VTextureObject;

// One brush step's rectangle of the grid with the heights it held before the step.
class ETerrainUndoEntry : public EUndoEntry {
public:
    // Copies the rectangle (clipped by the caller to the grid) from the heights.
    ETerrainUndoEntry(const uint16_t* heights, int gridWidth, int x, int y, int w, int h);
    // Undo and redo are one swap of the saved values with the grid's, then the tool hears
    // of the rectangle and re-fits the details at its next frame.
    void Undo() override;
    void Redo() override { Undo(); }
    int GetSize() const override { return 2 * mW * mH + 44; }
    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int GetW() const { return mW; }
    int GetH() const { return mH; }

private:
    int mX, mY, mW, mH;
    std::unique_ptr<uint16_t[]> mSaved;
};

class ETerrainTool : public EEditorSeam {
public:
    enum BrushMode { kLower = 0, kRaise = 1, kSet = 2, kSoften = 3 };
    // The smallest rectangle of several changes: x and y the smallest, w and h the largest
    // of a single change (the marks the details near a stroke are re-fitted by).
    struct Extent {
        int x = INT_MAX, y = INT_MAX, w = 0, h = 0;
    };
    // Minimum and maximum corners of the batch's changes; -1 while none.
    struct PendingRect {
        int minX = -1, minY = -1, maxX = -1, maxY = -1;
    };

    ETerrainTool();
    ~ETerrainTool() override;

    void Activate();
    void Deactivate();
    bool OnEvent(const XEvent* event) override;

    // Undo and redo runs: the terrain hears once of the union of the changes when the mode
    // is switched off.
    void SetBatchMode(bool on);
    bool IsBatchMode() const { return mBatchMode; }

    // One stroke: a group named by the mode, the brush steps, the group closed and the
    // details near it re-fitted. A stroke still open when a new one starts or the mode is
    // left is closed first, so that no later step of any tool lands in it.
    void BeginStroke();
    void ApplyBrush(int cx, int cy);
    void EndStroke();
    bool IsStrokeOpen() const { return mStrokeOpen; }
    // Whether the masks let the brushes change the cell.
    bool IsCellEditable(int x, int y) const;
    // The world hears that the grid rectangle changed: the scene grid's ground heights,
    // the terrain's surface and the objects standing there.
    void NotifyRegionChanged(int x, int y, int w, int h);
    void RefitDetails();
    void SetRefitPending() { mRefitPending = true; }
    bool IsRefitPending() const { return mRefitPending; }
    const Extent& GetStrokeExtent() const { return mStrokeExtent; }
    const PendingRect& GetPendingRect() const { return mPendingRect; }
    // Region changes handed to the world since the tool was made (tests count them).
    int GetNotifyCount() const { return mNotifyCount; }

    ETerrainDialog* GetDialog() const { return mDialog.get(); }

    // The brush marker's inputs (mode, size in cells, picture): the dialog's settings.
    int GetBrushKind() const;
    float GetBrushSize() const;
    VTextureObject* GetBrushTexture() const;
    // The marker's look without a dialog's say (tests of the marker).
    void SetBrush(int kind, float size, VTextureObject* texture);

    // Grid cell of a world point (may lie outside the grid).
    static void WorldToCell(float wx, float wy, int gridW, int gridH, int& x, int& y);
    // A grid rectangle as a world square: centre and half side.
    static void CellsToWorld(int x, int y, int w, int h, int gridW, int gridH, float& cx, float& cy,
                             float& r);

private:
    bool PickCell(const XEvent* event, int& x, int& y) const;
    // The one hand-over to the shared polygon tool while masks are edited.
    static bool PassToOutlineTool(const XEvent* event);

    std::unique_ptr<ETerrainDialog> mDialog;
    bool mBatchMode = false;
    bool mStrokeOpen = false;
    bool mRefitPending = false;
    // Set once any stroke began: releases before it do nothing.
    bool mStrokeSeen = false;
    PendingRect mPendingRect;
    Extent mStrokeExtent;
    int mNotifyCount = 0;
    bool mBrushOverride = false;
    int mOverrideKind = 0;
    float mOverrideSize = 16.0f;
    VTextureObject* mBrushTexture = nullptr;
};
