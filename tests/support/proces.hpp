#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A child process with its stdout (and optionally stderr) read line by line; every wait is
// event-driven with a deadline. The child is killed when the object goes.
class Proces {
  public:
    Proces(const std::vector<std::string>& argv,
           const std::map<std::string, std::optional<std::string>>& omgeving,
           bool stderr_apart = false);
    ~Proces();
    Proces(const Proces&) = delete;
    Proces& operator=(const Proces&) = delete;

    // The next stdout line that starts with `begin`, or nothing at the deadline or at end of
    // output.
    std::optional<std::string> wacht_op_regel(const std::string& begin,
                                              std::chrono::milliseconds tijd);
    // The exit status (or 128 + signal), or nothing when the process still runs at the deadline.
    std::optional<int> wacht_op_einde(std::chrono::milliseconds tijd);
    // Everything the child wrote to stderr so far (only with stderr_apart).
    std::string lees_stderr();
    pid_t pid() const { return pid_; }

  private:
    bool lees_meer(int fd, std::string& buffer, std::chrono::steady_clock::time_point grens);

    pid_t pid_{-1};
    int pidfd_{-1};
    int uit_{-1};
    int fout_{-1};
    std::string uit_buffer_;
    std::string fout_buffer_;
    std::optional<int> status_;
};

// The whole content of a file a test produced; empty when it cannot be read.
std::string lees_alles(const std::filesystem::path& pad);

// How a program that ran to its end ended, with both output streams.
struct Afloop {
    int status = -1;
    std::string uit;
    std::string fout;
};

// Runs the executable `programma` with `argumenten` and `invoer` on standard input, to its end.
Afloop voer_uit(const std::string& programma, const std::vector<std::string>& argumenten,
                const std::string& invoer = "");

// Runs a short command through the shell: its standard output and exit status.
struct ShellUitkomst {
    std::string uitvoer;
    int code = -1;
};
ShellUitkomst shell(const std::string& opdracht);

}  // namespace testsupport
