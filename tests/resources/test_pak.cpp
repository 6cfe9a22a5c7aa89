// The PAK archive: directory, look-up rules, plain files, reads and seeks, and archives that must be refused.
#include "content/pack/lz_pack.h"
#include "content/pack/pak_write.h"
#include "player/resources/pak.h"
#include "tests/resources/resources_support.h"
#include "tests/support/temp_dir.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each test runs with folder as the working folder, so bare relative names such as "equal.dat" or
// "intro.jpg" are created there, and a plain file written under a member's name is what the reader
// finds before the archive.
class Pak : public testing::Test {
  protected:
    // Writes the archive under a path longer than the 15 characters the old layout kept.
    std::string archive(const std::vector<PakMember>& members) {
        std::vector<uint8_t> bytes;
        std::string error;
        // EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; if
        // building fails, whatever bytes were left are still written and opened.
        EXPECT_TRUE(pak_build(members, &bytes, &error)) << error;
        // An absolute path inside the temporary folder, 26 characters long.
        std::string path = (folder.path / "a_rather_long_archive_name.dat").string();
        file_write(path, bytes);
        return path;
    }

    std::vector<uint8_t> contents(const char* name) {
        // Goes through member_open, so a plain file in the working folder wins over the member,
        // and a name found in neither ends in the fatal error that fatal_message catches.
        MemberFile file = member_open(name);
        // Sized from the opened file: an empty member gives a zero-length buffer and a read of 0
        // bytes.
        std::vector<uint8_t> bytes(size_t(file.size));
        // The whole member must come back from a single read call.
        EXPECT_EQ(member_read(&file, bytes.data(), file.size), file.size);
        member_close(&file);
        return bytes;
    }

    TempDir folder; // the working folder during the test
};

std::vector<uint8_t> text(const char* s) {
    return std::vector<uint8_t>(s, s + strlen(s));
}

} // namespace

TEST_F(Pak, MembersComeBackAsWrittenAndTheDirectoryDescribesThem) {
    // Three kinds of member: incompressible bytes, an empty one, and 9000 equal bytes that pack
    // well.
    std::vector<PakMember> members = {{"intro.jpg", random_bytes(5000, 1)},
                                      {"empty.bin", {}},
                                      {"twelve_chars", std::vector<uint8_t>(9000, 'z')}};
    pak_open(archive(members).c_str());
    ASSERT_EQ(pak_entry_count(), 3);
    for (int i = 0; i < 3; ++i) {
        const PakEntry& e = pak_entries()[i];
        // The directory keeps the members in the order they were written.
        EXPECT_STREQ(e.name, members[i].name.c_str());
        EXPECT_EQ(e.size, members[i].data.size());
        EXPECT_EQ(contents(members[i].name.c_str()), members[i].data) << members[i].name;
    }
    // Shows that the entry records the packed size apart from the size: 9000 repeated bytes pack
    // into fewer than 100.
    EXPECT_LT(pak_entries()[2].packed_size, 100u);
}

// Names equal but for case come only from other writers (ours refuses them).
TEST_F(Pak, LookUpIgnoresCaseAndTakesTheLaterOfEqualNames) {
    // Builds a directory entry by hand through archive_layout, which skips pak_build's refusal of
    // names equal but for case.
    auto raw = [](const char* name, const char* content) {
        std::vector<uint8_t> bytes = text(content);
        return RawEntry{name, lz_pack(bytes.data(), bytes.size()), uint32_t(bytes.size())};
    };
    file_write("equal.dat", archive_layout({raw("intro.jpg", "first"), raw("other.bin", "x"),
                                            raw("INTRO.jpg", "second")}));
    // With "intro.jpg" as entry 0 and "INTRO.jpg" as entry 2, both spellings below must yield
    // entry 2's "second".
    pak_open("equal.dat");
    EXPECT_EQ(contents("intro.jpg"), text("second"));
    EXPECT_EQ(contents("INTRO.JPG"), text("second"));
    EXPECT_EQ(contents("Other.Bin"), text("x"));
    // A prefix of a stored name does not match it.
    EXPECT_EQ(fatal_message([] { member_open("intro.jp"); }), "file not found [intro.jp]");
}

TEST_F(Pak, PlainFileInTheWorkingFolderIsReadInsteadByteForByte) {
    pak_open(archive({{"intro.jpg", text("packed member")}}).c_str());
    std::vector<uint8_t> disk = {0xFF, 0x00, 0xC0, 0x01}; // not an LZ stream: it must not be unpacked
    file_write("intro.jpg", disk);
    EXPECT_EQ(contents("intro.jpg"), disk);
    std::filesystem::create_directory("folder.bin"); // a folder of that name is no plain file
    EXPECT_EQ(fatal_message([] { member_open("folder.bin"); }), "file not found [folder.bin]");
}

// A plain file is read in place of the member once it is allowed (the default), named on stderr at
// its first use; not allowed (an installed show), the member is read.
TEST_F(Pak, PlainFilesAreNamedAtTheirFirstUseAndPassedOverWhenNotAllowed) {
    pak_open(archive({{"intro.jpg", text("packed member")}}).c_str());
    file_write("intro.jpg", text("plain file"));
    testing::internal::CaptureStderr();
    // Read twice, yet the expected stderr below holds one line, because the plain file is named
    // only at its first use.
    EXPECT_EQ(contents("intro.jpg"), text("plain file"));
    EXPECT_EQ(contents("intro.jpg"), text("plain file"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "intro.jpg: read from the working folder in place of the archive's member\n");
    pak_loose_files(false);
    EXPECT_EQ(contents("intro.jpg"), text("packed member"));
    // Puts back the default so the setting does not outlast this test.
    pak_loose_files(true);
}

// A member or a plain file larger than any the show reads is refused, naming it, before the bytes
// are allocated (the member's directory entry claims more than its stream holds).
TEST_F(Pak, FilesLargerThanTheShowReadsAreRefusedBeforeAllocating) {
    // The packed stream holds "hi", but the entry claims MEMBER_SIZE_LIMIT + 1 = 16777217 bytes,
    // one over the limit of 16777216, and the claim alone must be refused.
    file_write("big.dat", archive_layout({{"big.bin", {0x30, 'h', 'i', 0x00}, MEMBER_SIZE_LIMIT + 1}}));
    pak_open("big.dat");
    EXPECT_EQ(fatal_message([] { member_open("big.bin"); }),
              "big.bin in big.dat is 16777217 bytes, more than any file the show reads (at most 16777216)");
    pak_open(archive({{"loose.bin", text("member")}}).c_str());
    file_write("loose.bin", {});
    // Grows the empty file to 16777217 bytes without writing them, so the plain-file path meets
    // the same limit.
    std::filesystem::resize_file("loose.bin", MEMBER_SIZE_LIMIT + 1);
    EXPECT_EQ(fatal_message([] { member_open("loose.bin"); }),
              "loose.bin in the working folder is 16777217 bytes, more than any file the show reads (at most "
              "16777216)");
}

TEST_F(Pak, ManyEntries) {
    std::vector<PakMember> members;
    // 1500 members; the longest name, "m1499", fits easily in the 16-byte buffer.
    for (int i = 0; i < 1500; ++i) {
        char name[16];
        snprintf(name, sizeof name, "m%d", i);
        members.push_back({name, text(std::to_string(i * 7).c_str())});
    }
    pak_open(archive(members).c_str());
    EXPECT_EQ(pak_entry_count(), 1500);
    EXPECT_EQ(contents("m0"), text("0"));
    // The last member's content is 1499 * 7 = 10493.
    EXPECT_EQ(contents("m1499"), text("10493"));
}

TEST_F(Pak, ReadsSeeksAndBytes) {
    pak_open(archive({{"data.bin", {0x41, 0x80, 0xFF, 0x00, 0x7F}}}).c_str());
    MemberFile f = member_open("data.bin");
    EXPECT_EQ(f.open, 1);
    EXPECT_EQ(member_tell(&f), 0);

    // Origin 2 counts from the end: offset 0 puts the position at the size, 5, where reads find
    // nothing.
    member_seek(&f, 0, 2);
    EXPECT_EQ(member_tell(&f), 5);
    EXPECT_EQ(member_getc(&f), -1);
    uint8_t buffer[8] = {};
    EXPECT_EQ(member_read(&f, buffer, 4), 0);

    struct Seek {
        int32_t offset, origin, position;
    };
    // Origin 0 sets, 1 adds and 2 subtracts from the size: 1 from the start is 1; +2 gives 3; -1
    // gives 2; 2 back from 5 is 3; the unknown origin 7 leaves 3; 9 from the start is past the
    // end; 8 back from 5 is -3, a negative position.
    const Seek seeks[] = {{1, 0, 1}, {2, 1, 3}, {-1, 1, 2}, {2, 2, 3}, {4, 7, 3}, {9, 0, 9}, {8, 2, -3}};
    for (const Seek& s : seeks) {
        member_seek(&f, s.offset, s.origin);
        EXPECT_EQ(member_tell(&f), s.position) << s.offset << "," << s.origin;
    }
    // positions outside the data read nothing
    EXPECT_EQ(member_getc(&f), -1);
    EXPECT_EQ(member_read(&f, buffer, 2), 0);
    // A huge forward jump from the current position still yields no bytes.
    member_seek(&f, INT32_MAX, 1);
    EXPECT_EQ(member_read(&f, buffer, 2), 0);

    member_seek(&f, 0, 0);
    // member_getc returns bytes as signed values, so 0x80 comes back as -128 and 0xFF as -1, the
    // same as the end-of-data result in the sixth place.
    const int32_t bytes[] = {0x41, -128, -1, 0, 0x7F, -1};
    for (int32_t b : bytes) EXPECT_EQ(member_getc(&f), b);
    member_seek(&f, 3, 0);
    // From position 3 only 2 of the 8 asked bytes remain, and the position stops at the size, 5.
    EXPECT_EQ(member_read(&f, buffer, 8), 2);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1], 0x7F);
    EXPECT_EQ(member_tell(&f), 5);

    member_close(&f);
    // Closing resets data to null, size to -1 and open to 0, and any read after it is fatal.
    EXPECT_EQ(f.data, nullptr);
    EXPECT_EQ(f.size, -1);
    EXPECT_EQ(f.open, 0);
    EXPECT_EQ(fatal_message([&] { member_read(&f, buffer, 1); }), "file not opened!");
}

TEST_F(Pak, ArchiveGoneAfterOpeningGivesAnEmptyMember) {
    std::string path = archive({{"gone.bin", text("abc")}});
    pak_open(path.c_str());
    // The archive is gone once the directory is read; opening a member then gives an open, empty
    // file rather than an error.
    std::filesystem::remove(path);
    MemberFile f = member_open("gone.bin");
    EXPECT_EQ(f.open, 1);
    EXPECT_EQ(f.size, 0);
    EXPECT_EQ(member_getc(&f), -1);
    member_close(&f);
}

TEST_F(Pak, NamesAreAlwaysTerminated) {
    // A 13-character name written by hand comes back cut to 12 characters and terminated.
    std::vector<uint8_t> bytes = archive_layout({{"thirteen_char", {0xC0, 0x00}, 0}});
    file_write("long.dat", bytes);
    pak_open("long.dat");
    ASSERT_EQ(pak_entry_count(), 1);
    EXPECT_STREQ(pak_entries()[0].name, "thirteen_cha");
}

TEST_F(Pak, SignatureLettersIgnoreCase) {
    std::vector<uint8_t> bytes = archive_layout({{"a.bin", {0x30, 'h', 'i', 0x00}, 2}});
    // The last 6 bytes are the signature; mixing upper and lower case there is still accepted.
    memcpy(&bytes[bytes.size() - 6], "ZoZUzo", 6);
    file_write("caps.dat", bytes);
    pak_open("caps.dat");
    EXPECT_EQ(contents("a.bin"), text("hi"));
}

TEST_F(Pak, BrokenArchivesAreRefused) {
    // A 4-byte stream that unpacks to "hi", followed by one 25-byte entry (name field 13, back 4,
    // packed size 4, size 4), the 2-byte count at 8 bytes from the end, and the signature.
    std::vector<uint8_t> good = archive_layout({{"a.bin", {0x30, 'h', 'i', 0x00}, 2}});
    // Copies the good archive and overwrites bytes counted back from its end.
    auto patched = [&](size_t at_from_end, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = good;
        memcpy(&bytes[bytes.size() - at_from_end], with.data(), with.size());
        return bytes;
    };
    // the entry's fields lie 33 (name), 20 (back), 16 (packed size) and 12 (size) bytes from the end
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"an empty file", {}},
        {"the signature alone", text("zozuzo")},
        {"seven bytes", text("\x01zozuzo")},
        {"a wrong signature", patched(6, text("zozuza"))},
        {"more entries than the file holds", patched(8, {0x02, 0x00})},
        {"a very large entry count", patched(8, {0xFF, 0xFF})},
        {"a member starting before the file", patched(20, {0x05, 0x00, 0x00, 0x00})},
        {"a member running into the directory", patched(16, {0x05, 0x00, 0x00, 0x00})},
        {"a size beyond 2 GiB", patched(12, {0x00, 0x00, 0x00, 0x80})},
        {"a back distance of 4 GiB", patched(20, {0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        file_write("broken.dat", c.bytes);
        // Every kind of damage gives the same message naming the archive.
        EXPECT_EQ(fatal_message([] { pak_open("broken.dat"); }), "broken.dat is not a valid PAK file")
            << c.what;
    }
    // A file that is absent gets the not-found message instead.
    EXPECT_EQ(fatal_message([] { pak_open("missing.dat"); }), "file not found [missing.dat]");
}

TEST_F(Pak, CorruptMemberIsAnErrorNamingIt) {
    // bad.bin's stream unpacks to 2 bytes where its entry claims 3; short.bin's stream is cut off
    // after 2 of its 4 bytes.
    file_write("bad.dat", archive_layout({{"good.bin", {0x30, 'h', 'i', 0x00}, 2},
                                          {"bad.bin", {0x30, 'h', 'i', 0x00}, 3},
                                          {"short.bin", {0x30, 'h'}, 2}}));
    pak_open("bad.dat");
    EXPECT_EQ(contents("good.bin"), text("hi"));
    // Looked up as "BAD.bin", yet the message gives the name as it is stored.
    EXPECT_EQ(fatal_message([] { member_open("BAD.bin"); }), "corrupt member: bad.bin");
    EXPECT_EQ(fatal_message([] { member_open("short.bin"); }), "corrupt member: short.bin");
}

TEST(PakWriter, RefusesNamesThatDoNotFit) {
    std::vector<uint8_t> bytes;
    std::string error;
    // A 13-character name is refused, and the error names it.
    EXPECT_FALSE(pak_build({{"thirteen_char", {}}}, &bytes, &error));
    EXPECT_NE(error.find("thirteen_char"), std::string::npos);
    // The empty name is refused as well.
    EXPECT_FALSE(pak_build({{"", {}}}, &bytes, &error));
}

// The reader ignores letter case, so of two such names it would find only one.
TEST(PakWriter, RefusesNamesEqualButForCase) {
    struct Case {
        std::vector<std::string> names;
        bool refused;
    };
    const Case cases[] = {
        {{"song.s3m", "SONG.S3M"}, true},
        {{"a.bin", "b.bin", "A.bin"}, true},
        {{"same.bin", "same.bin"}, true},
        {{"a[b.bin", "a{b.bin"}, false}, // only letters fold, though '[' and '{' differ by the case bit
    };
    for (const Case& c : cases) {
        std::vector<PakMember> members;
        for (const std::string& name : c.names) members.push_back({name, {1, 2, 3}});
        std::vector<uint8_t> bytes;
        std::string error;
        // pak_build succeeds exactly when the case is not refused, and a refusal's message names
        // the later name of the clashing pair.
        EXPECT_EQ(pak_build(members, &bytes, &error), !c.refused) << c.names.back() << ": " << error;
        if (c.refused) {
            EXPECT_NE(error.find(c.names.back()), std::string::npos) << error;
        }
    }
}
