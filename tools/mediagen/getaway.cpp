#include "tools/mediagen/getaway.h"

#include "tools/mediagen/town.h"

#include <vector>

namespace mediagen {

void AddGetawayPath(TownLayout& t) {
    for (const TownHouse& h : t.houses) {
        if (h.place.name != "hostages") continue;
        // The flat's door looks west onto the sidewalk of the street through the middle;
        // the car takes that street south, away from the middle crossing, and leaves the
        // map at its southern edge (beyond the inner boundary, where the map ends for it).
        float street = t.streets.empty() ? 0.0f : t.streets.front();
        for (float x : t.streets)
            if (x <= h.footprint.x0 && h.footprint.x0 - x < h.footprint.x0 - street) street = x;
        const float door = h.place.y;
        const float far = TownLayout::kExtent - 60;
        t.paths.push_back({"carescapepath_01", {{street, door}, {street, -2000}, {street, -far}}, false});
        return;
    }
}

} // namespace mediagen
