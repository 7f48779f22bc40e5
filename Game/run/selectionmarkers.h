#pragma once
// The markers that follow the current player's selection in a running game: the bridge
// install points' rings and radar marks while a bridge layer is selected, and the radar
// marks of the boats' landing stages while a boat or a loaded boat transporter is.

class EScene;

namespace selectionmarkers {

// Once after a map or a save game is read: a radar mark per enabled large landing stage,
// per small landing stage and per bridge install point, each switched off at once.
void PlaceRadarMarkers(EScene& scene);
// Each frame of a running game, after the install points have driven their rings: the
// radar's marks follow the rings and the selected boats.
void Update(EScene& scene);
// Whether the current player's selection holds a bridge layer free for a new bridge (the
// install points' question; the game installs it).
bool BridgeLayerSelected();

} // namespace selectionmarkers
