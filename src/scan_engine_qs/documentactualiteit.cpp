#include "scan_engine_qs/documentactualiteit.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace scan_engine_qs {

namespace {

struct Documentsoort {
    std::string_view type;
    std::string_view naam;  // with its article, as in a sentence
    std::string_view artikel;
    // Months without a change after which the document is probably out of date; 0 for the
    // register, whose term is the ruleset's parameter.
    std::uint32_t maanden;
    std::string_view herziening;
};

// The register follows every change in the processing, and the privacy statement, the breach
// procedure and the security policy describe the same processing and measures: a year, the
// review cycle of ISO 27001 and the BIO. A DPIA is reassessed at least every three years (the
// EDPB's DPIA guidelines), sooner when the risk changes (Art. 35(11)).
constexpr std::array soorten{
    Documentsoort{"verwerkingsregister", "Het verwerkingsregister", "Art. 30 AVG", 0,
                  "Werk het register bij elke nieuwe of gewijzigde verwerking bij"},
    Documentsoort{"privacybeleid", "Het privacybeleid", "Art. 5 lid 2 en art. 13 AVG", 12,
                  "Pas het privacybeleid en de privacyverklaring aan bij elke wijziging van je "
                  "verwerkingen"},
    Documentsoort{"datalekprocedure", "De datalekprocedure", "Art. 33 AVG", 12,
                  "Controleer bij elke wijziging van personen, leveranciers of systemen of de "
                  "procedure en de contactgegevens nog kloppen"},
    Documentsoort{"informatiebeveiligingsbeleid", "Het informatiebeveiligingsbeleid", "Art. 32 AVG",
                  12, "Pas het beleid aan bij elke wijziging van je systemen of de risico's"},
    Documentsoort{"dpia", "De DPIA", "Art. 35 AVG", 36,
                  "Beoordeel opnieuw of de DPIA past bij de verwerking zoals die nu is, ook bij "
                  "elke wijziging van het risico (artikel 35 lid 11 AVG)"},
};

const Documentsoort* soort_van(std::string_view type) {
    const auto gevonden = std::ranges::find(soorten, type, &Documentsoort::type);
    return gevonden == soorten.end() ? nullptr : &*gevonden;
}

std::string termijn_tekst(std::uint32_t maanden) {
    if (maanden % 12 == 0 && maanden > 12) {
        return std::to_string(maanden / 12) + " jaar";
    }
    return std::to_string(maanden) + (maanden == 1 ? " maand" : " maanden");
}

// "14-03-2020", the date in UTC as the document check records it.
std::string datum_tekst(util::Moment moment) {
    const date::year_month_day dag{date::floor<date::days>(moment.seconden)};
    const auto twee = [](unsigned waarde) {
        return std::string(waarde < 10 ? "0" : "") + std::to_string(waarde);
    };
    return twee(static_cast<unsigned>(dag.day())) + "-" + twee(static_cast<unsigned>(dag.month())) +
           "-" + std::to_string(static_cast<int>(dag.year()));
}

}  // namespace

std::optional<std::uint32_t> actualiteitstermijn_maanden(std::string_view document_type,
                                                         const ParameterWaarden& parameters) {
    const auto* soort = soort_van(document_type);
    if (soort == nullptr) {
        return std::nullopt;
    }
    return soort->maanden == 0 ? parameters.verwerkingsregister_actualiteit_maanden
                               : soort->maanden;
}

std::vector<Aandachtspunt> verouderde_documenten(
    const std::vector<DocumentcontroleResultaat>& controles, const ParameterWaarden& parameters,
    util::Moment nu) {
    std::vector<Aandachtspunt> punten;
    for (const auto& controle : controles) {
        const auto* soort = soort_van(controle.document_type);
        const auto maanden = actualiteitstermijn_maanden(controle.document_type, parameters);
        const auto gewijzigd = util::lees_rfc3339(controle.gewijzigd_op);
        if (soort == nullptr || !maanden || controle.status != RegelStatus::Goed || !gewijzigd) {
            continue;
        }
        const auto grens = util::maanden_eerder(nu, *maanden);
        if (!grens || *gewijzigd >= *grens) {
            continue;
        }
        const auto termijn = termijn_tekst(*maanden);
        punten.push_back(Aandachtspunt{
            .id = "document_verouderd",
            .artikel = std::string{soort->artikel},
            .titel = "Document mogelijk verouderd: " + controle.bestandsnaam,
            .toelichting = std::string{soort->naam} + " \"" + controle.bestandsnaam +
                           "\" is volgens de wijzigingsdatum van het bestand voor het laatst "
                           "gewijzigd op " +
                           datum_tekst(*gewijzigd) + ", meer dan " + termijn +
                           " geleden. Het beschrijft je organisatie dan mogelijk niet meer zoals "
                           "die nu werkt.",
            .aanbeveling = "Lees het document na en werk het bij waar nodig; leg de datum van "
                           "de herziening vast, ook als er niets verandert. " +
                           std::string{soort->herziening} +
                           ", en herzie het document ten minste elke " + termijn + ".",
        });
    }
    return punten;
}

}  // namespace scan_engine_qs
