// Dynamic libraries: the rule that maps a decorated name to an ELF export name.
#include "platform/library.h"

#include <cstring>

// Decorated only with a leading '_', a nonempty stem before the last '@', and digits alone after
// it; "_@12" or "_a@" are copied unchanged.
bool library_export_name(const char* name, char* out, size_t out_size) {
    size_t length = strlen(name);
    const char* at = strrchr(name, '@');
    bool decorated =
        name[0] == '_' && at && at > name + 1 && at[1] != 0 && strspn(at + 1, "0123456789") == strlen(at + 1);
    if (!decorated) {
        if (length + 1 > out_size) {
            return false;
        }
        memcpy(out, name, length + 1);
        return true;
    }
    size_t stem = size_t(at - name) - 1;
    size_t digits = strlen(at + 1);
    // For "_FSOUND_Init@12" the stem is 11 and the digits 2, so 16 bytes with the terminator.
    if (stem + 2 + digits + 1 > out_size) {
        return false;
    }
    memcpy(out, name + 1, stem);
    out[stem] = '_';
    out[stem + 1] = '_';
    memcpy(out + stem + 2, at + 1, digits + 1);
    return true;
}
