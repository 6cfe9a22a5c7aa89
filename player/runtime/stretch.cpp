// The stretch runner: draw, present, test, until the stretch's end.
#include "player/runtime/stretch.h"

#include "player/runtime/display.h"
#include "player/runtime/music.h"

uint32_t frames_presented;

bool stretch_end_met(const Stretch& stretch, uint32_t order, uint32_t row) {
    switch (stretch.test) {
    case EndTest::position:
        // A later position counts too, so a frame that misses the exact row cannot hang the show.
        return order > stretch.n || (order == stretch.n && row >= stretch.m);
    case EndTest::order: return order >= stretch.n;
    case EndTest::row: return row >= stretch.n;
    case EndTest::custom: return stretch.condition && stretch.condition();
    }
    return true;
}

void run_stretch(const Stretch& stretch) {
    if (stretch.begin) stretch.begin();
    for (;;) {
        for (auto* draw : stretch.draw)
            if (draw) draw(fb);
        present_frame(fb);
        // A song that has ended never reaches another position: every stretch then ends.
        if (stretch_end_met(stretch, music_order, music_row) || music_finished()) break;
    }
    if (stretch.end) stretch.end();
}
