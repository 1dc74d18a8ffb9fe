/*
 * Starts programs for tests and collects their output in three ways. Proces forks a child that
 * keeps running while a test waits on its pipes and on a pidfd, through poll with a time limit.
 * voer_uit runs a program to its end with files as its standard streams, and shell hands a command
 * line to popen. Within Proces the buffers hold output that was read but not yet asked for, and
 * status_ records that the child has been reaped.
 */
#include "support/proces.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/tijdelijke_map.hpp"

extern char** environ;

namespace testsupport {

namespace {

int pidfd_open(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int resterend(std::chrono::steady_clock::time_point grens) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        grens - std::chrono::steady_clock::now());
    // A negative timeout makes poll wait without end, so a passed deadline becomes 0: 5 ms late
    // gives 0, not -5.
    return ms.count() > 0 ? static_cast<int>(ms.count()) : 0;
}

}  // namespace

Proces::Proces(const std::vector<std::string>& argv,
               const std::map<std::string, std::optional<std::string>>& omgeving,
               bool stderr_apart) {
    int uit[2];
    int fout[2];
    if (pipe2(uit, O_CLOEXEC) != 0 || pipe2(fout, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe mislukt");
    pid_ = fork();
    if (pid_ == 0) {
        for (const auto& [naam, waarde] : omgeving) {
            if (waarde)
                setenv(naam.c_str(), waarde->c_str(), 1);
            else
                unsetenv(naam.c_str());
        }
        // Both pipes are close-on-exec; the copies dup2 makes lack that flag, so they are what the
        // program keeps.
        dup2(uit[1], STDOUT_FILENO);
        if (stderr_apart) dup2(fout[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process; 127 is
        // what a shell reports for a command it cannot find.
        _exit(127);
    }
    // As long as the parent held a write end itself, reading would never reach the end of the
    // output.
    close(uit[1]);
    close(fout[1]);
    uit_ = uit[0];
    fout_ = fout[0];
    pidfd_ = pidfd_open(pid_);
}

Proces::~Proces() {
    // A polite stop first, so that Xvfb removes its lock file and socket.
    if (!status_) {
        kill(pid_, SIGTERM);
        if (!wacht_op_einde(std::chrono::seconds{5})) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    close(uit_);
    close(fout_);
    close(pidfd_);
}

// False stands for the deadline, the end of the output and a read error alike; true means at least
// one byte was added.
bool Proces::lees_meer(int fd, std::string& buffer, std::chrono::steady_clock::time_point grens) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, resterend(grens)) <= 0) return false;
    std::array<char, 4096> blok{};
    const auto n = read(fd, blok.data(), blok.size());
    if (n <= 0) return false;
    buffer.append(blok.data(), static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> Proces::wacht_op_regel(const std::string& begin,
                                                  std::chrono::milliseconds tijd) {
    const auto grens = std::chrono::steady_clock::now() + tijd;
    while (true) {
        // Lines that do not match are dropped for good, so a test must wait for lines in the order
        // the child prints them.
        for (auto eind = uit_buffer_.find('\n'); eind != std::string::npos;
             eind = uit_buffer_.find('\n')) {
            std::string regel = uit_buffer_.substr(0, eind);
            uit_buffer_.erase(0, eind + 1);
            if (regel.starts_with(begin)) return regel;
        }
        if (!lees_meer(uit_, uit_buffer_, grens)) return std::nullopt;
    }
}

std::optional<int> Proces::wacht_op_einde(std::chrono::milliseconds tijd) {
    if (status_) return status_;
    pollfd p{pidfd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(tijd.count())) <= 0) return std::nullopt;
    int status = 0;
    // This reaps the child and frees its pid, so status_ has to be set right after: the destructor
    // signals the pid while status_ is empty.
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

std::string Proces::lees_stderr() {
    // With a deadline of now poll returns at once, so this takes what is ready without waiting for
    // more.
    while (lees_meer(fout_, fout_buffer_, std::chrono::steady_clock::now())) {
    }
    return fout_buffer_;
}

std::string lees_alles(const std::filesystem::path& pad) {
    std::ifstream in{pad, std::ios::binary};
    std::ostringstream tekst;
    tekst << in.rdbuf();
    return tekst.str();
}

Afloop voer_uit(const std::string& programma, const std::vector<std::string>& argumenten,
                const std::string& invoer) {
    // With files instead of pipes the child cannot block on a full pipe. They go when map does, so
    // both are read before the return.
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
    for (const auto& argument : argumenten) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Afloop afloop;
    pid_t pid = 0;
    if (posix_spawn(&pid, programma.c_str(), &acties, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        afloop.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&acties);
    afloop.uit = lees_alles(uit);
    afloop.fout = lees_alles(fout);
    return afloop;
}

ShellUitkomst shell(const std::string& opdracht) {
    ShellUitkomst uitkomst;
    FILE* stroom = popen(opdracht.c_str(), "r");
    if (stroom == nullptr) return uitkomst;
    std::array<char, 4096> blok{};
    while (const auto n = std::fread(blok.data(), 1, blok.size(), stroom))
        uitkomst.uitvoer.append(blok.data(), n);
    const int status = pclose(stroom);
    uitkomst.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return uitkomst;
}

}  // namespace testsupport
