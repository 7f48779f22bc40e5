#pragma once
// A ground area with a looping background sound (actor type 0x20000): the scene turns
// every shown ambient polygon into the per-cell sound bits of the scene grid, and the
// audio side mixes the sounds by how many visible cells carry each bit.
//
// Map chunk (after the actor's): u32 version 257 | polygon file form | wide sound name
// (versions before 257: narrow name). Save form: the actor's, the polygon's archive
// form, the sound name.

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "re_dodeziz/string.h"

class EAmbientPolygon : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 257;

    EAmbientPolygon();
    ~EAmbientPolygon() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The editor's list of them: told of every one a map reader reads (null: nobody).
    using EditorListSink = void (*)(EAmbientPolygon* polygon);
    static void SetEditorListSink(EditorListSink sink);

    // The area (closed).
    EPolygon mPolygon;
    // The ambient sound's name.
    BLWString mSoundName;
};
