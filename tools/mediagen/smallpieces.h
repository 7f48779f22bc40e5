#pragma once
// Small pieces the game asks for by name that no family of the generator made: what a felled
// tree leaves, the lightning and a leaking car's gas, the medals of the result screens, the
// lights the triggers and open houses put up, the laptop and the flag the police hand out,
// the stand-in a motor boat carries for a person it took aboard, the divers' buoy and the
// old-time crew's firefighter.

namespace mediagen {

class MediaOut;

bool WriteSmallPieces(MediaOut& out);

} // namespace mediagen
