/*
 * Derives a left and a right outline from a centre line and its segment widths, and keeps the
 * route finder informed of the result. Widths are stored by point id, so they stay with their
 * points when others are inserted between them. Edits to the centre line are picked up by Refresh,
 * which compares change counts, fills in absent widths, rebuilds the outlines and registers the
 * street. The other changes follow the same order: the data first, then the outlines if they
 * depend on it, then the router.
 */
#include "Game/shapes/street.h"

#include "Game/prototypes/terraintypes.h"
#include "Game/scene/routerservice.h"
#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <vector>

namespace {

constexpr float kDefaultWidth = 200.0f;

// Copies the list's point pointers into an array so that neighbours can be reached by index. The
// points still belong to the polygon, so the array must not be used after they are removed.
std::vector<EPolygonPoint*> PointArray(const EPolygon& polygon) {
    std::vector<EPolygonPoint*> points;
    points.reserve(size_t(polygon.GetPointCount()));
    for (auto* node = polygon.mPointList.GetHead(); node; node = node->next) points.push_back(node->value);
    return points;
}

} // namespace

EStreet::EStreet() : Actor(kActorStreet), mTerrainType(ETerrainTypes::GetDefaultType()) {
    mPoints.mClosed = false;
    mLeftOutline.mClosed = false;
    mRightOutline.mClosed = false;
    // The outlines are derived data, so their rebuilds are kept out of the undo record.
    mLeftOutline.mRecordUndo = false;
    mRightOutline.mRecordUndo = false;
    // Starting from the current count makes Refresh do nothing until the centre line really
    // changes.
    mLastPointsChange = mPoints.GetChangeCount();
}

EStreet::~EStreet() {
    // A street deleted without the scene's removal must not stay in a street set.
    GetRouter().RemoveStreet(this, 0);
}

bool EStreet::HasWidth(const EPolygonPoint* point) const {
    // Looks for the point's own entry, without the step back to the predecessor that GetWidth
    // makes for the last point.
    return FindPointValue(mWidths, point) != nullptr;
}

float EStreet::GetWidth(const EPolygonPoint* point) const {
    if (!point) return 0.0f;
    auto* tail = mPoints.mPointList.GetTail();
    // The last point starts no segment, so it borrows the width of the segment that ends there.
    // With points A, B, C, asking for C gives B's width.
    if (tail && tail->value == point && tail->prev) point = tail->prev->value;
    return GetPointValue(mWidths, point);
}

void EStreet::SetWidth(const EPolygonPoint* point, float width, bool rebuild) {
    if (!point) return;
    mWidths[point->mPointID] = width;
    // The outlines come before the registration, so that the router finds them matching the new
    // width.
    RebuildOutlines();
    GetRouter().AddStreet(this, rebuild ? 1 : 0);
}

void EStreet::SetStreetType(int type) {
    if (type == mStreetType) return;
    mStreetType = type;
    // The new type is already set at this point, as the router sorts streets into sets by type.
    GetRouter().AddStreet(this, 1);
}

void EStreet::SetTerrainType(const char* name) {
    if (!name || !*name) return;
    if (const ETerrainType* type = GetTerrainTypes()->Find(name)) mTerrainType = *type;
}

void EStreet::RebuildOutlines() {
    mLeftOutline.Clear();
    mRightOutline.Clear();
    const std::vector<EPolygonPoint*> points = PointArray(mPoints);
    // A single point has no direction to offset from, so both outlines stay empty.
    if (points.size() < 2) return;
    for (size_t i = 0; i < points.size(); ++i) {
        const EPolygonPoint* q = i > 0 ? points[i - 1] : nullptr;
        const EPolygonPoint* p = points[i];
        const EPolygonPoint* r = i + 1 < points.size() ? points[i + 1] : nullptr;
        const VisVector_cl P = p->GetPosition();
        // At the two ends the absent direction is taken from the one segment there, which makes
        // the outline start and stop square to the centre line.
        const VisVector_cl dIn =
            q ? (P - q->GetPosition()).GetNormalized() : (r->GetPosition() - P).GetNormalized();
        const VisVector_cl dOut =
            r ? (r->GetPosition() - P).GetNormalized() : (P - q->GetPosition()).GetNormalized();
        const float wIn = GetWidth(q ? q : p);
        const float wOut = GetWidth(p);
        // The direction turned a quarter to the left and scaled by the width. For direction (1, 0)
        // and width 200 this is (0, 200), so the sides lie 200 either way and the street is 400
        // across.
        const VisVector_cl nIn(-dIn.y * wIn, dIn.x * wIn, 0.0f);
        const VisVector_cl nOut(-dOut.y * wOut, dOut.x * wOut, 0.0f);
        VisVector_cl right = P - nOut;
        VisVector_cl left = P + nOut;
        // Below a dot product of 0.98, a turn of more than about 11 degrees, the sides are moved
        // to where the offset lines of the two segments cross. Take (0, 0), (1000, 0), (1000,
        // 1000) with width 200: the left lines y = 200 and x = 800 meet at (800, 200). Gentler
        // bends keep the plain offset of the outgoing segment.
        if (q && r && dIn.Dot(dOut) < 0.98f && !(dIn == dOut)) {
            const VisVector_cl Q = q->GetPosition(), R = r->GetPosition();
            double x = 0.0, y = 0.0;
            // Parallel offset lines (a U-turn) have no crossing: the straight-on points stay.
            if (IntersectLines2D(Q.x - nIn.x, Q.y - nIn.y, P.x - nIn.x, P.y - nIn.y, P.x - nOut.x,
                                 P.y - nOut.y, R.x - nOut.x, R.y - nOut.y, &x, &y))
                right.Set(float(x), float(y), 0.0f);
            if (IntersectLines2D(Q.x + nIn.x, Q.y + nIn.y, P.x + nIn.x, P.y + nIn.y, P.x + nOut.x,
                                 P.y + nOut.y, R.x + nOut.x, R.y + nOut.y, &x, &y))
                left.Set(float(x), float(y), 0.0f);
        }
        // The crossings were worked out in two dimensions with z at 0, so the height comes back
        // from the centre point.
        right.z = P.z;
        left.z = P.z;
        mRightOutline.AddPoint(right, false);
        mLeftOutline.AddPoint(left, true);
    }
}

void EStreet::Refresh() {
    if (mPoints.GetChangeCount() == mLastPointsChange) return;
    const std::vector<EPolygonPoint*> points = PointArray(mPoints);
    if (points.size() >= 2) {
        // Going from front to back lets a run of new points inherit one width: the first takes its
        // predecessor's, and the next then finds that value before it. The last point is left out
        // because it starts no segment.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            // As SetWidth without rebuild; the outlines follow once below.
            FillPointValue(mWidths, points[i], i > 0 ? points[i - 1] : nullptr, points[i + 1], kDefaultWidth);
        }
    }
    mLastPointsChange = mPoints.GetChangeCount();
    RebuildOutlines();
    GetRouter().AddStreet(this, 1);
}

void EStreet::Draw(bool selected) {
    VColorRef centre(255, 0, 0, 255);
    // The graph is asked about by street type, not for this street alone. Red tones mean it isn't
    // connected; otherwise a selected street is white, one with the default terrain type grey and
    // others green.
    if (GetRouter().IsStreetGraphConnected(mStreetType)) {
        if (selected)
            centre = VColorRef(255, 255, 255, 255);
        else if (mTerrainType.GetName().Compare(ETerrainTypes::kDefaultTypeName) == 0)
            centre = VColorRef(160, 160, 160, 255);
        else
            centre = VColorRef(80, 160, 80, 255);
    } else if (!selected) {
        centre = VColorRef(160, 0, 0, 255);
    }
    mPoints.SetColor(centre.r, centre.g, centre.b, centre.a);
    mPoints.DebugRender(false);
    const VColorRef outline = selected ? VColorRef(160, 255, 255, 255) : VColorRef(60, 160, 160, 255);
    for (const EPolygon* side : {&mLeftOutline, &mRightOutline}) {
        // The outlines are open, so the walk stops at the last point and draws no closing edge.
        for (auto* node = side->mPointList.GetHead(); node && node->next; node = node->next)
            Vision::Game.DrawSingleLine(node->value->GetPosition(), node->next->value->GetPosition(), outline,
                                        1.0f);
    }
    if (!selected) return;
    for (auto* node = mRightOutline.mPointList.GetHead(); node && node->next; node = node->next) {
        const VisVector_cl p = node->value->GetPosition();
        Vision::Game.DrawBoundingBox(
            VisBoundingBox_cl(p - VisVector_cl(10, 10, 10), p + VisVector_cl(10, 10, 10)),
            VColorRef(160, 255, 255, 255), 2.0f);
    }
}

// ---- stored forms ----

bool EStreet::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file)) return false;
    bool ok = file->WriteU32(uint32_t(kMapChunkVersion)) && mPoints.WriteToFile(file);
    const std::vector<EPolygonPoint*> points = PointArray(mPoints);
    // No count is written: the reader works it out from the polygon, so four points are followed
    // by exactly three widths.
    for (size_t i = 0; ok && i + 1 < points.size(); ++i) {
        const float width = GetPointValue(mWidths, points[i]);
        ok = WriteFloatsToFile(file, &width, 1);
    }
    ok = ok && file->WriteU32(uint32_t(mStreetType));
    ok = ok && WriteStringToFile(file, mTerrainType.GetName());
    return ok;
}

bool EStreet::ReadMapChunk(BLFile* file) {
    SerializeScope scope("Street");
    if (!Actor::ReadMapChunk(file)) return false;
    if (!ReadOwnChunk(file)) {
        ConPrintAndLog("?Street chunk damaged in '%S'", file->GetName().GetText());
        return false;
    }
    RebuildOutlines();
    // Registers without asking for a rebuild, unlike SerializeFrom, which asks for one.
    GetRouter().AddStreet(this, 0);
    return true;
}

bool EStreet::ReadOwnChunk(BLFile* file) {
    uint32_t version = 0;
    if (!file->ReadU32(version)) return false;
    EPolygon points;
    points.mClosed = false;
    if (!points.ReadFromFile(file)) return false;
    const std::vector<EPolygonPoint*> read = PointArray(points);
    std::map<int, float> widths;
    for (size_t i = 0; i + 1 < read.size(); ++i) {
        float width = 0.0f;
        if (!ReadFloatsFromFile(file, &width, 1)) return false;
        widths[read[i]->mPointID] = width;
    }
    // Chunks before 257 have no type and become car streets. Before 258 the terrain name stays
    // empty, and SetTerrainType then keeps the current type.
    uint32_t type = uint32_t(kCarStreet);
    if (version >= 257 && !file->ReadU32(type)) return false;
    BLString terrain;
    if (version >= 258 && !ReadStringFromFile(file, terrain)) return false;

    mPoints.CopyPoints(points);
    mPoints.mClosed = false; // streets are never closed
    mPoints.mColor = points.mColor;
    // Widths are found by point id, so the id counter must come along; otherwise a point added
    // later could take an id that already has a width.
    mPoints.mNextPointID = points.mNextPointID;
    mWidths = std::move(widths);
    mStreetType = int32_t(type);
    SetTerrainType(terrain.GetText());
    return true;
}

bool EStreet::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive) || !mPoints.SerializeTo(archive)) return false;
    const std::vector<EPolygonPoint*> points = PointArray(mPoints);
    for (size_t i = 0; i + 1 < points.size(); ++i) archive.Write(GetPointValue(mWidths, points[i]));
    archive.Write(mStreetType);
    archive.Write(mTerrainType.GetName());
    return true;
}

bool EStreet::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    // The width, type and terrain reads aren't checked one by one. Damage that appears after this
    // moment counts as this street's failure, and its own fields are then left unchanged.
    const bool damagedBefore = archive.IsDamaged();
    EPolygon points;
    if (!points.SerializeFrom(archive)) {
        ConPrintAndLog("?Street::SerializeFrom failed");
        return false;
    }
    const std::vector<EPolygonPoint*> read = PointArray(points);
    std::map<int, float> widths;
    for (size_t i = 0; i + 1 < read.size(); ++i) {
        float width = 0.0f;
        archive.Read(width);
        widths[read[i]->mPointID] = width;
    }
    int32_t type = mStreetType;
    archive.Read(type);
    BLString terrain;
    archive.Read(terrain);
    if (!damagedBefore && archive.IsDamaged()) {
        ConPrintAndLog("?Street::SerializeFrom failed");
        return false;
    }
    mPoints.CopyPoints(points);
    mPoints.mClosed = false;
    mPoints.mColor = points.mColor;
    mPoints.mNextPointID = points.mNextPointID;
    mWidths = std::move(widths);
    mStreetType = type;
    SetTerrainType(terrain.GetText());
    RebuildOutlines();
    GetRouter().AddStreet(this, 1);
    return true;
}
