/*
 * Hands out one shared hooks table, built on first use.
 */
#include "Game/scene/scenemissionhooks.h"

SceneMissionHooks& GetSceneMissionHooks() {
    static SceneMissionHooks hooks;
    return hooks;
}
