// Names in the archive and in the 3D scenes match with the letter case of ASCII ignored, whatever
// the C library's locale says.
#pragma once

inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

inline bool names_equal(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (ascii_lower(*a) != ascii_lower(*b)) return false;
    return *a == *b;
}
