// Input: a report model drawn from the bytes (texts of any length and any bytes, up to a few
// hundred findings, numbers of any size) and the rest as the cover logo's file. Built and
// rendered to PDF as the report command does.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "report_generator/builder.hpp"
#include "report_generator/renderer.hpp"

namespace {

// Mostly the texts the builder and the renderer tell apart, sometimes anything.
std::string keuze(FuzzedDataProvider& bron, const std::array<const char*, 4>& bekend) {
    return bron.ConsumeBool() ? std::string{bron.PickValueInArray(bekend)}
                              : bron.ConsumeRandomLengthString(64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto logo_pad = std::filesystem::temp_directory_path() /
                                 ("velmo-rapport-fuzzer-" + std::to_string(::getpid()) + ".png");
    FuzzedDataProvider bron{data, size};
    report_generator::RapportInvoer invoer;
    for (auto* veld : {&invoer.organisatie_naam, &invoer.kvk_nummer, &invoer.scan_id, &invoer.datum,
                       &invoer.scan_modus, &invoer.gebruiker}) {
        *veld = bron.ConsumeRandomLengthString(4096);
    }
    const auto aantal = bron.ConsumeIntegralInRange<std::size_t>(0, 400);
    for (std::size_t i = 0; i < aantal && bron.remaining_bytes() > 0; ++i) {
        report_generator::RegelResultaat regel;
        regel.rule_id = bron.ConsumeRandomLengthString(32);
        regel.artikel = bron.ConsumeRandomLengthString(128);
        regel.titel = bron.ConsumeRandomLengthString(512);
        regel.status = keuze(bron, {"goed", "verkeerd", "niet_van_toepassing", "onbekend"});
        regel.risico_niveau = keuze(bron, {"hoog", "midden", "laag", "geen"});
        regel.toelichting = bron.ConsumeRandomLengthString(2048);
        regel.aanbeveling = bron.ConsumeRandomLengthString(2048);
        invoer.resultaten.push_back(std::move(regel));
    }
    invoer.score_klasse = keuze(bron, {"Groen", "Oranje", "Rood", ""});
    invoer.compliance_percentage = bron.ConsumeFloatingPoint<double>();
    invoer.hoog = bron.ConsumeIntegral<std::uint64_t>();
    invoer.midden = bron.ConsumeIntegral<std::uint64_t>();
    invoer.laag = bron.ConsumeIntegral<std::uint64_t>();
    const auto logo = bron.ConsumeRemainingBytes<char>();
    std::ofstream{logo_pad, std::ios::binary}.write(logo.data(),
                                                    static_cast<std::streamsize>(logo.size()));

    const std::array kandidaten{logo_pad};
    (void)report_generator::render_naar_pdf(report_generator::bouw_rapport(invoer), kandidaten);
    return 0;
}
