/*
 * Exercises the assessment file from end to end: an in-memory Beoordeling is turned into JSON with
 * a fixed key order, written to disk, read back and compared, and damaged, too deep or too large
 * input has to be refused with a message that names the place. Small builders at the top make the
 * sample values that the tests share, and several tests index into those samples by position. The
 * later tests cover how a new scan pushes the previous one into the history, when a scan counts as
 * a repeat, and how a scorer's output becomes a result. The last ones check the kinds of the
 * answers in a contract and the difference between two results.
 */
#include "beoordeling/beoordelingsbestand.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "beoordeling/contractvorm.hpp"
#include "beoordeling/vergelijking.hpp"
#include "hulp.hpp"
#include "scan_engine_qs/vragentabel.hpp"
#include "support/contract_aanvullen.hpp"

namespace velmo_quickscan {
namespace {

using nlohmann::json;
using risk_scorer::ScoreKlasse;
using scan_engine_qs::RegelStatus;
using test::lees_tekst;
using test::schrijf_tekst;

// A missing or malformed fixture surfaces here, before the code under test runs: json::parse
// throws on bad text. The parsed contract then passes through the test helper, so the tests work
// with its output and not with the raw file.
json fixture(const std::string& naam) {
    return testsupport::volledig_contract(
        json::parse(lees_tekst(std::filesystem::path{VELMO_TEST_FIXTURES} / naam)));
}

// The three counts are fixed at 1, 2 and 3. They differ from one another, so a round trip that
// swaps two of them fails, and two outcomes built here are equal as soon as date, percentage and
// class are.
Scanuitslag uitslag(const std::string& datum, double percentage, ScoreKlasse klasse) {
    return {datum, percentage, klasse, 1, 2, 3};
}

// Builds a small result from rule ids: findings without systems, attention points not determined
// (nullopt, which is not the same as an empty list) and no document checks. Members that the
// initialiser does not mention keep their defaults.
BeoordelingResultaat resultaat(const std::string& datum, std::vector<std::string> ids) {
    BeoordelingResultaat r{uitslag(datum, 66.5, ScoreKlasse::Oranje), {}, std::nullopt, {}};
    for (auto& id : ids) {
        // The ids were taken by value, so moving them out of the parameter leaves the caller's
        // list as it was.
        r.bevindingen.push_back({std::move(id), {}});
    }
    return r;
}

// Every part filled: page state, a result with systems, points and documents, two earlier scans.
Beoordeling volledig() {
    // Other tests reach into this value by position, such as the second system of bevindingen[0],
    // regels[1] and geschiedenis[1]. Shortening or reordering a list here breaks those cases or
    // makes them damage something else.
    Beoordeling b;
    b.invoercontract = fixture("contract_documenten.json");
    b.paginastatus = json{{"stap", 4}, {"verborgen", {{"dpo_aangesteld", true}}}};
    // The percentage 100/3 has no exact decimal form, so it survives the round trip only if it is
    // written with enough digits. The date carries a fraction and an offset, the point has quotes
    // and a non-ASCII letter, and the second finding has no systems.
    b.resultaat = BeoordelingResultaat{
        .uitslag = uitslag("2026-12-15T09:30:00.125+00:00", 100.0 / 3, ScoreKlasse::Rood),
        .bevindingen = {{"AVG-01", {"CRM", "Boekhouding"}}, {"AVG-07", {}}},
        .aandachtspunten =
            std::vector<scan_engine_qs::Aandachtspunt>{
                {"bsn", "Art. 87", "BSN", "Uitleg \"met\" tekens é", "Doe iets"}},
        .documentcontroles = {{"dpia.txt", "/tmp/dpia.txt", "2026-12-01T10:00:00+00:00",
                               std::string(64, 'a'), "DOC-1", RegelStatus::Verkeerd, "dpia"}},
        .regels =
            std::vector<scan_engine_qs::RegelResultaat>{{"Versleuteling",
                                                         "AVG-01",
                                                         "Art. 32",
                                                         RegelStatus::Verkeerd,
                                                         scan_engine_qs::RisicoNiveau::Hoog,
                                                         scan_engine_qs::BoeteCategorie::Categorie2,
                                                         {"CRM", "Boekhouding"},
                                                         "dataopslag.encryptie_at_rest"},
                                                        {"Register",
                                                         "AVG-30",
                                                         "Art. 30",
                                                         RegelStatus::Goed,
                                                         scan_engine_qs::RisicoNiveau::Laag,
                                                         scan_engine_qs::BoeteCategorie::Categorie1,
                                                         {},
                                                         ""}},
        .gescand =
            GescandeInvoer{json{{"organisatie", {{"organisatie_naam", "Korenschoof"}}}}, "1.0.7"}};
    // The percentages 0 and 100 sit on the two ends of the accepted range, so both bounds must be
    // readable. The second scan has no findings, which must come back as an empty list.
    b.geschiedenis = {{uitslag("2026-01-02T03:04:05+00:00", 0.0, ScoreKlasse::Rood), {"A", "B"}},
                      {uitslag("2026-06-02T03:04:05+00:00", 100.0, ScoreKlasse::Groen), {}}};
    return b;
}

// Collects the keys in the order in which they were inserted. That works because ordered_json
// keeps insertion order; plain json sorts its keys, so the order checks would prove nothing with
// it.
std::vector<std::string> sleutels(const nlohmann::ordered_json& object) {
    std::vector<std::string> uit;
    for (const auto& [sleutel, waarde] : object.items()) {
        uit.push_back(sleutel);
    }
    return uit;
}

TEST(Beoordelingsbestand, SchrijvenEnTerugLezenGeeftHetzelfdeInDeVasteVolgorde) {
    const auto origineel = volledig();
    const auto vorm = naar_json(origineel);
    // The key order is part of the file's form, so the vectors are compared as they stand, without
    // sorting. A field that is added, dropped or moved in the writer fails here.
    EXPECT_EQ(sleutels(vorm),
              (std::vector<std::string>{"formaat", "formaatversie", "invoercontract",
                                        "paginastatus", "resultaat", "geschiedenis"}));
    EXPECT_EQ(vorm["formaat"], "velmo-quickscan-beoordeling");
    EXPECT_EQ(vorm["formaatversie"], 2);
    EXPECT_EQ(sleutels(vorm["resultaat"]),
              (std::vector<std::string>{"datum", "compliance_percentage", "score_klasse", "hoog",
                                        "midden", "laag", "bevindingen", "aandachtspunten",
                                        "documentcontroles", "regels", "gescand"}));
    EXPECT_EQ(sleutels(vorm["resultaat"]["regels"][0]),
              (std::vector<std::string>{"titel", "rule_id", "artikel", "status", "risico_niveau",
                                        "boete_categorie", "betrokken_systemen", "oorzaak_veld"}));
    EXPECT_EQ(sleutels(vorm["resultaat"]["gescand"]),
              (std::vector<std::string>{"invoercontract", "ruleset_versie"}));
    // Both sides are ordered_json, whose objects compare as sequences, so rule_id has to come
    // before betrokken_systemen as well.
    EXPECT_EQ(vorm["resultaat"]["bevindingen"][0],
              nlohmann::ordered_json::parse(
                  R"({"rule_id": "AVG-01", "betrokken_systemen": ["CRM", "Boekhouding"]})"));
    // An earlier scan is stored in a shorter form than the current result: its findings are bare
    // rule ids instead of objects, and it has no attention points, document checks or rules.
    EXPECT_EQ(sleutels(vorm["geschiedenis"][0]),
              (std::vector<std::string>{"datum", "compliance_percentage", "score_klasse", "hoog",
                                        "midden", "laag", "bevindingen"}));
    EXPECT_EQ(vorm["geschiedenis"][0]["bevindingen"], nlohmann::ordered_json({"A", "B"}));

    // Reading starts from the indented text, so the parser takes part in the round trip. On
    // failure the error text is streamed, which shows the place that was refused.
    const auto terug = lees_beoordeling(vorm.dump(2));
    ASSERT_TRUE(terug) << terug.error();
    EXPECT_EQ(*terug, origineel);  // the percentage 100/3 too, bit for bit

    // The bare minimum: no page state, no result yet, undetermined attention points.
    Beoordeling leeg;
    // An unset page state drops its key from the file, while an unset result keeps its key. A
    // reader therefore cannot treat the two alike: a file without the key resultaat is refused as
    // damaged in the next test.
    leeg.invoercontract = json{{"a", "ja"}};
    EXPECT_EQ(sleutels(naar_json(leeg)),
              (std::vector<std::string>{"formaat", "formaatversie", "invoercontract", "resultaat",
                                        "geschiedenis"}));
    // Comparing the returned expected with a plain value is true only when it holds a value, so
    // this one line checks both success and content.
    EXPECT_EQ(lees_beoordeling(naar_json(leeg).dump()), leeg);
    leeg.resultaat = resultaat("2026-12-15T09:30:00Z", {"X"});
    // Undetermined attention points are written as null, which keeps them apart from a list that
    // was determined and found empty.
    EXPECT_EQ(naar_json(leeg)["resultaat"]["aandachtspunten"], nullptr);
    EXPECT_EQ(lees_beoordeling(naar_json(leeg).dump()), leeg);

    // A file of format version 1 (a result without what its scan judged) opens as it did.
    auto versie_1 = json::parse(naar_json(leeg).dump());
    // Parsing into plain json has sorted the keys by name, so this read also shows that the reader
    // does not depend on the order that the writer uses.
    versie_1["formaatversie"] = 1;
    EXPECT_EQ(lees_beoordeling(versie_1.dump()), leeg);
}

// Each case damages a sound file in one place; the message says what and where.
TEST(Beoordelingsbestand, OnbruikbareBestandenGevenEenDuidelijkeMelding) {
    // The sound document is held as plain json so that the cases can edit it by key. The cases
    // rely on volledig() for the elements that they change or erase.
    const auto goed = json::parse(naar_json(volledig()).dump());
    // This message is for input that is not recognised as an assessment at all: empty text, other
    // formats, or JSON without the right format name. Once the name is recognised, the message
    // speaks of a newer version or of damage.
    const auto geen = std::string{"geen beoordelingsbestand van Velmo Quickscan"};
    // The text comes from a function, so the damage is done when the loop calls it. The field
    // melding is the start of the expected message, not necessarily the whole of it.
    struct Geval {
        std::string naam;
        std::function<std::string()> tekst;
        std::string melding;
    };
    // Wraps an edit into a function that yields the damaged text. The inner lambda captures the
    // document and the edit by value: it outlives this call, and a reference to wijzig would
    // dangle. It edits a fresh copy, so one case cannot affect another.
    const auto met = [&](std::function<void(json&)> wijzig) {
        return [goed, wijzig] {
            auto document = goed;
            wijzig(document);
            return document.dump();
        };
    };
    // For cases with a fixed text that does not derive from the sound document.
    const auto vast = [](std::string tekst) { return [tekst] { return tekst; }; };
    // The cases also pin down the order of the checks. A file with formaatversie 7 and an unknown
    // field x is reported as newer, not as damaged, because a later version may have another
    // shape. Version 3 is the first one refused that way, as the writer produces 2. A repeated key
    // counts as damage, though many JSON readers would silently keep one of the values.
    const Geval gevallen[] = {
        {"leeg", vast(""), geen},
        {"geen JSON", vast("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"), geen},
        {"een contract", vast(fixture("contract_goed.json").dump()), geen},
        {"JSON van een ander programma", vast(R"({"formaat": "tekstverwerker", "versie": 1})"),
         geen},
        {"een lijst", vast("[1, 2]"), geen},
        {"formaatnaam geen tekst", met([](json& d) { d["formaat"] = 1; }), geen},
        {"nieuwere versie", met([](json& d) { d["formaatversie"] = 3; }),
         "gemaakt met een nieuwere versie (formaatversie 3)"},
        {"nieuwere versie van een onbekende vorm",
         vast(R"({"formaat": "velmo-quickscan-beoordeling", "formaatversie": 7, "x": []})"),
         "gemaakt met een nieuwere versie (formaatversie 7)"},
        {"afgebroken",
         [&] {
             // Half of the text is not valid JSON either, yet it must be called damaged and not
             // foreign, because its beginning still shows the format name. The cut depends on the
             // key order: formaat comes first in the sound document in sorted order too.
             const auto tekst = goed.dump(2);
             return tekst.substr(0, tekst.size() / 2);
         },
         "beschadigd: "},
        {"sleutel dubbel",
         vast(
             R"({"formaat": "velmo-quickscan-beoordeling", "formaat": "velmo-quickscan-beoordeling"})"),
         "beschadigd: "},
        {"versie ontbreekt", met([](json& d) { d.erase("formaatversie"); }),
         "beschadigd: formaatversie: ontbreekt"},
        {"versie 0", met([](json& d) { d["formaatversie"] = 0; }),
         "beschadigd: formaatversie: verwacht geheel getal vanaf 1, gevonden 0"},
        {"versie als tekst", met([](json& d) { d["formaatversie"] = "1"; }),
         "beschadigd: formaatversie: verwacht geheel getal vanaf 1, gevonden tekst"},
        {"versie met breuk", met([](json& d) { d["formaatversie"] = 1.5; }),
         "beschadigd: formaatversie: verwacht geheel getal vanaf 1, gevonden 1.5"},
        {"onbekend veld", met([](json& d) { d["extra"] = 1; }), "beschadigd: extra: onbekend veld"},
        {"resultaat ontbreekt", met([](json& d) { d.erase("resultaat"); }),
         "beschadigd: resultaat: ontbreekt"},
        {"contract geen object", met([](json& d) { d["invoercontract"] = json::array(); }),
         "beschadigd: invoercontract: verwacht object, gevonden lijst"},
        {"antwoord van de verkeerde soort", met([](json& d) {
             // The place in the message is the full path from the root of the file, so the
             // contract's own check has to be given invoercontract as its prefix.
             d["invoercontract"]["organisatie"]["verwerkingen_buiten_eer"] = "nee";
         }),
         "beschadigd: invoercontract.organisatie.verwerkingen_buiten_eer: verwacht ja/nee-waarde, "
         "gevonden tekst"},
        {"antwoord in een systeem",
         met([](json& d) { d["invoercontract"]["dataopslag"][0]["categorie_gegevens"] = {1}; }),
         "beschadigd: invoercontract.dataopslag[0].categorie_gegevens: verwacht lijst van teksten"},
        {"paginastatus geen object", met([](json& d) { d["paginastatus"] = "stap 3"; }),
         "beschadigd: paginastatus: verwacht object, gevonden tekst"},
        {"te diep genest", met([](json& d) {
             // Wraps an object 100 times, past the limit of 64 levels that a later test spells
             // out. Here just the start of the message is fixed.
             json diep = json::object();
             for (int i = 0; i < 100; ++i) diep = json{{"a", diep}};
             d["paginastatus"] = diep;
         }),
         "beschadigd: "},
        {"resultaat geen object", met([](json& d) { d["resultaat"] = json::array(); }),
         "beschadigd: resultaat: verwacht object, gevonden lijst"},
        {"aantal negatief", met([](json& d) { d["resultaat"]["hoog"] = -1; }),
         "beschadigd: resultaat.hoog: verwacht geheel getal vanaf 0, gevonden getal"},
        {"percentage te groot",
         met([](json& d) { d["resultaat"]["compliance_percentage"] = 100.5; }),
         "beschadigd: resultaat.compliance_percentage: geen percentage van 0 tot 100"},
        {"klasse onbekend", met([](json& d) { d["resultaat"]["score_klasse"] = "groen"; }),
         "beschadigd: resultaat.score_klasse: onbekende waarde \"groen\""},
        {"datum geen datum", met([](json& d) { d["resultaat"]["datum"] = "2026-12-15"; }),
         "beschadigd: resultaat.datum: geen RFC 3339-datum \"2026-12-15\""},
        {"bevinding zonder systemen",
         met([](json& d) { d["resultaat"]["bevindingen"][1].erase("betrokken_systemen"); }),
         "beschadigd: resultaat.bevindingen[1].betrokken_systemen: ontbreekt"},
        {"systeem geen tekst",
         met([](json& d) { d["resultaat"]["bevindingen"][0]["betrokken_systemen"][1] = nullptr; }),
         "beschadigd: resultaat.bevindingen[0].betrokken_systemen[1]: verwacht tekst, gevonden "
         "null"},
        {"aandachtspunt onvolledig",
         met([](json& d) { d["resultaat"]["aandachtspunten"][0].erase("titel"); }),
         "beschadigd: resultaat.aandachtspunten[0].titel: ontbreekt"},
        {"documentstatus onbekend",
         met([](json& d) { d["resultaat"]["documentcontroles"][0]["status"] = "prima"; }),
         "beschadigd: resultaat.documentcontroles[0].status: onbekende waarde \"prima\""},
        {"documentstatus ontbreekt",
         met([](json& d) { d["resultaat"]["documentcontroles"][0].erase("status"); }),
         "beschadigd: resultaat.documentcontroles[0].status: ontbreekt"},
        {"regel met onbekende status",
         met([](json& d) { d["resultaat"]["regels"][1]["status"] = "prima"; }),
         "beschadigd: resultaat.regels[1].status: onbekende waarde \"prima\""},
        {"regel zonder oorzaak",
         met([](json& d) { d["resultaat"]["regels"][0].erase("oorzaak_veld"); }),
         "beschadigd: resultaat.regels[0].oorzaak_veld: ontbreekt"},
        {"gescand zonder versie",
         met([](json& d) { d["resultaat"]["gescand"].erase("ruleset_versie"); }),
         "beschadigd: resultaat.gescand.ruleset_versie: ontbreekt"},
        {"gescand contract van de verkeerde soort", met([](json& d) {
             // The contract kept with the result is held to the same kinds as the current one, and
             // its message starts from its own place under resultaat.gescand.
             d["resultaat"]["gescand"]["invoercontract"]["organisatie"]["organisatie_naam"] = 1;
         }),
         "beschadigd: resultaat.gescand.invoercontract.organisatie.organisatie_naam: verwacht "
         "tekst"},
        {"geschiedenis geen lijst", met([](json& d) { d["geschiedenis"] = json::object(); }),
         "beschadigd: geschiedenis: verwacht lijst, gevonden object"},
        {"eerdere bevinding geen tekst",
         met([](json& d) { d["geschiedenis"][0]["bevindingen"][0] = 7; }),
         "beschadigd: geschiedenis[0].bevindingen[0]: verwacht tekst, gevonden getal"},
        {"eerdere scan met onbekend veld",
         met([](json& d) { d["geschiedenis"][1]["aandachtspunten"] = json::array(); }),
         "beschadigd: geschiedenis[1].aandachtspunten: onbekend veld"},
    };
    // A prefix comparison leaves the parser's own wording open in cases such as "beschadigd: ",
    // while cases with a full place pin that place down. ASSERT_FALSE comes first because error()
    // may be used only when there is no value.
    for (const auto& [naam, tekst, melding] : gevallen) {
        const auto gelezen = lees_beoordeling(tekst());
        ASSERT_FALSE(gelezen) << naam;
        EXPECT_TRUE(gelezen.error().starts_with(melding)) << naam << ": " << gelezen.error();
        // The message has to fit on one line, also when it includes text from the JSON parser.
        EXPECT_EQ(gelezen.error().find('\n'), std::string::npos) << naam;
    }
}

TEST(Beoordelingsbestand, BestandOpSchijfLezenEnVervangen) {
    const TijdelijkeMap map;
    const auto pad = map / "dossier.json";
    // The assessment is built anew for the write and for the comparison, so equality rests on the
    // content that went through the disk.
    ASSERT_TRUE(schrijf_beoordelingsbestand(pad, volledig()));
    EXPECT_EQ(lees_beoordelingsbestand(pad), volledig());

    // A file that went away after it was chosen, a folder, a damaged file: named, nothing changed.
    const auto kapot = map / "kapot.json";
    // This file has the right format name but a version above 2, so the error must combine the
    // path with the same message that reading from text gives.
    schrijf_tekst(kapot, R"({"formaat": "velmo-quickscan-beoordeling", "formaatversie": 9})");
    // Each error starts with the path. For the missing file the system's own POSIX text follows;
    // for the folder just the path and the colon are fixed, so the reason after it is left open.
    const std::pair<std::filesystem::path, std::string> gevallen[] = {
        {map / "weg.json", (map / "weg.json").string() + ": No such file or directory"},
        {map.pad(), map.pad().string() + ": "},
        {kapot, kapot.string() + ": gemaakt met een nieuwere versie (formaatversie 9)"},
    };
    for (const auto& [bron, melding] : gevallen) {
        const auto gelezen = lees_beoordelingsbestand(bron);
        ASSERT_FALSE(gelezen) << bron;
        EXPECT_TRUE(gelezen.error().starts_with(melding)) << gelezen.error();
    }
    // Trying to read a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(map / "weg.json"));

    // What could not be read back is never written: the old file stays as it was.
    const auto voor = lees_tekst(pad);
    // Here the damage is done to the Beoordeling in memory, before writing, where the earlier
    // table damaged the text that is read.
    struct Fout {
        std::string naam;
        std::function<void(Beoordeling&)> wijzig;
        std::string melding;
    };
    // The writer applies the reader's rules to the contract and the page state. The contract may
    // be 63 levels deep where a whole document may be 64, since it sits one level inside that
    // document.
    const Fout fouten[] = {
        {"antwoord van de verkeerde soort",
         [](Beoordeling& b) { b.invoercontract["toegangsrechten"]["mfa_verplicht"] = 1; },
         "invoercontract.toegangsrechten.mfa_verplicht: verwacht ja/nee-waarde, gevonden getal"},
        {"paginastatus geen object", [](Beoordeling& b) { b.paginastatus = json::array(); },
         "paginastatus: verwacht object"},
        {"te diep genest",
         [](Beoordeling& b) {
             // The nest is moved at each step and finally into the contract. Copying json recurses
             // once per level, so copying 100,000 levels could exhaust the stack in the test
             // itself.
             json diep = json::array();
             for (int i = 0; i < 100000; ++i) diep = json::array({std::move(diep)});
             b.invoercontract["extra"] = std::move(diep);
         },
         "invoercontract: dieper genest dan 63 niveaus"},
    };
    for (const auto& [naam, wijzig, melding] : fouten) {
        // A fresh value is changed in place through a reference, so the test makes no copy of the
        // deeply nested one.
        auto beoordeling = volledig();
        wijzig(beoordeling);
        const auto geschreven = schrijf_beoordelingsbestand(pad, beoordeling);
        ASSERT_FALSE(geschreven) << naam;
        // The expected text is looked for anywhere in the error, so whatever stands before the
        // place is left open here.
        EXPECT_NE(geschreven.error().find(melding), std::string::npos) << geschreven.error();
        // Comparing the full text with the copy taken before the loop shows that a refused write
        // neither truncated nor replaced the file that was there.
        EXPECT_EQ(lees_tekst(pad), voor) << naam;
    }
    // The writer fails when the target's folder does not exist, and must not create that folder on
    // the way.
    const auto nergens = map / "geen_map" / "dossier.json";
    EXPECT_FALSE(schrijf_beoordelingsbestand(nergens, volledig()));
    EXPECT_FALSE(std::filesystem::exists(nergens.parent_path()));
}

// A document read by a reader with a looser limit (the CLI's INVOER) is measured before any
// part of it is copied: copying 200,000 levels would exhaust the stack.
TEST(Beoordelingsbestand, EenTeDiepDocumentWordtGeweigerdVoordatIetsWordtGekopieerd) {
    // The nest is built and put into place by moves alone, because a copy made by the test would
    // run into the very stack problem that the reader has to avoid.
    json diep = json::array();
    for (int i = 0; i < 200000; ++i) diep = json::array({std::move(diep)});
    auto document = naar_json(volledig());
    json bestand = json::parse(document.dump());
    bestand["paginastatus"] = {{"stap", std::move(diep)}};
    // This entry point takes a document that is already parsed, so no depth limit of a text parser
    // has stopped it earlier. The error names no place: the document is measured as a whole before
    // its fields are looked at.
    const auto gelezen = beoordeling_uit_json(bestand);
    ASSERT_FALSE(gelezen);
    EXPECT_EQ(gelezen.error(), "beschadigd: dieper genest dan 64 niveaus");
}

// An assessment has a size limit, so neither the window nor the page ever holds a huge one.
TEST(Beoordelingsbestand, EenTeGrootBestandWordtNietGelezenEnNietGeschreven) {
    const TijdelijkeMap map;
    const auto pad = map / "groot.json";
    // Trailing spaces are valid JSON, so the content stays sound and size is the sole reason to
    // refuse. The padding alone equals the limit, and the document in front of it takes the file
    // over it.
    schrijf_tekst(pad, naar_json(volledig()).dump() + std::string(beoordeling_max_grootte, ' '));
    const auto gelezen = lees_beoordelingsbestand(pad);
    ASSERT_FALSE(gelezen);
    EXPECT_EQ(gelezen.error(), pad.string() + ": bestand groter dan 16 MiB");

    auto groot = volledig();
    // The note by itself is as long as the limit, so the keys and quotes around it are enough to
    // make the written text too large.
    groot.paginastatus = json{{"notitie", std::string(beoordeling_max_grootte, 'x')}};
    const auto doel = map / "doel.json";
    const auto geschreven = schrijf_beoordelingsbestand(doel, groot);
    ASSERT_FALSE(geschreven);
    EXPECT_EQ(geschreven.error(), doel.string() +
                                      ": niet opgeslagen, groter dan 16 MiB, de grens van een "
                                      "beoordelingsbestand");
    // The size has to be known before the target is touched; a refused write leaves no file
    // behind, not even an empty or partial one.
    EXPECT_FALSE(std::filesystem::exists(doel));
}

TEST(Beoordelingsbestand, ElkeNieuweScanSchuiftDeVorigeDeGeschiedenisIn) {
    Beoordeling b;
    // The first scan has no predecessor, so it becomes the result and the history stays empty.
    // Three scans therefore leave two earlier ones.
    voeg_resultaat_toe(b, resultaat("2026-01-01T00:00:00Z", {"A", "B"}));
    EXPECT_TRUE(b.geschiedenis.empty());
    voeg_resultaat_toe(b, resultaat("2026-02-01T00:00:00Z", {"B"}));
    voeg_resultaat_toe(b, resultaat("2026-03-01T00:00:00Z", {}));
    ASSERT_EQ(b.geschiedenis.size(), 2U);
    // The history runs from oldest to newest, as a new entry goes to the end. An entry keeps the
    // outcome and the rule ids of the findings, here A and B.
    EXPECT_EQ(
        b.geschiedenis[0],
        (EerdereScan{uitslag("2026-01-01T00:00:00Z", 66.5, ScoreKlasse::Oranje), {"A", "B"}}));
    EXPECT_EQ(b.geschiedenis[1],
              (EerdereScan{uitslag("2026-02-01T00:00:00Z", 66.5, ScoreKlasse::Oranje), {"B"}}));
    // The newest scan is held in resultaat alone and reaches the history when the next one
    // arrives.
    EXPECT_EQ(b.resultaat, resultaat("2026-03-01T00:00:00Z", {}));
}

// A scan of what the last one judged, coming to the same but for its moment, repeats it; a
// point's field is not kept in the file, so it does not count.
TEST(Beoordelingsbestand, EenHerhaaldeScanOordeeltHetzelfdeEnKomtTotHetzelfde) {
    const auto vorige = *volledig().resultaat;
    auto zelfde = vorige;
    // The moment of the scan is the one part of the outcome that may differ between a scan and its
    // repeat.
    zelfde.uitslag.datum = "2027-01-01T00:00:00Z";
    (*zelfde.aandachtspunten)[0].gekoppeld_veld = "organisatie.bsn";
    EXPECT_TRUE(herhaalt_scan(vorige, zelfde));
    // Each edit changes one thing that counts: whether it is known what was scanned, the answers,
    // the rule set version, a document's hash, or the findings. The document case changes the
    // first character of the hash from a to b and leaves name and path alone, so content decides.
    const std::pair<std::string, std::function<void(BeoordelingResultaat&)>> anders[] = {
        {"zonder wat gescand is", [](auto& r) { r.gescand.reset(); }},
        {"andere antwoorden", [](auto& r) { r.gescand->invoercontract["a"] = 1; }},
        {"andere regelset", [](auto& r) { r.gescand->ruleset_versie = "1.0.8"; }},
        {"ander document", [](auto& r) { r.documentcontroles[0].sha256[0] = 'b'; }},
        {"andere uitkomst", [](auto& r) { r.bevindingen.pop_back(); }},
    };
    // Starting from zelfde, which is known to count as a repeat, ties the refusal to the one edit.
    // Both directions are checked because the comparison must be symmetric, for instance when just
    // one side lacks gescand.
    for (const auto& [naam, wijzig] : anders) {
        auto nieuw = zelfde;
        wijzig(nieuw);
        EXPECT_FALSE(herhaalt_scan(vorige, nieuw)) << naam;
        EXPECT_FALSE(herhaalt_scan(nieuw, vorige)) << naam;
    }
}

TEST(Beoordelingsbestand, ResultaatNeemtScoreEnDeBevindingenOver) {
    // Makes a rule result with an id and a status; its other members stay at their defaults, which
    // is enough for picking findings.
    const auto regel = [](std::string id, RegelStatus status) {
        scan_engine_qs::RegelResultaat resultaat;
        resultaat.rule_id = std::move(id);
        resultaat.status = status;
        return resultaat;
    };
    // Filled member by member: GCC 12 at -O3 takes the nested initialiser for a read of
    // uninitialised memory (-Wmaybe-uninitialized).
    risk_scorer::ScorerUitvoer score;
    // The counts 4, 5 and 6 differ on purpose: the outcome lists them the other way round, as 6,
    // 5, 4, so copying them by position would fail the check below.
    score.risico_score = {{}, {}, 40.0, 4, 5, 6, ScoreKlasse::Rood};
    score.resultaten = {regel("R1", RegelStatus::Verkeerd), regel("R2", RegelStatus::Goed),
                        regel("R3", RegelStatus::Deels)};
    const auto r = maak_resultaat("2026-12-15T00:00:00+00:00", score, {}, std::nullopt);
    EXPECT_EQ(r.uitslag,
              (Scanuitslag{"2026-12-15T00:00:00+00:00", 40.0, ScoreKlasse::Rood, 6, 5, 4}));
    // A rule becomes a finding when its status is Verkeerd or Deels. R2 is Goed and drops out of
    // the findings, while regels keeps the three rules in their order.
    EXPECT_EQ(r.bevindingen, (std::vector<Bevinding>{{"R1", {}}, {"R3", {}}}));
    EXPECT_EQ(bevinding_ids(r), (std::vector<std::string>{"R1", "R3"}));
    EXPECT_EQ(r.regels, score.resultaten);
    // Passing nullopt for the attention points must stay nullopt, not turn into an empty list.
    EXPECT_FALSE(r.aandachtspunten);
}

TEST(Contractvorm, DeContractenVanDePaginaPassenEnVerkeerdeSoortenNiet) {
    // Goes through the fixture folder itself, so a newly added .json file is checked without a
    // change here. The second argument, "c", is the name with which places in messages begin.
    for (const auto& bestand :
         std::filesystem::directory_iterator{std::filesystem::path{VELMO_TEST_FIXTURES}}) {
        if (bestand.path().extension() == ".json") {
            const auto contract = fixture(bestand.path().filename().string());
            EXPECT_TRUE(controleer_contractvorm(contract, "c")) << bestand.path();
        }
    }
    // Absent and unknown fields pass: the engine reads them as null.
    EXPECT_TRUE(controleer_contractvorm(json{{"a", 1}, {"organisatie", json::object()}}, "c"));

    const auto goed = fixture("contract_goed.json");
    struct Geval {
        std::string pointer;
        json waarde;
        std::string melding;
    };
    // Each case puts one value of the wrong kind into a sound contract. The message tells apart
    // fields that accept null from those that do not. A list with a wrong element is blamed as a
    // whole: with "CRM" at index 0 the message says that a list of objects was expected and a list
    // was found, without an index.
    const Geval gevallen[] = {
        {"/metadata/scan_id", 5, "c.metadata.scan_id: verwacht tekst, gevonden getal"},
        {"/scan_configuratie/geschatte_doorlooptijd", "10 minuten",
         "c.scan_configuratie.geschatte_doorlooptijd: verwacht null, gevonden tekst"},
        {"/scan_configuratie/deep_dive_documenten", json::object(),
         "c.scan_configuratie.deep_dive_documenten: verwacht lijst van objecten, gevonden object"},
        {"/organisatie", "Bakkerij", "c.organisatie: verwacht object, gevonden tekst"},
        {"/organisatie/sbi_code_handmatig_omschrijving", false,
         "c.organisatie.sbi_code_handmatig_omschrijving: verwacht tekst of null, gevonden "
         "ja/nee-waarde"},
        {"/dataopslag/0", "CRM", "c.dataopslag: verwacht lijst van objecten, gevonden lijst"},
        {"/dataopslag/0/verwerkersovereenkomst_aanwezig", "ja",
         "c.dataopslag[0].verwerkersovereenkomst_aanwezig: verwacht ja/nee-waarde of null, "
         "gevonden tekst"},
        {"/toegangsrechten/periodieke_toegangsreview", nullptr,
         "c.toegangsrechten.periodieke_toegangsreview: verwacht tekst, gevonden null"},
        {"/organisatorisch/dpia_uitgevoerd_indien_nodig", true,
         "c.organisatorisch.dpia_uitgevoerd_indien_nodig: verwacht tekst of null, gevonden "
         "ja/nee-waarde"},
        {"/organisatorisch/geautomatiseerde_besluitvorming_gedocumenteerd", 0,
         "c.organisatorisch.geautomatiseerde_besluitvorming_gedocumenteerd: verwacht "
         "ja/nee-waarde of null, gevonden getal"},
        {"/rapport_bestandsnaam", json::array(),
         "c.rapport_bestandsnaam: verwacht tekst, gevonden lijst"},
    };
    for (const auto& [pointer, waarde, melding] : gevallen) {
        // The contract is copied for each case, since assigning through the pointer changes it.
        auto contract = goed;
        contract[json::json_pointer{pointer}] = waarde;
        EXPECT_EQ(controleer_contractvorm(contract, "c"), std::unexpected(melding)) << pointer;
    }
    // The prefix is free text from the caller: with INVOER as the name and a wrong root, it is the
    // whole of the place.
    EXPECT_EQ(controleer_contractvorm(json::array(), "INVOER"),
              std::unexpected(std::string{"INVOER: verwacht object, gevonden lijst"}));
}

// Every field of the question table is checked, whatever its control: a value of another kind is
// refused with the field's place, a value of its own kind and its unanswered form pass.
TEST(Contractvorm, ElkVeldVanDeVragentabelWeigertEenVerkeerdeSoort) {
    using scan_engine_qs::Veldsoort;
    const auto& velden = scan_engine_qs::contractvelden();
    ASSERT_TRUE(velden) << velden.error();
    std::set<Veldsoort> gezien;
    for (const auto& veld : *velden) {
        // Remembers which kinds the table contained, for the check after the loop.
        gezien.insert(veld.soort);
        // The value that must pass, the value that must be refused, and the word for the refused
        // value's kind at the end of the message.
        struct Waarden {
            json goed;
            json verkeerd;
            std::string gevonden;
        };
        const auto waarden = [&]() -> Waarden {
            // There is no default branch, so a compiler that warns about unhandled enumerators
            // points here when a kind is added. The empty return after the switch just satisfies
            // the lambda's return type.
            switch (veld.soort) {
                case Veldsoort::JaNee:
                    return {true, "ja", "tekst"};
                case Veldsoort::Chips:
                    // The wrong value is itself a list, with a number as its second element, so
                    // the elements must be checked too; the message still reports that a list was
                    // found.
                    return {json::array({"a"}), json::array({"a", 1}), "lijst"};
                case Veldsoort::Null:
                    return {nullptr, "10 minuten", "tekst"};
                case Veldsoort::Tekst:
                case Veldsoort::Keuze:
                case Veldsoort::Datum:
                    return {"a", 5, "getal"};
            }
            return {};
        }();
        // The contract with `waarde` in the field, and the field's place in messages.
        const auto met = [&](const json& waarde) {
            // The contract holds nothing but the field under test. That works because absent
            // fields pass, so an error can come from this field alone.
            json contract = json::object();
            // Turns a dotted path into a JSON pointer, so that a.b becomes /a/b. Assigning through
            // it creates the objects in between.
            const auto pointer = [](const std::string& pad) {
                auto uit = "/" + pad;
                std::ranges::replace(uit, '.', '/');
                return json::json_pointer{uit};
            };
            // A field of a repeated group has a path relative to one record, so it is set in a
            // record that is then put in a list of one. The place in messages gets the index, as
            // in c.dataopslag[0].categorie_gegevens.
            if (veld.reeks) {
                json record = json::object();
                record[pointer(veld.veld)] = waarde;
                contract[pointer(*veld.reeks)] = json::array({record});
                return std::pair{contract, "c." + *veld.reeks + "[0]." + veld.veld};
            }
            contract[pointer(veld.veld)] = waarde;
            return std::pair{contract, "c." + veld.veld};
        };
        const auto [verkeerd, plaats] = met(waarden.verkeerd);
        const auto fout = controleer_contractvorm(verkeerd, "c");
        ASSERT_FALSE(fout) << plaats << " takes " << waarden.verkeerd;
        // Searching backwards from position 0 can match just at the start, so this tests a prefix:
        // the place, directly followed by what was expected.
        EXPECT_EQ(fout.error().rfind(plaats + ": verwacht ", 0), 0u) << fout.error();
        EXPECT_TRUE(fout.error().ends_with("gevonden " + waarden.gevonden)) << fout.error();
        EXPECT_TRUE(controleer_contractvorm(met(waarden.goed).first, "c")) << plaats;
        // The unanswered form exists for some fields only; where it does, the check must accept
        // it, or a partly filled contract could not be saved.
        if (veld.onbeantwoord) {
            EXPECT_TRUE(controleer_contractvorm(met(*veld.onbeantwoord).first, "c")) << plaats;
        }
    }
    // Guards against a hollow pass: if the table lost a kind, the loop would skip it without a
    // failure. A kind added to the table fails here as well, until the test covers it.
    EXPECT_EQ(gezien, (std::set<Veldsoort>{Veldsoort::Tekst, Veldsoort::Keuze, Veldsoort::JaNee,
                                           Veldsoort::Chips, Veldsoort::Datum, Veldsoort::Null}));
}

TEST(Vergelijking, OpgelostEnNieuwZijnGesorteerdEnUniek) {
    struct Geval {
        std::optional<std::vector<std::string>> vorige;
        std::vector<std::string> huidige;
        std::vector<std::string> opgelost;
        std::vector<std::string> nieuw;
    };
    // Without an earlier result nothing is new or solved, while an earlier result with no findings
    // makes the current ones new. With C, A, B before and B now, A and C are solved, in sorted
    // order. Duplicates collapse: Z, X, X after an empty scan gives X, Z, and A, A, D before
    // yields a single A.
    const Geval gevallen[] = {
        {std::nullopt, {"A", "B"}, {}, {}},
        {std::vector<std::string>{}, {}, {}, {}},
        {std::vector<std::string>{"B", "A"}, {"A", "B"}, {}, {}},
        {std::vector<std::string>{"C", "A", "B"}, {"B"}, {"A", "C"}, {}},
        {std::vector<std::string>{}, {"Z", "X", "X"}, {}, {"X", "Z"}},
        {std::vector<std::string>{"A", "A", "D"}, {"D", "E", "B"}, {"A"}, {"B", "E"}},
    };
    for (const auto& [vorige, huidige, opgelost, nieuw] : gevallen) {
        const auto nu = resultaat("2026-12-15T00:00:00Z", huidige);
        // The earlier result is built only when the case has one, so nullopt reaches vergelijk as
        // it is.
        const auto toen =
            vorige ? std::optional{resultaat("2026-01-01T00:00:00Z", *vorige)} : std::nullopt;
        const auto v = vergelijk(toen, nu);
        EXPECT_EQ(v.opgelost, opgelost);
        EXPECT_EQ(v.nieuw, nieuw);
        EXPECT_EQ(v.huidige, nu.uitslag);
        EXPECT_EQ(v.vorige.has_value(), vorige.has_value());
    }
    // The full text is compared, which fixes the key order and what the page gets: the percentage
    // both as a number and as text with a decimal comma, without the three counts.
    const auto vorm = naar_json(vergelijk(resultaat("2026-01-01T00:00:00Z", {"A"}),
                                          resultaat("2026-12-15T00:00:00Z", {"B"})));
    EXPECT_EQ(vorm.dump(),
              R"({"vorige":{"datum":"2026-01-01T00:00:00Z","compliance_percentage":66.5,)"
              R"("conformiteit_tekst":"66,5 %","score_klasse":"Oranje"},)"
              R"("huidige":{"datum":"2026-12-15T00:00:00Z","compliance_percentage":66.5,)"
              R"("conformiteit_tekst":"66,5 %","score_klasse":"Oranje"},)"
              R"("opgelost":["A"],"nieuw":["B"]})");
    // Without an earlier scan the key vorige is still present with the value null, so its reader
    // has one shape to handle.
    EXPECT_EQ(
        naar_json(vergelijk(std::nullopt, resultaat("2026-12-15T00:00:00Z", {"B"})))["vorige"],
        nullptr);
}

}  // namespace
}  // namespace velmo_quickscan
