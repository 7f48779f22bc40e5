#pragma once
// The jump pad a firefighter carries and lays in front of an open house: the packed pad
// ("Objects/Equipment/jumppad01", also the model in his hand) that blows itself up, and the
// inflated cushion ("Objects/Equipment/jumppad02") the persons inside jump onto.

namespace mediagen {

class MediaOut;

// Their models with their animations ("blowup"; "none" and "fall") and prototypes.
bool WriteJumppadMedia(MediaOut& out);

} // namespace mediagen
