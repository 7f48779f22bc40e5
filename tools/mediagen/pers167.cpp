#include "tools/mediagen/pers167.h"

#include "Game/scene/scene.h"

namespace mediagen {

namespace {

// The ids of the bystanders' answers (their texts are in the string table, so that the
// ticker shows them in the player's language).
const char16_t* const kTownAnswers[] = {
    u"TOWN_ANSWER_01", u"TOWN_ANSWER_02", u"TOWN_ANSWER_03", u"TOWN_ANSWER_04",
    u"TOWN_ANSWER_05", u"TOWN_ANSWER_06", u"TOWN_ANSWER_07", u"TOWN_ANSWER_08",
};

} // namespace

void AddTownAnswers(EScene& scene, const char* mapName) {
    scene.mMapName = BLString(mapName);
    EMessagePool* pool = scene.FindMessagePool(mapName);
    if (!pool) pool = scene.AddMessagePool(mapName);
    pool->mMessages.clear();
    for (const char16_t* answer : kTownAnswers) pool->mMessages.push_back(BLWString(answer));
}

} // namespace mediagen
