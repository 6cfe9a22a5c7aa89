// The sound library binding: the name rule, the search order, all-or-nothing binding, and the
// five calls the show makes on part3.dat.
#include "part1/carried.h"
#include "part1/fmod_binding.h"
#include "platform/library.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace part1;

namespace {

const std::string run_dir = TVK_RUN_DIR;
const std::string fixtures = TVK_PLUGIN_FIXTURES;

TEST(LibraryName, DecoratedNamesMapToExportedSymbols) {
    const std::pair<const char*, const char*> cases[] = {
        {"_FSOUND_Init@12", "FSOUND_Init__12"},
        {"_FSOUND_Close@0", "FSOUND_Close__0"},
        {"_FMUSIC_GetUserData@4", "FMUSIC_GetUserData__4"},
        {"lag", "lag"},
        {"_plain", "_plain"},
        {"_trailing@", "_trailing@"},
        {"_letters@1x", "_letters@1x"},
        {"@12", "@12"},
    };
    for (const auto& [name, symbol] : cases) {
        char out[64];
        ASSERT_TRUE(library_export_name(name, out, sizeof out)) << name;
        EXPECT_STREQ(out, symbol) << name;
    }
    char tiny[8];
    EXPECT_FALSE(library_export_name("_FSOUND_Init@12", tiny, sizeof tiny));
    EXPECT_TRUE(library_export_name("_ab@12", tiny, sizeof tiny)); // "ab__12" and its zero fit
}

TEST(FmodBinding, TheEntryTableHas225DistinctNamesInPlace) {
    std::set<std::string> names;
    for (int32_t i = 0; i < FMOD_ENTRY_COUNT; ++i) names.insert(fmod_entry_name(i));
    EXPECT_EQ(names.size(), 225u);
    EXPECT_STREQ(fmod_entry_name(0), "_FSOUND_SetOutput@4");
    EXPECT_STREQ(fmod_entry_name(FMOD_INIT), "_FSOUND_Init@12");
    EXPECT_STREQ(fmod_entry_name(FMOD_CLOSE), "_FSOUND_Close@0");
    EXPECT_STREQ(fmod_entry_name(FMOD_STREAM_OPEN), "_FSOUND_Stream_Open@16");
    EXPECT_STREQ(fmod_entry_name(FMOD_STREAM_PLAY), "_FSOUND_Stream_Play@8");
    EXPECT_STREQ(fmod_entry_name(FMOD_STREAM_STOP), "_FSOUND_Stream_Stop@4");
    EXPECT_STREQ(fmod_entry_name(224), "_FMUSIC_GetUserData@4");
    EXPECT_EQ(fmod_entry_name(225), nullptr);
}

TEST(FmodBinding, RefusesALibraryLackingOneNameOrNoLibraryAtAll) {
    EXPECT_EQ(fmod_bind((fixtures + "/lacking.dat").c_str()), nullptr);
    EXPECT_EQ(fmod_bind("no-such-library.dat"), nullptr);
    // The lacking library is otherwise complete: the one missing name is what refuses it.
    Library* lacking = library_load((fixtures + "/lacking.dat").c_str());
    ASSERT_NE(lacking, nullptr);
    int32_t missing = 0;
    for (int32_t i = 0; i < FMOD_ENTRY_COUNT; ++i)
        missing += library_symbol(lacking, fmod_entry_name(i)) == nullptr;
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(library_symbol(lacking, "_FSOUND_Stream_Stop@4"), nullptr);
    library_free(lacking);
    fmod_unbind(nullptr);
}

// The program's own folder is searched before the working folder.
TEST(FmodBinding, SearchesTheProgramsFolderFirstThenTheWorkingFolder) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string name = "order-" + std::to_string(getpid()) + ".dat";
    TempDir working;
    std::filesystem::copy_file(fixtures + "/lacking.dat", working.path / name);
    FmodBinding* binding = fmod_bind(name.c_str());
    EXPECT_EQ(binding, nullptr) << "only the working folder's lacking copy exists";
    std::filesystem::copy_file(run_dir + "/part3.dat", program / name);
    binding = fmod_bind(name.c_str());
    EXPECT_NE(binding, nullptr) << "the program folder's complete copy comes first";
    fmod_unbind(binding);
    std::filesystem::remove(program / name);
}

TEST(FmodBinding, BindsPart3AndPlaysTheCarriedMusicSilentlyWhenHeadless) {
    TempDir working; // part3.dat is found through its path, not the working folder
    FmodBinding* fmod = fmod_bind((run_dir + "/part3.dat").c_str());
    ASSERT_NE(fmod, nullptr);
    for (int32_t i = 0; i < FMOD_ENTRY_COUNT; ++i) ASSERT_NE(fmod->entries[i], nullptr) << fmod_entry_name(i);
    auto get_error = fmod_entry<int32_t (*)()>(fmod, 15);
    ASSERT_STREQ(fmod_entry_name(15), "_FSOUND_GetError@0");

    EXPECT_EQ(fmod_entry<FsoundInit>(fmod, FMOD_INIT)(44100, 32, 0), 1);
    const CarriedFile music = carried_music();
    void* stream = fmod_entry<FsoundStreamOpen>(fmod, FMOD_STREAM_OPEN)(
        reinterpret_cast<const char*>(music.data), FSOUND_LOADMEMORY, 0, int32_t(music.size));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(fmod_entry<FsoundStreamPlay>(fmod, FMOD_STREAM_PLAY)(FSOUND_FREE, stream), 0);

    // A malformed file gives no stream: the RIFF length one byte too long.
    std::vector<uint8_t> broken(music.data, music.data + 4096);
    EXPECT_EQ(fmod_entry<FsoundStreamOpen>(fmod, FMOD_STREAM_OPEN)(
                  reinterpret_cast<const char*>(broken.data()), FSOUND_LOADMEMORY, 0, int32_t(broken.size())),
              nullptr);
    EXPECT_EQ(get_error(), 4);

    // A call that is not supported fails and says so.
    auto get_version = fmod_entry<intptr_t (*)()>(fmod, 16);
    ASSERT_STREQ(fmod_entry_name(16), "_FSOUND_GetVersion@0");
    EXPECT_EQ(get_version(), 0);
    EXPECT_EQ(get_error(), 1);

    EXPECT_EQ(fmod_entry<FsoundStreamStop>(fmod, FMOD_STREAM_STOP)(stream), 1);
    EXPECT_EQ(get_error(), 0);
    fmod_entry<FsoundClose>(fmod, FMOD_CLOSE)();
    // After Close the library refuses streams until it is started again.
    EXPECT_EQ(fmod_entry<FsoundStreamOpen>(fmod, FMOD_STREAM_OPEN)(reinterpret_cast<const char*>(music.data),
                                                                   FSOUND_LOADMEMORY, 0, int32_t(music.size)),
              nullptr);
    EXPECT_EQ(get_error(), 2);
    fmod_unbind(fmod);
}

} // namespace
