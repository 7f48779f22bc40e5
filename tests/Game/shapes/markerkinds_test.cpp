// Map chunks and save forms of one marker kind never turn an actor into another kind.

#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/street.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"

#include "markertestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace markertest;

namespace {

// Runs every marker kind through both stored forms with a wrong actor type inside. The read must
// fail and the target must still be of its own kind.
TEST(MarkerKinds, StoredFormsOfAnotherKindAreRefused) {
    MarkerScene fixture;
    TempDir dir;
    struct Case {
        const char* what;
        std::function<Actor*()> make;
    };
    const Case cases[] = {
        {"path", [] { return new EPath(); }},
        {"street", [] { return new EStreet(); }},
        {"virtual object", [] { return new EVirtualObject(); }},
        {"ambient polygon", [] { return new EAmbientPolygon(); }},
        {"trigger", [] { return new ETrigger(); }},
        {"spawn point", [] { return new ESpawnPoint(); }},
        {"waiting point", [] { return new EWaitingPoint(); }},
        {"stopping point", [] { return new EStoppingPoint(); }},
        {"start and entry point", [] { return new EStartEntryPoint(); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Actor> source(c.make());
        // Kept for two uses: to compare the targets with after the failed reads, and to give the
        // source its own type back at the end.
        const uint32_t type = source->GetType();
        source->mID = 5;
        std::vector<uint8_t> chunk = WriteChunk(*source, dir);
        ASSERT_FALSE(chunk.empty()) << c.what;
        // The type takes bytes 4 to 7, lowest byte first, right after the actor part's version.
        // All four are set so that the value is exactly 2, whatever the kind's own type was.
        chunk[4] = 2; // the actor part's type: a plain object
        chunk[5] = chunk[6] = chunk[7] = 0;
        std::unique_ptr<Actor> target(c.make());
        // Emptied before each read, so the last line found below comes from this kind and not from
        // the one before.
        GetConsole()->Clear();
        EXPECT_FALSE(ReadChunk(chunk, *target, dir)) << c.what;
        EXPECT_EQ(target->GetType(), type) << c.what;
        EXPECT_NE(LastConsoleLine().find("Invalid actor type"), std::string::npos)
            << c.what << ": " << LastConsoleLine();

        // For the save form the type is changed in the source before writing, so no byte position
        // needs to be known.
        source->mType = kActorObject;
        const std::string save = WriteSave(*source, dir);
        std::unique_ptr<Actor> restored(c.make());
        EXPECT_FALSE(ReadSave(save, *restored)) << c.what;
        EXPECT_EQ(restored->GetType(), type) << c.what;
        // Done before the source is destroyed at the end of the loop body, so that it goes away
        // with the type it was made with.
        source->mType = type;
    }
}

} // namespace
