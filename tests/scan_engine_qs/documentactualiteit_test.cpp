/*
 * Pins down which documents verouderde_documenten reports as possibly outdated, and what such a
 * finding says. The calls share one fixed moment, so the outcomes do not shift with the day on
 * which the tests run. The parameterised suite offers a single document per case and counts the
 * findings, while the two plain tests read the texts of a finding and the order of findings for a
 * longer list.
 */
#include "scan_engine_qs/documentactualiteit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_afdrukken.hpp"
#include "util/moment.hpp"

namespace scan_engine_qs {
namespace {

// The scan's moment: 16 December 2026, noon UTC.
util::Moment nu() {
    return *util::lees_rfc3339("2026-12-16T12:00:00Z");
}

// The name and the path copy type before the last initialiser moves it away. Braced initialisers
// are evaluated in the order written, so the move has to stay last.
DocumentcontroleResultaat controle(std::string type, std::string gewijzigd_op,
                                   RegelStatus status = RegelStatus::Goed) {
    return DocumentcontroleResultaat{.bestandsnaam = type + ".pdf",
                                     .bestandspad = "/documenten/" + type + ".pdf",
                                     .gewijzigd_op = std::move(gewijzigd_op),
                                     .sha256 = std::string(64, 'a'),
                                     .rule_id = "",
                                     .status = status,
                                     .document_type = std::move(type)};
}

// The register's term is the one value the tests vary; the ruleset term stays at 365 days.
ParameterWaarden parameters(std::uint32_t register_maanden) {
    return ParameterWaarden{.verwerkingsregister_actualiteit_maanden = register_maanden,
                            .ruleset_actualiteit_dagen = 365};
}

struct Geval {
    const char* type;
    const char* gewijzigd_op;
    bool verouderd;
};

// GoogleTest finds this overload through the namespace of Geval, so it must stay beside that type.
// It makes a failing case show its type and date.
void PrintTo(const Geval& geval, std::ostream* uit) {
    *uit << geval.type << " " << geval.gewijzigd_op;
}

class Documentactualiteit : public testing::TestWithParam<Geval> {};

TEST_P(Documentactualiteit, EenDocumentOuderDanZijnTermijnIsEenAandachtspunt) {
    const auto& geval = GetParam();
    const auto punten =
        verouderde_documenten({controle(geval.type, geval.gewijzigd_op)}, parameters(12), nu());
    EXPECT_EQ(punten.size(), geval.verouderd ? 1U : 0U);
}

// Twelve months before the fixed moment is 16 December 2025, so a register of 17 December 2025 is
// still in time and one of 15 December is not. For a DPIA the boundary lies at 16 December 2023,
// between the two dates used.
INSTANTIATE_TEST_SUITE_P(
    Termijnen, Documentactualiteit,
    testing::Values(
        // The register's term is the parameter (12 months), the policies' a year.
        Geval{"verwerkingsregister", "2025-12-17T00:00:00Z", false},
        Geval{"verwerkingsregister", "2025-12-15T00:00:00Z", true},
        Geval{"privacybeleid", "2026-01-10T08:00:00+01:00", false},
        Geval{"privacybeleid", "2020-03-14T10:00:00Z", true},
        Geval{"datalekprocedure", "2025-11-30T00:00:00Z", true},
        Geval{"informatiebeveiligingsbeleid", "2025-11-30T00:00:00Z", true},
        // A DPIA is reassessed within three years.
        Geval{"dpia", "2024-01-05T00:00:00Z", false}, Geval{"dpia", "2023-12-01T00:00:00Z", true},
        // A signed agreement and an unknown type do not age by themselves.
        Geval{"verwerkersovereenkomst", "2012-01-01T00:00:00Z", false},
        Geval{"overig", "2012-01-01T00:00:00Z", false}, Geval{"", "2012-01-01T00:00:00Z", false}));

TEST(Documentactualiteit, HetPuntNoemtHetDocumentEnZijnDatum) {
    // Half past eleven at night in UTC is already 15 March in a zone one hour ahead. The expected
    // 14-03-2020 below therefore also fixes that the date is shown in UTC.
    const auto punten = verouderde_documenten({controle("privacybeleid", "2020-03-14T23:30:00Z")},
                                              parameters(12), nu());
    ASSERT_EQ(punten.size(), 1U);
    const auto& punt = punten.front();
    EXPECT_EQ(punt.id, "document_verouderd");
    EXPECT_EQ(punt.titel, "Document mogelijk verouderd: privacybeleid.pdf");
    EXPECT_NE(punt.toelichting.find("Het privacybeleid \"privacybeleid.pdf\""), std::string::npos)
        << punt.toelichting;
    EXPECT_NE(punt.toelichting.find("14-03-2020"), std::string::npos) << punt.toelichting;
    EXPECT_NE(punt.toelichting.find("meer dan 12 maanden"), std::string::npos) << punt.toelichting;
    EXPECT_FALSE(punt.risico_niveau.has_value());

    const auto dpia =
        verouderde_documenten({controle("dpia", "2020-03-14T10:00:00Z")}, parameters(12), nu());
    ASSERT_EQ(dpia.size(), 1U);
    EXPECT_NE(dpia.front().aanbeveling.find("elke 3 jaar"), std::string::npos)
        << dpia.front().aanbeveling;
}

TEST(Documentactualiteit, DeRegisterTermijnVolgtDeParameterEnOntbrekendeBestandenTellenNiet) {
    const std::vector controles{
        controle("verwerkingsregister", "2026-03-01T00:00:00Z"),
        // Not found: nothing to date.
        controle("privacybeleid", "", RegelStatus::Verkeerd),
        controle("datalekprocedure", "2019-01-01T00:00:00Z"),
    };
    // With 12 months the register of 1 March 2026 is recent enough and just the datalekprocedure
    // counts. With 6 months the boundary moves to 16 June 2026, which makes the register outdated
    // too.
    EXPECT_EQ(verouderde_documenten(controles, parameters(12), nu()).size(), 1U);
    const auto punten = verouderde_documenten(controles, parameters(6), nu());
    ASSERT_EQ(punten.size(), 2U);
    // Findings keep the order of the input, and the entry without a date leaves no gap between
    // them.
    EXPECT_EQ(punten[0].titel, "Document mogelijk verouderd: verwerkingsregister.pdf");
    EXPECT_EQ(punten[1].titel, "Document mogelijk verouderd: datalekprocedure.pdf");
}

}  // namespace
}  // namespace scan_engine_qs
