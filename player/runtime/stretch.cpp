// The stretch runner: draw, present, test, until the stretch's end.
#include "player/runtime/stretch.h"

#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"

#include <algorithm>
#include <chrono>

bool stretch_end_met(const Stretch& stretch, uint32_t order, uint32_t row) {
    switch (stretch.test) {
    case EndTest::position:
        // A later position counts too, so a frame that misses the exact row cannot hang the show.
        return order > stretch.order || (order == stretch.order && row >= stretch.row);
    case EndTest::order:
        return order >= stretch.order;
    case EndTest::row:
        return row >= stretch.row;
    case EndTest::custom:
        return stretch.condition && stretch.condition();
    }
    return true;
}

void run_stretch(const Stretch& stretch, StretchTiming* timing, bool seen) {
    if (stretch.begin) stretch.begin();
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        for (const SceneLayer& layer : stretch.layers)
            if (seen && layer.draw)
                layer.draw(fb);
            else if (!seen && layer.skip)
                layer.skip();
        if (seen) frame_show(fb);
        frame_time_advance(seen ? fb : nullptr);
        music_poll_position();
        if (poll_messages()) quit();
        if (timing) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            timing->frames++;
            timing->total_ms += ms;
            timing->worst_ms = std::max(timing->worst_ms, ms);
        }
        // A song that has ended never reaches another position: every stretch then ends.
        if (stretch_end_met(stretch, music_order, music_row) || music_finished()) break;
    }
    if (stretch.end) stretch.end();
}
