// The show's music as written and as heard: its patterns read back from the module's bytes
// against the show's rows, its timing and levels through the music device in virtual time, and
// its samples' ends and loops.
#include "content/music/music_synth.h"
#include "content/music/tovala_song.h"
#include "content/music/show_rows.h"
#include "platform/clock.h"
#include "platform/music_device.h"
#include "platform/system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <map>
#include <set>
#include <span>
#include <vector>

namespace {

// ---- The module's patterns, read back from its bytes ----

struct Note {
    uint8_t note = 255, instrument = 0;
};

struct Module {
    std::vector<uint8_t> orders;
    // notes[order][row][channel]
    std::vector<std::array<std::array<Note, 32>, 64>> by_order;
};

uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    return at + 1 < b.size() ? uint16_t(b[at] | (b[at + 1] << 8)) : 0;
}

// Unpacks every pattern of the order list; ADD_FAILURE on anything out of bounds.
Module read_module(const std::vector<uint8_t>& b) {
    Module m;
    if (b.size() < 0x60) {
        ADD_FAILURE() << "module too short";
        return m;
    }
    size_t order_count = u16(b, 0x20), instrument_count = u16(b, 0x22), pattern_count = u16(b, 0x24);
    // The order list runs to its end marker.
    for (size_t i = 0; i < order_count && 0x60 + i < b.size() && b[0x60 + i] != 255; ++i)
        m.orders.push_back(b[0x60 + i]);
    size_t pointers = 0x60 + order_count + 2 * instrument_count;
    for (uint8_t order : m.orders) {
        std::array<std::array<Note, 32>, 64> rows{};
        if (order < pattern_count) {
            size_t at = size_t(u16(b, pointers + 2 * order)) * 16 + 2;
            for (int32_t row = 0; row < 64 && at < b.size();) {
                uint8_t what = b[at++];
                if (what == 0) {
                    ++row;
                    continue;
                }
                Note& cell = rows[size_t(row)][what & 31];
                if (what & 32) {
                    if (at + 2 > b.size()) break;
                    cell.note = b[at];
                    cell.instrument = b[at + 1];
                    at += 2;
                }
                if (what & 64) at += 1;
                if (what & 128) at += 2;
            }
        }
        m.by_order.push_back(rows);
    }
    return m;
}

const Module& module() {
    static const Module m = read_module(s3m_write(tovala_song()));
    return m;
}

bool pitched(const Note& n) {
    return n.note < 254;
}

// ---- The show's rows ----

// The word on every row of one 64-row stretch of a caption table, -1 where none is.
std::vector<int32_t> words_by_row(std::span<const RowSpan> spans, int32_t first) {
    std::vector<int32_t> words(64, -1);
    for (const RowSpan& span : spans)
        for (int32_t row = std::max(span.first, first); row <= std::min(span.last, first + 63); ++row)
            words[size_t(row - first)] = span.word;
    return words;
}
const std::vector<int32_t> LYRIC_FIRST_WORDS = words_by_row(lyric_spans, 0);
const std::vector<int32_t> LYRIC_SECOND_WORDS = words_by_row(lyric_spans, 64);
const std::vector<int32_t> GREETING_WORDS = words_by_row(greeting_spans, 0);

// ---- Patterns against the show ----

// A scene that jumps on a beat table: its orders, table A up to its second part, B from there.
struct BeatScene {
    int32_t first, second, next;
    const int32_t *marks_a, *marks_b;
};

// The drum channel plays on exactly the marked rows while the pulse and marble scenes run.
TEST(TovalaPatterns, DrumHitsFallOnTheMarkedRows) {
    const Module& m = module();
    ASSERT_GE(m.by_order.size(), size_t(MUSIC_ORDERS));
    const BeatScene scenes[] = {
        {pulse_order, pulse_second_order, plane_order, pulse_beats_a, pulse_beats_b},
        {marble_order, marble_second_order, greeting_order, marble_beats_a, marble_beats_b}};
    for (const BeatScene& scene : scenes)
        for (int32_t order = scene.first; order < scene.next; ++order) {
            const int32_t* marks = order < scene.second ? scene.marks_a : scene.marks_b;
            for (int32_t row = 0; row < 64; ++row) {
                bool hit = pitched(m.by_order[size_t(order)][size_t(row)][CHANNEL_DRUM]);
                EXPECT_EQ(hit, marks[row] != 0) << "order " << order << " row " << row;
            }
        }
}

// A mark late in an order followed by one early in the next: the ring is cut on the pattern's
// last row, and nothing is written past it (here into the pattern that follows in memory).
TEST(TovalaPatterns, DrumCutsStayInsideTheirPattern) {
    struct CutCase {
        int32_t late, early; // the marked rows
    };
    const CutCase cases[] = {{61, 0}, {62, 0}, {62, 1}, {63, 0}, {63, 1}, {63, 2}};
    const S3mPattern empty{};
    for (const CutCase& c : cases) {
        int32_t marks[64] = {};
        marks[c.late] = marks[c.early] = 1;
        std::vector<S3mPattern> patterns(2);
        beat_drums_write(patterns[0], marks, 18);
        for (int32_t channel : {CHANNEL_DRUM, CHANNEL_SNARE}) {
            const S3mCell& cut = patterns[0].cells[63][channel];
            EXPECT_EQ(cut.effect, s3m_effect('S')) << c.late << " then " << c.early;
            EXPECT_EQ(cut.parameter, 0xC3) << c.late << " then " << c.early;
        }
        EXPECT_EQ(std::memcmp(&patterns[1], &empty, sizeof empty), 0) << c.late << " then " << c.early;
    }
}

struct WordCase {
    int32_t order;
    const std::vector<int32_t>* words;
    int32_t blank;
    int32_t end_row; // rows heard while the words show
};

// A melody note starts on every row where a new word appears, and nowhere else.
TEST(TovalaPatterns, MelodyNotesStartWithTheWords) {
    const Module& m = module();
    ASSERT_GE(m.by_order.size(), size_t(MUSIC_ORDERS));
    // The warp's and the marble's orders sing the lyrics' first half up to their second parts.
    std::vector<WordCase> cases = {{greeting_order, &GREETING_WORDS, greeting_blank_word, greeting_end_row}};
    for (int32_t order = warp_order; order < heat_order; ++order)
        cases.push_back({order, order < warp_second_order ? &LYRIC_FIRST_WORDS : &LYRIC_SECOND_WORDS,
                         lyric_blank_word, 64});
    for (int32_t order = marble_order; order < greeting_order; ++order)
        cases.push_back({order, order < marble_second_order ? &LYRIC_FIRST_WORDS : &LYRIC_SECOND_WORDS,
                         lyric_blank_word, 64});
    for (const WordCase& c : cases)
        for (int32_t row = 0; row < c.end_row; ++row) {
            int32_t word = (*c.words)[size_t(row)];
            bool starts = word != c.blank && (row == 0 || word != (*c.words)[size_t(row - 1)]);
            bool note = pitched(m.by_order[size_t(c.order)][size_t(row)][CHANNEL_LEAD]);
            EXPECT_EQ(note, starts) << "order " << c.order << " row " << row;
        }
}

// Over the heat pictures the keys strike on every change of picture, with one sound for each
// picture, and only then.
TEST(TovalaPatterns, PictureChangesChangeTheSound) {
    const Module& m = module();
    ASSERT_GE(m.by_order.size(), size_t(MUSIC_ORDERS));
    std::map<int32_t, std::set<uint8_t>> instruments_of_picture;
    for (int32_t order = heat_order; order < pulse_order; ++order)
        for (int32_t row = 1; row < 64; ++row) {
            bool change = heat_picture_of_row(row) != heat_picture_of_row(row - 1);
            const Note& keys = m.by_order[size_t(order)][size_t(row)][CHANNEL_KEYS];
            EXPECT_EQ(pitched(keys), change) << "order " << order << " row " << row;
            if (change) instruments_of_picture[heat_picture_of_row(row)].insert(keys.instrument);
        }
    ASSERT_EQ(instruments_of_picture[0].size(), 1u);
    ASSERT_EQ(instruments_of_picture[1].size(), 1u);
    EXPECT_NE(*instruments_of_picture[0].begin(), *instruments_of_picture[1].begin());
}

TEST(TovalaPatterns, ModuleShapeAndDeterminism) {
    std::vector<uint8_t> first = s3m_write(tovala_song());
    EXPECT_EQ(first, s3m_write(tovala_song()));
    const Module& m = module();
    EXPECT_EQ(m.orders.size(), size_t(MUSIC_ORDERS));
    for (size_t i = 0; i < m.orders.size(); ++i) EXPECT_LT(m.orders[i], 254) << "order " << i;
    std::set<int32_t> channels_used;
    for (const auto& rows : m.by_order)
        for (const auto& row : rows)
            for (int32_t ch = 0; ch < 32; ++ch)
                if (pitched(row[size_t(ch)])) channels_used.insert(ch);
    EXPECT_GE(channels_used.size(), 8u);
}

// ---- The song's shape from the stretch positions, moved in a copy ----

StretchPositions moved(int32_t StretchPositions::*position, int32_t value) {
    StretchPositions at = show_positions;
    at.*position = value;
    return at;
}

bool struck(const S3mSong& song, int32_t order, int32_t row, int32_t channel, int32_t instrument) {
    const S3mCell& cell = song.patterns[size_t(order)].cells[row][channel];
    return cell.note != S3M_NO_NOTE && cell.instrument == instrument;
}

// Wherever the positions put the scenes, the song follows: a crash opens each scene's first order
// and no other, a riser builds in the order before the zoom, the warp, the pulse and the marble,
// the pulse's and the marble's drums take beat table B from their second parts, the zoom's drums
// stop with its finishing row, and the greeting fades from two rows before its end.
TEST(TovalaPositions, TheSongFollowsMovedPositions) {
    const struct {
        const char* what;
        StretchPositions at;
    } cases[] = {
        {"the show's", show_positions},
        {"zoom finishing on row 27", moved(&StretchPositions::zoom_finish_row, 27)},
        {"zoom finishing on row 55", moved(&StretchPositions::zoom_finish_row, 55)},
        {"warp's second half an order sooner", moved(&StretchPositions::warp_second_order, warp_order + 1)},
        {"pulse's second part an order later", moved(&StretchPositions::pulse_second_order, plane_order)},
        {"marble an order later", moved(&StretchPositions::marble_order, marble_order + 1)},
        {"greeting ending on row 24", moved(&StretchPositions::greeting_end_row, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StretchPositions& at = c.at;
        const S3mSong song = tovala_song(at);
        ASSERT_EQ(song.orders.size(), size_t(at.greeting_order + 1));
        std::set<int32_t> scene_starts;
        for (const SceneOrders& scene : SCENE_ORDERS)
            if (scene.first) scene_starts.insert(at.*scene.first);
        const std::set<int32_t> built_into = {at.zoom_order, at.warp_order, at.pulse_order, at.marble_order};
        for (int32_t order = 0; order <= at.greeting_order; ++order) {
            EXPECT_EQ(struck(song, order, 0, CHANNEL_FX, INSTRUMENT_CRASH), scene_starts.count(order) == 1)
                << "order " << order;
            bool riser = false;
            for (int32_t row = 0; row < 64; ++row)
                riser |= struck(song, order, row, CHANNEL_FX, INSTRUMENT_RISER);
            EXPECT_EQ(riser, built_into.count(order + 1) == 1) << "order " << order;
        }
        const BeatScene scenes[] = {
            {at.pulse_order, at.pulse_second_order, at.plane_order, pulse_beats_a, pulse_beats_b},
            {at.marble_order, at.marble_second_order, at.greeting_order, marble_beats_a, marble_beats_b}};
        for (const BeatScene& scene : scenes)
            for (int32_t order = scene.first; order < scene.next; ++order)
                for (int32_t row = 0; row < 64; ++row) {
                    const int32_t* marks = order < scene.second ? scene.marks_a : scene.marks_b;
                    const S3mCell& drum = song.patterns[size_t(order)].cells[row][CHANNEL_DRUM];
                    EXPECT_EQ(drum.note != S3M_NO_NOTE, marks[row] != 0)
                        << "order " << order << " row " << row;
                }
        int32_t last_kick = -1;
        for (int32_t row = 0; row < 64; ++row)
            if (struck(song, at.zoom_finish_order, row, CHANNEL_DRUM, INSTRUMENT_KICK)) last_kick = row;
        EXPECT_LE(last_kick, at.zoom_finish_row);
        EXPECT_GT(last_kick, at.zoom_finish_row - 4);
        const S3mPattern& greeting = song.patterns[size_t(at.greeting_order)];
        for (int32_t row = 0; row < 64; ++row) {
            const S3mCell& bass = greeting.cells[row][CHANNEL_BASS];
            const bool fading = bass.effect == s3m_effect('D') && bass.parameter == 0x01;
            EXPECT_EQ(fading, row >= at.greeting_end_row - 2) << "greeting row " << row;
        }
    }
}

// The archive build runs the composer with one output path.
TEST(TovalaCompose, WritesTheModuleToThePathGiven) {
    TempDir dir;
    std::string command = std::string(TOVALA_COMPOSE) + " tovala.s3m";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string written = file_bytes(dir.path / "tovala.s3m");
    std::vector<uint8_t> expected = s3m_write(tovala_song());
    EXPECT_EQ(written, std::string(expected.begin(), expected.end()));
    EXPECT_NE(std::system((std::string(TOVALA_COMPOSE) + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((std::string(TOVALA_COMPOSE) + " no/such/folder/x.s3m 2>/dev/null").c_str()), 0);
}

// ---- Samples: no steps at their ends or loops ----

TEST(TovalaSamples, EndsAndLoopsHaveNoSteps) {
    std::vector<S3mInstrument> instruments = music_instruments();
    ASSERT_EQ(instruments.size(), size_t(INSTRUMENT_COUNT));
    for (const S3mInstrument& in : instruments) {
        SCOPED_TRACE(in.name);
        const std::vector<int16_t>& s = in.samples16;
        ASSERT_TRUE(in.sixteen_bit);
        ASSERT_GT(s.size(), 1000u);
        EXPECT_LE(std::abs(s.front()), 300) << "the sound starts with a step";
        int32_t peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int32_t(v)));
        EXPECT_GT(peak, 20000);
        if (!in.loop) {
            EXPECT_LE(std::abs(s.back()), 300) << "the sound stops with a step";
            continue;
        }
        ASSERT_LT(in.loop_start, in.loop_end);
        ASSERT_LE(in.loop_end, s.size());
        // The largest step between neighbours inside the loop bounds the step at its seam.
        int32_t largest = 0;
        for (size_t i = in.loop_start + 1; i < in.loop_end; ++i)
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        int32_t seam = std::abs(s[in.loop_start] - s[in.loop_end - 1]);
        EXPECT_LE(seam, largest) << "loop seam step " << seam;
        EXPECT_LE(std::abs(s[in.loop_start]), largest) << "loop does not start at a zero crossing";
    }
}

// ---- The module heard through the show's music device, in virtual time ----

constexpr uint32_t RATE = 44100;

struct Heard {
    bool loaded = false;
    std::map<uint32_t, double> first_seen; // position (order | row << 16) -> seconds
    std::vector<int16_t> audio;            // interleaved stereo
};

const Heard& heard() {
    static const Heard h = [] {
        Heard r;
        platform_init("headless");
        clock_use_virtual(false);
        clock_use_virtual(true);
        if (!music_device_init(MUSIC_DEVICE_DEFAULT, RATE)) return r;
        std::vector<uint8_t> bytes = s3m_write(tovala_song());
        uint32_t handle =
            music_device_load(bytes.data(), int32_t(bytes.size()), MUSIC_RAMP | MUSIC_INTERPOLATE);
        if (!handle || !music_device_start() || !music_device_play(handle)) return r;
        r.loaded = true;
        // Steps of 5 ms: every row (114 ms) is seen many times.
        for (int32_t step = 1; step <= 26000 && !music_device_finished(handle); ++step) {
            clock_advance(5000);
            music_device_update();
            uint32_t position = music_device_position(handle);
            r.first_seen.emplace(position, step * 0.005);
        }
        int64_t frames = 0;
        const int16_t* audio = music_device_audio(&frames);
        if (audio) r.audio.assign(audio, audio + frames * 2);
        if (std::FILE* wav = std::fopen("tovala.wav", "wb")) {
            music_device_write_wav(wav);
            std::fclose(wav);
        }
        music_device_free();
        clock_use_virtual(false);
        return r;
    }();
    return h;
}

uint32_t position(uint32_t order, uint32_t row) {
    return order | (row << 16);
}

TEST(TovalaHeard, TheShowEndsAtAboutTwoMinutes) {
    const Heard& h = heard();
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.first_seen.count(position(zoom_order, 0))) << "the intro never hands over to the zoom";
    ASSERT_TRUE(h.first_seen.count(position(greeting_order, greeting_end_row)));
    double end = h.first_seen.at(position(greeting_order, greeting_end_row));
    EXPECT_GE(end, 110.0);
    EXPECT_LE(end, 130.0);
    double intro = h.first_seen.at(position(zoom_order, 0));
    std::printf("order %d row 0 at %.2f s, order %d row %d at %.2f s\n", zoom_order, intro, greeting_order,
                greeting_end_row, end);
    EXPECT_GT(intro, 5.0);
    EXPECT_LT(intro, 10.0);
}

struct Level {
    double rms_db, peak;
    int64_t clipped;
};

Level level_of(const std::vector<int16_t>& audio, double from, double to) {
    size_t a = size_t(from * RATE) * 2, b = std::min(audio.size(), size_t(to * RATE) * 2);
    Level l{-200, 0, 0};
    if (a >= b) return l;
    double sum = 0;
    for (size_t i = a; i < b; ++i) {
        double v = audio[i];
        sum += v * v;
        l.peak = std::max(l.peak, std::fabs(v));
        if (audio[i] >= 32767 || audio[i] <= -32767) ++l.clipped;
    }
    l.rms_db = 10.0 * std::log10(sum / double(b - a) / (32768.0 * 32768.0) + 1e-20);
    return l;
}

// Every order sounds, none clips, and the arrangement breathes: the intro and the plane scene's
// breather are quieter than the full sections around them.
TEST(TovalaHeard, LevelsPerOrderAreMusical) {
    const Heard& h = heard();
    ASSERT_TRUE(h.loaded);
    ASSERT_FALSE(h.audio.empty());
    std::vector<Level> levels;
    std::printf("order  start s  RMS dBFS  peak\n");
    for (uint32_t order = 0; order < uint32_t(MUSIC_ORDERS); ++order) {
        ASSERT_TRUE(h.first_seen.count(position(order, 0))) << "order " << order;
        double from = h.first_seen.at(position(order, 0));
        double to = order < greeting_order ? h.first_seen.at(position(order + 1, 0))
                                           : h.first_seen.at(position(greeting_order, greeting_end_row));
        Level l = level_of(h.audio, from, to);
        std::printf("%5u  %7.2f  %8.1f  %5.0f\n", order, from, l.rms_db, l.peak);
        levels.push_back(l);
        EXPECT_EQ(l.clipped, 0) << "order " << order;
        EXPECT_LT(l.peak, 32000) << "order " << order;
        EXPECT_GT(l.rms_db, -30.0) << "order " << order;
        EXPECT_LT(l.rms_db, -8.0) << "order " << order;
    }
    EXPECT_LT(levels[0].rms_db + 3.0, levels[warp_order].rms_db);
    // The plane's first order against the pulse's last before it and the marble after it.
    EXPECT_LT(levels[plane_order].rms_db + 2.0, levels[plane_order - 1].rms_db);
    EXPECT_LT(levels[plane_order].rms_db + 2.0, levels[marble_order].rms_db);
}

} // namespace
