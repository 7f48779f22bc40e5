#pragma once
// The pictures of the ground marks (blood spots, scorch marks, footprints and skid
// marks), of the green arrow over a unit the player should look at, and the fire drone's
// scan: its pictures, settings file and scanning sound.

namespace mediagen {

class MediaOut;

bool WriteGroundMarkMedia(MediaOut& out);

} // namespace mediagen
