/*
 * Starts the program by looking up the first argument in a fixed table and calling the matching
 * function with the arguments after it. That function's result becomes the exit status; a missing
 * or unknown name prints the usage of the whole table.
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "subcommands.hpp"

namespace {

struct Subcommand {
    std::string_view naam;
    std::string_view gebruik;
    int (*voer_uit)(cli::Argumenten);
};

// Add a subcommand here and declare it in subcommands.hpp.
constexpr Subcommand subcommands[] = {
    {"scan", cli::scan_gebruik, cli::scan_subcommand},
    {"rapport", cli::rapport_gebruik, cli::rapport_subcommand},
    {"register", cli::register_gebruik, cli::register_subcommand},
    {"controleer-update", "controleer-update", cli::update_subcommand},
};

int gebruik() {
    std::fputs("gebruik:\n", stderr);
    for (const auto& subcommand : subcommands) {
        // A string_view need not end in a zero byte, so the length goes along as an int precision.
        std::fprintf(stderr, "  velmo_quickscan_cli %.*s\n",
                     static_cast<int>(subcommand.gebruik.size()), subcommand.gebruik.data());
    }
    return cli::gebruiksfout;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name, but with argc 0 there is none and the range must stay empty.
    const std::vector<std::string_view> argumenten(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (argumenten.empty()) {
        return gebruik();
    }
    for (const auto& subcommand : subcommands) {
        if (argumenten.front() == subcommand.naam) {
            return subcommand.voer_uit(cli::Argumenten{argumenten}.subspan(1));
        }
    }
    std::fprintf(stderr, "onbekend subcommando: %.*s\n",
                 static_cast<int>(argumenten.front().size()), argumenten.front().data());
    return gebruik();
}
