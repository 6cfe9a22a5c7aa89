// The show's music heard on the rows where the pictures act: rendered with libopenmpt as the
// player renders it, each row's onset strength is the rise of the short-time energy at the row's
// start over the energy 20 to 45 ms before it. Beats, words and picture changes must be heard.
#include "content/music/show_rows.h"
#include "content/music/tovala_song.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t RATE = 44100;
constexpr int64_t MS = RATE / 1000;

// A row has a hit when its onset reaches HIT_DB; on the beat tables' rows the weakest hit must
// beat the strongest onset of any other row of the scene by MARGIN_DB.
constexpr double HIT_DB = 6.0;
constexpr double MARGIN_DB = 3.0;
// Any rise of RISE_DB, a doubling of the energy, is heard as something striking.
constexpr double RISE_DB = 3.0;

struct Rendering {
    std::vector<float> mono;
    std::vector<int64_t> row_start; // first frame of row `row` of order `order` at order * 64 + row
};

// The whole song, heard on the channels `heard` (all of them when empty).
Rendering render_song(std::initializer_list<int32_t> heard) {
    Rendering r;
    r.row_start.assign(MUSIC_ORDERS * 64, -1);
    std::vector<uint8_t> bytes = s3m_write(tovala_song());
    const openmpt_module_initial_ctl controls[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
    openmpt_module_ext* ext = openmpt_module_ext_create_from_memory(
        bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, controls);
    if (!ext) {
        ADD_FAILURE() << "libopenmpt does not load tovala.s3m";
        return r;
    }
    openmpt_module* module = openmpt_module_ext_get_module(ext);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 4);
    if (heard.size() > 0) {
        openmpt_module_ext_interface_interactive interactive{};
        if (!openmpt_module_ext_get_interface(ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive,
                                              sizeof interactive)) {
            ADD_FAILURE() << "libopenmpt cannot mute channels";
            openmpt_module_ext_destroy(ext);
            return r;
        }
        for (int32_t channel = 0; channel < MUSIC_CHANNELS; ++channel)
            interactive.set_channel_mute_status(
                ext, channel, std::find(heard.begin(), heard.end(), channel) == heard.end());
    }
    // Small reads place each row's start within a quarter of a millisecond.
    constexpr size_t CHUNK = 16;
    float stereo[2 * CHUNK];
    for (;;) {
        int64_t before = static_cast<int64_t>(r.mono.size());
        size_t got = openmpt_module_read_interleaved_float_stereo(module, RATE, CHUNK, stereo);
        if (got == 0) break;
        for (size_t i = 0; i < got; ++i) r.mono.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
        int32_t order = openmpt_module_get_current_order(module),
                row = openmpt_module_get_current_row(module);
        if (order < 0 || order >= MUSIC_ORDERS || row < 0 || row >= 64) continue;
        int64_t& start = r.row_start[static_cast<size_t>(order * 64 + row)];
        if (start < 0) start = before + static_cast<int64_t>(CHUNK / 2);
    }
    openmpt_module_ext_destroy(ext);
    return r;
}

const Rendering& full_mix() {
    static const Rendering r = render_song({});
    return r;
}

double mean_square(const std::vector<float>& x, int64_t from, int64_t to) {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, static_cast<int64_t>(x.size()));
    double sum = 0;
    for (int64_t i = from; i < to; ++i) sum += double(x[static_cast<size_t>(i)]) * x[static_cast<size_t>(i)];
    return to > from ? sum / double(to - from) : 0.0;
}

// The energy of the first 15 ms of the row over that of 45 to 20 ms before it, in dB; a floor
// at -60 dBFS keeps near silence from counting as a rise.
double onset_db(const Rendering& r, int32_t order, int32_t row) {
    int64_t start = r.row_start[static_cast<size_t>(order * 64 + row)];
    if (start < 0) return -100.0;
    constexpr double FLOOR = 1e-6;
    double after = mean_square(r.mono, start, start + 15 * MS);
    double before = mean_square(r.mono, start - 45 * MS, start - 20 * MS);
    return 10.0 * std::log10((after + FLOOR) / (before + FLOOR));
}

// A scene that jumps on a beat table: its orders, table A up to its second part, B from there.
struct Scene {
    const char* name;
    int32_t first, second, next;
    const int32_t *beats_a, *beats_b;
};

struct Figures {
    double weakest_marked = 1e9, strongest_unmarked = -1e9;
    int32_t marked = 0, marked_hits = 0, unmarked = 0, unmarked_hits = 0, unmarked_rises = 0;
};

Figures beat_figures(const Rendering& r, const Scene& scene) {
    Figures f;
    for (int32_t order = scene.first; order < scene.next; ++order) {
        const int32_t* beats = order < scene.second ? scene.beats_a : scene.beats_b;
        std::printf("%s order %2d:", scene.name, order);
        for (int32_t row = 0; row < 64; ++row) {
            double db = onset_db(r, order, row);
            bool marked = beats[row] != 0;
            std::printf(" %c%.0f", marked ? '*' : ' ', db);
            if (marked) {
                f.marked++;
                f.marked_hits += db >= HIT_DB;
                f.weakest_marked = std::min(f.weakest_marked, db);
            } else {
                f.unmarked++;
                f.unmarked_hits += db >= HIT_DB;
                f.unmarked_rises += db >= RISE_DB;
                f.strongest_unmarked = std::max(f.strongest_unmarked, db);
            }
        }
        std::printf("\n");
    }
    std::printf("%s: marked rows with a hit %d/%d, unmarked %d/%d (%d/%d rising %.0f dB); weakest marked "
                "%.1f dB, strongest unmarked %.1f dB\n",
                scene.name, f.marked_hits, f.marked, f.unmarked_hits, f.unmarked, f.unmarked_rises,
                f.unmarked, RISE_DB, f.weakest_marked, f.strongest_unmarked);
    return f;
}

// The pulse and marble scenes jump on their beat tables' rows: those rows carry the strongest
// hits of their orders, and no other row comes near.
TEST(TovalaOnsets, BeatTableRowsCarryTheStrongestHits) {
    const Rendering& r = full_mix();
    ASSERT_FALSE(r.mono.empty());
    const Scene scenes[] = {
        {"pulse", pulse_order, pulse_second_order, plane_order, pulse_beats_a, pulse_beats_b},
        {"marble", marble_order, marble_second_order, greeting_order, marble_beats_a, marble_beats_b}};
    for (const Scene& scene : scenes) {
        Figures f = beat_figures(r, scene);
        EXPECT_EQ(f.marked_hits, f.marked) << scene.name;
        EXPECT_LE(f.unmarked_rises * 100, f.unmarked * 15) << scene.name;
        EXPECT_GE(f.weakest_marked, f.strongest_unmarked + MARGIN_DB) << scene.name;
    }
}

struct Lyric {
    int32_t order;
    const WordStarts* words;
};

// Each word of the captions starts a melody note that is heard as one: the lead alone rises
// clearly where every word that is not blank appears.
TEST(TovalaOnsets, EveryWordStartsAHeardNote) {
    const Rendering lead = render_song({CHANNEL_LEAD});
    const Rendering& mix = full_mix();
    ASSERT_FALSE(lead.mono.empty());
    // The warp's and the marble's orders sing the lyrics' first half up to their second parts.
    std::vector<Lyric> lyrics = {{greeting_order, &GREETING}};
    for (int32_t order = warp_order; order < heat_order; ++order)
        lyrics.push_back({order, order < warp_second_order ? &LYRIC_FIRST : &LYRIC_SECOND});
    for (int32_t order = marble_order; order < greeting_order; ++order)
        lyrics.push_back({order, order < marble_second_order ? &LYRIC_FIRST : &LYRIC_SECOND});
    for (const Lyric& lyric : lyrics) {
        std::printf("words of order %2d, lead/mix dB:", lyric.order);
        for (const WordStart& word : lyric.words->list()) {
            if (word.blank) continue;
            double db = onset_db(lead, lyric.order, word.row);
            std::printf(" %d:%.0f/%.0f", word.row, db, onset_db(mix, lyric.order, word.row));
            EXPECT_GE(db, HIT_DB) << "order " << lyric.order << " row " << word.row;
        }
        std::printf("\n");
    }
}

// Each change of heat picture strikes a sound: the pads, shimmer and stabs rise clearly, and
// the drums make room for them so that the whole mix rises too.
TEST(TovalaOnsets, EveryHeatPictureChangeStrikesASound) {
    const Rendering voices =
        render_song({CHANNEL_PAD, CHANNEL_PAD + 1, CHANNEL_PAD + 2, CHANNEL_LEAD, CHANNEL_KEYS});
    const Rendering& mix = full_mix();
    ASSERT_FALSE(voices.mono.empty());
    for (int32_t order = heat_order; order < pulse_order; ++order) {
        std::printf("heat changes of order %d, voices/mix dB:", order);
        for (uint32_t row = 1; row < 64; ++row) {
            if (heat_picture_of_row(row) == heat_picture_of_row(row - 1)) continue;
            int32_t r = static_cast<int32_t>(row);
            double voice_db = onset_db(voices, order, r), mix_db = onset_db(mix, order, r);
            std::printf(" %d:%.0f/%.0f", r, voice_db, mix_db);
            EXPECT_GE(voice_db, HIT_DB) << "order " << order << " row " << row;
            EXPECT_GE(mix_db, RISE_DB) << "order " << order << " row " << row;
        }
        std::printf("\n");
    }
}

} // namespace
