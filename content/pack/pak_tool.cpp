// pak: lists, extracts and creates archives; extraction unpacks through the player's own archive code.
#include "content/pack/lz_pack.h"
#include "content/pack/pak_write.h"
#include "platform/files.h"
#include "platform/program.h"
#include "player/resources/pak.h"
#include "player/runtime/startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

#if defined(_WIN32)
// A member takes the file name after the last folder separator of either kind.
constexpr const char* FOLDER_SEPARATORS = "/\\";
#else
// Outside Windows only the forward slash separates folders, so a backslash stays part of the
// member's file name there.
constexpr const char* FOLDER_SEPARATORS = "/";
#endif

// The file name of a path: what follows its last folder separator.
const char* file_name_of(const char* path) {
    // Starting at the whole path lets a path with no separator be its own name; on Windows
    // "art\\logo.tga" gives "logo.tga", elsewhere it stays "art\\logo.tga", and "dir/" gives an
    // empty name, which pak_build rejects.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (strchr(FOLDER_SEPARATORS, *p)) name = p + 1;
    return name;
}

// Status 2 marks a wrong command line, apart from the status 1 that fail uses for a command that
// could not be done.
void usage() {
    fprintf(stderr, "usage: pak list ARCHIVE\n"
                    "       pak extract ARCHIVE NAME [OUT]   (OUT '-' is the standard output)\n"
                    "       pak create ARCHIVE FILE...\n");
    exit(2);
}

[[noreturn]] void fail(const char* message) {
    fprintf(stderr, "pak: %s\n", message);
    exit(1);
}

// Reads the whole file in 64 KiB chunks; data is cleared only after the open succeeds, an empty
// file gives empty data and true, and false means the open failed or a read error was flagged.
bool file_read(const char* path, std::vector<uint8_t>* data) {
    FILE* f = file_open_read(path);
    if (!f) return false;
    data->clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) data->insert(data->end(), buffer, buffer + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// One line per directory entry: the name padded to 12 columns, then the packed and the unpacked
// size in 10 columns each.
int pak_list(const char* archive) {
    pak_open(archive);
    const PakEntry* entries = pak_entries();
    for (int32_t i = 0; i < pak_entry_count(); ++i)
        printf("%-12s %10u %10u\n", entries[i].name, entries[i].packed_size, entries[i].size);
    return 0;
}

int pak_extract(const char* archive, const char* name, const char* out) {
    pak_open(archive);
    MemberFile member = pak_member_open(name);
    // Without OUT the file gets the spelling stored in the archive rather than the spelling typed,
    // since lookup ignores the case of ASCII letters.
    if (!out) out = pak_entries()[pak_entry_find(name)].name; // the stored spelling of the name
    bool to_stdout = strcmp(out, "-") == 0;
#if defined(_WIN32)
    if (to_stdout) _setmode(_fileno(stdout), _O_BINARY); // the member's bytes exactly, no CR before LF
#endif
    bool ok;
    // A zero-size member skips fwrite, so only the flush decides; fflush also reports a failed
    // write still held in the buffer.
    if (to_stdout)
        ok = (member.size == 0 ||
              fwrite(member.data, 1, size_t(member.size), stdout) == size_t(member.size)) &&
             fflush(stdout) == 0;
    else
        ok = file_replace(out, member.data, size_t(member.size)) == 0;
    // The member is closed before fail, which exits and does not return.
    member_close(&member);
    if (!ok) fail((std::string("cannot write ") + out).c_str());
    return 0;
}

// Only the file name of each path becomes the member name, so "a/x.tga" and "b/x.tga" both arrive
// as "x.tga" and pak_build refuses the pair.
int pak_create(const char* archive, char** files, int count) {
    std::vector<PakMember> members;
    for (int i = 0; i < count; ++i) {
        PakMember m;
        m.name = file_name_of(files[i]);
        if (!file_read(files[i], &m.data)) fail((std::string("cannot read ") + files[i]).c_str());
        members.push_back(std::move(m));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // The whole archive is built in memory first, so a refused build never touches an existing
    // file at the archive path.
    if (!pak_build(members, &bytes, &error)) fail(error.c_str());

    if (file_replace(archive, bytes.data(), bytes.size()) != 0)
        fail((std::string("cannot write ") + archive).c_str());
    return 0;
}

} // namespace

// The archive reader's fatal errors are the tool's: a line on stderr and status 1, no message box.
void fatal_error(const char* format, ...) {
    // vsnprintf cuts a longer message to 799 characters plus its terminating zero.
    char message[800];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    fail(message);
}

int main(int argc, char** argv) {
    program_start(&argc, &argv, "pak");
    if (argc < 3) usage();
    const char* command = argv[1];
    // Each command must come with exactly the argument count it accepts; any other form falls
    // through to usage.
    if (strcmp(command, "list") == 0 && argc == 3) return pak_list(argv[2]);
    if (strcmp(command, "extract") == 0 && (argc == 4 || argc == 5))
        return pak_extract(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (strcmp(command, "create") == 0 && argc >= 4) return pak_create(argv[2], argv + 3, argc - 3);
    usage();
}
