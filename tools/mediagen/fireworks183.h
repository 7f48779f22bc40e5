#pragma once
// The turn of the year's fireworks: the batteries of the town's fireworks place are
// particle objects whose effect fires one salvo of stars and ends, so that the fireworks
// event can light each battery again at its own moment.

namespace mediagen {

class MediaOut;

inline constexpr const char* kFireworkEffect = "fireworks01";
// The effect and the battery's prototype ("Prototypes/Objects/Misc/firework01.q4p").
bool WriteFireworkPrototypes(MediaOut& out);

} // namespace mediagen
