// The show: the set-up, the table of its stretches, and playing them with the trace of a run.
#include "player/runtime/timeline.h"

#include "platform/folders.h"
#include "player/resources/pak.h"
#include "player/runtime/benchmark_report.h"
#include "player/runtime/display.h"
#include "player/runtime/run_mode.h"
#include "player/runtime/music.h"
#include "player/runtime/stretch.h"
#include "player/scenes/caption.h"
#include "player/scenes/heat_overlay.h"
#include "player/scenes/marble_scene.h"
#include "player/scenes/plane_scene.h"
#include "player/scenes/pulse_scene.h"
#include "player/scenes/still_picture.h"
#include "player/scenes/stretch_positions.h"
#include "player/scenes/warp_scene.h"
#include "player/scenes/zoom_fade.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The show, one row a stretch. A scene's init runs once, in the order the rows first name it.
const Stretch stretches[] = {
    {.layers = {intro_picture_layer},
     .test = EndTest::position,
     .order = zoom_order,
     .row = 0,
     .end = zoom_fade_start},
    {.layers = {zoom_fade_layer}, .test = EndTest::order, .order = zoom_finish_order},
    {.layers = {zoom_fade_layer}, .test = EndTest::row, .row = zoom_finish_row},
    {.layers = {zoom_finish_layer},
     .test = EndTest::custom,
     .condition = zoom_finished,
     .begin = zoom_finish_begin},
    {.layers = {intro_picture_layer}, .test = EndTest::order, .order = warp_order},
    {.layers = {warp_scene_layer, lyric_caption_first_layer},
     .test = EndTest::order,
     .order = warp_second_order},
    {.layers = {warp_scene_layer, lyric_caption_second_layer}, .test = EndTest::order, .order = heat_order},
    {.layers = {heat_overlay_layer}, .test = EndTest::order, .order = pulse_order},
    {.layers = {pulse_scene_layer_a}, .test = EndTest::order, .order = pulse_second_order},
    {.layers = {pulse_scene_layer_b}, .test = EndTest::order, .order = plane_order},
    {.layers = {plane_scene_layer},
     .test = EndTest::order,
     .order = marble_order,
     .begin = plane_scene_start},
    {.layers = {marble_scene_layer_a, lyric_caption_first_layer},
     .test = EndTest::order,
     .order = marble_second_order},
    {.layers = {marble_scene_layer_b, lyric_caption_second_layer},
     .test = EndTest::order,
     .order = greeting_order},
    {.layers = {greeting_picture_layer, greeting_caption_layer},
     .test = EndTest::row,
     .row = greeting_end_row},
};
constexpr int32_t STRETCH_COUNT = int32_t(sizeof stretches / sizeof stretches[0]);
static_assert(STRETCH_COUNT == SHOW_STRETCHES, "SHOW_STRETCHES counts the table's rows");

void scenes_init() {
    void (*done[2 * STRETCH_COUNT])() = {};
    int32_t done_count = 0;
    for (const Stretch& stretch : stretches)
        for (const SceneLayer& layer : stretch.layers) {
            if (!layer.init || std::find(done, done + done_count, layer.init) != done + done_count) continue;
            layer.init();
            done[done_count++] = layer.init;
        }
}

void trace_line(const char* what, int32_t stretch) {
    if (stretch >= 0)
        std::printf("%s %d ", what, stretch);
    else
        std::printf("%s ", what);
    std::printf("frame %u clock %d order %u row %u\n", display_state().frames_presented, show_clock(),
                music_order, music_row);
    // A reader timing the lines (a pipe, a file) gets each as its stretch begins.
    std::fflush(stdout);
}

} // namespace

const Stretch& timeline_stretch(int32_t index) {
    return stretches[index];
}

int32_t timeline_stretch_count() {
    return STRETCH_COUNT;
}

void timeline_setup() {
    // An installed show reads its own archive alone, wherever it is started (a menu starts it in
    // the home folder, where anything may lie), unless the viewer asks for loose files; a show run
    // from its build folder takes the working folder's files, as the archive always promised.
    const bool loose = show_run().loose_files || !data_file_installed("part2.dat");
    std::string archive;
    if (loose)
        data_file_find("part2.dat", &archive);
    else
        program_file_find("part2.dat", &archive);
    pak_open(archive.c_str());
    pak_loose_files(loose);
    music_load("tovala.s3m");
    scenes_init();
    music_play();
}

void timeline_play() {
    StretchTiming timings[STRETCH_COUNT] = {};
    const bool timed = show_run().benchmark;
    for (int32_t i = 0; i < STRETCH_COUNT; ++i) {
        const bool seen = i >= show_run().start_stretch;
        if (seen && show_run().trace) trace_line("stretch", i);
        run_stretch(stretches[i], timed && seen ? &timings[i] : nullptr, seen);
    }
    if (show_run().trace) trace_line("end", -1);
    if (timed) benchmark_report_print(timings, STRETCH_COUNT);
}
