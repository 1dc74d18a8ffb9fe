// The question table, the contract the page builds from it, the ruleset and the attention-point
// file must speak of the same fields and codes. Each check names what the other side lacks.
#include "scan_engine_qs/vragentabel.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine_qs/check_taal.hpp"
#include "scan_engine_qs/documentactualiteit.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "velmo/configuratie.hpp"

namespace {

using nlohmann::json;
namespace taal = scan_engine_qs::check_taal;

// A file that cannot be opened leaves the stream without input, so the parse throws and the
// running test fails instead of continuing on empty data.
json lees(const std::filesystem::path& pad) {
    std::ifstream in(pad);
    return json::parse(in);
}

// The folder comes from a macro that must be defined when the test is compiled. The tables, the
// ruleset and the points file are all read from below it.
const std::filesystem::path bron = VELMO_BRON_RESOURCES;

// What a contract field may hold, as the question table says.
struct Veld {
    // Decides how verwacht_waarde judges a literal. Values for tekst and datum are not checked,
    // only that the field exists.
    std::string soort;            // the control: janee, keuze, chips, tekst, datum
    std::set<std::string> codes;  // for keuze and chips
};

// Holds the question table in a form that can be looked up by field path. The tests feed it the
// paths and literals found in the other files, and it reports the ones no question can produce.
class Vragentabel : public testing::Test {
  protected:
    // Runs anew before each TEST_F, so no test sees another's state. The sectors must be collected
    // before the questions, because a question may take its codes from them.
    void SetUp() override {
        const auto tabel = lees(bron / velmo::configuratie::vragentabel_bestand);
        const auto sectorbestand = lees(bron / "velmo_quickscan_sectoren.json");
        for (const auto& sector : sectorbestand["sectoren"]) {
            sectoren_.insert(sector["code"].get<std::string>());
        }
        // This code is added to those of the sector file, so a comparison with it counts as a
        // possible answer to a sector question.
        sectoren_.insert("overig_handmatig");
        // The members filled by code rather than by a question, described beside the questions.
        for (const auto& veld : tabel["velden_zonder_vraag"]) {
            // The fallback argument is evaluated even when "reeks" is present, so each entry needs
            // a "veld". An entry with "reeks" is stored under that value alone, not joined with a
            // dot as the questions are.
            berekend_.insert(veld.value("reeks", veld["veld"].get<std::string>()));
        }
        for (const auto& type : tabel["documenttypes"]) {
            documenttypes_.insert(type[0].get<std::string>());
        }
        for (const auto& vraag : tabel["vragen"]) {
            // The codes start empty. A keuze or chips question that gets none below rejects every
            // non-empty literal.
            Veld veld{vraag["soort"].get<std::string>(), {}};
            if (vraag.contains("opties")) {
                for (const auto& optie : vraag["opties"])
                    veld.codes.insert(optie[0].get<std::string>());
            } else if (vraag.value("opties_uit", "") == "sectoren") {
                veld.codes = sectoren_;
            }
            // A question inside a list is keyed by list and field: "reeks" a with "veld" b becomes
            // "a.b". The rule prefix, the condition walk and the contract check build their paths
            // in this same form.
            const auto pad = vraag.contains("reeks") ? vraag["reeks"].get<std::string>() + "." +
                                                           vraag["veld"].get<std::string>()
                                                     : vraag["veld"].get<std::string>();
            // On a duplicate path emplace keeps the first field and reports false. The failure is
            // not fatal, so loading goes on.
            EXPECT_TRUE(velden_.emplace(pad, veld).second) << "field asked twice: " << pad;
            vragen_.push_back(vraag);
        }
    }

    // The field at `pad`, or a failure that names it.
    const Veld* veld(const std::string& pad, const std::string& waar) const {
        // The returned pointer refers into velden_, which is not changed after SetUp. Callers must
        // handle the null that follows a failure.
        const auto gevonden = velden_.find(pad);
        if (gevonden == velden_.end()) {
            ADD_FAILURE() << waar << " reads " << pad << ", which no question fills";
            return nullptr;
        }
        return &gevonden->second;
    }

    // A value compared with the field is one the question can give.
    void verwacht_waarde(const std::string& pad, const json& waarde,
                         const std::string& waar) const {
        const auto* v = veld(pad, waar);
        // Null stands for an unanswered field and fits any kind, so only the existence of the
        // field is checked. A missing field has already been reported by veld.
        if (v == nullptr || waarde.is_null()) return;
        if (v->soort == "janee") {
            // The words "true" and "false" are accepted as well as real booleans, since a
            // condition may hold either form.
            EXPECT_TRUE(waarde.is_boolean() || waarde == "true" || waarde == "false")
                << waar << " compares yes/no field " << pad << " with " << waarde;
        } else if (v->soort == "keuze" || v->soort == "chips") {
            // A literal that is not text is compared in its JSON spelling, so the number 3 matches
            // the code "3". An empty literal passes, as it means that nothing was chosen.
            const auto code = waarde.is_string() ? waarde.get<std::string>() : waarde.dump();
            EXPECT_TRUE(code.empty() || v->codes.contains(code))
                << waar << " compares " << pad << " with \"" << code << "\", which the question "
                << "does not offer";
        }
    }

    // Keyed by contract path, with the list name and a dot in front for a field inside a list.
    std::map<std::string, Veld> velden_;
    // The complete questions in table order, kept for the conditions that Veld does not carry.
    std::vector<json> vragen_;
    std::set<std::string> sectoren_;
    // Paths filled without a question. Only the check of the example contracts accepts these; a
    // rule or point that reads one still fails.
    std::set<std::string> berekend_;
    std::set<std::string> documenttypes_;
};

// Strips spaces only, no tabs or line ends. For "  a b " begin is 2 and einde is 4, which gives "a
// b". Text of spaces alone must return early, because substr would throw on npos.
std::string bijgesneden(std::string_view tekst) {
    const auto begin = tekst.find_first_not_of(' ');
    const auto einde = tekst.find_last_not_of(' ');
    return begin == std::string_view::npos ? ""
                                           : std::string{tekst.substr(begin, einde - begin + 1)};
}

// The path and literals of one comparison of the check language.
void vergelijking(std::string_view tekst, std::string& pad, std::vector<std::string>& waarden) {
    for (const auto teken : {taal::gelijk, taal::ongelijk}) {
        if (const auto plek = tekst.find(teken); plek != std::string_view::npos) {
            pad = bijgesneden(tekst.substr(0, plek));
            waarden = {bijgesneden(tekst.substr(plek + teken.size()))};
            return;
        }
    }
    const auto plek = tekst.find(taal::in_lijst);
    pad = bijgesneden(tekst.substr(0, plek));
    auto lijst = tekst.substr(plek + taal::in_lijst.size());
    lijst = lijst.substr(0, lijst.find(taal::lijst_einde));
    // For "a, b" of length 4 the rounds give "a" from 0 to 1 and "b" from 2 to 4, then begin is 5
    // and the loop ends. The <= lets an empty list, or one ending in a comma, yield an empty
    // value.
    for (std::size_t begin = 0; begin <= lijst.size();) {
        const auto einde = std::min(lijst.find(',', begin), lijst.size());
        waarden.push_back(bijgesneden(lijst.substr(begin, einde - begin)));
        begin = einde + 1;
    }
}

// The terms of being current name their document types by code: each must be a type of the
// table, so a misspelt code shows here as a type that lost its term.
// The screen and the report name a result's status by the table's words: one word for each
// status the engine gives, and none it does not.
TEST(Statuswoorden, ElkeStatusVanDeEngineHeeftEenWoordInDeTabel) {
    const auto tabel = lees(bron / velmo::configuratie::vragentabel_bestand);
    std::set<std::string> in_tabel;
    for (const auto& paar : tabel.at("statussen")) in_tabel.insert(paar.at(0).get<std::string>());
    std::set<std::string> van_engine;
    // The statuses are listed by hand, so a status added to the engine must be added here too
    // before this test can compare it.
    for (const auto status : {scan_engine_qs::RegelStatus::Goed, scan_engine_qs::RegelStatus::Deels,
                              scan_engine_qs::RegelStatus::Verkeerd}) {
        van_engine.insert(std::string{scan_engine_qs::tekst(status)});
    }
    // Comparing whole sets catches both a status without a word and a word without a status.
    EXPECT_EQ(in_tabel, van_engine);
    EXPECT_EQ(scan_engine_qs::statuswoord("goed"), "Op orde");
    // An unknown code is expected back unchanged, so the reader still sees something.
    EXPECT_EQ(scan_engine_qs::statuswoord("iets_anders"), "iets_anders");
    EXPECT_EQ(scan_engine_qs::documenttype_label("privacybeleid"), "Privacybeleid");
    EXPECT_EQ(scan_engine_qs::documenttype_label("dpia"), "DPIA");
}

TEST_F(Vragentabel, DeDocumenttypenMetEenActualiteitstermijnStaanInDeTabel) {
    // The term of the processing register is taken from the parameters, so it needs a value here
    // to count as having one.
    const scan_engine_qs::ParameterWaarden parameters{.verwerkingsregister_actualiteit_maanden =
                                                          12};
    std::set<std::string> met_termijn;
    for (const auto& type : documenttypes_) {
        if (scan_engine_qs::actualiteitstermijn_maanden(type, parameters)) {
            met_termijn.insert(type);
        }
    }
    // The exact set is pinned: giving another type of the table a term also fails here until the
    // list is extended.
    EXPECT_EQ(met_termijn,
              (std::set<std::string>{"datalekprocedure", "dpia", "informatiebeveiligingsbeleid",
                                     "privacybeleid", "verwerkingsregister"}));
}

TEST_F(Vragentabel, ElkeRegelLeestEenGesteldeVraagMetEenMogelijkAntwoord) {
    const auto ruleset = scan_engine_qs::laad_ruleset(bron / velmo::configuratie::ruleset_bestand);
    // This must be fatal, because the loop below dereferences the ruleset.
    ASSERT_TRUE(ruleset.has_value()) << scan_engine_qs::tekstvorm(ruleset.error());
    for (const auto& regel : ruleset->regels) {
        if (regel.vereist_document_type) {
            EXPECT_TRUE(documenttypes_.contains(*regel.vereist_document_type))
                << regel.rule_id << " asks for document type " << *regel.vereist_document_type
                << ", which the table's documenttypes lack";
            // A rule that requires a document is judged by its type alone; its check text is not
            // parsed.
            continue;
        }
        const auto& id = regel.rule_id;
        std::string check = regel.check;
        std::string voorvoegsel;
        if (check.starts_with(taal::voor_elk_item_in)) {
            const auto kop = check.find(taal::kop_einde);
            // The text between the opening words and the end of the header is the list name. With
            // a dot added it turns the item's field b in list a into "a.b", the key used in
            // velden_.
            voorvoegsel =
                check.substr(taal::voor_elk_item_in.size(), kop - taal::voor_elk_item_in.size()) +
                ".";
            check = check.substr(kop + taal::kop_einde.size());
        }
        // The result screen leads from the finding back to this question.
        if (regel.gekoppeld_veld) {
            // Called only for the failure it records. The linked field must be a full path, as no
            // list prefix is added.
            veld(*regel.gekoppeld_veld, "rule " + id + " (gekoppeld_veld)");
        }
        // A date window reads its field as a date; only its first part compares a value.
        check = check.substr(0, check.find(taal::en));
        std::string pad;
        std::vector<std::string> waarden;
        vergelijking(check, pad, waarden);
        for (const auto& waarde : waarden) {
            // The check language is plain text, so these three words become JSON values before the
            // comparison. Anything else, digits included, stays text and is matched against the
            // codes.
            const auto literal = waarde == "null"    ? json(nullptr)
                                 : waarde == "true"  ? json(true)
                                 : waarde == "false" ? json(false)
                                                     : json(waarde);
            verwacht_waarde(voorvoegsel + pad, literal, "rule " + id);
        }
    }
}

// Walks a condition of the points file or the table; `voorvoegsel` is the list an enig_item
// stands in.
void loop_voorwaarde(const json& voorwaarde, const std::string& voorvoegsel, const auto& bezoek) {
    for (const auto* samen : {"alle", "een_van"}) {
        if (voorwaarde.contains(samen)) {
            // An empty group visits nothing, which the display test uses as its default condition.
            for (const auto& deel : voorwaarde[samen]) loop_voorwaarde(deel, voorvoegsel, bezoek);
            return;
        }
    }
    if (voorwaarde.contains("niet")) {
        // Negation does not matter here: a value that is excluded must still be one the question
        // can give.
        loop_voorwaarde(voorwaarde["niet"], voorvoegsel, bezoek);
        return;
    }
    const auto pad = voorvoegsel + voorwaarde["veld"].get<std::string>();
    if (voorwaarde.contains("enig_item")) {
        // A leaf b under the enig_item of a is visited as "a.b".
        loop_voorwaarde(voorwaarde["enig_item"], pad + ".", bezoek);
        return;
    }
    for (const auto* toets : {"gelijk_aan", "bevat"}) {
        if (voorwaarde.contains(toets)) bezoek(pad, voorwaarde[toets]);
    }
    if (voorwaarde.contains("in")) {
        for (const auto& waarde : voorwaarde["in"]) bezoek(pad, waarde);
    }
}

TEST_F(Vragentabel, ElkAandachtspuntLeestEenGesteldeVraagMetEenMogelijkAntwoord) {
    const auto punten = lees(bron / velmo::configuratie::aandachtspunten_bestand);
    for (const auto& punt : punten["aandachtspunten"]) {
        const auto waar = "point " + punt["id"].get<std::string>();
        const auto bezoek = [&](const std::string& pad, const json& waarde) {
            verwacht_waarde(pad, waarde, waar);
        };
        loop_voorwaarde(punt["voorwaarde"], "", bezoek);
        // A point can carry a second condition for whether it counts; it is held to the same
        // fields and codes.
        if (punt.contains("telt_mee") && punt["telt_mee"].contains("van_toepassing")) {
            loop_voorwaarde(punt["telt_mee"]["van_toepassing"], "", bezoek);
        }
    }
}

TEST_F(Vragentabel, ElkeToonvoorwaardeLeestEenVraagVanDeTabel) {
    const auto tabel = lees(bron / velmo::configuratie::vragentabel_bestand);
    for (const auto& vraag : vragen_) {
        // A question without a known accordion gets a null value, for which contains returns
        // false, so only its own condition remains.
        const auto accordeon = tabel["accordeons"].value(vraag.value("accordeon", ""), json{});
        if (!vraag.contains("toon") && !accordeon.contains("toon")) continue;
        const auto voorvoegsel =
            vraag.contains("reeks") ? vraag["reeks"].get<std::string>() + "." : std::string{};
        const auto waar = "the condition of question " + vraag["id"].get<std::string>();
        // A system's condition reads a field the system lacks from the whole contract.
        const auto bezoek = [&](const std::string& pad, const json& waarde) {
            // With prefix "a." the path "a.b" is tried first; if no question fills it, "b" is
            // looked up instead. Outside a list the prefix is empty and the path stays the same.
            const bool buiten = !velden_.contains(pad) && pad.starts_with(voorvoegsel);
            verwacht_waarde(buiten ? pad.substr(voorvoegsel.size()) : pad, waarde, waar);
        };
        loop_voorwaarde(vraag.value("toon", json::object({{"alle", json::array()}})), voorvoegsel,
                        bezoek);
        if (accordeon.contains("toon")) loop_voorwaarde(accordeon["toon"], "", bezoek);
        // This holds whether the question is hidden by its own condition or by that of its
        // accordion.
        EXPECT_TRUE(vraag.contains("onbeantwoord"))
            << "question " << vraag["id"] << " can be hidden but has no unanswered form";
    }
}

// Every field of the realistic contracts is one the table describes or the page computes.
TEST_F(Vragentabel, ElkVeldVanDeVoorbeeldcontractenStaatInDeTabel) {
    for (const auto& bestand : std::filesystem::directory_iterator(VELMO_TEST_FIXTURES)) {
        const auto naam = bestand.path().filename().string();
        // Other fixtures in the folder are passed over, so a new example contract needs this
        // prefix to be checked.
        if (!naam.starts_with("contract_")) continue;
        const auto contract = lees(bestand.path());
        for (const auto& [deel, inhoud] : contract.items()) {
            // One part is a list of records. Each other part is wrapped in a list of one, so the
            // same loop serves both.
            const auto records = deel == "dataopslag" ? inhoud : json::array({inhoud});
            for (const auto& record : records) {
                if (!record.is_object()) {
                    // A plain value directly under the contract has no field path, so its own name
                    // must be among the computed members.
                    EXPECT_TRUE(berekend_.contains(deel)) << naam << ": " << deel;
                    continue;
                }
                for (const auto& [sleutel, waarde] : record.items()) {
                    const auto pad = deel + "." + sleutel;
                    EXPECT_TRUE(velden_.contains(pad) || berekend_.contains(pad))
                        << naam << " holds " << pad
                        << ", which the question table does not describe";
                }
            }
        }
    }
}

}  // namespace
