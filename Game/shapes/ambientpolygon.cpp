/*
 * Stores and loads a closed ground polygon with a sound name, as a map chunk and as save data. The
 * base actor part comes first in both forms, and both readers fill local copies before touching
 * the members. A successful map read also reports the object to the sink, which is shared by the
 * whole class.
 */
#include "Game/shapes/ambientpolygon.h"

#include "Game/state/Helpers.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

EAmbientPolygon::EAmbientPolygon() : Actor(kActorAmbientPolygon) {
    mPolygon.mClosed = true;
}

EAmbientPolygon::~EAmbientPolygon() = default;

bool EAmbientPolygon::WriteMapChunk(BLFile* file) {
    if (!Actor::WriteMapChunk(file)) return false;
    if (!file->WriteU32(kMapChunkVersion) || !mPolygon.WriteToFile(file)) return false;
    return WriteWStringToFile(file, mSoundName);
}

namespace {
EAmbientPolygon::EditorListSink gAmbientPolygonEditorList = nullptr;
}

bool EAmbientPolygon::ReadMapChunk(BLFile* file) {
    SerializeScope scope("AmbientPolygon");
    if (!Actor::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    // Polygon and name are read into locals, so a chunk that breaks off leaves mPolygon and
    // mSoundName as they were.
    EPolygon polygon;
    if (!file->ReadU32(version) || !polygon.ReadFromFile(file)) {
        ConPrintAndLog("?Ambient polygon chunk damaged in '%S'", file->GetName().GetText());
        return false;
    }
    BLWString name;
    bool ok;
    // Version 256, for example, takes the narrow branch and widens the name; 257 reads it wide.
    if (version >= 257) {
        ok = ReadWStringFromFile(file, name);
    } else {
        BLString narrow;
        ok = ReadStringFromFile(file, narrow);
        if (ok) name = narrow.ToWide();
    }
    if (!ok) {
        ConPrintAndLog("?Ambient polygon chunk damaged in '%S'", file->GetName().GetText());
        return false;
    }
    mPolygon.CopyPoints(polygon);
    mSoundName = name;
    if (gAmbientPolygonEditorList) gAmbientPolygonEditorList(this);
    return true;
}

void EAmbientPolygon::SetEditorListSink(EditorListSink sink) {
    gAmbientPolygonEditorList = sink;
}

bool EAmbientPolygon::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive) || !mPolygon.SerializeTo(archive)) return false;
    archive.Write(mSoundName);
    return true;
}

bool EAmbientPolygon::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    const bool damagedBefore = archive.IsDamaged();
    EPolygon polygon;
    BLWString name = mSoundName;
    // The comma operator reads the name only after the polygon succeeded. Damage counts as a
    // failure here only if the archive was undamaged before.
    if (!polygon.SerializeFrom(archive) || (archive.Read(name), !damagedBefore && archive.IsDamaged())) {
        ConPrintAndLog("?AmbientPolygon::SerializeFrom failed");
        return false;
    }
    mPolygon.CopyPoints(polygon);
    mPolygon.mClosed = polygon.mClosed;
    mPolygon.mColor = polygon.mColor;
    mPolygon.mNextPointID = polygon.mNextPointID;
    mSoundName = name;
    return true;
}
