/*
 * Turns the results of the session's last scan into a PDF report on disk and answers with the path
 * it got. genereer_rapport_command collects the session's state, resolves the typed path and
 * refuses the program's own files; maak_rapport then fills the report's input, has the report
 * module make the PDF and writes it. The file is written last, so a failure before that leaves no
 * report behind. beoordeel_rapportmap judges a typed folder beforehand with the same path rules,
 * without creating anything.
 */
#include "velmo_quickscan/commands/rapport_command.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "report_generator/report_generator.hpp"
#include "util/bestand.hpp"
#include "util/moment.hpp"
#include "util/utf8.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/commands/argumenten.hpp"
#include "velmo_quickscan/commands/scan_command.hpp"
#include "velmo_quickscan/modules.hpp"
#include "velmo_quickscan/rapport_voortgang.hpp"
#include "velmo_quickscan/resource_dir.hpp"
#include "verwerkingsregister/register.hpp"

namespace velmo_quickscan {

namespace {

bool is_utf8(std::string_view tekst) {
    return !util::utf8::eerste_ongeldige_byte(tekst);
}

// USER, else USERNAME, each only when it holds valid text.
std::string gebruikersnaam() {
    for (const char* variabele : {"USER", "USERNAME"}) {
        const char* waarde = std::getenv(variabele);
        if (waarde != nullptr && is_utf8(waarde)) {
            return waarde;
        }
    }
    return "Onbekend";
}

// A report never lands among the program's own data nor replaces a file the scan reads, also not
// through a link or a second name of the same file.
CommandUitkomst<void> weiger_eigen_bestand(const std::filesystem::path& pad,
                                           const std::filesystem::path& resource_dir,
                                           const nlohmann::json& invoercontract) {
    // The contract tells which files the scan reads, so the set of refused files differs per scan.
    // The path must be resolved already: a typed "~/" would not match any folder.
    const auto eigen =
        eigen_bestand(pad, programmamappen(resource_dir),
                      gelezen_bestanden(oordeel_invoer_van(resource_dir, invoercontract)));
    if (!eigen) {
        return {};
    }
    using Soort = EigenBestand::Soort;
    // The message names both the chosen path and the own file or folder it ran into, as these
    // differ when a link is involved.
    const auto waarom =
        eigen->soort == Soort::Programmamap       ? ": ligt in een map van het programma zelf ("
        : eigen->soort == Soort::Programmabestand ? ": is een bestand van het programma zelf ("
                                                  : ": is een bestand dat de scan leest (";
    return command_fout(CommandFoutSoort::RapportSchrijven,
                        pad.string() + waarom + eigen->pad.string() + ")");
}

}  // namespace

// A sector list that cannot be read costs the report only the names: the reason goes to stderr and
// an empty list is returned, so the report is still made.
Sectoren sectoren_of_melding(const std::filesystem::path& resource_dir) {
    auto sectoren = lees_sectoren(resource_dir / velmo::configuratie::sectoren_bestand);
    if (!sectoren) {
        std::cerr << "sectorenlijst niet gelezen, sectoren worden met hun code genoemd: "
                  << sectoren.error() << '\n';
        return {};
    }
    return std::move(*sectoren);
}

// Trims the whole text and the parts on both sides of the last slash, fills in "~/" and demands an
// absolute path. With HOME=/home/a, " ~/Rapporten /scan.pdf " becomes "~/Rapporten/scan.pdf" and
// then "/home/a/Rapporten/scan.pdf". Spaces next to earlier slashes stay, since a folder name may
// contain them.
CommandUitkomst<std::string> rapport_doelpad(std::string_view getypt) {
    std::string pad{util::utf8::trim(getypt)};
    if (const auto scheiding = pad.rfind('/'); scheiding != std::string::npos) {
        // The view looks into pad itself. That holds because the new text is complete before it is
        // assigned to pad.
        const std::string_view tekst = pad;
        pad = std::string(util::utf8::trim(tekst.substr(0, scheiding))) + '/' +
              std::string(util::utf8::trim(tekst.substr(scheiding + 1)));
    }
    if (pad.starts_with("~/")) {
        // A relative HOME is refused too, as it would make the result depend on the working
        // folder. "~" alone and "~naam/" are not filled in and fail the check for an absolute path
        // below.
        const char* thuis = std::getenv("HOME");
        if (thuis == nullptr || !std::filesystem::path(thuis).is_absolute()) {
            return command_fout(CommandFoutSoort::RapportSchrijven,
                                pad + ": de thuismap (HOME) is niet bekend");
        }
        pad = std::string(thuis) + pad.substr(1);
    }
    // A relative folder would land wherever the program happened to be started.
    if (!std::filesystem::path(pad).is_absolute()) {
        return command_fout(CommandFoutSoort::RapportSchrijven,
                            "'" + pad + "' is geen volledig pad; kies een map die met / begint");
    }
    return pad;
}

// The first objection found is the one returned. bestaat tells whether the typed folder itself
// exists; it stays false when the text gives no usable path, because the disk is not looked at
// then.
Rapportmapoordeel beoordeel_rapportmap(std::string_view getypt,
                                       const std::optional<std::filesystem::path>& resource_dir) {
    // Without this check an empty text would become "/rapport.pdf" and be judged as the root
    // folder.
    if (util::utf8::trim(getypt).empty()) {
        return {"kies een map", false};
    }
    // A file name is added so the folder is read as the report command reads a report's path.
    const auto pad = rapport_doelpad(std::string(getypt) + "/rapport.pdf");
    if (!pad) {
        auto reden = pad.error().detail;
        // The added name is taken out of the message again, so that typing "Rapporten" gives an
        // objection about 'Rapporten' and not about a file the user never typed.
        if (const auto naam = reden.find("/rapport.pdf"); naam != std::string::npos) {
            reden.erase(naam, std::string_view("/rapport.pdf").size());
        }
        return {std::move(reden), false};
    }
    const std::filesystem::path doel{*pad};
    auto map = doel.parent_path();
    // Drops an empty last part, as in "/home/a/map/", so that the comparison and the messages
    // below use the folder's own name. The root has no relative part and ends the loop.
    while (!map.has_filename() && map.has_relative_path()) {
        map = map.parent_path();
    }
    // The nearest folder that exists is the one the report command would write or create in.
    std::error_code fout;
    auto bestaand = map;
    // For "/home/a/nieuw/rapporten" with only "/home/a" present, this climbs two steps to
    // "/home/a". bestaat is then false, and the checks below look at "/home/a".
    while (!std::filesystem::exists(bestaand, fout) && bestaand.has_relative_path()) {
        bestaand = bestaand.parent_path();
    }
    const bool bestaat = bestaand == map;
    // Also catches a file halfway the path, where no folder can be made. bestaat is true here only
    // when the typed path is that file itself.
    if (!std::filesystem::is_directory(bestaand, fout)) {
        return {"'" + bestaand.string() + "' is een bestand, geen map", bestaat};
    }
    // Making a file or folder in a directory takes both write and search permission on it.
    if (::access(bestaand.c_str(), W_OK | X_OK) != 0) {
        return {"je mag niet schrijven in de map '" + bestaand.string() + "'", bestaat};
    }
    // No contract is at hand, so the list of files the scan reads is empty and only the program's
    // own locations are checked. A clash with a file that the scan reads comes out in
    // weiger_eigen_bestand, when the report is made.
    if (const auto eigen = eigen_bestand(doel, programmamappen(resource_dir), {})) {
        return {"'" + map.string() + "' is een map van het programma zelf (" + eigen->pad.string() +
                    "); kies een eigen map",
                bestaat};
    }
    return {std::nullopt, bestaat};
}

CommandUitkomst<RapportCommandInvoer> lees_rapport_command_invoer(
    const nlohmann::json& argumenten) {
    auto invoer = neem_invoer(argumenten, rapport_command_naam);
    if (!invoer) {
        return std::unexpected(std::move(invoer.error()));
    }
    RapportCommandInvoer gelezen;
    // Couples each required key to the field it fills. The order decides which key is named when
    // several are missing, and the pointers refer to gelezen, which must stay in place until the
    // loop is done.
    const std::array<std::pair<const char*, std::string*>, 5> velden{{
        {"organisatie_naam", &gelezen.organisatie_naam},
        {"kvk_nummer", &gelezen.kvk_nummer},
        {"rapport_pad", &gelezen.rapport_pad},
        {"scan_id", &gelezen.scan_id},
        {"scan_modus", &gelezen.scan_modus},
    }};
    for (const auto& [sleutel, doel] : velden) {
        const auto waarde = (*invoer)->find(sleutel);
        // Only presence and type are checked; an empty text is accepted here.
        if (waarde == (*invoer)->end() || !waarde->is_string()) {
            return std::unexpected(
                argumentfout("invoer", rapport_command_naam,
                             std::string("sleutel '") + sleutel + "' ontbreekt of is geen tekst"));
        }
        *doel = waarde->get<std::string>();
    }
    // Optional: without the key the list stays as it was constructed. A key that is present must
    // hold a list of texts, so null is refused and an empty list passes.
    if (const auto vragen = (*invoer)->find("open_vragen"); vragen != (*invoer)->end()) {
        if (!vragen->is_array() ||
            !std::ranges::all_of(*vragen, [](const nlohmann::json& v) { return v.is_string(); })) {
            return std::unexpected(argumentfout("invoer", rapport_command_naam,
                                                "'open_vragen' is geen lijst van teksten"));
        }
        gelezen.open_vragen = vragen->get<std::vector<std::string>>();
    }
    return gelezen;
}

// Keeps two failures apart: RapportRulesetLezen when the text cannot be read, RapportRulesetJson
// when it was read but gives no usable ruleset.
CommandUitkomst<scan_engine_qs::Ruleset> lees_ruleset(const std::filesystem::path& ruleset_pad) {
    const auto tekst = scan_engine_qs::lees_ruleset_tekst(ruleset_pad);
    if (!tekst) {
        return command_fout(CommandFoutSoort::RapportRulesetLezen, tekst.error());
    }
    auto ruleset = scan_engine_qs::ruleset_uit_tekst(*tekst);
    if (!ruleset) {
        return command_fout(CommandFoutSoort::RapportRulesetJson,
                            "ruleset onbruikbaar: " + scan_engine_qs::tekstvorm(ruleset.error()));
    }
    return std::move(*ruleset);
}

Toelichtingen toelichtingen_van(const scan_engine_qs::Ruleset& ruleset,
                                const std::vector<scan_engine_qs::Aandachtspunt>& aandachtspunten) {
    Toelichtingen toelichtingen;
    for (const auto& regel : ruleset.regels) {
        // With a repeated rule id the last rule wins.
        toelichtingen.insert_or_assign(
            regel.rule_id, Toelichting{regel.toelichting, regel.aanbeveling, regel.gekoppeld_veld});
    }
    // An attention point that counts as a finding has the point's id as its rule id.
    for (const auto& punt : aandachtspunten) {
        // try_emplace leaves an existing entry alone, so a rule's own text goes before that of an
        // attention point with the same id.
        toelichtingen.try_emplace(
            punt.id, Toelichting{punt.toelichting, punt.aanbeveling, punt.gekoppeld_veld});
    }
    return toelichtingen;
}

report_generator::RapportInvoer naar_rapport_invoer(const RapportCommandInvoer& invoer,
                                                    ScanResultaten resultaten,
                                                    risk_scorer::ScorerUitvoer scorer_uitvoer,
                                                    const scan_engine_qs::Ruleset& ruleset) {
    // Must come before the loops below, which move the texts out of the attention points.
    const auto toelichtingen = toelichtingen_van(ruleset, resultaten.aandachtspunten);
    report_generator::RapportInvoer rapport;
    rapport.organisatie_naam = invoer.organisatie_naam;
    rapport.kvk_nummer = invoer.kvk_nummer;
    rapport.scan_id = invoer.scan_id;
    rapport.datum = util::schrijf_rfc3339_utc(util::moment_van(std::chrono::system_clock::now()));
    rapport.scan_modus = invoer.scan_modus;
    rapport.gebruiker = gebruikersnaam();
    rapport.ruleset_versie = ruleset.meta.ruleset_versie;
    rapport.open_vragen = invoer.open_vragen;

    rapport.resultaten.reserve(resultaten.regels.size());
    for (auto& resultaat : resultaten.regels) {
        report_generator::RegelResultaat regel;
        regel.rule_id = std::move(resultaat.rule_id);
        regel.artikel = std::move(resultaat.artikel);
        regel.titel = std::move(resultaat.titel);
        regel.status = scan_engine_qs::tekst(resultaat.status);
        regel.risico_niveau = scan_engine_qs::tekst(resultaat.risico_niveau);
        // Searches with regel.rule_id because resultaat.rule_id has been moved from by now. A
        // finding without an entry keeps both texts as they were constructed.
        if (const auto gevonden = toelichtingen.find(regel.rule_id);
            gevonden != toelichtingen.end()) {
            regel.toelichting = gevonden->second.toelichting;
            regel.aanbeveling = gevonden->second.aanbeveling;
        }
        regel.betrokken_systemen = std::move(resultaat.betrokken_systemen);
        rapport.resultaten.push_back(std::move(regel));
    }
    for (auto& punt : resultaten.aandachtspunten) {
        // A breach that counts is among the findings already.
        if (punt.risico_niveau) {
            continue;
        }
        rapport.aandachtspunten.push_back({std::move(punt.artikel), std::move(punt.titel),
                                           std::move(punt.toelichting),
                                           std::move(punt.aanbeveling)});
    }
    for (auto& controle : resultaten.documentcontroles) {
        // The braces fill the report's type by position. Two texts in the wrong order would still
        // compile and end up in each other's place.
        rapport.documenten.push_back(
            {std::move(controle.document_type), std::move(controle.bestandsnaam),
             std::move(controle.bestandspad), std::move(controle.gewijzigd_op),
             std::string(scan_engine_qs::tekst(controle.status)), std::move(controle.sha256)});
    }

    const auto& score = scorer_uitvoer.risico_score;
    rapport.score_klasse = risk_scorer::tekst(score.score_klasse);
    rapport.compliance_percentage = score.compliance_percentage;
    rapport.hoog = score.hoog;
    rapport.midden = score.midden;
    rapport.laag = score.laag;
    return rapport;
}

// Puts the number before the last extension: "/r/scan.pdf" with 2 becomes "/r/scan (2).pdf". Here
// += glues text on without a separator, where / adds one.
std::filesystem::path genummerde_naam(const std::filesystem::path& pad, unsigned nummer) {
    auto naam = pad.stem();
    naam += " (" + std::to_string(nummer) + ")";
    naam += pad.extension();
    return pad.parent_path() / naam;
}

// Returns the path that was really written, which callers must use instead of the one they passed:
// with Nummeren it can carry a number.
CommandUitkomst<std::filesystem::path> schrijf_rapport_bestand(const std::filesystem::path& pad,
                                                               std::string_view bytes,
                                                               BestaandBestand bestaand) {
    // Refused before a folder is made for a path that can never be written.
    if (auto bruikbaar = util::controleer_bestandspad(pad); !bruikbaar) {
        return command_fout(CommandFoutSoort::RapportSchrijven, bruikbaar.error());
    }
    // Folders made here go again when the write fails.
    auto mappen = util::NieuweMappen::maak(pad.parent_path());
    if (!mappen) {
        return command_fout(CommandFoutSoort::RapportMapAanmaken, mappen.error());
    }
    if (bestaand == BestaandBestand::Vervangen) {
        if (auto geschreven = util::vervang_bestand(pad, bytes); !geschreven) {
            return command_fout(CommandFoutSoort::RapportSchrijven, geschreven.error());
        }
        // Called only after the write succeeded; on the error returns the new folders are not
        // kept.
        mappen->behoud();
        return pad;
    }
    // Number 1 stands for the plain name. If "scan.pdf" and "scan (2).pdf" are taken, the third
    // round writes "scan (3).pdf". The last number tried is max_rapportnummer itself.
    for (unsigned nummer = 1; nummer <= max_rapportnummer; ++nummer) {
        auto kandidaat = nummer == 1 ? pad : genummerde_naam(pad, nummer);
        // Three outcomes: an error ends the attempt, false means the name is taken and the next
        // number follows, true means the file is written. The write itself reports a taken name,
        // so there is no separate check beforehand.
        auto geschreven = util::schrijf_nieuw_bestand(kandidaat, bytes);
        if (!geschreven) {
            return command_fout(CommandFoutSoort::RapportSchrijven, geschreven.error());
        }
        if (*geschreven) {
            mappen->behoud();
            return kandidaat;
        }
    }
    return command_fout(CommandFoutSoort::RapportSchrijven,
                        pad.string() + ": geen vrije bestandsnaam tot en met (" +
                            std::to_string(max_rapportnummer) + ")");
}

// Each step can stop the report, and writing comes after all of them, so a failure in the ruleset,
// the register or the PDF leaves the target folder untouched.
CommandUitkomst<std::filesystem::path> maak_rapport(
    const RapportCommandInvoer& invoer, ScanResultaten resultaten,
    risk_scorer::ScorerUitvoer scorer_uitvoer, const std::filesystem::path& ruleset_pad,
    const nlohmann::json& invoercontract, const Sectoren& sectoren, BestaandBestand bestaand,
    const std::optional<Beoordeling>& beoordeling) {
    const auto ruleset = lees_ruleset(ruleset_pad);
    if (!ruleset) {
        return std::unexpected(ruleset.error());
    }
    auto rapport_invoer =
        naar_rapport_invoer(invoer, std::move(resultaten), std::move(scorer_uitvoer), *ruleset);
    vul_scope(rapport_invoer, invoercontract, sectoren);
    if (beoordeling) {
        // Needs the findings that naar_rapport_invoer has just filled in, so it cannot move up.
        rapport_invoer.voortgang = rapport_voortgang(*beoordeling, rapport_invoer.resultaten);
    }
    // The trailing underscore is needed because register is a reserved word in C++.
    auto register_ = verwerkingsregister::stel_register_op(invoercontract);
    if (!register_) {
        return command_fout(CommandFoutSoort::RapportPdf, register_.error());
    }
    rapport_invoer.verwerkingsregister = std::move(*register_);
    const auto genereer = module_functie(rapport_module);
    if (!genereer) {
        return command_fout(CommandFoutSoort::RapportPdf, genereer.error());
    }
    const auto pdf = (*genereer)(rapport_invoer);
    if (!pdf) {
        return command_fout(CommandFoutSoort::RapportPdf, pdf.error());
    }
    // The view borrows the bytes of pdf, which lives until this call has returned.
    return schrijf_rapport_bestand(
        invoer.rapport_pad,
        std::string_view(reinterpret_cast<const char*>(pdf->data()), pdf->size()), bestaand);
}

CommandUitkomst<std::string> genereer_rapport_command(const AppHandle& app, ScanSessie& sessie,
                                                      const RapportCommandInvoer& invoer,
                                                      const std::filesystem::path& log_pad) {
    // Taken before the first check, so the measured time covers reading the session, making the
    // PDF and writing it.
    const Meetpunt rapport_start = std::chrono::steady_clock::now();

    auto resultaten = sessie.resultaten.lees();
    if (!resultaten) {
        return command_fout(CommandFoutSoort::RapportVergrendeling);
    }
    // The read worked but there is nothing in it: no scan has left results yet. That gets its own
    // error, apart from the failed lock above.
    if (!*resultaten) {
        return command_fout(CommandFoutSoort::RapportGeenResultaten,
                            "geen scanresultaten beschikbaar, voer eerst een scan uit");
    }
    auto scorer_uitvoer = sessie.scorer_uitvoer.lees();
    if (!scorer_uitvoer) {
        return command_fout(CommandFoutSoort::RapportVergrendeling);
    }
    if (!*scorer_uitvoer) {
        return command_fout(CommandFoutSoort::RapportGeenResultaten,
                            "geen scorer-uitvoer beschikbaar, voer eerst een scan uit");
    }

    // Unlike the results, a missing contract or beoordeling does not stop the report; only a
    // failed lock does. The contract then becomes an empty object and the progress part is
    // skipped.
    auto invoercontract = sessie.invoercontract.lees();
    if (!invoercontract) {
        return command_fout(CommandFoutSoort::RapportVergrendeling);
    }
    auto beoordeling = sessie.beoordeling.lees();
    if (!beoordeling) {
        return command_fout(CommandFoutSoort::RapportVergrendeling);
    }

    const auto resource_dir = app.resource_dir();
    if (!resource_dir) {
        return command_fout(CommandFoutSoort::ResourceMapOntbreekt, resource_dir.error());
    }
    // A copy with the resolved path, so that the check on own files and the write both work with
    // the same absolute path.
    auto doel = invoer;
    if (auto pad = rapport_doelpad(invoer.rapport_pad); pad) {
        doel.rapport_pad = std::move(*pad);
    } else {
        return std::unexpected(std::move(pad.error()));
    }
    const auto contract = invoercontract->value_or(nlohmann::json::object());
    if (auto toegestaan = weiger_eigen_bestand(doel.rapport_pad, *resource_dir, contract);
        !toegestaan) {
        return std::unexpected(std::move(toegestaan.error()));
    }
    // Nummeren keeps an earlier report with the same name: the new one gets a number.
    auto geschreven =
        maak_rapport(doel, std::move(**resultaten), std::move(**scorer_uitvoer),
                     *resource_dir / velmo::configuratie::ruleset_bestand, contract,
                     sectoren_of_melding(*resource_dir), BestaandBestand::Nummeren,
                     *beoordeling ? std::optional{(*beoordeling)->beoordeling} : std::nullopt);
    if (!geschreven) {
        return std::unexpected(std::move(geschreven.error()));
    }
    // Set only after a successful write, and with the path really used. After a failed attempt
    // open_laatste_rapport still finds the previous report.
    sessie.laatste_rapport.zet(*geschreven);

    const Meetpunt rapport_eind = std::chrono::steady_clock::now();
    // The report is on disk by now, so a failed log line is only mentioned on stderr and the
    // command still succeeds.
    if (auto gelogd = schrijf_benchmark_log(sessie, rapport_start, rapport_eind, log_pad);
        !gelogd) {
        std::cerr << "VELMO-BENCHMARK-001: benchmarklogregel schrijven mislukt: " + gelogd.error() +
                         "\n";
    }
    return geschreven->string();
}

}  // namespace velmo_quickscan
