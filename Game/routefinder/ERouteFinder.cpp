#include "Game/routefinder/ERouteFinder.h"

ERouteFinder& ERouteFinder::Get() {
    static ERouteFinder finder;
    return finder;
}
