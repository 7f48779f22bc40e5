#pragma once
// A campaign mission's map content as one table: every named actor the mission's script
// looks up (kind, prototype below the media folder, vehicle type, position, heading, and
// whether it lies injured or buried, drives in or waits to be brought in), its paths, its named areas
// (virtual objects), the camera locations of its flights and moves, and the weather it starts in. The media
// generator writes the table as the mission's map around a town's floor; the mission tests build the same
// scene from it in code, so both see the same names.

#include <utility>
#include <vector>

namespace mediagen {

struct ManifestActor {
    enum Kind { kVehicle, kPerson, kObject, kHouse, kOpenHouse };
    Kind kind;
    const char* name;
    const char* prototype;
    // The vehicle type code (persons: 0).
    int type;
    float x, y, heading;
    // A person lying injured at the start; a vehicle that drives in to (x, y) as the
    // mission starts, from its start point at (fromX, fromY) facing the way it drives.
    bool injured = false;
    bool entering = false;
    float fromX = 0.0f, fromY = 0.0f;
    // An object that traps the person of that name under it ("Recoverable", 0x800).
    const char* encloses = nullptr;
    // A vehicle kept hidden at (x, y) until the mission brings it in; a person lying
    // injured and buried out of sight, for a rescue dog to find.
    bool waiting = false;
    bool buried = false;
    // The path a vehicle drives as its map's standard path (the vehicle's map chunk keeps
    // its name).
    const char* standardPath = nullptr;
};

struct ManifestPath {
    const char* name;
    std::vector<std::pair<float, float>> points;
    float speed;
};

// A square area (a virtual object) around a point.
struct ManifestArea {
    const char* name;
    float x, y, half;
};

// A waiting point: where units wait or unload (a landing stage), its radius and the way
// it faces.
struct ManifestWaitingPoint {
    const char* name;
    float x, y, radius, dirX, dirY;
};

struct ManifestCamera {
    const char* name;
    float x, y, z, yaw, pitch;
};

struct MissionManifest {
    // The map's name ("Maps/<name>.q4m") and the town floor it lies on.
    const char* mapName;
    const char* floor;
    std::vector<ManifestActor> actors;
    std::vector<ManifestPath> paths;
    std::vector<ManifestArea> areas;
    // Square triggers that report objects, vehicles and persons inside at every scan.
    std::vector<ManifestArea> triggers;
    std::vector<ManifestCamera> cameras;
    std::vector<ManifestWaitingPoint> waitingPoints;
    float rain = 0.0f, dust = 0.0f, lightning = 0.0f;
};

} // namespace mediagen
