#pragma once
// "Physics-Editor": the editor of a prototype's physics bodies and their shapes (boxes,
// spheres, cylinders, capsules with mass, density, friction and bounce), its reference
// file and its flags, with a preview in which the selected shape is moved, sized and
// turned with the mouse. For an open house it lists the house and its parts, each with a
// description of its own. It works on a copy: Ok writes the copy into the prototype in
// memory (the object editor saves the file), Cancel drops it, as does choosing another
// part of the house.

#include "Game/physics/PhysicsObjectDesc.h"
#include "editor/framework/editorseam.h"
#include "editor/prototypes/previewmodel.h"
#include "editor/prototypes/previewview.h"

#include <vector>

class EPhysicsEditor;
class EPrototype;
class EPrototypeChild;
class VisBaseEntity_cl;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

// The preview: orbit camera first, then the left button moves or sizes the selected
// shape and the right button turns it.
class PhysicsEditorView : public EPreviewView {
public:
    PhysicsEditorView(EPhysicsEditor* editor, const XRect& rect);
    bool OnInput(const XEvent* event) override;

    VisVector_cl mDragReference{0, 0, 0};
    VisVector_cl mRotationReference{0, 0, 0};

private:
    // The axis the right button turns about, by the held keys.
    VisVector_cl RotationAxis() const;
    bool MeetAxisPlane(float x, float y, const VisVector_cl& axis, const VisVector_cl& centre,
                       VisVector_cl& out) const;
    void Drag(float x, float y);
    void Turn(float x, float y);

    EPhysicsEditor* mEditor;
};

class EPhysicsEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "PhysicsEditor.xml";
    static constexpr const char* kAdultFile = "mod:Prototypes/Persons/PersonPhysics.q4p";
    static constexpr const char* kChildFile = "mod:Prototypes/Persons/PersonChildPhysics.q4p";
    static constexpr float kRotationStep = 5.0f;
    static constexpr float kMinimumSize = 4.0f;
    // Toolkit key codes that close the dialog from a key-up.
    static constexpr int kKeyOk = 75;
    static constexpr int kKeyCancel = 89;
    static VisVector_cl Origin() { return VisVector_cl(50000, 50000, 0, 1); }

    EPhysicsEditor();
    ~EPhysicsEditor() override;

    // The prototype (and the house part's record, or null) to edit; null closes.
    void Open(EPrototype* prototype, EPrototypeChild* houseChild);
    void Show(bool on);
    // As Cancel: the working copy is dropped and nothing is kept of the prototypes (a
    // modification switch reloads them).
    void Close() { Cancel(); }
    bool IsVisible() const;
    // The editor's per-frame call.
    void UpdatePreview();
    bool OnEvent(const XEvent* event) override;

    EPrototype* GetPrototype() const { return mPrototype; }
    EPrototypeChild* GetHouseChild() const { return mChild; }
    EPrototype* GetListedHouse() const { return mHouse; }
    EPhysicsObjectDesc& GetWorkingDescription() { return mDesc; }
    // The current body's current geometry, or null.
    EPhysicsGeomDesc* CurrentGeometry() const;
    int GetBodyIndex() const { return mBody; }
    int GetGeometryIndex() const { return mGeom; }
    const std::vector<EPrototype*>& GetDrawnPrototypes() const { return mDrawn; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    PhysicsEditorView* GetView() const { return mView; }
    EPreviewModel& GetModel() { return mModel; }
    VisBaseEntity_cl* GetPhysicsEntity() const { return mEntity; }

    // The fields into the current geometry, then the checks and the entity's place.
    void ApplyFields();
    void Validate();
    // The lists and fields from the working description.
    void Refresh();
    // The descriptions drawn at the preview's place.
    void DrawDescriptions() const;
    void ChangeClass(int geomClass);
    void AddGeometry();
    void CloneGeometry();
    void DeleteGeometry();

private:
    void FindControls();
    void FillSelectionList();
    void RemoveEntity();
    void PlaceEntity();
    void ShowChildren();
    void ApplyShowModel();
    void Commit();
    void Cancel();
    void Reset();
    void Step(XEditBox* box, float by);
    bool IsValueField(const XElement* element) const;
    bool OnClick(XElement* sender);
    bool OnChanged(const XEvent& event);
    EPrototype* CeilingHouse() const;

    XDialogHolder* mHolder = nullptr;
    PhysicsEditorView* mView = nullptr;
    EPreviewModel mModel;
    EPhysicsObjectDesc mDesc;
    int mBody = 0;
    int mGeom = 0;
    EPrototype* mPrototype = nullptr;
    EPrototype* mHouse = nullptr;
    EPrototypeChild* mChild = nullptr;
    VisBaseEntity_cl* mEntity = nullptr;
    std::vector<EPrototype*> mDrawn;
    // The records of the selection list's rows after the house's own (item data i + 1).
    std::vector<EPrototypeChild*> mListRecords;
    bool mReread = false;

    struct Field {
        XEditBox* box = nullptr;
        XElement* minus = nullptr;
        XElement* plus = nullptr;
        float step = 0.0f;
    };
    enum {
        kGXP,
        kGYP,
        kGZP,
        kGXR,
        kGYR,
        kGZR,
        kMass,
        kDensity,
        kFriction,
        kBounce,
        kWidth,
        kHeight,
        kLength,
        kFields
    };
    Field mFields[kFields];
    XElement* mLabelWidth = nullptr;
    XElement* mLabelHeight = nullptr;
    XElement* mLabelLength = nullptr;
    XRadioGroup* mTypeGroup = nullptr;
    XRadioButton* mTypeButtons[4] = {}; // "Sphere", "Box", "Capsule", "Cylinder"
    XRadioGroup* mReferenceFile = nullptr;
    XRadioButton* mReferenceButtons[3] = {}; // "Adult", "Child", "None"
    XCheckBox* mRouterCollision = nullptr;
    XCheckBox* mPhysicsGeometry = nullptr;
    XCheckBox* mFreeze = nullptr;
    XCheckBox* mStatic = nullptr;
    XCheckBox* mHideCeiling = nullptr;
    XCheckBox* mHideChildren = nullptr;
    XListBox* mBodyBox = nullptr;
    XListBox* mGeomBox = nullptr;
    XListBox* mSelectionList = nullptr;
    XDropList* mShowModel = nullptr;
    XElement* mGeomAdd = nullptr;
    XElement* mGeomClone = nullptr;
    XElement* mGeomDel = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XElement* mReset = nullptr;
};
