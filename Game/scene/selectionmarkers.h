#pragma once
// The markers that follow the current player's selection in a running game: the bridge
// install points' rings and radar marks while a bridge layer is selected, and the radar
// marks of the boats' landing stages while a boat or a loaded boat transporter is.

class EScene;

namespace selectionmarkers {

// Once after a map or a save game is read: a radar mark per enabled large landing stage,
// per small landing stage and per bridge install point, each switched off at once.
void PlaceRadarMarkers(EScene& scene);
// Each frame of a running game.
void Update(EScene& scene);

} // namespace selectionmarkers
