#pragma once
// "Edit Bridge": the editor of a prototype's bridge box, the oriented volume a vehicle
// crosses ("contvol" in the prototype file). Nudge buttons and edit boxes set its centre,
// turn and size; the left button drags it over the level plane of the preview (Alt: up
// and down). Ok hands the box to the prototype (the opener saves the file), Cancel drops
// the edited copy and leaves the prototype's box as it was.

#include "editor/framework/editorseam.h"
#include "editor/prototypes/previewmodel.h"
#include "editor/prototypes/previewview.h"

#include <memory>

class EBridgeEditor;
class EOrientedBox;
class EPrototype;
class XDialogHolder;
class XEditBox;

class BridgeEditorView : public EPreviewView {
public:
    static constexpr const char* kTargetName = "base:/textures/previews/ChildActivatorView_512_RGB.tga";
    static constexpr float kDragDivisor = 1.66f;

    BridgeEditorView(EBridgeEditor* editor, const XRect& rect, const BLString& text);
    void Draw() override { EPreviewView::Draw(); }
    bool OnInput(const XEvent* event) override;
    // Frames the box of the given size about the centre and renders the editor's model.
    void Render(float size, const VisVector_cl& centre);

    EBridgeEditor* mEditor;
    EOrientedBox* mBox = nullptr;
    // One drag at a time: where the pointer met the level plane last, and whether a drag runs.
    static VisVector_cl sAnchor;
    static bool sDragging;
};

class EBridgeEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "bridgeedit.xml";
    static constexpr int kDialogFlags = 19;
    static constexpr float kRotationStep = 5.0f;
    // Where the prototype stands while it renders, far from any map and below it.
    static VisVector_cl Origin() { return VisVector_cl(30000, 30000, -30000, 1); }

    EBridgeEditor();
    ~EBridgeEditor() override;

    // The prototype object editor's door: the prototype to edit, then the window.
    void Open(EPrototype* prototype);
    void Show(bool on);
    bool IsVisible() const;
    // The editor's per-frame call: draws the box and renders the preview while shown.
    void UpdatePreview();
    void Update();
    bool OnEvent(const XEvent* event) override;
    // The edited box into the nine boxes, and the nine boxes into the edited box.
    void UpdateEdits();
    void ApplyEdits();

    EPrototype* GetPrototype() const { return mPrototype; }
    EOrientedBox* GetBox() const { return mBox.get(); }
    EPreviewModel& GetModel() { return mModel; }
    BridgeEditorView* GetView() const { return mView; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;

private:
    void Close(bool keep);
    // A button's step into its box: "%.2f" of the number plus the step, then applied.
    void Step(XEditBox* box, float step);

    EPrototype* mPrototype = nullptr;
    EPreviewModel mModel;
    std::unique_ptr<EOrientedBox> mBox;
    float mRotationStep = kRotationStep;
    XDialogHolder* mHolder = nullptr;
    BridgeEditorView* mView = nullptr;
    XElement *mOk = nullptr, *mCancel = nullptr;
    // X, Y, Z of position and rotation; width, length, height.
    XEditBox* mPosition[3] = {};
    XEditBox* mRotation[3] = {};
    XEditBox* mSize[3] = {};
    XElement* mPositionButtons[6] = {}; // GXP-, GXP+, GYP-, ...
    XElement* mRotationButtons[6] = {};
    XElement* mSizeButtons[6] = {}; // Width-, Width+, Length-, ...
};
