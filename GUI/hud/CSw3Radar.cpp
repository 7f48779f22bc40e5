/*
 * Draws the small map: icons for vehicles, persons, fires and other spots, and a marker for the
 * camera's view. Update takes over the terrain's bounds, then calls Refresh, which at intervals
 * scans the scene and hands its finds to PlaceIcon; there a find joins a nearby icon of its class
 * or gets an element of its own. ApplyPositions then moves the icons and drops those no longer
 * needed. WorldToRadar and RadarToWorld convert both ways and rely on SetMapBounds having
 * succeeded. Clicks on the map become camera moves, orders or pings.
 */
#include "GUI/hud/CSw3Radar.h"

#include "GUI/SW3Interface.h"
#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/game/mpinputevents.h"
#include "platform/os/keys.h"
#include "re_dodeziz/console/console.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UISelectable.h"
#include "ui/core/UITransform.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kRadarSlideTime = 0.15f;
constexpr size_t kKeptPings = 64;

const char16_t* const kRadarFolder = u"base:gui/radar/";
const char16_t* const kRadarHistoricFolder = u"base:gui/2014/button/";
const char16_t* const kRadarStandardButtons = u"base:gui/ui_standard/";

// The filters' base names in the order of CSw3Radar::Filter.
const char16_t* const kRadarFilterNames[4] = {u"btn_map-vehicles", u"btn_map-staff", u"btn_map-fire",
                                              u"btn_map-casualty"};
const char16_t* const kRadarHistoricFilterNames[4] = {u"btn_map-vehicles_2014m01", u"btn_map-staff_2014m01",
                                                      u"btn_map-fire_2014m01", u"btn_map-casualty_2014m01"};

// The index in this table is the icon class number, so the order must follow the class constants.
// The layout's element names are matched against it.
const char* const kRadarClassNames[CSw3Radar::kIconClassCount] = {"teammatevehicle",
                                                                  "teammateperson",
                                                                  "ambulanceVehicle",
                                                                  "ambulancePerson",
                                                                  "fireDeptVehicle",
                                                                  "fireDeptPerson",
                                                                  "policeVehicle",
                                                                  "policePerson",
                                                                  "civilProtectionVehicle",
                                                                  "civilProtectionPerson",
                                                                  "missionSpot",
                                                                  "tfmbSpot",
                                                                  "fgrbSpot",
                                                                  "fire",
                                                                  "injured",
                                                                  "gangster",
                                                                  "border",
                                                                  "mark",
                                                                  "ping",
                                                                  "missionSpecial"};

// Compares a wide string with a narrow one, character by character. The shorter one's terminator
// differs from the other's next character, so a mere prefix is not equal. Only A to Z are folded
// when case is ignored.
bool RadarSameText(const char16_t* a, const char* b, bool ignoreCase) {
    for (;; ++a, ++b) {
        char16_t ca = *a;
        char16_t cb = char16_t(static_cast<unsigned char>(*b));
        if (ignoreCase) {
            if (ca >= u'A' && ca <= u'Z') ca = char16_t(ca - u'A' + u'a');
            if (cb >= u'A' && cb <= u'Z') cb = char16_t(cb - u'A' + u'a');
        }
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

int RadarClassOf(const char16_t* name) {
    for (int i = 0; i < CSw3Radar::kIconClassCount; ++i)
        if (RadarSameText(name, kRadarClassNames[i], true)) return i;
    return CSw3Radar::kNoIcon;
}

BLWString RadarJoin(const char16_t* a, const char16_t* b, const char16_t* c = u"") {
    BLWString s(a);
    s += b;
    s += c;
    return s;
}

BLString RadarNarrow(const char16_t* text) {
    return BLWString(text).ToNarrow();
}

// A layout size: below 1 (or not a number) becomes 1.
float RadarSize(const char16_t* value) {
    const float v = float(std::atof(RadarNarrow(value).GetText()));
    return v >= 1.0f ? v : 1.0f;
}

// Calls Show or Hide only on a real change, since the blinking asks for the same state again frame
// after frame.
void RadarShown(UIElement* element, bool shown) {
    if (!element) return;
    if (shown) {
        if (element->IsHidden()) element->Show();
    } else if (!element->IsHidden()) {
        element->Hide();
    }
}

// Children of a panel are placed by their pixel offset within the parent, as the layout
// places them.
void RadarPlace(UIElement* element, float x, float y) {
    element->SetX(0.0f, x);
    element->SetY(0.0f, y);
}

} // namespace

const char* CSw3Radar::GetIconClassName(int iconClass) {
    return iconClass >= 0 && iconClass < kIconClassCount ? kRadarClassNames[iconClass] : "";
}

// One set of replaceable functions shared by all radars. Where one is set it is used in place of
// the engine's clock, cursor, key state or sound; where it is empty the engine's own is called.
CSw3Radar::Neighbours& CSw3Radar::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3Radar::CSw3Radar() {
    ResetRadarState();
    mIcons.reserve(256);
}

CSw3Radar::~CSw3Radar() {
    // Only this radar's own registration is withdrawn; another radar saved in the meantime stays
    // registered.
    if (GetSavedRadar() == this) SetSavedRadar(nullptr);
    ResetRadarState();
}

// Clearing mBoundsSet stops Update from refreshing and PlaceIcon from placing until SetMapBounds
// has accepted a rectangle. The bookmarks become invalid, and the four filters start switched on.
void CSw3Radar::ResetRadarState() {
    mBackground = nullptr;
    mBox = mMapButton = mSquare = mDisplay = nullptr;
    mMap = mMen = mVehicles = mFires = mInjuries = mOpen = mClose = nullptr;
    mClip = nullptr;
    for (bool& valid : mBookmarkValid) valid = false;
    for (bool& filter : mFilters) filter = true;
    mMaxX = mMaxY = mMinX = mMinY = 0.0f;
    mBoundsSet = false;
}

// --- Building ---

bool CSw3Radar::Create() {
    ResetRadarState();
    if (!Load(kLayout)) return false;
    auto element = [&](const char* id) -> UIElement* {
        UIBase* b = FindById(id);
        return b ? b->AsElement() : nullptr;
    };
    auto button = [&](const char* id) -> UIGeneralButton* {
        UIBase* b = FindById(id);
        return b ? b->AsGeneralButton() : nullptr;
    };
    mBackground = dynamic_cast<UIStaticBitmap*>(FindById("radarbackground"));
    mBox = element("radarbox");
    mMap = button("radar_map");
    mMapButton = element("radar_map_button");
    mSquare = element("radar_square");
    mMen = button("radar_men");
    mVehicles = button("radar_vehicles");
    mFires = button("radar_fires");
    mInjuries = button("radar_injuries");
    mDisplay = element("radardisplay");
    if (UIBase* clip = FindById("radar_clip")) mClip = clip->AsContainer();
    mOpen = button("btnOpen");
    if (mOpen) mOpen->Hide();
    mClose = button("btnClose");

    // The two x positions lie 236 apart: on a screen 1280 wide they are 1021 and 1257.
    SetSlide(GetScreenWidth() - 259.0f, 0.0f, GetScreenWidth() - 23.0f, 0.0f, kRadarSlideTime, false);
    // The map button's size from the layout is the frame into which SetMapBounds later fits the
    // world.
    if (mMap) {
        mMapWidth = mMap->GetTransform().width;
        mMapHeight = mMap->GetTransform().height;
    }
    // The pictures have to agree with mFilters, which the reset above set to on.
    for (int i = 0; i < 4; ++i) SetFilterButtonOn(FilterButton(i), kRadarFolder, kRadarFilterNames[i]);
    mLastRefresh = 0.0f;
    mClasses[kMissionSpot].mFreeplayOnly = true;
    mClasses[kTfmbSpot].mBlinkForever = true;
    mClasses[kFgrbSpot].mBlinkForever = true;
    // Fires do not merge, so every fire found by a scan takes an icon of its own. Those of the
    // scan before were not seen again and go back to the pool in ApplyPositions.
    mClasses[kFire].mMerge = false;
    if (auto* text = dynamic_cast<UIStaticText*>(FindById("text")))
        text->SetTextId(BLWString(u"ID_HEADLINE_RADAR"));
    SetSavedRadar(this);
    return true;
}

bool CSw3Radar::AcceptSubElement(UIParseContext& context) {
    // Only names directly below the radar's own element are looked at. The first group is accepted
    // in any case, the second only in lower case; other names are left to the base class.
    if (context.GetCount() == 1) {
        const char16_t* name = context.Top().GetText();
        for (int i = kAmbulanceVehicle; i <= kFgrbSpot; ++i)
            if (RadarSameText(name, kRadarClassNames[i], true)) return true;
        for (const char* exact : {"fire", "injured", "gangster", "border", "mark", "teammatevehicle",
                                  "teammateperson", "ping", "missionspecial"})
            if (RadarSameText(name, exact, false)) return true;
    }
    return CSw3Dialog::AcceptSubElement(context);
}

bool CSw3Radar::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    // The innermost open element decides whose attribute this is. Outside an icon element, or for
    // an attribute not listed below, the base class gets it.
    const int which = context.IsEmpty() ? kNoIcon : RadarClassOf(context.Top().GetText());
    if (which == kNoIcon) return CSw3Dialog::SetAttribute(context, name, value);
    CSw3RadarIconClass& c = mClasses[which];
    if (RadarSameText(name, "image", true)) {
        c.mImage = BLWString(value);
    } else if (RadarSameText(name, "imagewidth", true)) {
        c.mImageWidth = RadarSize(value);
    } else if (RadarSameText(name, "imageheight", true)) {
        c.mImageHeight = RadarSize(value);
    } else if (RadarSameText(name, "width", true)) {
        c.mWidth = RadarSize(value);
    } else if (RadarSameText(name, "height", true)) {
        c.mHeight = RadarSize(value);
    } else if (RadarSameText(name, "color", true) || RadarSameText(name, "imagecolor", true)) {
        // The form is hexadecimal colour, colon, hexadecimal alpha: "ff8000:80" gives red 255,
        // green 128, blue 0 and alpha 128. Without the second part alpha stays 255, and text that
        // cannot be read leaves opaque white.
        unsigned rgb = 0xffffff, alpha = 255;
        std::sscanf(RadarNarrow(value).GetText(), "%x:%x", &rgb, &alpha);
        c.mColor.Set(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(alpha));
    } else {
        return CSw3Dialog::SetAttribute(context, name, value);
    }
    return true;
}

// --- Map and geometry ---

void CSw3Radar::SetMapTexture(const BLWString& name) {
    mMapTexture = name;
    if (mMap) mMap->SetAllStateImages(name);
}

bool CSw3Radar::SetMapBounds(float maxX, float maxY, float minX, float minY) {
    // Written so that a not-a-number edge fails too.
    if (!(maxX > minX) || !(maxY > minY) || !std::isfinite(maxX - minX) || !std::isfinite(maxY - minY)) {
        ConPrint("!CSw3Radar::SetMapBounds: empty world rectangle");
        return false;
    }
    mMaxX = maxX, mMaxY = maxY, mMinX = minX, mMinY = minY;
    mBoundsSet = true;
    mWorldAspect = (maxX - minX) / (maxY - minY);
    // Fits the world into the button without distorting it and centres the rest. In a 200 by 200
    // button a world of 4000 by 2000 has aspect 2 and is drawn 200 by 100 with a top margin of 50;
    // one of 2000 by 4000 is drawn 100 by 200 with a left margin of 50.
    if (mMapHeight > 0.0f && mWorldAspect >= mMapWidth / mMapHeight) {
        mDrawnWidth = mMapWidth;
        mDrawnLeft = 0.0f;
        mDrawnHeight = mMapWidth / mWorldAspect;
        mDrawnTop = (mMapHeight - mMapWidth / mWorldAspect) * 0.5f;
    } else {
        mDrawnHeight = mMapHeight;
        mDrawnTop = 0.0f;
        mDrawnWidth = mWorldAspect * mMapHeight;
        mDrawnLeft = (mMapWidth - mWorldAspect * mMapHeight) * 0.5f;
    }
    if (mClip) {
        RadarPlace(mClip, mDrawnLeft, mDrawnTop);
        mClip->SetWidth(mDrawnWidth);
        mClip->SetHeight(mDrawnHeight);
    }
    return true;
}

// World y grows upwards and radar y downwards, hence the 1 minus. With a world from 0 to 1000 on
// both axes, drawn 200 by 200 without margins, (250, 250) lands at x 50 and y 150. Callers must
// have checked mBoundsSet, because the world's extent is a divisor.
void CSw3Radar::WorldToRadar(const VisVector_cl& world, float& x, float& y) const {
    x = (world.x - mMinX) * mDrawnWidth / (mMaxX - mMinX) + mDrawnLeft;
    y = (1.0f - (world.y - mMinY) / (mMaxY - mMinY)) * mDrawnHeight + mDrawnTop;
}

// The inverse of WorldToRadar for a point relative to the map button. Points in the margins around
// the drawn map are refused. The right and bottom edges do not belong to the map, so u and v stay
// below 1. The height returned is 0; a caller that needs the ground must look it up.
bool CSw3Radar::RadarToWorld(float rx, float ry, VisVector_cl& world) const {
    if (!mMapButton || !mBoundsSet) return false;
    const UITransform& t = mMapButton->GetTransform();
    if (!(rx >= 0.0f && rx <= t.width && ry >= 0.0f && ry <= t.height)) return false;
    if (!(rx >= mDrawnLeft && rx < mDrawnLeft + mDrawnWidth && ry >= mDrawnTop &&
          ry < mDrawnTop + mDrawnHeight))
        return false;
    const float u = (rx - mDrawnLeft) / mDrawnWidth;
    const float v = (ry - mDrawnTop) / mDrawnHeight;
    world = VisVector_cl(mMinX + (mMaxX - mMinX) * u, mMaxY - (mMaxY - mMinY) * v, 0.0f, 1.0f);
    return true;
}

bool CSw3Radar::IsPointOnMap(float x, float y) const {
    if (!mMapButton) return false;
    UITransform screen;
    mMapButton->GetScreenTransform(screen);
    VisVector_cl ignored;
    return RadarToWorld(x - screen.x - screen.offsetX, y - screen.y - screen.offsetY, ignored);
}

bool CSw3Radar::IsPointOnPanel(float x, float y) const {
    return !IsHidden() && HasContentAt(x, y);
}

bool CSw3Radar::CursorToWorld(VisVector_cl& world) const {
    if (!mMapButton) return false;
    int cx = 0, cy = 0;
    const Neighbours& n = GetNeighbours();
    // A replacement cursor that reports no position ends the call; the real cursor is not asked as
    // a second choice.
    if (n.cursorPosition) {
        if (!n.cursorPosition(cx, cy)) return false;
    } else {
        UIManager* manager = UIManager::GetInstance();
        UIMouseCursor* cursor = manager ? manager->GetCursor() : nullptr;
        if (!cursor) return false;
        cursor->GetPosition(cx, cy);
    }
    UITransform screen;
    mMapButton->GetScreenTransform(screen);
    return RadarToWorld(float(cx) - screen.offsetX, float(cy) - screen.offsetY, world);
}

// --- Frame ---

float CSw3Radar::Now() const {
    // Blink starts and the refresh time are compared with later values of this clock, so they all
    // have to come from here.
    const Neighbours& n = GetNeighbours();
    return n.now ? n.now() : float(GetRawRunningTime());
}

bool CSw3Radar::CtrlHeld() {
    const Neighbours& n = GetNeighbours();
    if (n.ctrlHeld) return n.ctrlHeld();
    // The high bit tells whether the key is down now; the other bits are masked out.
    return (os::GetAsyncKeyState(os::VK_LCONTROL) & 0x8000) ||
           (os::GetAsyncKeyState(os::VK_RCONTROL) & 0x8000);
}

void CSw3Radar::TakeMapBounds() {
    // The panels are built once at start-up, before any map, and the scene keeps one
    // terrain from map to map: each rectangle its tiles give is handed over once, when it
    // first shows (a map's floor loaded, another map's floor).
    EScene* scene = GetScene();
    ETerrainBounds bounds;
    if (!scene || !scene->GetTerrainTileBounds(bounds)) return;
    const float rect[4] = {bounds.mMaxX, bounds.mMaxY, bounds.mMinX, bounds.mMinY};
    if (mBoundsAsked && std::memcmp(rect, mAskedBounds, sizeof rect) == 0) return;
    mBoundsAsked = true;
    // The rectangle is remembered before SetMapBounds judges it, so one that is refused is not
    // offered again, with its console message, in every frame.
    std::copy(rect, rect + 4, mAskedBounds);
    SetMapBounds(bounds.mMaxX, bounds.mMaxY, bounds.mMinX, bounds.mMinY);
}

void CSw3Radar::Update() {
    CSw3Dialog::Update();
    // Comes before the mBoundsSet test, so the frame in which a terrain first gives its bounds can
    // already refresh.
    TakeMapBounds();
    Game* game = Game::Current();
    if (!mBoundsSet || !game || !Game::GetMission()) return;
    Refresh();
    // The square waits until the panel is fully open and has stopped sliding. ToggleOpen relies on
    // this and does not show it itself.
    if (!IsHidden() && !IsAnimating() && IsOpen()) RadarShown(mSquare, true);
    if (!IsOpen()) return;
    UpdateViewMarker();
}

void CSw3Radar::UpdateViewMarker() {
    EScene* scene = GetScene();
    ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return;
    // Kept in a member because MoveCameraToCursor needs the same target to work out the camera's
    // distance from it.
    camera->GetTargetPoint(mViewTarget);
    // While the view's target lies outside the map's boundary the marker keeps its last place.
    if (!scene->mMapOuterBoundaries ||
        !scene->mMapOuterBoundaries->ContainsPoint(mViewTarget.x, mViewTarget.y))
        return;
    float px = 0.0f, py = 0.0f;
    WorldToRadar(mViewTarget, px, py);
    VisVector_cl angles;
    camera->GetOrientation(angles);
    float heading = angles.x;
    // Brings the heading into 0 to 360 by one turn: -90 becomes 270.
    if (heading < 0.0f) heading += 360.0f;
    if (heading > 360.0f) heading -= 360.0f;
    // (-16, -16) as a row vector times the rotation about z.
    const float radians = heading * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // The corner offset turns with the picture: heading 0 gives (-16, -16) and heading 90 gives
    // (-16, 16). Its length stays the same, so the marker's corner circles the target point.
    px += -16.0f * c + -16.0f * s;
    py += 16.0f * s + -16.0f * c;
    Game* game = Game::Current();
    // While the game has a camera jump noted, the marker is not moved and the camera is not
    // dragged a further step.
    if (game && game->HasCameraJumped()) return;
    // Holds the corner one pixel inside the far edges: with a drawn map from 0 to 200 the largest
    // value is 199.
    if (py >= mDrawnTop + mDrawnHeight) py = mDrawnTop + mDrawnHeight - 1.0f;
    if (px >= mDrawnLeft + mDrawnWidth) px = mDrawnLeft + mDrawnWidth - 1.0f;
    if (mDisplay) {
        mDisplay->SetRotation(heading);
        RadarPlace(mDisplay, px, py);
    }
    // As long as the map button is in this state the camera follows the cursor frame by frame.
    // With Ctrl held the press means a ping, so the camera stays.
    if (auto* selectable = mMapButton ? mMapButton->AsSelectable() : nullptr)
        if (selectable->GetState() == UISelectableState(3) && !CtrlHeld()) MoveCameraToCursor();
}

void CSw3Radar::MoveCameraToCursor() {
    VisVector_cl p;
    if (!CursorToWorld(p)) return;
    EScene* scene = GetScene();
    ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return;
    if (scene->mMapOuterBoundaries && !scene->mMapOuterBoundaries->ContainsPoint(p.x, p.y)) {
        // Starts at zero so that a result still at zero can be taken as no point found, in which
        // case the camera stays where it is.
        VisVector_cl nearest(0, 0, 0, 0);
        scene->mMapOuterBoundaries->GetDistance(p, true, &nearest);
        if (nearest.x == 0.0f && nearest.y == 0.0f && nearest.z == 0.0f) return;
        p = nearest;
    }
    VisVector_cl position;
    camera->CopyPosition(position);
    // The camera keeps its offset from the point it looks at, so direction and height do not
    // change. With the camera at (100, 80, 60) and its target at (100, 100, 0) the offset is (0,
    // -20, 60), and a click on (300, 300) puts the camera at (300, 280, 60).
    const VisVector_cl d(position.x - mViewTarget.x, position.y - mViewTarget.y, position.z - mViewTarget.z);
    camera->SetPosition(p.x + d.x, p.y + d.y, mViewTarget.z + d.z);
    if (Game* game = Game::Current()) game->SetCameraJumped();
    if (GetNeighbours().updateCamera) GetNeighbours().updateCamera(1.0f, true);
}

void CSw3Radar::OrderAtCursor() {
    VisVector_cl p;
    if (!CursorToWorld(p)) return;
    EScene* scene = GetScene();
    // The map gives no height, so the floor below a point far above the ground is looked up;
    // without a scene the order goes to height 0.
    p.z = scene ? scene->GetGrid().GetFloorHeight(VisVector_cl(p.x, p.y, 32000.0f)) : 0.0f;
    if (Game* game = Game::Current()) game->OrderAtPoint(p.x, p.y, p.z, 1.0f);
}

void CSw3Radar::PingAtCursor() {
    Game* game = Game::Current();
    if (!game || !IsMultiplayerType(game->GetSessionType())) return;
    VisVector_cl p;
    if (!CursorToWorld(p)) return;
    // A player of -1 stands for the local player, whom RelayPing fills in.
    Ping(p.x, p.y, -1);
}

// Tells the other machines about a ping and shows nothing here. A reporting client sends only the
// place to the server, while a host sends its clients the player as well. The return value is the
// player with -1 replaced by the local index, for the record that follows; without a game it stays
// as it came.
int CSw3Radar::RelayPing(float x, float y, int player) {
    if (Game* game = Game::Current()) {
        if (player < 0) player = game->GetLocalPlayerIndex();
        if (IsReportingClientType(game->GetSessionType()))
            game->QueueEventToServer(new MPReportRadarPingEvent(x, y));
        if (IsHostingType(game->GetSessionType()))
            game->QueueEventToClients(new MPAddRadarPingEvent(x, y, player));
    }
    return player;
}

namespace {
// One list for the whole program rather than one per radar, so pings can be recorded while no
// radar exists.
std::vector<CSw3Radar::ShownPing>& RadarShownPings() {
    static std::vector<CSw3Radar::ShownPing> pings;
    return pings;
}
} // namespace

void CSw3Radar::RecordPing(float x, float y, int player) {
    std::vector<ShownPing>& pings = RadarShownPings();
    // The list is full at 64: the next ping pushes out the oldest, and the rest stay in order of
    // arrival.
    if (pings.size() == kKeptPings) pings.erase(pings.begin());
    pings.push_back({x, y, player});
}

const std::vector<CSw3Radar::ShownPing>& CSw3Radar::GetShownPings() {
    return RadarShownPings();
}

void CSw3Radar::ClearPings() {
    RadarShownPings().clear();
}

void CSw3Radar::Ping(float x, float y, int player) {
    ShowPing(x, y, RelayPing(x, y, player));
}

// The local half of a ping: nothing is sent from here. Before the map's bounds are known the ping
// is still recorded and heard, but gets no icon.
void CSw3Radar::ShowPing(float x, float y, int player) {
    RecordPing(x, y, player);
    if (mBoundsSet) PlaceIcon(VisVector_cl(x, y, 0.0f), kPing, true);
    PlayPingSound();
}

void CSw3Radar::PlayPingSound() {
    const BLWString sample(kPingSound);
    if (GetNeighbours().playSample)
        GetNeighbours().playSample(sample);
    else
        ESoundPlayer::PlaySample2dLocal(sample, false);
}

// For a ping that the other machines still have to hear of. Without a radar it is relayed and
// recorded, but makes no sound.
void CSw3Radar::AddPing(float x, float y, int player) {
    if (SW3Interface::Radar)
        SW3Interface::Radar->Ping(x, y, player);
    else
        RecordPing(x, y, RelayPing(x, y, player));
}

// Differs from AddPing in that it does not relay, so a ping that came over the network is not sent
// round again. Here the sound plays even without a radar.
void CSw3Radar::ShowPingOnRadar(float x, float y, int player) {
    if (SW3Interface::Radar)
        SW3Interface::Radar->ShowPing(x, y, player);
    else
        RecordPing(x, y, player), PlayPingSound();
}

// --- Events ---

UIGeneralButton* CSw3Radar::FilterButton(int which) const {
    switch (which) {
        case kFilterVehicles: return mVehicles;
        case kFilterPersons: return mMen;
        case kFilterFires: return mFires;
        case kFilterInjured: return mInjuries;
        default: return nullptr;
    }
}

// The plain and the "_down" picture trade places compared with SetFilterButtonOff: state 1 shows
// "_down" and state 3 the plain one. A filter that is on thereby looks pressed in.
void CSw3Radar::SetFilterButtonOn(UIGeneralButton* button, const char16_t* folder, const char16_t* name) {
    if (!button) return;
    button->SetStateImage(RadarJoin(folder, name, u".dds"), 3);
    button->SetStateImage(RadarJoin(folder, name, u"_over.dds"), 2);
    button->SetStateImage(RadarJoin(folder, name, u"_down.dds"), 1);
    button->SetStateImage(RadarJoin(folder, name, u"_disabled.dds"), 0);
}

void CSw3Radar::SetFilterButtonOff(UIGeneralButton* button, const char16_t* folder, const char16_t* name) {
    if (!button) return;
    button->SetStateImage(RadarJoin(folder, name, u".dds"), 1);
    button->SetStateImage(RadarJoin(folder, name, u"_over.dds"), 2);
    button->SetStateImage(RadarJoin(folder, name, u"_down.dds"), 3);
    button->SetStateImage(RadarJoin(folder, name, u"_disabled.dds"), 0);
}

// Changes the flag and the button only. Icons follow at the next refresh, when the scans leave out
// the filtered kinds and ApplyPositions drops what was not seen. The index must be 0 to 3, as in
// OnEvent's loop, since it is not checked here.
void CSw3Radar::FlipFilter(int which) {
    mFilters[which] = !mFilters[which];
    const char16_t* folder = mHistoricSkin ? kRadarHistoricFolder : kRadarFolder;
    const char16_t* name = mHistoricSkin ? kRadarHistoricFilterNames[which] : kRadarFilterNames[which];
    if (mFilters[which])
        SetFilterButtonOn(FilterButton(which), folder, name);
    else
        SetFilterButtonOff(FilterButton(which), folder, name);
}

bool CSw3Radar::OnEvent(UIEvent* event) {
    if (!event) return false;
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    if (sender && sender == mMapButton) {
        // Tested before the other uses of the map, so a press with Ctrl is consumed here even in a
        // single-player game, where PingAtCursor does nothing.
        if ((type == 0 || type == 8) && CtrlHeld()) {
            PingAtCursor();
            return true;
        }
        if (type == 7) {
            OrderAtCursor();
            return true;
        }
    }
    if (type == 0 && sender) {
        for (int i = 0; i < 4; ++i)
            if (sender == FilterButton(i)) {
                FlipFilter(i);
                return true;
            }
    }
    if (type == 2 && sender && (sender == mOpen || sender == mClose)) {
        ToggleOpen();
        return true;
    }
    return UIElement::OnEvent(event);
}

void CSw3Radar::ToggleOpen() {
    if (IsOpen()) {
        // The square disappears before the panel starts to slide. When opening it is left out
        // below, because Update shows it once the slide has ended.
        RadarShown(mSquare, false);
        CSw3Dialog::CloseAnimated();
        RadarShown(mOpen, true);
        RadarShown(mClose, false);
    } else {
        CSw3Dialog::OpenAnimated(0.0f);
        RadarShown(mOpen, false);
        RadarShown(mClose, true);
    }
}

void CSw3Radar::Hide() {
    CSw3Dialog::Hide();
    // Show does not bring the square back; Update does, when the panel is open and still.
    if (mSquare) mSquare->Hide();
}

void CSw3Radar::Show() {
    CSw3Dialog::Show();
}

// --- Skins ---

void CSw3Radar::SetHistoricSkin() {
    // FlipFilter reads this flag later to choose the folder and names, so it must change together
    // with the pictures.
    mHistoricSkin = true;
    if (mOpen)
        mOpen->SetStateImage(RadarJoin(kRadarHistoricFolder, u"btn_standard-open_2014m01", u".dds"), 1);
    if (mClose)
        mClose->SetStateImage(RadarJoin(kRadarHistoricFolder, u"btn_standard-close_2014m01", u".dds"), 1);
    for (int i = 0; i < 4; ++i)
        SetFilterButtonOn(FilterButton(i), kRadarHistoricFolder, kRadarHistoricFilterNames[i]);
    if (mBackground) mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_map_2014m01.dds"), false);
}

void CSw3Radar::SetStandardSkin() {
    mHistoricSkin = false;
    if (mOpen) mOpen->SetStateImage(RadarJoin(kRadarStandardButtons, u"btn_standard-open", u".dds"), 1);
    if (mClose) mClose->SetStateImage(RadarJoin(kRadarStandardButtons, u"btn_standard-close", u".dds"), 1);
    for (int i = 0; i < 4; ++i) SetFilterButtonOn(FilterButton(i), kRadarFolder, kRadarFilterNames[i]);
    if (mBackground) mBackground->SetImage(BLWString(u"base:gui/radar/ui_map.dds"), false);
}

// --- Bookmarks ---

bool CSw3Radar::StoreBookmark(unsigned slot) {
    if (slot >= kBookmarks) return false;
    EScene* scene = GetScene();
    ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (camera) {
        camera->CopyPosition(mBookmarkPosition[slot]);
        camera->GetOrientation(mBookmarkOrientation[slot]);
    }
    mBookmarkExtra[slot] = VisVector_cl(0, 0, 1, 1);
    mBookmarkValid[slot] = true;
    return true;
}

bool CSw3Radar::JumpToBookmark(unsigned slot) {
    if (slot >= kBookmarks || !mBookmarkValid[slot]) return false;
    if (EScene* scene = GetScene()) {
        // Waiting camera moves are dropped first, so the jump does not have to queue behind them.
        // Without a scene the call still returns true, as the slot itself is valid.
        scene->ClearCameraMoves();
        scene->AddCameraMove(mBookmarkPosition[slot], mBookmarkOrientation[slot], 1.0f, true, false);
    }
    return true;
}

bool CSw3Radar::ClearBookmark(unsigned slot) {
    if (slot >= kBookmarks || !mBookmarkValid[slot]) return false;
    // The stored vectors stay as they are; the flag alone decides whether JumpToBookmark may use
    // them.
    mBookmarkValid[slot] = false;
    return true;
}

// --- Saved state ---

bool CSw3Radar::SaveOpenState(EArchive& archive) {
    if (!CSw3Dialog::SaveOpenState(archive)) return false;
    // Each slot is written as position, orientation, extra vector and valid flag, unused slots
    // included. LoadOpenState reads the same sequence after the open flag, so the two must change
    // together.
    for (int i = 0; i < kBookmarks; ++i) {
        archive.WriteVector(mBookmarkPosition[i]);
        archive.WriteVector(mBookmarkOrientation[i]);
        archive.WriteVector(mBookmarkExtra[i]);
        archive.WriteBool(mBookmarkValid[i]);
    }
    return true;
}

bool CSw3Radar::LoadOpenState(EArchive& archive) {
    // The open flag is read here rather than by the base step, which cannot tell a
    // missing byte from a closed panel.
    bool open = false;
    if (archive.ReadBool(open) <= 0) return false;
    // Read into local arrays first: an archive that ends in the middle of, say, the third slot
    // returns false with the current bookmarks and the panel untouched.
    VisVector_cl position[kBookmarks], orientation[kBookmarks], extra[kBookmarks];
    bool valid[kBookmarks] = {};
    for (int i = 0; i < kBookmarks; ++i) {
        if (archive.ReadVector(position[i]) <= 0 || archive.ReadVector(orientation[i]) <= 0 ||
            archive.ReadVector(extra[i]) <= 0 || archive.ReadBool(valid[i]) <= 0)
            return false;
    }
    // Only a whole state replaces the one there is.
    for (int i = 0; i < kBookmarks; ++i) {
        mBookmarkPosition[i] = position[i];
        mBookmarkOrientation[i] = orientation[i];
        mBookmarkExtra[i] = extra[i];
        mBookmarkValid[i] = valid[i];
    }
    if (open)
        OpenNow();
    else
        CloseNow();
    return true;
}

// --- Icons ---

int CSw3Radar::ClassifyVehicleType(int t) {
    // Sorts vehicle type numbers into icon classes by range. Numbers between the ranges, such as
    // 19, 25 to 27 and 29, have no icon. The boats, 12 and 13, fall among the fire department's
    // vehicles.
    if ((t >= 1 && t <= 4) || (t >= 100 && t <= 102)) return kCivilProtectionVehicle;
    if ((t >= 5 && t <= 13) || t == 30 || (t >= 200 && t <= 203) || t == 410 || t == 411)
        return kFireDeptVehicle;
    if ((t >= 14 && t <= 18) || (t >= 300 && t <= 303)) return kPoliceVehicle;
    if (t >= 20 && t <= 24) return kAmbulanceVehicle;
    if (t == 28) return kGangster;
    return kNoIcon;
}

// Reports one find at a world position. It either refreshes an icon of the same class close by or
// adds a new one; with blink set the icon also starts to blink. The scans call it during a
// refresh, and pings and markers call it at any other time, which is why it has two ways of
// searching. Without map bounds it does nothing.
void CSw3Radar::PlaceIcon(const VisVector_cl& world, int iconClass, bool blink) {
    if (iconClass < 0 || iconClass >= kIconClassCount || !mBoundsSet) return;
    CSw3RadarIconClass& c = mClasses[iconClass];
    Game* game = Game::Current();
    // Classes marked this way are dropped outside freeplay, so callers may report mission spots
    // without checking the game's mode.
    if (c.mFreeplayOnly && !(game && game->IsFreeplay())) return;
    float x = 0.0f, y = 0.0f;
    WorldToRadar(world, x, y);
    const float now = Now();
    if (c.mMerge) {
        // The first icon of the class (in list order) within merge distance takes it.
        const float limit = kMergeDistance * kMergeDistance;
        // The squared distance rules out distant icons without a root. The true distance then
        // decides, and is kept for comparing several finds.
        auto near = [&](const CSw3RadarIcon& icon, float& d) {
            if (icon.mClass != &c) return false;
            const float dx = icon.mX - x, dy = icon.mY - y;
            if (dx * dx + dy * dy > limit) return false;
            d = std::hypot(dx, dy);
            return d <= kMergeDistance;
        };
        CSw3RadarIcon* found = nullptr;
        float d = 0.0f;
        if (mMergeCellsValid) {
            // A cell is one merge distance wide, so an icon near enough lies in this cell or one
            // of its eight neighbours, and no others need searching.
            const int cx = MergeCellX(x), cy = MergeCellY(y);
            int32_t best = INT32_MAX;
            for (int iy = std::max(cy - 1, 0); iy <= std::min(cy + 1, mMergeCellsY - 1); ++iy)
                for (int ix = std::max(cx - 1, 0); ix <= std::min(cx + 1, mMergeCellsX - 1); ++ix)
                    for (int32_t index = mMergeHeads[size_t(iy) * size_t(mMergeCellsX) + size_t(ix)];
                         index >= 0;) {
                        const MergeSpot& spot = mMergeSpots[size_t(index)];
                        // A cell's chain runs from the newest icon to the oldest, so the lowest
                        // index is looked for explicitly. That gives the same icon as the plain
                        // walk through the list below.
                        if (index < best && spot.iconClass == &c) {
                            const float dx = spot.x - x, dy = spot.y - y;
                            if (dx * dx + dy * dy <= limit) {
                                const float e = std::hypot(dx, dy);
                                if (e <= kMergeDistance) best = index, d = e;
                            }
                        }
                        index = spot.next;
                    }
            if (best != INT32_MAX) found = &mIcons[size_t(best)];
        } else {
            for (CSw3RadarIcon& icon : mIcons)
                if (near(icon, d)) {
                    found = &icon;
                    break;
                }
        }
        if (found) {
            CSw3RadarIcon& icon = *found;
            icon.mSeen = true;
            if (blink && !icon.mBlinking) {
                icon.mBlinking = true;
                // Distance 0 cannot be beaten, so no later find in the same refresh moves the icon
                // away from the spot that set it blinking.
                icon.mNearest = 0.0f;
                icon.mBlinkStart = now;
                icon.mTargetX = x, icon.mTargetY = y;
            } else if (icon.mNearest > d) {
                icon.mNearest = d;
                icon.mTargetX = x, icon.mTargetY = y;
            }
            return;
        }
    }
    UIStaticBitmap* element = nullptr;
    // Elements that were dropped are used again. The pools are kept per class because image, size
    // and colour are set only when an element is made.
    if (!c.mPool.empty()) {
        element = c.mPool.back();
        c.mPool.pop_back();
    } else {
        if (!mClip) return;
        UIManager* manager = UIManager::GetInstance();
        UIBase* made = manager ? manager->CreateElement("UIStaticBitmap", true) : nullptr;
        element = dynamic_cast<UIStaticBitmap*>(made);
        if (!element) {
            // An element of another type would have no owner, so it is destroyed before giving up.
            if (made) manager->DestroyElement(made);
            return;
        }
        element->SetSize(c.mWidth, c.mHeight);
        element->SetImageWidth(c.mImageWidth);
        element->SetImageHeight(c.mImageHeight);
        element->SetImageColor(c.mColor);
        element->DisablePicking();
        if (!c.mImage.IsEmpty()) element->SetBitmap(c.mImage, false);
        mClip->AddChild(element);
        if (iconClass != kFire && mSquare) {
            // In front of the element that holds the square (or the square itself).
            UIElement* holder = mSquare;
            while (holder->GetParent() && holder->GetParent() != mClip) holder = holder->GetParent();
            // The climb ends at a null parent when the square does not lie under the clip. The new
            // element then stays where AddChild put it.
            if (holder->GetParent() == mClip) mClip->MoveChildBefore(element, holder);
        }
    }
    element->Show();
    const UITransform& t = element->GetTransform();
    // The position is the icon's centre: one 8 wide at x 50 starts at 46.
    RadarPlace(element, x - t.width / 2.0f, y - t.height / 2.0f);
    CSw3RadarIcon icon;
    icon.mElement = element;
    icon.mClass = &c;
    icon.mX = icon.mTargetX = x;
    icon.mY = icon.mTargetY = y;
    icon.mBlinking = blink;
    icon.mBlinkStart = now;
    icon.mSeen = true;
    // A new icon already sits on its find. Further finds in the same refresh merge with it but do
    // not move it.
    icon.mNearest = 0.0f;
    icon.mVisible = true;
    mIcons.push_back(icon);
    // Filed at once, so that later finds of the same refresh can merge with this icon.
    if (mMergeCellsValid) FileMergeCell(uint32_t(mIcons.size() - 1));
}

namespace {

// The cell of a coordinate along one side of the merge grid, the edges taking what lies
// beyond (and a point that is no number, which merges with nothing).
int RadarMergeCell(float offset, int cells) {
    // With 10 cells a quotient of 12.3 gives cell 9 and one of -0.4 gives cell 0. The test is
    // written as a negation so that a value that is no number also ends in cell 0 and never
    // reaches the conversion to int.
    const float c = std::floor(offset / CSw3Radar::kMergeDistance);
    if (!(c >= 0.0f)) return 0;
    return c >= float(cells - 1) ? cells - 1 : int(c);
}

// About one cell per merge distance of the drawn map and one beyond each side; far bigger
// panels than any layout has share the cells rather than grow the grid.
int RadarMergeCells(float drawn) {
    // A drawn side of 9.5 merge distances rounds up to 10 and gets 12 cells. The result always
    // lies between 2 and 1024, so the grid is never empty and its memory is bounded.
    const float c = std::ceil(drawn / CSw3Radar::kMergeDistance) + 2.0f;
    return c >= 2.0f && c <= 1024.0f ? int(c) : (c > 1024.0f ? 1024 : 2);
}

} // namespace

int CSw3Radar::MergeCellX(float x) const {
    // The added distance shifts the map by one cell, so its left edge falls into cell 1 and cell 0
    // takes what lies just outside.
    return RadarMergeCell(x - mDrawnLeft + kMergeDistance, mMergeCellsX);
}

int CSw3Radar::MergeCellY(float y) const {
    return RadarMergeCell(y - mDrawnTop + kMergeDistance, mMergeCellsY);
}

// Built anew for each refresh, since the drawn size and the icon list may both have changed. The
// icons left from the last refresh are filed first, so finds join them before they join new ones.
void CSw3Radar::StartMergeCells() {
    mMergeCellsX = RadarMergeCells(mDrawnWidth);
    mMergeCellsY = RadarMergeCells(mDrawnHeight);
    mMergeHeads.assign(size_t(mMergeCellsX) * size_t(mMergeCellsY), -1);
    mMergeSpots.clear();
    for (uint32_t i = 0; i < uint32_t(mIcons.size()); ++i) FileMergeCell(i);
}

// Puts the icon at the head of its cell's chain, with the former head as its successor and -1 as
// the end. Entry i of mMergeSpots must describe icon i, so icons are filed once each and in list
// order. The position is copied, so mX and mY must not change while the cells are in use.
void CSw3Radar::FileMergeCell(uint32_t index) {
    const CSw3RadarIcon& icon = mIcons[index];
    int32_t& head =
        mMergeHeads[size_t(MergeCellY(icon.mY)) * size_t(mMergeCellsX) + size_t(MergeCellX(icon.mX))];
    mMergeSpots.push_back({icon.mX, icon.mY, icon.mClass, head});
    head = int32_t(index);
}

void CSw3Radar::MarkMissionSpot(const VisVector_cl& world) {
    // The class counts only in freeplay, so in a mission this places nothing.
    PlaceIcon(world, kMissionSpot, true);
}

void CSw3Radar::MarkOrderTarget(const VisVector_cl& world) {
    PlaceIcon(world, kMark, true);
}

void CSw3Radar::UpdateBlinking() {
    const float now = Now();
    for (CSw3RadarIcon& icon : mIcons) {
        // Icons hidden through SetMarkerVisible are passed over, otherwise the blinking would show
        // them again.
        if (!icon.mBlinking || !icon.mVisible) continue;
        const float t = now - icon.mBlinkStart;
        // A period lasts 1.5 seconds, shown for the first and hidden for the last half: 2.2
        // seconds after the start leaves 0.7 and is shown, 2.7 leaves 1.2 and is hidden.
        if (t < kBlinkSeconds || icon.mClass->mBlinkForever)
            RadarShown(icon.mElement, std::fmod(t, 1.5f) < 1.0f);
        else
            icon.mBlinking = false;
    }
}

// Ends a refresh. An icon goes when no scan saw it, it is not blinking and its class does not
// blink for ever; its element returns to the pool. Icons switched off by SetMarkerVisible are
// kept, so they can be switched on again. The rest close the gaps in their old order, on which the
// choice of the first icon in PlaceIcon depends.
void CSw3Radar::ApplyPositions() {
    size_t kept = 0;
    for (size_t i = 0; i < mIcons.size(); ++i) {
        CSw3RadarIcon& icon = mIcons[i];
        if (icon.mVisible && !(icon.mSeen || icon.mBlinking || icon.mClass->mBlinkForever)) {
            icon.mElement->Hide();
            icon.mClass->mPool.push_back(icon.mElement);
            continue;
        }
        if (icon.mVisible) {
            // Only now do the targets become positions, after the last scan has measured against
            // the old ones.
            icon.mX = icon.mTargetX, icon.mY = icon.mTargetY;
            const UITransform& t = icon.mElement->GetTransform();
            RadarPlace(icon.mElement, icon.mX - t.width / 2.0f, icon.mY - t.height / 2.0f);
        }
        mIcons[kept++] = icon;
    }
    mIcons.resize(kept);
}

void CSw3Radar::ClearIcons() {
    UIManager* manager = UIManager::GetInstance();
    for (CSw3RadarIcon& icon : mIcons) {
        if (!icon.mVisible || !icon.mElement) continue;
        // Taken out of the clip before it is destroyed, so the clip keeps no child that no longer
        // exists.
        if (mClip) mClip->DetachChild(icon.mElement);
        if (manager)
            manager->DestroyElement(icon.mElement);
        else
            delete icon.mElement;
    }
    mIcons.clear();
}

void CSw3Radar::Refresh() {
    // Runs in every frame, ahead of the interval test, because blinking needs finer steps than the
    // scans.
    UpdateBlinking();
    const float now = Now();
    if (now - mLastRefresh < kRefreshSeconds) return;
    // Returns before the time is noted, so a panel that was closed for a while is scanned in the
    // first frame in which it is open again.
    if (!IsOpen() || IsHidden()) return;
    mLastRefresh = now;
    // The marks: nobody seen yet, and no hit near any icon (the nearest hit moves it).
    for (CSw3RadarIcon& icon : mIcons) {
        icon.mSeen = false;
        icon.mNearest = 1.0e12f;
    }
    StartMergeCells();
    mMergeCellsValid = true;
    ScanVehicles();
    ScanPersons();
    ScanObjects();
    ScanFreeplayEvents();
    ScanWaitingPoints();
    ScanMissionSpecials();
    // The cells are good for this one run of scans: ApplyPositions moves icons and changes their
    // indices. Marks and pings placed between refreshes therefore search the list itself.
    mMergeCellsValid = false;
    ApplyPositions();
}

namespace {

// In a multiplayer game whatever the local player does not own counts as a teammate's, so callers
// rule out other kinds, such as civil vehicles, first.
bool RadarIsTeammate(const EGenericObject& object) {
    const Game* game = Game::Current();
    return game && IsMultiplayerType(game->GetSessionType()) &&
           object.mOwnerPlayer != game->GetLocalPlayerIndex();
}

bool RadarInFreeplay() {
    const Game* game = Game::Current();
    return game && game->IsFreeplay();
}

} // namespace

int CSw3Radar::ClassifyVehicle(const EVehicle& vehicle) {
    // The order of the tests is a ranking: hidden beats everything, and needing attention beats
    // belonging to a teammate. PlaceIcon drops mission spots outside freeplay, so there a wreck
    // has no icon.
    if (vehicle.mHidden) return kNoIcon;
    // Wrecks and marked vehicles need attention; so does a broken-down one in freeplay.
    if (vehicle.mWreck || vehicle.mOutOfService || (vehicle.mDefective && EFreeplay::GetRunning()))
        return kMissionSpot;
    if (!vehicle.IsCivilVehicle() && RadarIsTeammate(vehicle)) return kTeammateVehicle;
    return ClassifyVehicleType(vehicle.GetVehicleType());
}

int CSw3Radar::ClassifyPerson(EPerson& person) {
    // The mission has the first word: a person it wants shown as a victim counts as injured,
    // whatever the tests below would say.
    EMission* mission = Game::GetMission();
    if (mission && mission->ShowAsVictimOnRadar(&person)) return kInjured;
    const int role = person.GetRoleType();
    PersonRoleInfo* info = person.GetRole();
    // Life states from kInjured upwards count. The exclusions inside return at once, so an injured
    // animal is not looked at again under its role further down.
    if (person.mLifeState >= EPerson::kInjured || person.IsContaminated() || role == EPerson::kRoleDrowning) {
        // Animals, the hidden, the ones carried along or flagged away, and barking dogs
        // are nobody's victims on the map.
        if (role == EPerson::kRoleAnimal || person.mHidden || (person.mObjectFlags & 0x80002000u) ||
            person.IsSeatedInVehicle() || (info && info->CanBark()))
            return kNoIcon;
        return kInjured;
    }
    if (!info) return kNoIcon;
    const int observer = person.mObserverType;
    const bool fleeing = person.mEscapeIcon != nullptr;
    switch (role) {
        case EPerson::kRoleSquad:
            if (RadarIsTeammate(person)) return kTeammatePerson;
            switch (info->GetFirstValue()) {
                case 1:
                case 5: return kFireDeptPerson;
                case 2: return kPolicePerson;
                case 3: return kAmbulancePerson;
                case 4: return kCivilProtectionPerson;
                default: return kNoIcon;
            }
        case EPerson::kRoleGangster:
            if (fleeing) return kGangster;
            if (observer == 7 || observer == 11 || observer == 12) return kMissionSpot;
            return kNoIcon;
        case EPerson::kRoleAnimal: return observer == 10 || observer == 41 ? kGangster : kNoIcon;
        case EPerson::kRoleDrowning: return kNoIcon;
        default:
            if (role == EPerson::kRoleCivilian && info->IsZombie()) return kGangster;
            if (fleeing) return kGangster;
            if (observer == 16) return kMissionSpot;
            return kNoIcon;
    }
}

void CSw3Radar::ScanVehicles() {
    EScene* scene = GetScene();
    if (!scene) return;
    // First every vehicle's hit, then the icons: the walk over the vehicles stays one
    // stream through their memory instead of alternating with the icons' cells. What a
    // vehicle tells the radar lies on several lines of a large object and its kind; with
    // thousands of them those come from memory, so the lines of the vehicles a few places
    // on are asked for while this one is read (the type line first, the rest once it is
    // there).
    mHits.clear();
    VisVector_cl p;
    constexpr int kAhead = 8;
    Actor* coming[kAhead] = {};
    auto ahead = scene->mVehicles.begin();
    for (int k = 0; k < kAhead && ahead != scene->mVehicles.end(); ++k, ++ahead) {
        coming[k] = ahead->value;
        __builtin_prefetch(coming[k]);
    }
    int at = 0;
    for (auto it = scene->mVehicles.begin(); it != scene->mVehicles.end(); ++it, ++at) {
        if (ahead != scene->mVehicles.end()) {
            // The slots form a ring of eight. While vehicle 0 is read, vehicle 8 takes its slot
            // and vehicle 4 has its further lines requested; while vehicle 4 is read, vehicle 12
            // comes in and vehicle 8 is requested.
            coming[at % kAhead] = ahead->value; // the place of the vehicle being read now
            __builtin_prefetch(ahead->value);
            ++ahead;
        }
        // Half way along; near the end a vehicle already read, which does no harm.
        if (EVehicle* soon = Actor::AsVehicle(coming[(at + kAhead / 2) % kAhead])) {
            __builtin_prefetch(&soon->mWreck);
            __builtin_prefetch(&soon->mOutOfService);
            __builtin_prefetch(&soon->mDefective);
            __builtin_prefetch(&soon->mBoundsCentre);
            __builtin_prefetch(soon->GetKind());
        }
        auto* vehicle = Actor::AsVehicle(it->value);
        if (!vehicle) continue;
        const int c = ClassifyVehicle(*vehicle);
        if (c == kNoIcon) continue;
        // The filter governs only the services' vehicles. A civil vehicle that got a class, a
        // wreck for example, is shown whatever the button says.
        if (vehicle->IsCivilVehicle() || mFilters[kFilterVehicles])
            mHits.push_back({vehicle->GetPosition(p), c});
    }
    for (const Hit& hit : mHits) PlaceIcon(hit.position, hit.iconClass, false);
}

void CSw3Radar::ScanPersons() {
    EScene* scene = GetScene();
    if (!scene) return;
    VisVector_cl p;
    for (auto it = scene->mPersons.begin(); it != scene->mPersons.end(); ++it) {
        EPerson* person = Actor::AsPerson(it->value);
        if (!person) continue;
        const int c = ClassifyPerson(*person);
        if (c == kNoIcon) continue;
        const int role = person->GetRoleType();
        // Life state and role choose the filter, not the class found above: a contaminated squad
        // member who is not injured follows the persons filter although the class is kInjured.
        if (person->mLifeState >= EPerson::kInjured) {
            if (!person->mHidden && mFilters[kFilterInjured]) PlaceIcon(person->GetPosition(p), c, false);
        } else if (role == EPerson::kRoleSquad) {
            if (!person->mHidden && mFilters[kFilterPersons]) PlaceIcon(person->GetPosition(p), c, false);
        } else if (role == EPerson::kRoleGangster && person->IsSeatedInVehicle()) {
            // A criminal in a getaway car is drawn at the car.
            EVehicle* car = Actor::AsVehicle(scene->FindActor(person->mTakerId));
            if (car && !car->mHidden && car->IsCivilVehicle()) PlaceIcon(car->GetPosition(p), c, false);
        } else if (!person->mHidden) {
            PlaceIcon(person->GetPosition(p), c, false);
        }
    }
}

void CSw3Radar::ScanFreeplayEvents() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!RadarInFreeplay() || !freeplay) return;
    VisVector_cl p;
    // These are plain finds, so one that lies near a spot already marked by another scan joins
    // that icon.
    for (Actor* actor : freeplay->CollectEventActors()) PlaceIcon(actor->GetPosition(p), kMissionSpot, false);
}

void CSw3Radar::ScanObjects() {
    EScene* scene = GetScene();
    if (!scene) return;
    const bool freeplay = RadarInFreeplay();
    if (!freeplay) {
        // A mission without anything of the kind on its map shows no objects at all.
        EMission* mission = Game::GetMission();
        int sum = 0;
        if (mission)
            for (const char* name : {"Usable Objects", "Injured Persons Blocked", "AreaLights",
                                     "Burning Houses", "Burning Objects"})
                sum += mission->GetStatistic(name);
        if (sum == 0) return;
    }
    VisVector_cl p;
    for (auto it = scene->mGameObjects.begin(); it != scene->mGameObjects.end(); ++it) {
        auto* object = dynamic_cast<EGenericObject*>(it->value);
        if (!object) continue;
        const uint32_t flags = object->mObjectFlags;
        // Fire takes precedence: a burning object is shown as a fire or, with that filter off, not
        // at all, and is never tried as one of the other kinds.
        if (object->mBurning) {
            if (mFilters[kFilterFires] && !object->mHidden) PlaceIcon(object->GetPosition(p), kFire, false);
        } else if (!freeplay) {
            if (object->mIsAreaLight && !object->mHidden)
                PlaceIcon(object->GetPosition(p), kBorder, true);
            else if (object->mHasEnclosedPerson && (flags & 0x20) && !(flags & 0x8800) &&
                     mFilters[kFilterInjured])
                PlaceIcon(object->GetPosition(p), kInjured, false);
        } else if (((flags & 0x4) && object->mObserverType == 5) || object->mObserverType == 30) {
            PlaceIcon(object->GetPosition(p), kMissionSpot, false);
        } else if (object->mHasEnclosedPerson && (flags & 0x20)) {
            PlaceIcon(object->GetPosition(p), kInjured, false);
        }
    }
}

void CSw3Radar::ScanWaitingPoints() {
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    if (!selection || !selection->GetCount()) return;
    // Only the first selected actor counts; if it is no vehicle the type is 0 and no landing
    // stages are shown.
    EVehicle* vehicle = Actor::AsVehicle(selection->GetHead()->value);
    const int type = vehicle ? vehicle->GetVehicleType() : 0;
    // Boats see the landing stages they fit: the small ones for type 12, the large for 13.
    const int kind = type == 12   ? EWaitingPoint::kSmallLandingStage
                     : type == 13 ? EWaitingPoint::kLargeLandingStage
                                  : -1;
    if (kind < 0) return;
    VisVector_cl p;
    for (auto it = scene->mWaitingPoints.begin(); it != scene->mWaitingPoints.end(); ++it) {
        auto* point = dynamic_cast<EWaitingPoint*>(it->value);
        if (point && point->mEnabled && point->mKind == kind)
            PlaceIcon(point->GetPosition(p), kTfmbSpot, false);
    }
}

void CSw3Radar::ScanMissionSpecials() {
    EMission* mission = Game::GetMission();
    if (!mission) return;
    // The member list keeps its memory from one refresh to the next and must be emptied, as its
    // contents are walked right after the mission fills it.
    mSpecials.clear();
    mission->CollectRadarSpecials(mSpecials);
    VisVector_cl p;
    // Reported as blinking at every refresh, so a blink that has run out starts again while the
    // mission still lists the object. Once it is no longer listed, the icon stays until its blink
    // time is over.
    for (EGenericObject* object : mSpecials)
        if (object && !object->mHidden) PlaceIcon(object->GetPosition(p), kMissionSpecial, true);
}

void CSw3Radar::PlaceWaitingPointMarker(const VisVector_cl& world) {
    // Blinks without end, as its class is marked in Create, and ApplyPositions does not drop it
    // although no scan need see it again.
    PlaceIcon(world, kTfmbSpot, true);
}

void CSw3Radar::PlaceBridgeMarker(const VisVector_cl& world) {
    PlaceIcon(world, kFgrbSpot, true);
}

void CSw3Radar::SetWaitingPointMarkerVisible(const VisVector_cl& world, bool visible) {
    // Waiting points show only on a radar one looks at.
    SetMarkerVisible(kTfmbSpot, world, visible && IsOpen() && !IsHidden());
}

void CSw3Radar::SetBridgeMarkerVisible(const VisVector_cl& world, bool visible) {
    SetMarkerVisible(kFgrbSpot, world, visible);
}

void CSw3Radar::SetMarkerVisible(int iconClass, const VisVector_cl& world, bool visible) {
    if (!mBoundsSet) return;
    float x = 0.0f, y = 0.0f;
    WorldToRadar(world, x, y);
    const float now = Now();
    for (CSw3RadarIcon& icon : mIcons) {
        // Exact comparison works because the same world point under the same bounds always
        // converts to the same coordinates. The caller must therefore pass the point the marker
        // was placed at; an icon since moved to another find is not matched.
        if (icon.mClass != &mClasses[iconClass] || icon.mX != x || icon.mY != y) continue;
        // Restarts the blink period, so a marker switched on again begins with its full second of
        // being shown.
        if (!icon.mVisible && visible) icon.mBlinkStart = now;
        icon.mVisible = visible;
        RadarShown(icon.mElement, visible);
    }
}
