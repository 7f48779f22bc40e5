#pragma once
// What the town's people say when an officer questions them: the map's default message
// pool, filed under the map's own name; its entries are text ids.

class EScene;

namespace mediagen {

void AddTownAnswers(EScene& scene, const char* mapName);

} // namespace mediagen
