// A fresh working folder for a test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

struct TempDir {
    std::filesystem::path previous;
    std::filesystem::path path;

    TempDir() {
        previous = std::filesystem::current_path();
        char pattern[] = "/tmp/tvk-test-XXXXXX";
        path = mkdtemp(pattern);
        std::filesystem::current_path(path);
    }
    ~TempDir() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// The whole contents of a file as bytes.
inline std::string file_bytes(const std::filesystem::path& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The names in a folder ("-" when the folder does not exist), to compare what a run left there.
inline std::set<std::string> folder_names(const std::string& folder) {
    if (!std::filesystem::exists(folder)) return {"-"};
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}
