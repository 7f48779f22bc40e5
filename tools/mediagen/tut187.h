#pragma once
// The training mission's media: its parameter file "Specs/missions/tutorial.xml" and its
// map "Maps/tutorial.q4m", a training ground on the first town's floor with every object
// the training names (the fire engine and its path, the burning house and its neighbour,
// the road crew, the crashed car and its driver, the rescue unit with its landing mark,
// the street mark, the destination points, the camera views of the scripted moves).

#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// The objects the map names, for the tests: a name and its prototype below the media
// folder.
struct TutorialPlacement {
    const char* name;
    const char* prototype;
    float x, y, heading;
};
const std::vector<TutorialPlacement>& TutorialPlacements();

// Needs what WriteTown needs, and the town's floor written.
bool WriteTutorial(MediaOut& out);

} // namespace mediagen
