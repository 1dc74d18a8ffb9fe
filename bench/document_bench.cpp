// The document check against `openssl dgst -sha256` on the same file, side by side.
// Usage: document_bench --benchmark_... (the file comes from VELMO_BENCH_BESTAND).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "scan_engine_qs/document_check.hpp"

// Measures the same SHA-256 work done in this process and by a spawned openssl, over one file
// named by an environment variable. Both benchmarks look up the path before timing starts, make
// one full pass over the file per iteration, and finish in tel_bytes, which turns iterations times
// file size into throughput. Real time is used for both, because a child's work does not count as
// this process's CPU time.
extern char** environ;

namespace {

std::string bestand() {
    const char* pad = std::getenv("VELMO_BENCH_BESTAND");
    return pad != nullptr ? pad : "";
}

void tel_bytes(benchmark::State& state, const std::string& pad) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(pad)));
}

void BM_ControleerDocument(benchmark::State& state) {
    const auto pad = bestand();
    for (auto _ : state) {
        const auto uitkomst = scan_engine_qs::controleer_document(pad, "groot.bin", "BENCH");
        if (!uitkomst || uitkomst->status != scan_engine_qs::RegelStatus::Goed) {
            state.SkipWithError("VELMO_BENCH_BESTAND is not a readable file");
            return;
        }
        benchmark::DoNotOptimize(uitkomst->sha256.data());
    }
    tel_bytes(state, pad);
}
BENCHMARK(BM_ControleerDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslDgst(benchmark::State& state) {
    const auto pad = bestand();
    const char* argv[] = {"openssl", "dgst", "-sha256", pad.c_str(), nullptr};
    posix_spawn_file_actions_t acties;
    posix_spawn_file_actions_init(&acties);
    // Descriptor 1 of the child goes to /dev/null, so the digests do not mix with the benchmark's
    // table; standard error is left alone.
    posix_spawn_file_actions_addopen(&acties, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        // The order matters: pid is only valid for waitpid once the spawn has returned 0.
        if (posix_spawnp(&pid, "openssl", &acties, nullptr, const_cast<char**>(argv), environ) !=
                0 ||
            waitpid(pid, &status, 0) != pid || status != 0) {
            state.SkipWithError("openssl dgst failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&acties);
    tel_bytes(state, pad);
}
BENCHMARK(BM_OpensslDgst)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
