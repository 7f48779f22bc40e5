#pragma once
// The pictures of the ground marks (blood spots, scorch marks, footprints and skid
// marks) and of the green arrow over a unit the player should look at.

namespace mediagen {

class MediaOut;

bool WriteGroundMarkMedia(MediaOut& out);

} // namespace mediagen
