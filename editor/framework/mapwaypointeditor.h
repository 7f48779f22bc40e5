#pragma once
// "Map Waypoint Editor": the map's marks on the overview picture of the world, in picture
// pixels (origin top left, y down): the base, the target with its name, a route from base
// to target for each path type (land, sea, air), and the mission areas and markers of the
// modification's missions. A point at (0, 0) counts as not set.
//
// Base, target, routes and name are edited on working copies that Show takes from the
// scene and "Ok" writes back; the mission areas are edited in the scene itself and reach
// "mod:Specs/missioninfos.xml" with the next "Ok". While shown the editor is the active
// tool; what it does not use goes on to the map properties dialog that owns it.

#include "editor/xgui/XElement.h"

#include <vector>

class EMapPropertiesDialog;
struct EMissionPlace;
class XDialogHolder;
class XDropList;
class XEditBox;
class XPicture;

class EMapWaypointEditor : public XListener {
public:
    static constexpr const char* kDialogFile = "MapWaypointEditor.xml";
    static constexpr const char* kPictureFile = "base:/Gui/Map/background_editor.tga";
    static constexpr float kPictureWidth = 552.0f, kPictureHeight = 390.0f;
    static constexpr float kHitRadius = 10.0f;
    enum Mode { kModeBase, kModeTarget, kModeWaypoint, kModeMissions };
    struct Point2 {
        float x = 0, y = 0;
        bool IsSet() const;
    };

    explicit EMapWaypointEditor(EMapPropertiesDialog* owner);
    ~EMapWaypointEditor() override;
    EMapWaypointEditor(const EMapWaypointEditor&) = delete;
    EMapWaypointEditor& operator=(const EMapWaypointEditor&) = delete;

    void Show();
    void Hide();
    bool IsShown() const;
    void SetMode(int mode);
    bool OnEvent(const XEvent* event) override;

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    XPicture* GetPicture() const { return mPicture; }
    int GetMode() const { return mMode; }
    int GetPathType() const;
    int GetCurrentMission() const { return mCurrentMission; }
    const Point2& GetBase() const { return mBase; }
    const Point2& GetTarget() const { return mTarget; }
    const std::vector<Point2>& GetWaypoints(int pathType) const { return mLists[pathType]; }

private:
    bool HitTest(float sx, float sy);
    void LeftPress(float sx, float sy);
    void LeftDrag(float sx, float sy);
    void RightPress(float sx, float sy);
    void RightDrag(float sx, float sy);
    void PlaceWaypoint(const Point2& p);
    void Paint();
    void PreviousMission();
    void NextMission();
    void ShowMission();
    void Accept();
    EMissionPlace* CurrentMission() const;
    std::vector<Point2>& CurrentList();

    EMapPropertiesDialog* mOwner;
    XDialogHolder* mHolder = nullptr;
    XPicture* mPicture = nullptr;
    Point2 mBase, mTarget;
    std::vector<Point2> mLists[3];
    int mMode = kModeBase;
    // The waypoint being dragged: its index in the list of the selected path type, or -1.
    int mSelected = -1;
    bool mDragging = false;
    float mLastX = 0, mLastY = 0;
    int mCurrentMission = 1;
    XDropList* mPathType = nullptr;
    XElement* mPathTypeLabel = nullptr;
    XElement* mModeButtons[4] = {};
    XEditBox* mTargetName = nullptr;
    XElement *mOk = nullptr, *mCancel = nullptr, *mMissionMinus = nullptr, *mMissionPlus = nullptr;
    XElement *mMissionLabel = nullptr, *mMissionCaption = nullptr;
};
