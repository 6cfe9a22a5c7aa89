// Finding a stretch of the show's table by what it draws, so tests name stretches, not indexes.
#pragma once

#include "player/runtime/timeline.h"

#include <cstdint>

// The index of the first stretch (or, with last, the last) one of whose layers draws with draw;
// -1 when none does.
inline int32_t stretch_drawing(void (*draw)(uint32_t*), bool last = false) {
    int32_t found = -1;
    for (int32_t i = 0; i < timeline_stretch_count(); ++i)
        for (const SceneLayer& layer : timeline_stretch(i).layers)
            if (layer.draw == draw && (found < 0 || (last && found != i))) found = i;
    return found;
}
