// The capture session both programs share: the one list of names a later capture refuses, what a
// failed write and a discarded capture leave behind, and the music's order to the sound library.
#include "platform/capture_session.h"
#include "tests/support/capture_frames.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

CaptureSettings settings_of(const char* folder, const CaptureKind* kind) {
    return {.folder = folder, .kind = kind, .width = 0, .height = 0, .rate = ""};
}

// Picture files alone, whichever kind: a test never depends on ffmpeg.
const CaptureKind PNG_ONLY = {.pictures = &PNG_FRAMES, .music = "show.wav", .video = false};

const std::vector<uint32_t> GREY(64 * 48, 0x808080);

// Every name a capture of either program writes makes a folder that holds it refused by the
// next capture, which names the file; a file of no capture's is no hindrance.
TEST(CaptureSession, EveryNameEitherKindWritesIsRefusedByALaterCapture) {
    std::vector<std::string> written;
    for (const CaptureKind* kind : {&PLAYER_CAPTURE, &PLUGIN_CAPTURE}) {
        FrameWriter writer = {.format = kind->pictures};
        for (uint64_t number : {0ull, 1234567ull}) {
            frame_path_set(&writer, "", number);
            written.push_back(writer.path.substr(1));
        }
        written.push_back(kind->music);
        if (kind->video) written.insert(written.end(), {"video.mp4", "show.mp4"});
    }
    for (const std::string& name : written) {
        TempDir dir;
        std::filesystem::create_directory("old");
        std::ofstream("old/" + name) << "earlier";
        bool created = true;
        std::string why;
        EXPECT_FALSE(capture_folder_ready("old", &created, &why)) << name;
        EXPECT_EQ(why, "old already holds a capture (" + name + "); choose an empty folder");
        EXPECT_FALSE(created);
    }
    TempDir dir;
    std::filesystem::create_directory("notes");
    std::ofstream("notes/notes.txt") << "mine";
    bool created = true;
    std::string why;
    EXPECT_TRUE(capture_folder_ready("notes", &created, &why)) << why;
    EXPECT_FALSE(created);
}

// The first failed write ends the capture: a file this run made goes, a name that was taken stays
// as it was, the frames before it stay, and a folder the capture made goes once it is empty.
TEST(CaptureSession, AFailedFrameLeavesTheCompleteFramesAndNothingOfItsOwn) {
    struct Case {
        const char* what;
        int32_t good_frames;        // written before the one that fails
        const char* taken;          // a file planted at the failing frame's name, or nullptr
        bool file_limited;          // writes past 100 bytes fail, as on a full disk
        int32_t width;              // of the failing frame
        const char* failure;        // what the capture says
        std::set<std::string> left; // what the folder holds after
    };
    const Case cases[] = {
        {"a name taken",
         2,
         "new/frame00002.tga",
         false,
         64,
         "cannot write new/frame00002.tga: File exists",
         {"frame00000.tga", "frame00001.tga", "frame00002.tga"}},
        {"a file that cannot grow",
         0,
         nullptr,
         true,
         64,
         "cannot write new/frame00000.tga: File too large",
         {"-"}},
        {"a frame too large for its format",
         1,
         nullptr,
         false,
         70000,
         "cannot write new/frame00001.tga: the picture is too large for a TGA file",
         {"frame00000.tga"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CaptureSession capture;
        std::string why;
        ASSERT_TRUE(capture_open(&capture, settings_of("new", &PLUGIN_CAPTURE), &why)) << why;
        EXPECT_TRUE(capture.folder_created);
        for (int32_t i = 0; i < c.good_frames; ++i)
            ASSERT_TRUE(capture_frame_write(&capture, GREY.data(), 64, 48)) << c.what;
        if (c.taken) std::ofstream(c.taken) << "earlier";
        std::vector<uint32_t> noise(size_t(c.width) * 2);
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
        const rlimit before = [] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            return limit;
        }();
        if (c.file_limited) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small = {100, before.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        const bool written = capture_frame_write(&capture, noise.data(), c.width, 2);
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(capture.failure, c.failure) << c.what;
        EXPECT_FALSE(capture.taking_frames) << c.what;
        EXPECT_EQ(folder_names("new"), c.left) << c.what;
        if (c.taken) {
            EXPECT_EQ(file_bytes(c.taken), "earlier") << c.what;
        }
        // Nothing more is written, and no music is ordered for a capture that failed.
        EXPECT_FALSE(capture_frame_write(&capture, GREY.data(), 64, 48)) << c.what;
        capture_music_order(&capture, 10);
        MusicOrder order;
        EXPECT_FALSE(music_order_find(&order)) << c.what;
    }
}

// A run that fails for another reason takes back every frame its capture wrote, and the folder when
// the capture made it; what was there before stays.
TEST(CaptureSession, ADiscardedCaptureTakesBackWhatItWrote) {
    for (const bool folder_there : {false, true}) {
        TempDir dir;
        if (folder_there) {
            std::filesystem::create_directory("out");
            std::ofstream("out/notes.txt") << "mine";
        }
        CaptureSession capture;
        std::string why;
        ASSERT_TRUE(capture_open(&capture, settings_of("out", &PNG_ONLY), &why)) << why;
        for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(capture_frame_write(&capture, GREY.data(), 64, 48));
        EXPECT_EQ(folder_names("out").size(), folder_there ? 4u : 3u);
        capture_discard(&capture);
        EXPECT_EQ(folder_names("out"),
                  folder_there ? std::set<std::string>{"notes.txt"} : std::set<std::string>{"-"});
    }
}

// The order carries the frames the capture wrote, its rate and its music file, whatever the
// folder's name holds, to the sound library's side; the answer comes back and the order goes.
TEST(MusicOrder, CarriesTheCapturesLengthToTheLibraryAndItsAnswerBack) {
    const struct {
        const char* folder;
        int32_t frames;
        const char* answer; // nullptr for none, "" for written, else the reason
        MusicAnswer taken;
    } rows[] = {
        {"out", 3, "", MusicAnswer::written},
        {"a folder 12 30 named", 0, "No space left on device", MusicAnswer::failed},
        {"  spaced ", 5, nullptr, MusicAnswer::none},
    };
    for (const auto& row : rows) {
        TempDir dir;
        CaptureSession capture;
        std::string why;
        ASSERT_TRUE(capture_open(&capture, settings_of(row.folder, &PLUGIN_CAPTURE), &why)) << why;
        for (int32_t i = 0; i < row.frames; ++i)
            ASSERT_TRUE(capture_frame_write(&capture, GREY.data(), 64, 48));
        capture_music_order(&capture, 25);
        EXPECT_FALSE(capture.taking_frames);
        MusicOrder order;
        ASSERT_TRUE(music_order_find(&order)) << row.folder;
        EXPECT_EQ(order.frames, row.frames) << row.folder;
        EXPECT_EQ(order.fps, 25) << row.folder;
        EXPECT_EQ(order.path, std::string(row.folder) + "/music.wav");
        if (row.answer) music_order_answer(*row.answer ? row.answer : nullptr);
        EXPECT_EQ(capture_music_ordered(&capture), row.taken == MusicAnswer::written) << row.folder;
        const std::string failure =
            row.taken == MusicAnswer::failed
                ? "cannot write " + std::string(row.folder) + "/music.wav: " + row.answer
                : "";
        EXPECT_EQ(capture.failure, failure) << row.folder;
        EXPECT_FALSE(music_order_find(&order)) << "the order stays after its answer was taken";
    }
}

} // namespace
