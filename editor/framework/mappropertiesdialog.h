#pragma once
// "Map properties" (edit mode 0x400): the settings of the map as a whole. The two
// boundaries are edited on working copies that "Ok" writes into the scene and "Cancel"
// drops; the atmosphere and lighting values change in the scene at once and "Cancel"
// puts back what the scene held when the mode was entered; the camera, the camera
// locations and the time act on the scene at once and stay. The entries and exits
// dialog is opened from here and hands the active tool back when it closes.
//
// The dialog records no undo entries of its own.

#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ECameraMove;
class EEntryExitDialog;
class EPolygon;
class EMapWaypointEditor;
class EScoringDialog;
class EVoiceLocationEditor;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XMenuItem;

class EMapPropertiesDialog : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "mapprops.xml";
    // The editor's time lock (a view flag): "Ok" then leaves the scene's time alone.
    static constexpr uint32_t kLockTimeFlag = 0x4000000;

    EMapPropertiesDialog();
    ~EMapPropertiesDialog() override;

    void Activate();
    void Deactivate();
    bool OnEvent(const XEvent* event) override;
    // The scene's start camera into the six CamStart fields, "%.0f" each.
    void ShowStartCamera();
    // A new map: the gradient lists are read again from the media.
    void FillGradientLists();
    bool IsVoiceEditorShown() const;
    // The scene's clock was set while the time runs: the next Activate shows that time
    // (nothing while the dialog is shown).
    void SetStartTime(int hours, int minutes, int seconds);
    // Each frame: while the dialog is hidden and the time lock (in the view flags) is off,
    // the scene's time of day becomes the time the next Activate shows.
    void FollowSceneTime(uint32_t viewFlags);

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    bool IsShown() const;
    XMenuItem* GetMenuItem() const { return mMenuItem; }
    EEntryExitDialog* GetEntryExitDialog() const { return mEntryExit; }
    EScoringDialog* GetScoringDialog() const { return mScoring; }
    EMapWaypointEditor* GetWaypointEditor() const { return mWaypoints; }
    EVoiceLocationEditor* GetVoiceEditor() const { return mVoice; }
    EPolygon& GetOuterBounds() const { return *mOuterBounds; }
    EPolygon& GetInnerBounds() const { return *mInnerBounds; }
    // The copy the polygon tool edits now, or null.
    EPolygon* GetEditedBoundary() const { return mEditedBoundary; }
    const int* GetMapTime() const { return mMapTime; }

    // The inner copy made anew as the outer one inset by editor_innerborderdist, without
    // undo steps. A distance too large for the outline (or not a number) leaves the inner
    // copy equal to the outer one.
    void RegenerateInnerBounds();

private:
    // The values "Cancel" puts back, saved by Activate.
    struct Saved {
        bool fogEnabled = false;
        float fogStart = 0, fogDepth = 0;
        uint8_t fogColour[3] = {};
        float dust = 0, dustSecond = 2, rain = 0, snow = 0, snowMove = 0, flash = 0;
        float windSpeed = 0, windDirection = 0;
        int shadowObject = 0, shadowTerrain = 0;
        float specExponent = 0, specMultiplier = 0, saturation = 0, brightness = 0, contrast = 0;
        bool bloom = false;
        float glowBias = 0, glowExponent = 0, glowScale = 0, glowOffset = 0, sunIntensity = 0;
    };

    // The atmosphere and lighting page (mappropertiesatmosphere.cpp).
    void SetUpAtmosphereControls();
    void ReadGradientFolders();
    void FillAtmosphere();
    void SelectGradients();
    void ShowCurrentFactors();
    void ApplyLighting();
    void ApplyGradients();
    void RestoreAtmosphere();
    // A plus or minus button clicked (held false) or held; false when the sender is none.
    bool StepValue(const XElement* sender, bool held);
    bool OnAtmosphereBox(const XElement* sender);
    void SetCurrentDirection(float mouseX, float mouseY);
    void DrawCurrentArrow(const VisVector_cl& centre) const;

    // The boundaries, camera and time of this page.
    bool OnClick(XElement* sender);
    bool OnChange(XElement* sender);
    void ToggleBoundaryEditing(bool outer);
    void CaptureCameraLocation();
    void RemoveCameraLocation();
    void GoToCameraLocation();
    void RenameCameraLocation();
    void ReadTimeBox(int index);
    void ApplyMapTime();
    // The selected camera location, or null (also when the scene no longer holds it).
    ECameraMove* SelectedLocation() const;

    // The hand-over to the polygon tool: the copy to edit (null ends editing) and the one
    // it draws beside it. The tool's window is taken as shown while a copy is handed over.
    void HandOverBoundary(EPolygon* edited, EPolygon* reference);
    bool IsPolygonToolShown() const { return mEditedBoundary != nullptr; }
    bool PassToPolygonTool(const XEvent* event);

    XMenuItem* mMenuItem = nullptr;
    XDialogHolder* mHolder = nullptr;
    std::unique_ptr<EPolygon> mOuterBounds, mInnerBounds;
    EPolygon* mEditedBoundary = nullptr;
    EEntryExitDialog* mEntryExit = nullptr;
    EScoringDialog* mScoring = nullptr;
    EMapWaypointEditor* mWaypoints = nullptr;
    EVoiceLocationEditor* mVoice = nullptr;
    int mMapTime[3] = {12, 0, 0};
    Saved mSaved;
    // The camera locations listed in "CamLocations": an item's value is its index here.
    std::vector<ECameraMove*> mLocationItems;

    XElement *mOk = nullptr, *mCancel = nullptr, *mOuterButton = nullptr, *mInnerButton = nullptr;
    XCheckBox* mAutoInner = nullptr;
    XElement *mEntryExitButton = nullptr, *mWaypointsButton = nullptr, *mScoringButton = nullptr,
             *mVoiceButton = nullptr;
    XElement *mCaptureStart = nullptr, *mGotoStart = nullptr;
    XElement* mStartFields[6] = {};
    XListBox* mLocations = nullptr;
    XEditBox* mLocationName = nullptr;
    XElement *mCaptureLocation = nullptr, *mRemoveLocation = nullptr;
    XEditBox* mTimeBoxes[3] = {};
    XElement* mGotoTime = nullptr;
    XCheckBox *mFogEnabled = nullptr, *mBloom = nullptr;
    XDropList *mAmbientGradients = nullptr, *mSunGradients = nullptr;
};
