// A temporary folder of its own for one fuzzing process, removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline const std::string& werkmap() {
    // Never destroyed: the exit handler still reads it.
    static const std::string* const map = [] {
        auto* pad =
            new std::string{(std::filesystem::temp_directory_path() / "vq-fuzz-XXXXXX").string()};
        if (::mkdtemp(pad->data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code fout;
            std::filesystem::remove_all(werkmap(), fout);
        });
        return pad;
    }();
    return *map;
}
