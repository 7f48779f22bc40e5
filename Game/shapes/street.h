#pragma once
// A centre line with a width per segment along a road or waterway (actor type 4096).
// From it the street derives its two outlines; the route finder keeps it in its car or
// water street set and builds its street graph from these. Each street carries a
// terrain type (only its name is stored).
//
// Map chunk (after the actor's): i32 version 258 | polygon file form | f32 width per
// point that starts a segment | i32 street type | narrow terrain type name.

#include "Game/prototypes/terraintype.h"
#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/pointvalues.h"

#include <map>

class EStreet : public Actor {
public:
    static constexpr int32_t kMapChunkVersion = 258;
    enum StreetType : int32_t {
        kCarStreet = 0,
        kWaterStreet = 1,
    };

    EStreet();
    ~EStreet() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    // The half width of the segment that starts at point; the last point answers with
    // its predecessor's. 0 without an entry.
    float GetWidth(const EPolygonPoint* point) const;
    // Stores the entry, rebuilds the outlines and registers the street again with the
    // route finder (rebuild as given).
    void SetWidth(const EPolygonPoint* point, float width, bool rebuild);
    bool HasWidth(const EPolygonPoint* point) const;
    void SetStreetType(int type);
    // The terrain type of that name from the terrain type registry; an unknown or empty
    // name keeps the current one.
    void SetTerrainType(const char* name);

    void RebuildOutlines();
    // After the centre line changed: widths for points without (predecessor's, else
    // successor's, else 200), new outlines and a registration with rebuild.
    void Refresh();
    void Draw(bool selected);

    EPolygon mPoints;
    EPolygon mLeftOutline;
    EPolygon mRightOutline;
    int mLastPointsChange;
    int32_t mStreetType = kCarStreet;
    ETerrainType mTerrainType;
    EPointValues mWidths;

private:
    bool ReadOwnChunk(BLFile* file);
};
