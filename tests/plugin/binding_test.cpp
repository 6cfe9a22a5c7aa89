// The sound library binding: the name rule, the search order, all-or-nothing binding, and the
// five calls the show makes on part3.dat.
#include "part1/carried.h"
#include "part1/sound_binding.h"
#include "platform/library.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace part1;

namespace {

// Folder holding the complete part3.dat. Its value comes from the TVK_RUN_DIR macro at compile
// time, so the tests find the library wherever the working folder is.
const std::string run_dir = TVK_RUN_DIR;
// Folder of test libraries. lacking.dat in it is the library with one of the 225 names missing.
const std::string fixtures = TVK_PLUGIN_FIXTURES;

// Each name's symbol, or none (nullptr) when it does not fit the room given.
TEST(LibraryName, DecoratedNamesMapToExportedSymbols) {
    // One case: a decorated name, the room in bytes handed to library_export_name (the terminating
    // zero included), and the expected symbol, or nullptr when the call must fail for lack of
    // room.
    const struct {
        const char* name;
        size_t room;
        const char* symbol;
    } cases[] = {
        {"_FSOUND_Init@12", 64, "FSOUND_Init__12"},
        {"_FSOUND_Close@0", 64, "FSOUND_Close__0"},
        {"_FMUSIC_GetUserData@4", 64, "FMUSIC_GetUserData__4"},
        {"lag", 64, "lag"},
        {"_plain", 64, "_plain"},
        {"_trailing@", 64, "_trailing@"},
        {"_letters@1x", 64, "_letters@1x"},
        {"@12", 64, "@12"},
        {"_FSOUND_Init@12", 8, nullptr},
        {"_ab@12", 7, "ab__12"}, // the symbol and its zero fit exactly
        {"_ab@12", 6, nullptr},
    };
    // The cases show the rule. A name with a leading underscore and an @ followed only by digits
    // loses the underscore and has the @ turned into two underscores: "_FSOUND_Init@12" becomes
    // "FSOUND_Init__12". Every other name, such as one without the underscore, with no digits
    // after the @, or with a letter after them, comes out unchanged.
    for (const auto& c : cases) {
        // Every room in the table is at most 64, so the call is never told of more room than out
        // has.
        char out[64];
        // Room counts the zero: "ab__12" is 6 characters plus the zero, so room 7 fits and room 6
        // fails. "FSOUND_Init__12" needs 16 bytes and fails in 8.
        const bool made = library_export_name(c.name, out, c.room);
        // Success must match whether a symbol was expected, so a call that writes a truncated name
        // and reports success is caught here.
        ASSERT_EQ(made, c.symbol != nullptr) << c.name << " in " << c.room;
        if (made) {
            // out is compared only after success. Nothing is asserted about its contents after a
            // failure.
            EXPECT_STREQ(out, c.symbol) << c.name;
        }
    }
}

// The library's 225 decorated names in entry order, group by group, written out here apart from
// the binding's own table.
const char* const listed_names[] = {
    // 1 to 14: set-up and global
    "_FSOUND_SetOutput@4",
    "_FSOUND_SetDriver@4",
    "_FSOUND_SetMixer@4",
    "_FSOUND_SetBufferSize@4",
    "_FSOUND_SetHWND@4",
    "_FSOUND_SetMinHardwareChannels@4",
    "_FSOUND_SetMaxHardwareChannels@4",
    "_FSOUND_SetMemorySystem@20",
    "_FSOUND_Init@12",
    "_FSOUND_Close@0",
    "_FSOUND_Update@0",
    "_FSOUND_SetSpeakerMode@4",
    "_FSOUND_SetSFXMasterVolume@4",
    "_FSOUND_SetPanSeperation@4",
    // 15: file callbacks
    "_FSOUND_File_SetCallbacks@20",
    // 16 to 32: global queries
    "_FSOUND_GetError@0",
    "_FSOUND_GetVersion@0",
    "_FSOUND_GetOutput@0",
    "_FSOUND_GetOutputHandle@0",
    "_FSOUND_GetDriver@0",
    "_FSOUND_GetMixer@0",
    "_FSOUND_GetNumDrivers@0",
    "_FSOUND_GetDriverName@4",
    "_FSOUND_GetDriverCaps@8",
    "_FSOUND_GetOutputRate@0",
    "_FSOUND_GetMaxChannels@0",
    "_FSOUND_GetMaxSamples@0",
    "_FSOUND_GetSFXMasterVolume@0",
    "_FSOUND_GetNumHWChannels@12",
    "_FSOUND_GetChannelsPlaying@0",
    "_FSOUND_GetCPUUsage@0",
    "_FSOUND_GetMemoryStats@8",
    // 33 to 52: samples
    "_FSOUND_Sample_Load@20",
    "_FSOUND_Sample_Alloc@28",
    "_FSOUND_Sample_Free@4",
    "_FSOUND_Sample_Upload@12",
    "_FSOUND_Sample_Lock@28",
    "_FSOUND_Sample_Unlock@20",
    "_FSOUND_Sample_SetMode@8",
    "_FSOUND_Sample_SetLoopPoints@12",
    "_FSOUND_Sample_SetDefaults@20",
    "_FSOUND_Sample_SetDefaultsEx@32",
    "_FSOUND_Sample_SetMinMaxDistance@12",
    "_FSOUND_Sample_SetMaxPlaybacks@8",
    "_FSOUND_Sample_Get@4",
    "_FSOUND_Sample_GetName@4",
    "_FSOUND_Sample_GetLength@4",
    "_FSOUND_Sample_GetLoopPoints@12",
    "_FSOUND_Sample_GetDefaults@20",
    "_FSOUND_Sample_GetDefaultsEx@32",
    "_FSOUND_Sample_GetMode@4",
    "_FSOUND_Sample_GetMinMaxDistance@12",
    // 53 to 66: channel control
    "_FSOUND_PlaySound@8",
    "_FSOUND_PlaySoundEx@16",
    "_FSOUND_StopSound@4",
    "_FSOUND_SetFrequency@8",
    "_FSOUND_SetVolume@8",
    "_FSOUND_SetVolumeAbsolute@8",
    "_FSOUND_SetPan@8",
    "_FSOUND_SetSurround@8",
    "_FSOUND_SetMute@8",
    "_FSOUND_SetPriority@8",
    "_FSOUND_SetReserved@8",
    "_FSOUND_SetPaused@8",
    "_FSOUND_SetLoopMode@8",
    "_FSOUND_SetCurrentPosition@8",
    // 67 to 68: channel 3D
    "_FSOUND_3D_SetAttributes@12",
    "_FSOUND_3D_SetMinMaxDistance@12",
    // 69 to 84: channel queries
    "_FSOUND_IsPlaying@4",
    "_FSOUND_GetFrequency@4",
    "_FSOUND_GetVolume@4",
    "_FSOUND_GetAmplitude@4",
    "_FSOUND_GetPan@4",
    "_FSOUND_GetSurround@4",
    "_FSOUND_GetMute@4",
    "_FSOUND_GetPriority@4",
    "_FSOUND_GetReserved@4",
    "_FSOUND_GetPaused@4",
    "_FSOUND_GetLoopMode@4",
    "_FSOUND_GetCurrentPosition@4",
    "_FSOUND_GetCurrentSample@4",
    "_FSOUND_GetCurrentLevels@12",
    "_FSOUND_GetNumSubChannels@4",
    "_FSOUND_GetSubChannel@8",
    // 85 to 92: 3D queries, factors and listener
    "_FSOUND_3D_GetAttributes@12",
    "_FSOUND_3D_GetMinMaxDistance@12",
    "_FSOUND_3D_SetDopplerFactor@4",
    "_FSOUND_3D_SetDistanceFactor@4",
    "_FSOUND_3D_SetRolloffFactor@4",
    "_FSOUND_3D_Listener_SetCurrent@8",
    "_FSOUND_3D_Listener_SetAttributes@32",
    "_FSOUND_3D_Listener_GetAttributes@32",
    // 93 to 103: effects
    "_FSOUND_FX_Enable@8",
    "_FSOUND_FX_Disable@4",
    "_FSOUND_FX_SetChorus@32",
    "_FSOUND_FX_SetCompressor@28",
    "_FSOUND_FX_SetDistortion@24",
    "_FSOUND_FX_SetEcho@24",
    "_FSOUND_FX_SetFlanger@32",
    "_FSOUND_FX_SetGargle@12",
    "_FSOUND_FX_SetI3DL2Reverb@52",
    "_FSOUND_FX_SetParamEQ@16",
    "_FSOUND_FX_SetWavesReverb@20",
    // 104 to 136: streams
    "_FSOUND_Stream_SetBufferSize@4",
    "_FSOUND_Stream_Open@16",
    "_FSOUND_Stream_Create@20",
    "_FSOUND_Stream_Close@4",
    "_FSOUND_Stream_Play@8",
    "_FSOUND_Stream_PlayEx@16",
    "_FSOUND_Stream_Stop@4",
    "_FSOUND_Stream_SetPosition@8",
    "_FSOUND_Stream_GetPosition@4",
    "_FSOUND_Stream_SetTime@8",
    "_FSOUND_Stream_GetTime@4",
    "_FSOUND_Stream_GetLength@4",
    "_FSOUND_Stream_GetLengthMs@4",
    "_FSOUND_Stream_SetMode@8",
    "_FSOUND_Stream_GetMode@4",
    "_FSOUND_Stream_SetLoopPoints@12",
    "_FSOUND_Stream_SetLoopCount@8",
    "_FSOUND_Stream_GetOpenState@4",
    "_FSOUND_Stream_GetSample@4",
    "_FSOUND_Stream_CreateDSP@16",
    "_FSOUND_Stream_SetEndCallback@12",
    "_FSOUND_Stream_SetSyncCallback@12",
    "_FSOUND_Stream_AddSyncPoint@12",
    "_FSOUND_Stream_DeleteSyncPoint@4",
    "_FSOUND_Stream_GetNumSyncPoints@4",
    "_FSOUND_Stream_GetSyncPoint@8",
    "_FSOUND_Stream_GetSyncPointInfo@8",
    "_FSOUND_Stream_SetSubStream@8",
    "_FSOUND_Stream_GetNumSubStreams@4",
    "_FSOUND_Stream_SetSubStreamSentence@12",
    "_FSOUND_Stream_GetNumTagFields@8",
    "_FSOUND_Stream_GetTagField@24",
    "_FSOUND_Stream_FindTagField@20",
    // 137 to 142: network streams
    "_FSOUND_Stream_Net_SetProxy@4",
    "_FSOUND_Stream_Net_GetLastServerStatus@0",
    "_FSOUND_Stream_Net_SetBufferProperties@12",
    "_FSOUND_Stream_Net_GetBufferProperties@12",
    "_FSOUND_Stream_Net_SetMetadataCallback@12",
    "_FSOUND_Stream_Net_GetStatus@20",
    // 143 to 155: CD audio
    "_FSOUND_CD_Play@8",
    "_FSOUND_CD_SetPlayMode@8",
    "_FSOUND_CD_Stop@4",
    "_FSOUND_CD_SetPaused@8",
    "_FSOUND_CD_SetVolume@8",
    "_FSOUND_CD_SetTrackTime@8",
    "_FSOUND_CD_OpenTray@8",
    "_FSOUND_CD_GetPaused@4",
    "_FSOUND_CD_GetTrack@4",
    "_FSOUND_CD_GetNumTracks@4",
    "_FSOUND_CD_GetVolume@4",
    "_FSOUND_CD_GetTrackLength@8",
    "_FSOUND_CD_GetTrackTime@4",
    // 156 to 171: DSP units
    "_FSOUND_DSP_Create@12",
    "_FSOUND_DSP_Free@4",
    "_FSOUND_DSP_SetPriority@8",
    "_FSOUND_DSP_GetPriority@4",
    "_FSOUND_DSP_SetActive@8",
    "_FSOUND_DSP_GetActive@4",
    "_FSOUND_DSP_GetClearUnit@0",
    "_FSOUND_DSP_GetSFXUnit@0",
    "_FSOUND_DSP_GetMusicUnit@0",
    "_FSOUND_DSP_GetFFTUnit@0",
    "_FSOUND_DSP_GetClipAndCopyUnit@0",
    "_FSOUND_DSP_MixBuffers@28",
    "_FSOUND_DSP_ClearMixBuffer@0",
    "_FSOUND_DSP_GetBufferLength@0",
    "_FSOUND_DSP_GetBufferLengthTotal@0",
    "_FSOUND_DSP_GetSpectrum@0",
    // 172 to 175: reverb
    "_FSOUND_Reverb_SetProperties@4",
    "_FSOUND_Reverb_GetProperties@4",
    "_FSOUND_Reverb_SetChannelProperties@8",
    "_FSOUND_Reverb_GetChannelProperties@8",
    // 176 to 182: recording
    "_FSOUND_Record_SetDriver@4",
    "_FSOUND_Record_GetNumDrivers@0",
    "_FSOUND_Record_GetDriverName@4",
    "_FSOUND_Record_GetDriver@0",
    "_FSOUND_Record_StartSample@8",
    "_FSOUND_Record_Stop@0",
    "_FSOUND_Record_GetPosition@0",
    // 183 to 225: music modules
    "_FMUSIC_LoadSong@4",
    "_FMUSIC_LoadSongEx@24",
    "_FMUSIC_GetOpenState@4",
    "_FMUSIC_FreeSong@4",
    "_FMUSIC_PlaySong@4",
    "_FMUSIC_StopSong@4",
    "_FMUSIC_StopAllSongs@0",
    "_FMUSIC_SetZxxCallback@8",
    "_FMUSIC_SetRowCallback@12",
    "_FMUSIC_SetOrderCallback@12",
    "_FMUSIC_SetInstCallback@12",
    "_FMUSIC_SetSample@12",
    "_FMUSIC_SetUserData@8",
    "_FMUSIC_OptimizeChannels@12",
    "_FMUSIC_SetReverb@4",
    "_FMUSIC_SetLooping@8",
    "_FMUSIC_SetOrder@8",
    "_FMUSIC_SetPaused@8",
    "_FMUSIC_SetMasterVolume@8",
    "_FMUSIC_SetMasterSpeed@8",
    "_FMUSIC_SetPanSeperation@8",
    "_FMUSIC_GetName@4",
    "_FMUSIC_GetType@4",
    "_FMUSIC_GetNumOrders@4",
    "_FMUSIC_GetNumPatterns@4",
    "_FMUSIC_GetNumInstruments@4",
    "_FMUSIC_GetNumSamples@4",
    "_FMUSIC_GetNumChannels@4",
    "_FMUSIC_GetSample@8",
    "_FMUSIC_GetPatternLength@8",
    "_FMUSIC_IsFinished@4",
    "_FMUSIC_IsPlaying@4",
    "_FMUSIC_GetMasterVolume@4",
    "_FMUSIC_GetGlobalVolume@4",
    "_FMUSIC_GetOrder@4",
    "_FMUSIC_GetPattern@4",
    "_FMUSIC_GetSpeed@4",
    "_FMUSIC_GetBPM@4",
    "_FMUSIC_GetRow@4",
    "_FMUSIC_GetPaused@4",
    "_FMUSIC_GetTime@4",
    "_FMUSIC_GetRealChannel@8",
    "_FMUSIC_GetUserData@4",
};

// Checks the binding's own table entry by entry against the names written out independently above,
// so a name misspelt or moved in either place fails the test.
TEST(SoundBinding, EveryEntryHasItsListedNameInItsPlace) {
    // Checked at compile time: adding or removing a table entry without doing the same in
    // listed_names stops the build, not just the test.
    static_assert(std::size(listed_names) == SOUND_ENTRY_COUNT);
    // The message prints i + 1 so that failures line up with the 1-based group ranges in the
    // list's comments.
    for (int32_t i = 0; i < SOUND_ENTRY_COUNT; ++i)
        EXPECT_STREQ(sound_entry_name(i), listed_names[i]) << "entry " << i + 1;
}

// The entries the plug-in calls by their index names, the first and the last; none past the last.
TEST(SoundBinding, TheEntryTableHas225DistinctNamesInPlace) {
    // A set keeps one copy of each name. A size of 225 therefore shows that no name in the table
    // appears twice.
    std::set<std::string> names;
    for (int32_t i = 0; i < SOUND_ENTRY_COUNT; ++i) names.insert(sound_entry_name(i));
    EXPECT_EQ(names.size(), 225u);
    // Index and expected name. The final pair asks one past the last entry and expects nullptr.
    // EXPECT_STREQ with a null expectation passes only if sound_entry_name also returns null
    // there.
    const std::pair<int32_t, const char*> entries[] = {
        {0, "_FSOUND_SetOutput@4"},
        {SOUND_INIT, "_FSOUND_Init@12"},
        {SOUND_CLOSE, "_FSOUND_Close@0"},
        {SOUND_STREAM_OPEN, "_FSOUND_Stream_Open@16"},
        {SOUND_STREAM_PLAY, "_FSOUND_Stream_Play@8"},
        {SOUND_STREAM_STOP, "_FSOUND_Stream_Stop@4"},
        {224, "_FMUSIC_GetUserData@4"},
        {225, nullptr},
    };
    // The index constants are checked by name, so renumbering one constant without its table entry
    // fails here.
    for (const auto& [index, name] : entries)
        EXPECT_STREQ(sound_entry_name(index), name) << "entry " << index;
}

TEST(SoundBinding, RefusesALibraryLackingOneNameOrNoLibraryAtAll) {
    // Binding is all or nothing: a library missing one name and a file that does not exist both
    // give nullptr.
    EXPECT_EQ(sound_bind((fixtures + "/lacking.dat").c_str()), nullptr);
    EXPECT_EQ(sound_bind("no-such-library.dat"), nullptr);
    // The lacking library is otherwise complete: the one missing name is what refuses it.
    Library* lacking = library_load((fixtures + "/lacking.dat").c_str());
    ASSERT_NE(lacking, nullptr);
    // Counts how many of the 225 decorated names the lacking library cannot resolve.
    int32_t missing = 0;
    for (int32_t i = 0; i < SOUND_ENTRY_COUNT; ++i)
        missing += library_symbol(lacking, sound_entry_name(i)) == nullptr;
    EXPECT_EQ(missing, 1);
    // The single missing name is Stream_Stop, one of the five calls the show makes.
    EXPECT_EQ(library_symbol(lacking, "_FSOUND_Stream_Stop@4"), nullptr);
    library_free(lacking);
    // Unbinding the nullptr a failed bind returns is part of the contract this test runs through.
    sound_unbind(nullptr);
}

// The program's own folder is searched before the working folder.
TEST(SoundBinding, SearchesTheProgramsFolderFirstThenTheWorkingFolder) {
    // The test binary's own folder, read through Linux's /proc/self/exe link. The binding's first
    // search place is placed here.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // The process id in the name keeps concurrent runs, and files left from other runs, from
    // colliding in the shared program folder.
    const std::string name = "order-" + std::to_string(getpid()) + ".dat";
    TempDir working;
    // Only the working folder holds the name at first, and only as the lacking library.
    std::filesystem::copy_file(fixtures + "/lacking.dat", working.path / name);
    // The bare name must come from the working folder's lacking copy, so the bind is refused.
    SoundBinding* binding = sound_bind(name.c_str());
    EXPECT_EQ(binding, nullptr) << "only the working folder's lacking copy exists";
    // Now the program folder holds a complete copy under the same name while the lacking copy
    // stays in the working folder.
    std::filesystem::copy_file(run_dir + "/part3.dat", program / name);
    // Success shows that the program folder's copy was found before the working folder's lacking
    // one.
    binding = sound_bind(name.c_str());
    EXPECT_NE(binding, nullptr) << "the program folder's complete copy comes first";
    sound_unbind(binding);
    // EXPECT is used above rather than ASSERT, so this removal from the program folder still runs
    // when the checks fail.
    std::filesystem::remove(program / name);
}

// Headless there is no sound device: the stream still plays, unheard.
TEST(SoundBinding, BindsPart3AndPlaysTheCarriedMusicWithoutASoundDevice) {
    // The fresh working folder has no part3.dat, so success can only come from the full path
    // given.
    TempDir working; // part3.dat is found through its path, not the working folder
    SoundBinding* sound = sound_bind((run_dir + "/part3.dat").c_str());
    ASSERT_NE(sound, nullptr);
    // A successful bind leaves no entry unfilled.
    for (int32_t i = 0; i < SOUND_ENTRY_COUNT; ++i)
        ASSERT_NE(sound->entries[i], nullptr) << sound_entry_name(i);
    // Index 15 is the 16th listed name. The next line checks the name so that this hard-coded
    // index cannot silently point at another call.
    auto get_error = sound_entry<int32_t (*)()>(sound, 15);
    ASSERT_STREQ(sound_entry_name(15), "_FSOUND_GetError@0");

    // Output rate 44100, 32 channels, flags 0. The library reports success as 1.
    EXPECT_EQ(sound_entry<FsoundInit>(sound, SOUND_INIT)(44100, 32, 0), 1);
    const CarriedFile music = carried_music();
    // The music is opened from memory: with FSOUND_LOADMEMORY the first argument is the bytes and
    // the last is their length.
    void* stream = sound_entry<FsoundStreamOpen>(sound, SOUND_STREAM_OPEN)(
        reinterpret_cast<const char*>(music.data), FSOUND_LOADMEMORY, 0, int32_t(music.size));
    ASSERT_NE(stream, nullptr);
    // The result is the channel the stream plays on. 0 is a valid channel here, unlike in the
    // calls whose 0 means failure.
    EXPECT_EQ(sound_entry<FsoundStreamPlay>(sound, SOUND_STREAM_PLAY)(FSOUND_FREE, stream), 0);

    // A stream cut short gives none: the music's first 4096 bytes.
    std::vector<uint8_t> broken(music.data, music.data + 4096);
    // Only the first 4096 bytes are given, which is too little for a stream, so the open returns
    // nullptr.
    EXPECT_EQ(sound_entry<FsoundStreamOpen>(sound, SOUND_STREAM_OPEN)(
                  reinterpret_cast<const char*>(broken.data()), FSOUND_LOADMEMORY, 0, int32_t(broken.size())),
              nullptr);
    // Error code 4 is what a failed open of broken data leaves.
    EXPECT_EQ(get_error(), 4);

    // A call that is not supported fails and says so.
    auto get_version = sound_entry<intptr_t (*)()>(sound, 16);
    // The name is asserted so that index 16 stays on GetVersion, an unsupported call.
    ASSERT_STREQ(sound_entry_name(16), "_FSOUND_GetVersion@0");
    EXPECT_EQ(get_version(), 0);
    EXPECT_EQ(get_error(), 1);

    // Stop succeeds with 1, and a successful call clears the error to 0.
    EXPECT_EQ(sound_entry<FsoundStreamStop>(sound, SOUND_STREAM_STOP)(stream), 1);
    EXPECT_EQ(get_error(), 0);
    // Close leaves the library unstarted: opens fail with error 2 until Init runs again.
    sound_entry<FsoundClose>(sound, SOUND_CLOSE)();
    // After Close the library refuses streams until it is started again.
    EXPECT_EQ(sound_entry<FsoundStreamOpen>(sound, SOUND_STREAM_OPEN)(
                  reinterpret_cast<const char*>(music.data), FSOUND_LOADMEMORY, 0, int32_t(music.size)),
              nullptr);
    EXPECT_EQ(get_error(), 2);
    sound_unbind(sound);
}

// Each of the 219 calls the library does not support fails with its type's failure value, -1
// for a call that gives a channel (0 is one) and 0 (FALSE, a null handle) for the rest, and sets
// the "unsupported" error (1) in place of the one before it.
TEST(SoundBinding, EveryUnsupportedCallFailsAndSaysSo) {
    // A fresh bind and Init, so the error state starts from a successful start-up.
    SoundBinding* sound = sound_bind((run_dir + "/part3.dat").c_str());
    ASSERT_NE(sound, nullptr);
    auto init = sound_entry<FsoundInit>(sound, SOUND_INIT);
    auto get_error = sound_entry<int32_t (*)()>(sound, 15);
    ASSERT_EQ(init(44100, 32, 0), 1);
    // Six supported names, which include GetError. 225 minus these six leaves the 219 counted
    // below.
    const std::set<std::string> supported = {"_FSOUND_Init@12",       "_FSOUND_Close@0",
                                             "_FSOUND_GetError@0",    "_FSOUND_Stream_Open@16",
                                             "_FSOUND_Stream_Play@8", "_FSOUND_Stream_Stop@4"};
    // The calls whose result is a channel fail with -1, since 0 is a real channel. All other calls
    // fail with 0.
    const std::set<std::string> giving_a_channel = {"_FSOUND_PlaySound@8", "_FSOUND_PlaySoundEx@16",
                                                    "_FSOUND_Stream_PlayEx@16", "_FSOUND_GetSubChannel@8",
                                                    "_FMUSIC_GetRealChannel@8"};
    int32_t called = 0;
    for (int32_t i = 0; i < SOUND_ENTRY_COUNT; ++i) {
        const std::string name = sound_entry_name(i);
        // Supported calls are skipped, because calling them without arguments would not test
        // failure.
        if (supported.count(name)) continue;
        // A second Init fails with another error, which the call must replace.
        ASSERT_EQ(init(44100, 32, 0), 0);
        ASSERT_EQ(get_error(), 3);
        // Each entry is called with no arguments. Channel calls are read as int32_t so that -1
        // compares exactly. The others are read as intptr_t, so a FALSE and a null handle both
        // read as 0.
        if (giving_a_channel.count(name))
            EXPECT_EQ(sound_entry<int32_t (*)()>(sound, i)(), -1) << name;
        else
            EXPECT_EQ(sound_entry<intptr_t (*)()>(sound, i)(), 0) << name;
        EXPECT_EQ(get_error(), 1) << name;
        ++called;
    }
    // Every unsupported entry was reached: 225 entries minus the 6 supported ones.
    EXPECT_EQ(called, 219);
    // Close and unbind, so the library is not left started for later tests.
    sound_entry<FsoundClose>(sound, SOUND_CLOSE)();
    sound_unbind(sound);
}

} // namespace
