// The show's music: an A minor song of 64-row orders whose drums, melody and sound changes fall on
// the rows where the pictures pulse, change picture or show a new word, its scenes on the orders
// the stretch positions give them.
#include "content/music/tovala_song.h"

#include "content/music/music_synth.h"
#include "content/music/show_rows.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace {

// Notes are numbered octave * 12 + semitone: 57 is A-4 (440 Hz), 60 is C-5.
struct Chord {
    int32_t bass;                  // the root in the bass register
    std::array<int32_t, 3> voices; // the pad voicing
};

constexpr Chord AM{33, {45, 48, 52}};
constexpr Chord F{29, {45, 48, 53}};
constexpr Chord C{36, {43, 48, 52}};
constexpr Chord G{31, {43, 47, 50}};
constexpr Chord DM{26, {45, 50, 53}};
constexpr Chord E{28, {44, 47, 52}};

using Bars = std::array<Chord, 4>; // one chord a bar of 16 rows

constexpr Bars VERSE{AM, F, C, G};
constexpr Bars LIFT{F, G, AM, F};
constexpr Bars TURN{F, G, AM, E};
constexpr Bars DRIFT{DM, AM, F, E};
constexpr Bars RETURN{F, G, F, E};

// The melody sung to the lyric words and the greeting, one note a word that is not blank.
constexpr int32_t MELODY_FIRST[] = {60, 64, 57, 60, 62, 60, 57, 60, 62, 64, 60, 64, 62, 59};
constexpr int32_t MELODY_SECOND[] = {60, 69, 67, 65, 64, 62, 59, 62, 64, 60, 62, 64, 67, 64, 69};
constexpr int32_t MELODY_GREETING[] = {60, 65, 64, 62, 67, 71, 69};
static_assert(std::size(MELODY_FIRST) == LYRIC_FIRST.sung() &&
                  std::size(MELODY_SECOND) == LYRIC_SECOND.sung() &&
                  std::size(MELODY_GREETING) == GREETING.sung(),
              "one melody note a word");

// A slow line over the plane scene, as (row, note) pairs.
struct Step {
    int32_t row, note;
};
constexpr Step DRIFT_LINE[] = {{0, 65},  {8, 64},  {12, 62}, {16, 64}, {24, 60}, {28, 57},
                               {32, 60}, {36, 62}, {40, 65}, {44, 64}, {48, 59}, {56, 56}};
constexpr Step RETURN_LINE[] = {{0, 57},  {4, 60},  {8, 65},  {12, 64}, {16, 62}, {24, 59}, {28, 62},
                                {32, 60}, {36, 57}, {40, 65}, {44, 69}, {48, 68}, {56, 71}};
class Pattern {
  public:
    explicit Pattern(S3mPattern& p) : p_(p) {}

    void note(int32_t row, int32_t channel, int32_t note, uint8_t instrument, int32_t volume) {
        S3mCell& cell = p_.cells[row][channel];
        cell.note = s3m_note(note / 12, note % 12);
        cell.instrument = instrument;
        cell.volume = uint8_t(volume);
    }
    void volume(int32_t row, int32_t channel, int32_t volume) {
        p_.cells[row][channel].volume = uint8_t(volume);
    }
    void effect(int32_t row, int32_t channel, char letter, uint8_t parameter) {
        S3mCell& cell = p_.cells[row][channel];
        cell.effect = s3m_effect(letter);
        cell.parameter = parameter;
    }
    bool has_note(int32_t row, int32_t channel) const { return p_.cells[row][channel].note != S3M_NO_NOTE; }

  private:
    S3mPattern& p_;
};

constexpr int32_t DRUM_PITCH = 48; // C-4: drums play as recorded

// Which part of its scene an order is: its first, one between, or one from the position where its
// second part starts (its second half, or the order it finishes in).
enum class Part { opening, middle, second };

void pads(Pattern& p, const Bars& bars, uint8_t instrument, int32_t volume, int32_t first_bar = 0,
          int32_t last_bar = 3) {
    for (int32_t bar = first_bar; bar <= last_bar; ++bar)
        for (int32_t v = 0; v < 3; ++v)
            p.note(bar * 16, CHANNEL_PAD + v, bars[size_t(bar)].voices[size_t(v)], instrument, volume);
}

enum class BassStyle { hold, groove, drive };

// Short notes are cut after a few ticks (SCx) so the looped bass does not drone.
void bass_line(Pattern& p, const Bars& bars, BassStyle style, int32_t volume, int32_t first_row = 0,
               int32_t end_row = 64) {
    // groove: root, root, octave, root, root, fifth
    static constexpr int32_t GROOVE_ROWS[] = {0, 3, 6, 8, 11, 14};
    static constexpr int32_t GROOVE_STEP[] = {0, 0, 12, 0, 0, 7};
    for (int32_t bar = 0; bar < 4; ++bar) {
        int32_t root = bars[size_t(bar)].bass;
        auto put = [&](int32_t in_bar, int32_t step, int32_t vol, int32_t cut) {
            int32_t row = bar * 16 + in_bar;
            if (row < first_row || row >= end_row) return;
            p.note(row, CHANNEL_BASS, root + step, INSTRUMENT_BASS, vol);
            if (cut > 0) p.effect(row, CHANNEL_BASS, 'S', uint8_t(0xC0 | cut));
        };
        switch (style) {
        case BassStyle::hold:
            put(0, 0, volume, 0);
            put(10, 12, volume - 8, 0);
            break;
        case BassStyle::groove:
            for (int32_t i = 0; i < 6; ++i)
                put(GROOVE_ROWS[i], GROOVE_STEP[i], volume - (i % 2) * 6, i == 5 ? 0 : 5);
            break;
        case BassStyle::drive:
            for (int32_t k = 0; k < 8; ++k) put(k * 2, k % 4 == 3 ? 12 : 0, k % 2 ? volume - 10 : volume, 4);
            break;
        }
    }
}

void kicks(Pattern& p, int32_t from, int32_t to, int32_t volume) {
    for (int32_t row = from; row < to; row += 4)
        p.note(row, CHANNEL_DRUM, DRUM_PITCH, INSTRUMENT_KICK, volume);
}

void backbeat(Pattern& p, int32_t from, int32_t to, int32_t volume) {
    for (int32_t row = from; row < to; ++row)
        if (row % 8 == 4) p.note(row, CHANNEL_SNARE, DRUM_PITCH, INSTRUMENT_SNARE, volume);
}

// Hats every `step` rows, accented on the off-beat; with `open`, an open hat on each off-beat.
void hats(Pattern& p, int32_t from, int32_t to, int32_t step, int32_t volume, bool open) {
    for (int32_t row = from; row < to; row += step) {
        bool offbeat = row % 4 == 2;
        if (open && offbeat)
            p.note(row, CHANNEL_HATS, DRUM_PITCH, INSTRUMENT_HAT_OPEN, volume - 6);
        else
            p.note(row, CHANNEL_HATS, DRUM_PITCH, INSTRUMENT_HAT_CLOSED, offbeat ? volume : volume - 10);
    }
}

using Marks = int32_t[64]; // a scene's beat table: nonzero on the rows where the picture jumps

// The drums of a scene that jumps on its marked rows: those rows carry the loudest hits, a kick
// (inside a run of marks close together every other hit is a tom, so the run rolls) with a snare
// on the marks at or just before the backbeat; between them only soft closed hats keep time.
void beat_drums(Pattern& p, const Marks& marks, int32_t hat_volume) {
    int32_t run = 0, last = -100;
    for (int32_t row = 0; row < 64; ++row) {
        if (!marks[row]) {
            if (row % 2 == 0) p.note(row, CHANNEL_HATS, DRUM_PITCH, INSTRUMENT_HAT_CLOSED, hat_volume);
            continue;
        }
        run = row - last <= 2 ? run + 1 : 0;
        last = row;
        if (run % 2)
            p.note(row, CHANNEL_DRUM, DRUM_PITCH + 3, INSTRUMENT_TOM, 64);
        else
            p.note(row, CHANNEL_DRUM, DRUM_PITCH, INSTRUMENT_KICK, 64);
        if (row % 8 == 3 || row % 8 == 4) p.note(row, CHANNEL_SNARE, DRUM_PITCH, INSTRUMENT_SNARE, 56);
        p.note(row, CHANNEL_HATS, DRUM_PITCH, INSTRUMENT_HAT_CLOSED, hat_volume + 8);
        // A mark up to three rows on (in this order or the next) is struck from quiet: the ring
        // of this one stops half a row before it, or on row 63 when that row is in the next order.
        for (int32_t gap = 1; gap <= 3; ++gap)
            if (marks[(row + gap) & 63]) {
                const int32_t cut = std::min(row + gap - 1, 63);
                p.effect(cut, CHANNEL_DRUM, 'S', 0xC3);
                p.effect(cut, CHANNEL_SNARE, 'S', 0xC3);
                break;
            }
    }
}

// The root of the chord under each marked row, struck and then held softer until the next, so
// the bass swells on every beat; a mark just before a bar takes the coming bar's chord, so the
// bass pushes into it.
void bass_on_beats(Pattern& p, const Bars& bars, const Marks& marks, int32_t volume) {
    int32_t hit = 0;
    for (int32_t row = 0; row < 64; ++row) {
        if (!marks[row]) {
            if (row > 0 && marks[row - 1]) p.volume(row, CHANNEL_BASS, volume * 5 / 8);
            continue;
        }
        int32_t root = bars[size_t(std::min((row + 1) / 16, 3))].bass;
        p.note(row, CHANNEL_BASS, root + (hit++ % 4 == 3 ? 12 : 0), INSTRUMENT_BASS, volume);
    }
}

// A lead line that rides the beat: a chord tone on every marked row, climbing and falling over
// the chord's voices an octave or two above the pads, fading between the beats.
void riff_on_beats(Pattern& p, const Bars& bars, const Marks& marks, int32_t volume) {
    static constexpr int32_t CONTOUR[] = {2, 1, 0, 1, 2, 3, 4, 3};
    int32_t hit = 0;
    for (int32_t row = 0; row < 64; ++row) {
        if (!marks[row]) continue;
        const Chord& chord = bars[size_t(std::min((row + 1) / 16, 3))];
        int32_t step = CONTOUR[hit++ % std::size(CONTOUR)];
        p.note(row, CHANNEL_LEAD, chord.voices[size_t(step % 3)] + 12 + 12 * (step / 3), INSTRUMENT_LEAD,
               volume);
        for (int32_t after = row + 1; after < 64 && !marks[after]; ++after)
            p.effect(after, CHANNEL_LEAD, 'D', 0x02);
    }
}

// The last bar, where a build into the next order starts.
constexpr int32_t BUILD_ROW = 48;

// The last bar builds into the next order: a snare roll getting faster and louder over a riser.
void build(Pattern& p) {
    static constexpr int32_t ROLL[] = {BUILD_ROW, 52, 56, 58, 60, 61, 62};
    for (size_t i = 0; i < std::size(ROLL); ++i)
        p.note(ROLL[i], CHANNEL_SNARE, DRUM_PITCH, INSTRUMENT_SNARE, 38 + int32_t(i) * 4);
    // The last row holds its breath, so the next order lands on quiet.
    p.effect(62, CHANNEL_SNARE, 'S', 0xC3);
    p.effect(63, CHANNEL_BASS, 'S', 0xC3);
    p.effect(63, CHANNEL_LEAD, 'D', 0x04);
    p.note(BUILD_ROW, CHANNEL_FX, DRUM_PITCH, INSTRUMENT_RISER, 44);
}

void crash(Pattern& p, int32_t row, int32_t volume = 44) {
    p.note(row, CHANNEL_FX, DRUM_PITCH, INSTRUMENT_CRASH, volume);
}

// Plucked chord tones an octave above the pads, every `step` rows.
void arpeggio(Pattern& p, const Bars& bars, int32_t step, int32_t volume, int32_t from = 0, int32_t to = 64) {
    static constexpr int32_t ORDER[] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int32_t row = from; row < to; row += step) {
        const Chord& chord = bars[size_t(row / 16)];
        int32_t k = (row / step) % 8;
        int32_t note = chord.voices[size_t(ORDER[k])] + 12 + (k == 5 ? 12 : 0);
        p.note(row, CHANNEL_KEYS, note, INSTRUMENT_PLUCK, row % 4 == 0 ? volume : volume - 8);
    }
}

// The chord playing on each row of an order.
using RowChords = std::array<Chord, 64>;

RowChords chords_by_bar(const Bars& bars) {
    RowChords rows{};
    for (int32_t row = 0; row < 64; ++row) rows[size_t(row)] = bars[size_t(row / 16)];
    return rows;
}

// The harmony of a melody note: the highest tone of the chord at least a minor third below it.
int32_t chord_tone_below(int32_t note, const Chord& chord) {
    int32_t best = note - 12;
    for (int32_t voice : chord.voices)
        for (int32_t octave = -24; octave <= 36; octave += 12) {
            int32_t candidate = voice + octave;
            if (candidate <= note - 3 && candidate > best) best = candidate;
        }
    return best;
}

// Fades a held note out quickly: the words have gone blank, or the shimmer falls away.
void release(Pattern& p, int32_t row, int32_t channel) {
    p.effect(row, channel, 'D', 0x08);
    if (row + 1 < 64 && !p.has_note(row + 1, channel)) p.effect(row + 1, channel, 'D', 0x08);
}

// One note a word, starting on the row where the word appears; with `harmony`, the keys play
// a chord tone under it. A blank word fades the note out, unless it is to ring on.
void sing(Pattern& p, std::span<const WordStart> words, std::span<const int32_t> melody, int32_t volume,
          const RowChords* harmony, bool ring_on = false) {
    size_t next = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        const WordStart& word = words[w];
        // A held word gets a vibrato once it has sounded plain for three rows.
        int32_t end = 64;
        for (size_t later = w + 1; later < words.size() && end == 64; ++later)
            if (!ring_on || !words[later].blank) end = words[later].row;
        for (int32_t row = word.row + 3; !word.blank && row < end; ++row)
            p.effect(row, CHANNEL_LEAD, 'H', 0x34);
        // The voice takes a breath on the last row before the next word.
        if (!word.blank && end < 64) p.effect(end - 1, CHANNEL_LEAD, 'D', 0x06);
        if (word.blank && ring_on) continue;
        if (word.blank) {
            release(p, word.row, CHANNEL_LEAD);
            if (harmony) release(p, word.row, CHANNEL_KEYS);
            continue;
        }
        if (next == melody.size()) break; // more words than notes: the rest are not sung
        int32_t note = melody[next++];
        p.note(word.row, CHANNEL_LEAD, note, INSTRUMENT_LEAD, volume);
        if (harmony)
            p.note(word.row, CHANNEL_KEYS, chord_tone_below(note, (*harmony)[size_t(word.row)]),
                   INSTRUMENT_PAD_GLASS, volume - 14);
    }
}

void play_line(Pattern& p, std::span<const Step> line, int32_t channel, uint8_t instrument, int32_t volume) {
    for (const Step& step : line) p.note(step.row, channel, step.note, instrument, volume);
}

// Intro: the chords swell in alone, a pluck joins, a riser leads to the zoom.
void intro(Pattern& p, Part, const StretchPositions&) {
    for (int32_t bar = 0; bar < 4; ++bar) pads(p, VERSE, INSTRUMENT_PAD_WARM, 18 + bar * 6, bar, bar);
    arpeggio(p, VERSE, 2, 20, 32, 64);
    p.note(BUILD_ROW, CHANNEL_BASS, G.bass, INSTRUMENT_BASS, 30);
    p.note(BUILD_ROW, CHANNEL_FX, DRUM_PITCH, INSTRUMENT_RISER, 36);
}

// The zoom: four to the floor; in the order it finishes in the drums stop with its finishing row,
// then a break and a build into the words.
void zoom(Pattern& p, Part part, const StretchPositions& at) {
    const bool second = part == Part::second;
    const int32_t drums_end = second ? at.zoom_finish_row + 1 : 64, groove_end = second ? BUILD_ROW : 64;
    pads(p, VERSE, INSTRUMENT_PAD_WARM, 26);
    bass_line(p, VERSE, BassStyle::groove, 44, 0, groove_end);
    arpeggio(p, VERSE, 1, 22);
    kicks(p, 0, drums_end, 50);
    hats(p, 2, groove_end, 4, 38, false);
    if (!second) {
        if (part == Part::opening) crash(p, 0);
        return;
    }
    backbeat(p, 0, drums_end, 58);
    build(p);
}

// The words over the warp: the full groove under the sung melody.
void warp(Pattern& p, Part part, const StretchPositions&) {
    const Bars& bars = part == Part::second ? LIFT : VERSE;
    pads(p, bars, INSTRUMENT_PAD_WARM, 22);
    bass_line(p, bars, part == Part::second ? BassStyle::drive : BassStyle::groove, 46);
    kicks(p, 0, 64, 50);
    backbeat(p, 0, 56, 60);
    hats(p, 0, 64, 2, 38, true);
    if (part == Part::opening) crash(p, 0);
    if (part == Part::middle) arpeggio(p, bars, 2, 16);
    if (part == Part::second) {
        sing(p, LYRIC_SECOND.list(), MELODY_SECOND, 46, nullptr);
        static constexpr int32_t FILL[] = {56, 58, 60, 61, 62, 63};
        for (size_t i = 0; i < std::size(FILL); ++i)
            p.note(FILL[i], CHANNEL_SNARE, DRUM_PITCH + 5 - int32_t(i), INSTRUMENT_TOM, 40 + 3 * int32_t(i));
    } else {
        sing(p, LYRIC_FIRST.list(), MELODY_FIRST, 46, nullptr);
    }
}

// The heat pictures: the drums drop to half time under warm pads, and every change of picture
// strikes a stab, bright for picture 1 and dark for picture 0; picture 1 also lifts a glass
// shimmer over the pads, which falls away in the row before picture 0.
void heat(Pattern& p, Part part, const StretchPositions&) {
    bass_line(p, VERSE, BassStyle::groove, 36);
    pads(p, VERSE, INSTRUMENT_PAD_WARM, 20);
    for (int32_t row = 0; row < 64; ++row) {
        int32_t picture = heat_picture_of_row(uint32_t(row));
        bool switched = row > 0 && picture != heat_picture_of_row(uint32_t(row - 1));
        const Chord& chord = VERSE[size_t(row / 16)];
        if (picture && (switched || row % 16 == 0))
            p.note(row, CHANNEL_LEAD, chord.voices[1] + 24, INSTRUMENT_PAD_GLASS, 34);
        if (!switched) continue;
        // The last stab and drums stop half a row early, so this stab is struck from quiet.
        for (int32_t channel : {CHANNEL_DRUM, CHANNEL_SNARE, CHANNEL_KEYS})
            p.effect(row - 1, channel, 'S', 0xC3);
        if (picture) {
            p.note(row, CHANNEL_KEYS, chord.voices[2] + 12, INSTRUMENT_STAB_BRIGHT, 64);
        } else {
            p.note(row, CHANNEL_KEYS, chord.bass + 12, INSTRUMENT_STAB_DARK, 64);
            release(p, row - 1, CHANNEL_LEAD);
        }
    }
    if (part != Part::second) {
        if (part == Part::opening) crash(p, 0);
        for (int32_t row = 8; row < 64; row += 16)
            p.note(row, CHANNEL_SNARE, DRUM_PITCH, INSTRUMENT_SNARE, 58);
        hats(p, 0, 64, 1, 26, false);
        return;
    }
    kicks(p, 0, BUILD_ROW, 50);
    backbeat(p, 0, BUILD_ROW, 50);
    hats(p, 0, BUILD_ROW, 2, 30, false);
    build(p);
}

// The pulse scene: drums, bass and riff strike together on the marked rows.
void pulse(Pattern& p, Part part, const StretchPositions&) {
    const bool second = part == Part::second;
    const Bars& bars = second ? TURN : VERSE;
    const Marks& marks = second ? pulse_beats_b : pulse_beats_a;
    beat_drums(p, marks, 18);
    bass_on_beats(p, bars, marks, 44);
    pads(p, bars, INSTRUMENT_PAD_WARM, 14);
    arpeggio(p, bars, 2, 16);
    if (part == Part::opening) crash(p, 0, 50);
    if (part != Part::opening) riff_on_beats(p, bars, marks, second ? 34 : 28);
    if (second) p.note(38, CHANNEL_FX, DRUM_PITCH, INSTRUMENT_CRASH, 40);
}

// The plane scene: a breather with a slow line, the beat returning in the second half.
void plane(Pattern& p, Part part, const StretchPositions&) {
    const bool second = part == Part::second;
    const Bars& bars = second ? RETURN : DRIFT;
    pads(p, bars, INSTRUMENT_PAD_GLASS, second ? 24 : 20);
    bass_line(p, bars, BassStyle::hold, second ? 40 : 34);
    play_line(p, second ? std::span<const Step>(RETURN_LINE) : std::span<const Step>(DRIFT_LINE),
              CHANNEL_LEAD, INSTRUMENT_LEAD, second ? 38 : 32);
    if (!second) {
        if (part == Part::opening) crash(p, 0);
        hats(p, 2, 64, 4, 32, false);
        return;
    }
    arpeggio(p, bars, 2, 18, 0, BUILD_ROW);
    kicks(p, 16, BUILD_ROW, 46);
    hats(p, 0, BUILD_ROW, 2, 34, false);
    backbeat(p, 32, BUILD_ROW, 54);
    build(p);
}

// The marble scene: the words again, louder and harmonised, over drums and bass that strike on
// the marble's marked rows.
void marble(Pattern& p, Part part, const StretchPositions&) {
    const bool second = part == Part::second;
    const Bars& bars = second ? LIFT : VERSE;
    const Marks& marks = second ? marble_beats_b : marble_beats_a;
    beat_drums(p, marks, 18);
    bass_on_beats(p, bars, marks, 44);
    pads(p, bars, INSTRUMENT_PAD_WARM, 14);
    if (part == Part::opening) crash(p, 0, 50);
    RowChords rows = chords_by_bar(bars);
    if (second)
        sing(p, LYRIC_SECOND.list(), MELODY_SECOND, 32, &rows);
    else
        sing(p, LYRIC_FIRST.list(), MELODY_FIRST, 32, &rows);
}

// The greeting: the last words land on the home chord, which rings until the show fades out
// after the greeting's end row; a kick every beat and a snare roll lead into it.
void greeting(Pattern& p, Part, const StretchPositions& at) {
    const WordStarts words = word_starts(greeting_spans, 0, at.greeting_end_row, greeting_blank_word);
    int32_t home = 0;
    for (const WordStart& word : words.list())
        if (!word.blank) home = word.row;
    const int32_t roll = std::max(home - 4, 0), approach = std::max(home - 6, 0);
    const int32_t chord_rows[] = {0, approach, home};
    static constexpr Chord CHORDS[] = {F, G, AM};
    RowChords rows{};
    for (int32_t row = 0; row < 64; ++row) rows[size_t(row)] = row < approach ? F : row < home ? G : AM;
    for (size_t i = 0; i < 3; ++i) {
        for (int32_t v = 0; v < 3; ++v)
            p.note(chord_rows[i], CHANNEL_PAD + v, CHORDS[i].voices[size_t(v)], INSTRUMENT_PAD_WARM, 30);
        p.note(chord_rows[i], CHANNEL_BASS, CHORDS[i].bass, INSTRUMENT_BASS, 46);
    }
    sing(p, words.list(), MELODY_GREETING, 50, &rows, true);
    crash(p, 0, 50);
    for (int32_t row = 0; row < roll; row += 4) p.note(row, CHANNEL_DRUM, DRUM_PITCH, INSTRUMENT_KICK, 52);
    for (int32_t row = roll; row < home; ++row)
        p.note(row, CHANNEL_SNARE, DRUM_PITCH, INSTRUMENT_SNARE, 44 + (row - roll) * 6);
    p.note(home, CHANNEL_DRUM, DRUM_PITCH, INSTRUMENT_KICK, 56);
    p.note(home, CHANNEL_FX, DRUM_PITCH, INSTRUMENT_CRASH, 54);
    // The held chord dies away slowly from two rows before the end on.
    for (int32_t row = std::max(at.greeting_end_row - 2, 0); row < 64; ++row)
        for (int32_t channel = CHANNEL_BASS; channel <= CHANNEL_KEYS; ++channel)
            p.effect(row, channel, 'D', 0x01);
}

using SceneWriter = void (*)(Pattern& p, Part part, const StretchPositions& at);

// The writer of each scene's orders, a row a scene of SCENE_ORDERS (stretch_positions.h) in its
// order, named by the same first order; a scene without its row here stops the build.
struct SceneMusic {
    int32_t StretchPositions::*first;
    SceneWriter write;
};
constexpr SceneMusic SCENE_MUSIC[] = {
    {nullptr, intro},
    {&StretchPositions::zoom_order, zoom},
    {&StretchPositions::warp_order, warp},
    {&StretchPositions::heat_order, heat},
    {&StretchPositions::pulse_order, pulse},
    {&StretchPositions::plane_order, plane},
    {&StretchPositions::marble_order, marble},
    {&StretchPositions::greeting_order, greeting},
};
constexpr bool scene_music_follows_the_scenes() {
    if (std::size(SCENE_MUSIC) != std::size(SCENE_ORDERS)) return false;
    for (size_t i = 0; i < std::size(SCENE_MUSIC); ++i)
        if (SCENE_MUSIC[i].first != SCENE_ORDERS[i].first) return false;
    return true;
}
static_assert(scene_music_follows_the_scenes(),
              "one row of SCENE_MUSIC a scene of SCENE_ORDERS, in its order");

Part part_of(int32_t order, int32_t first, int32_t second) {
    if (order >= second) return Part::second;
    return order == first ? Part::opening : Part::middle;
}

} // namespace

void beat_drums_write(S3mPattern& pattern, const int32_t (&marks)[64], int32_t hat_volume) {
    Pattern p(pattern);
    beat_drums(p, marks, hat_volume);
}

S3mSong tovala_song(const StretchPositions& at) {
    S3mSong song;
    song.title = "tovala";
    song.initial_speed = MUSIC_SPEED;
    song.initial_tempo = MUSIC_TEMPO;
    song.global_volume = 64;
    song.master_volume = 64;
    song.channel_count = MUSIC_CHANNELS;
    song.channel_pan = {7, 8, 10, 7, 3, 8, 12, 8, 5, 10};
    song.instruments = music_instruments();
    // Each scene writes the orders from its first up to the next one's; a scene without a second
    // part has its last order, the one that leads into the next scene, for one.
    const auto order_of = [&at](int32_t StretchPositions::*member) { return member ? at.*member : 0; };
    const int32_t order_count = at.greeting_order + 1;
    song.patterns.resize(size_t(order_count));
    for (int32_t order = 0; order < order_count; ++order) song.orders.push_back(uint8_t(order));
    for (size_t i = 0; i < std::size(SCENE_ORDERS); ++i) {
        const SceneOrders& scene = SCENE_ORDERS[i];
        const int32_t first = order_of(scene.first);
        const int32_t next =
            i + 1 < std::size(SCENE_ORDERS) ? order_of(SCENE_ORDERS[i + 1].first) : order_count;
        const int32_t second = scene.second ? at.*scene.second : next - 1;
        for (int32_t order = first; order < next; ++order) {
            Pattern p(song.patterns[size_t(order)]);
            SCENE_MUSIC[i].write(p, part_of(order, first, second), at);
        }
    }
    return song;
}
