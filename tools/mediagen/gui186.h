#pragma once
// The interface files of the transport and evacuation menu that are not layouts: the list of
// units each transevac mission pre-selects or bars ("Specs/transaid.xml").

namespace mediagen {

class MediaOut;

// The list with its root alone: no mission of ours pre-selects or bars a unit yet.
bool WriteTransaid(MediaOut& out);

} // namespace mediagen
