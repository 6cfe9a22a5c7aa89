// Choosing the backend, message boxes, the shell and the end of the process.
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/os.h"
#include "platform/platform_internal.h"
#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the started backend and the last error for the whole platform. platform_init looks a name
// up among the built backends, checks it is complete and starts it, falling back to the headless
// table on any failure. backend() then serves every other call: the started table, or the
// environment's choice before any start. platform_shutdown drops the windows and window classes
// before the backend's own shutdown, and process_exit flushes the streams, shuts down and ends the
// process.
const Backend* table; // the started backend's; nullptr before platform_init
// True only after a backend's system.init succeeded. After a failed start, table points at
// headless while this stays false, so shutdown and message boxes skip the backend.
bool initialised;
std::string error_text;

const Backend* backend_named(const char* name) {
    for (const Backend* candidate : backends_built())
        if (std::strcmp(name, candidate->name) == 0) return candidate;
    return nullptr;
}

const Backend& headless() {
    return *backend_named(HEADLESS_BACKEND);
}

} // namespace

const char* backend_named_by_environment() {
    const char* value = std::getenv(BACKEND_VARIABLE);
    // An unset or empty variable picks the first built backend, the program's usual one.
    if (!value || !*value) return backends_built().front()->name;
    const Backend* named = backend_named(value);
    return named ? named->name : nullptr;
}

std::string backend_names_listed() {
    const std::span<const Backend* const> built = backends_built();
    std::string names;
    for (size_t i = 0; i < built.size(); ++i) {
        // The last gap takes " or ", the others ", ": three names a, b, c give "a, b or c"; two
        // give "a or b"; one gives just "a".
        if (i > 0) names += i + 1 < built.size() ? ", " : " or ";
        names += built[i]->name;
    }
    return names;
}

const Backend& backend() {
    if (table) return *table;
    // Before platform_init (a library that only plays sound): the environment's choice.
    const char* name = backend_named_by_environment();
    // A non-null name always came from the built list, so this lookup finds it again.
    return name ? *backend_named(name) : headless();
}

bool platform_init(const char* backend_name) {
    // A second start first closes what the earlier backend opened, so the switch leaves no windows
    // behind.
    if (initialised) platform_shutdown();
    error_text.clear();
    table = backend_named(backend_name);
    if (!table) {
        error_text = "this program has no such backend";
        table = &headless();
        return false;
    }
    // Either failure leaves its reason in error_text and table on headless, with initialised still
    // false.
    if (!backend_complete(*table, &error_text) || !table->system.init(&error_text)) {
        table = &headless();
        return false;
    }
    initialised = true;
    return true;
}

bool platform_init_from_environment() {
    const char* name = backend_named_by_environment();
    if (!name) {
        error_text = std::string(BACKEND_VARIABLE) +
                     " names no backend of this program: " + std::getenv(BACKEND_VARIABLE);
        return false;
    }
    return platform_init(name);
}

const char* platform_backend() {
    return table ? table->name : HEADLESS_BACKEND;
}

const char* platform_error() {
    return error_text.c_str();
}

void platform_error_set(const std::string& text) {
    error_text = text;
}

void platform_shutdown() {
    if (!initialised) return;
    windows_forget_all();
    window_classes_forget_all();
    backend().system.shutdown();
    initialised = false;
}

void platform_set_vsync(bool on) {
    backend().video.set_vsync(on);
}

void platform_set_square_pixels(bool on) {
    backend().video.set_square_pixels(on);
}

void message_box(const char* text, const char* caption) {
    std::fputs(text, stderr);
    std::fflush(stderr);
    // stderr gets the text in every case; the backend's box only once a start has succeeded.
    if (initialised) backend().video.message_box(text, caption);
}

bool shell_open(const char* address) {
    return address && backend().system.shell_open(address);
}

int folder_write_probe(const char* folder) {
    // Permissions do not tell (root writes past them, a read-only mount refuses everyone): a file
    // does, made under a name of its own so that nothing planted at a known name is ever written.
    const std::string probe = std::string(folder) + "/.tvkwin-probe";
    std::string made;
    std::FILE* file = file_create_unique(probe, &made);
    // The errno of the failed creation, which folder_prepare turns into a reason.
    if (!file) return errno;
    std::fclose(file);
    // Removes the name actually made, which the unique creation may have changed from probe.
    file_remove(made.c_str());
    return 0;
}

bool folder_prepare(const char* path, bool* created, std::string* why) {
    *created = false;
    if (!path || !*path) {
        *why = "the name is empty";
        return false;
    }
    const PathKind kind = os_path_kind(path);
    const bool exists = kind != PathKind::missing;
    if (exists && kind != PathKind::folder) {
        *why = "it is a file, not a folder";
        return false;
    }
    if (!exists) {
        const int refusal = os_folder_create(path);
        if (refusal != 0) {
            *why = std::string("cannot create it: ") + std::strerror(refusal);
            return false;
        }
        *created = true;
    }
    const int reason = folder_write_probe(path);
    if (reason == 0) return true;
    *why = std::string("cannot write into it: ") + std::strerror(reason);
    // Only a folder made by this call is removed again; one that already existed is left as it
    // was.
    if (*created) os_folder_remove(path);
    *created = false;
    return false;
}

bool folder_remove(const char* path) {
    return os_folder_remove(path) == 0;
}

std::string folder_names_listed(const char* path, std::initializer_list<const char*> prefixes) {
    std::vector<std::string> names;
    for (const std::string& name : os_folder_names(path))
        for (const char* prefix : prefixes)
            if (name.compare(0, std::strlen(prefix), prefix) == 0) {
                names.push_back(name);
                break;
            }
    std::sort(names.begin(), names.end());
    std::string listed;
    const size_t shown = std::min<size_t>(names.size(), 3);
    for (size_t i = 0; i < shown; ++i) listed += (i ? ", " : "") + names[i];
    // Five matching names a to e give "a, b, c and 2 more".
    if (names.size() > shown) listed += " and " + std::to_string(names.size() - shown) + " more";
    return listed;
}

bool platform_waits_anywhere() {
    return backend().waits_anywhere;
}

void process_exit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    platform_shutdown();
    // _Exit runs no atexit handlers and no static destructors, so the streams are flushed by hand
    // before it.
    std::_Exit(status);
}
