#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "verwerkingsregister/register.hpp"

namespace report_generator {

// The report's own all-text record of one rule.
struct RegelResultaat {
    std::string rule_id;
    std::string artikel;
    std::string titel;
    std::string status;
    std::string risico_niveau;
    std::string toelichting;
    std::string aanbeveling;
    // The systems that failed a rule over every system, by name; empty for other rules.
    std::vector<std::string> betrokken_systemen{};

    bool operator==(const RegelResultaat&) const = default;
};

// A legal attention point that applied to the scanned contract.
struct Aandachtspunt {
    std::string artikel;
    std::string titel;
    std::string toelichting;
    std::string aanbeveling;

    bool operator==(const Aandachtspunt&) const = default;
};

// One document of an extended scan as evidence; `sha256` and `gewijzigd_op` are empty when the
// file was not found. The type's code and an RFC 3339 time in the input, the type's label and
// the time in Dutch words in the report.
struct GecontroleerdDocument {
    std::string document_type;
    std::string bestandsnaam;
    std::string bestandspad;
    std::string gewijzigd_op;
    std::string status;
    std::string sha256;

    bool operator==(const GecontroleerdDocument&) const = default;
};

// One scan's outcome in the progress section: its date, conformity, class and counts.
struct Scanstand {
    std::string datum;  // RFC 3339 in the input, Dutch words in the report
    double compliance_percentage = 100.0;
    std::string score_klasse;
    std::uint64_t hoog = 0;
    std::uint64_t midden = 0;
    std::uint64_t laag = 0;

    bool operator==(const Scanstand&) const = default;
};

// A finding named as the reader knows it: its article and title (the id only when neither is
// known).
struct Voortgangsbevinding {
    std::string rule_id;
    std::string artikel;
    std::string titel;

    bool operator==(const Voortgangsbevinding&) const = default;
};

// Progress since the previous scan of the same assessment.
struct Voortgang {
    Scanstand vorige;
    Scanstand huidige;
    std::vector<Voortgangsbevinding> opgelost;
    std::vector<Voortgangsbevinding> nieuw;
    std::vector<Scanstand> eerdere_scans;  // every earlier scan, oldest first

    bool operator==(const Voortgang&) const = default;
};

struct RapportInvoer {
    std::string organisatie_naam;
    std::string kvk_nummer;
    std::string scan_id;
    std::string datum;
    std::string scan_modus;
    std::string gebruiker;
    // The scope of the scan as the report names it: the sector's code and name, the staff size
    // and scan type in words, who did the scan ("niet opgegeven" when nobody is named) and the
    // version of the ruleset.
    std::string sbi_code;
    std::string sector_naam;
    std::string medewerkers;
    std::string scan_type;
    std::string uitgevoerd_door;
    std::string ruleset_versie;
    std::vector<RegelResultaat> resultaten;
    std::string score_klasse;
    double compliance_percentage = 100.0;
    std::uint64_t hoog = 0;
    std::uint64_t midden = 0;
    std::uint64_t laag = 0;
    // Each list gets a final section of its own when it is not empty: the questions whose
    // answer the user did not know (by their labels as the screen lists them), the attention
    // points, the checked documents.
    std::vector<std::string> open_vragen;
    std::vector<Aandachtspunt> aandachtspunten;
    std::vector<GecontroleerdDocument> documenten;
    // Nothing without an earlier scan: then the report has no progress section.
    std::optional<Voortgang> voortgang;
    // The appendix with the register drafted from the answers; none without it.
    std::optional<verwerkingsregister::Verwerkingsregister> verwerkingsregister;
};

struct Voorblad {
    std::string organisatie_naam;
    std::string scan_id;
    std::string datum;  // in Dutch words
    std::string uitgevoerd_door;

    bool operator==(const Voorblad&) const = default;
};

// One line of the scope block: what, and its value.
struct ScopeRegel {
    std::string label;
    std::string waarde;

    bool operator==(const ScopeRegel&) const = default;
};

struct Samenvatting {
    std::string score_klasse;
    std::string conclusie;
    std::vector<ScopeRegel> scope;
    std::vector<RegelResultaat> top_bevindingen;
    double compliance_percentage = 100.0;
    std::uint64_t hoog = 0;
    std::uint64_t midden = 0;
    std::uint64_t laag = 0;

    bool operator==(const Samenvatting&) const = default;
};

struct Rapport {
    Voorblad voorblad;
    Samenvatting samenvatting;
    std::vector<RegelResultaat> bevindingen_per_artikel;
    std::vector<RegelResultaat> actielijst;
    std::vector<std::string> open_vragen;
    std::vector<Aandachtspunt> aandachtspunten;
    std::vector<GecontroleerdDocument> documenten;
    std::optional<Voortgang> voortgang;
    std::optional<verwerkingsregister::Verwerkingsregister> verwerkingsregister;

    bool operator==(const Rapport&) const = default;
};

}  // namespace report_generator
