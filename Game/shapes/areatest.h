#pragma once
// Whether an actor stands in an area that a polygon, extruded between the area actor's
// box bottom and top, encloses (virtual objects and triggers ask it).

class Actor;
class EPolygon;

// Inside when an edge of the ground rectangle of the actor's box crosses the outline
// (the closing edge included) or, failing that, the box's smallest corner lies over the
// polygon; and in both cases when the height ranges overlap (strictly).
bool IsActorInArea(const EPolygon& area, const Actor& areaActor, const Actor& actor);
