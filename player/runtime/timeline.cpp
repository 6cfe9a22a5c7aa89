// The show's set-up and its stretches.
#include "player/runtime/timeline.h"

#include "player/resources/pak.h"

void timeline_setup() { pak_open("part2.dat"); }

void timeline_play() {}
