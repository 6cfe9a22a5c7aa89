// Every backend built into this program, the usual one first: a new backend is its own file and
// its line in the list. The check that a record fills every operation.
#include "platform/backend.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

// Every Backend record the platform's sources built here define (cmake/backend_records.cmake).
#define BACKEND_RECORD(record) extern const Backend record;
#include BACKEND_RECORDS_FILE
#undef BACKEND_RECORD

namespace {

// The records listed, and whether a record is one of them. Records are told apart by the template
// arguments they are, not by comparing addresses, which the sanitizers keep from being constant.
template <const Backend& Record> struct RecordOf {};
template <const Backend&... Records> struct BackendList {
    static constexpr const Backend* records[] = {&Records...};
    template <const Backend& Record>
    static constexpr bool lists = (std::is_same_v<RecordOf<Record>, RecordOf<Records>> || ...);
};

using BUILT = BackendList<
#ifdef __EMSCRIPTEN__
    web_backend,
#else
    sdl2_backend,
#endif
    headless_backend>;

// A backend built into the program but missing from the list stops the build.
#define BACKEND_RECORD(record)                                                                               \
    static_assert(BUILT::lists<record>, #record " is built but not listed in BUILT");
#include BACKEND_RECORDS_FILE
#undef BACKEND_RECORD

using Operation = void (*)();

struct Slot {
    const char* name;
    size_t offset;
};

constexpr Slot SYSTEM_SLOTS[] = {{"init", offsetof(SystemOps, init)},
                                 {"shutdown", offsetof(SystemOps, shutdown)},
                                 {"clock_us", offsetof(SystemOps, clock_us)},
                                 {"sleep_us", offsetof(SystemOps, sleep_us)},
                                 {"shell_open", offsetof(SystemOps, shell_open)}};
constexpr Slot VIDEO_SLOTS[] = {{"window_open", offsetof(VideoOps, window_open)},
                                {"window_close", offsetof(VideoOps, window_close)},
                                {"window_sync", offsetof(VideoOps, window_sync)},
                                {"window_set_full_screen", offsetof(VideoOps, window_set_full_screen)},
                                {"window_client_size", offsetof(VideoOps, window_client_size)},
                                {"desktop", offsetof(VideoOps, desktop)},
                                {"mode_accepted", offsetof(VideoOps, mode_accepted)},
                                {"present", offsetof(VideoOps, present)},
                                {"set_vsync", offsetof(VideoOps, set_vsync)},
                                {"set_square_pixels", offsetof(VideoOps, set_square_pixels)},
                                {"message_box", offsetof(VideoOps, message_box)}};
constexpr Slot INPUT_SLOTS[] = {{"pump_events", offsetof(InputOps, pump_events)},
                                {"set_cursor_visible", offsetof(InputOps, set_cursor_visible)}};
constexpr Slot AUDIO_SLOTS[] = {{"open", offsetof(AudioOps, open)},
                                {"start", offsetof(AudioOps, start)},
                                {"lock", offsetof(AudioOps, lock)},
                                {"unlock", offsetof(AudioOps, unlock)},
                                {"latency_frames", offsetof(AudioOps, latency_frames)},
                                {"lost", offsetof(AudioOps, lost)},
                                {"close", offsetof(AudioOps, close)}};
constexpr Slot TEST_CONTROL_SLOTS[] = {{"pitch_padding", offsetof(TestControlOps, pitch_padding)},
                                       {"locks_fail", offsetof(TestControlOps, locks_fail)},
                                       {"surface_track", offsetof(TestControlOps, surface_track)}};

// An operation added to a table of operations without its row here stops the build.
template <typename Ops, size_t N> constexpr bool slots_cover(const Slot (&)[N]) {
    return N * sizeof(Operation) == sizeof(Ops);
}
static_assert(slots_cover<SystemOps>(SYSTEM_SLOTS));
static_assert(slots_cover<VideoOps>(VIDEO_SLOTS));
static_assert(slots_cover<InputOps>(INPUT_SLOTS));
static_assert(slots_cover<AudioOps>(AUDIO_SLOTS));
static_assert(slots_cover<TestControlOps>(TEST_CONTROL_SLOTS));

// The first empty operation of a table, or nullptr.
const char* slot_empty(const void* ops, std::span<const Slot> slots) {
    for (const Slot& slot : slots) {
        Operation operation;
        std::memcpy(&operation, static_cast<const char*>(ops) + slot.offset, sizeof operation);
        if (!operation) return slot.name;
    }
    return nullptr;
}

} // namespace

std::span<const Backend* const> backends_built() {
    return BUILT::records;
}

bool backend_complete(const Backend& backend, std::string* error) {
    const struct {
        const char* name;
        const void* ops; // nullptr: the backend has none of this table
        std::span<const Slot> slots;
    } tables[] = {{"system", &backend.system, SYSTEM_SLOTS},
                  {"video", &backend.video, VIDEO_SLOTS},
                  {"input", &backend.input, INPUT_SLOTS},
                  {"audio", &backend.audio, AUDIO_SLOTS},
                  {"test_controls", backend.test_controls, TEST_CONTROL_SLOTS}};
    for (const auto& table : tables) {
        if (!table.ops) continue;
        if (const char* slot = slot_empty(table.ops, table.slots)) {
            *error = std::string("backend '") + backend.name + "': no " + table.name + "." + slot;
            return false;
        }
    }
    return true;
}
