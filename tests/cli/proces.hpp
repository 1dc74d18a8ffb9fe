/*
 * Starts a program with posix_spawn, its three standard streams bound to files in a temporary
 * folder, waits for it to end and only then reads the two output files back. Files rather than
 * pipes let a child write a lot of output without blocking on a reader.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tijdelijke_map.hpp"

extern char** environ;

// Runs the real executable with the given arguments and standard input, and gathers its
// exit status and both output streams.
struct Afloop {
    // Keeps -1 when the spawn itself fails, a value no finished child can give.
    int status = -1;
    std::string uit;
    std::string fout;
};

// A missing file and an empty one both give an empty string.
inline std::string lees_alles(const std::filesystem::path& pad) {
    std::ifstream in{pad, std::ios::binary};
    std::ostringstream tekst;
    tekst << in.rdbuf();
    return tekst.str();
}

inline Afloop voer_uit(const std::string& programma, const std::vector<std::string>& argumenten,
                       const std::string& invoer = "") {
    const TijdelijkeMap map;
    const auto in = map.schrijf("in", invoer);
    const auto uit = map.pad() / "uit";
    const auto fout = map.pad() / "fout";

    posix_spawn_file_actions_t acties;
    posix_spawn_file_actions_init(&acties);
    posix_spawn_file_actions_addopen(&acties, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acties, 1, uit.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acties, 2, fout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<char*> argv{const_cast<char*>(programma.c_str())};
    for (const auto& argument : argumenten) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    Afloop afloop;
    pid_t pid = 0;
    if (posix_spawn(&pid, programma.c_str(), &acties, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal gets 128 plus the signal number, as in a shell: SIGKILL (9)
        // gives 137.
        afloop.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&acties);
    afloop.uit = lees_alles(uit);
    afloop.fout = lees_alles(fout);
    return afloop;
}
