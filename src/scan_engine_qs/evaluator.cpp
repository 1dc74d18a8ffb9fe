/*
 * Judges a check text against a JSON document by cutting the text at fixed markers and comparing
 * field values as text. evalueer_check_met_systemen picks the form: a test over a list, two joined
 * tests, or a single comparison; evalueer_check keeps only its truth value. The comparisons reach
 * their field through zoek, which yields null for a path that leads nowhere, so an absent field
 * and an explicit null behave alike. Unreadable text travels back as a ScanFout, apart from a
 * plain false. No state is kept between calls, but a date window depends on the system clock.
 */
#include "scan_engine_qs/evaluator.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "scan_engine_qs/check_taal.hpp"
#include "util/moment.hpp"
#include "util/utf8.hpp"

namespace scan_engine_qs {

using nlohmann::json;

namespace {

using namespace check_taal;

// The one name a date window accepts between braces; its value comes from the ParameterWaarden
// member used in evalueer_datumvenster, so the two must change together.
constexpr std::string_view maanden_parameter = "verwerkingsregister_actualiteit_maanden";

std::unexpected<ScanFout> syntaxfout(std::string bericht) {
    return std::unexpected(ScanFout{ScanFout::Soort::OngekendeSyntax, std::move(bericht)});
}

// Both sides of the first occurrence of the marker.
std::optional<std::pair<std::string_view, std::string_view>> splits(std::string_view tekst,
                                                                    std::string_view marker) {
    const auto positie = tekst.find(marker);
    if (positie == std::string_view::npos) {
        return std::nullopt;
    }
    // Both halves are views into the caller's text and stay valid only as long as that text does.
    return std::pair{tekst.substr(0, positie), tekst.substr(positie + marker.size())};
}

// The lookup behind veld_waarde, without the copy.
const json& zoek(const json& wortel, std::string_view pad) {
    // The result is a reference, so the null for a failed lookup needs static storage to outlive
    // the call.
    static const json niets;
    const json* huidig = &wortel;
    std::size_t begin = 0;
    for (;;) {
        // For "a.b" the first round finds the dot at 1 and takes "a", then begin becomes 2 and the
        // second round takes "b" and returns. Only objects are entered, so a path that runs into
        // an array gives null.
        const auto punt = pad.find('.', begin);
        const auto sleutel =
            pad.substr(begin, punt == std::string_view::npos ? pad.npos : punt - begin);
        if (!huidig->is_object()) {
            return niets;
        }
        const auto gevonden = huidig->find(sleutel);
        if (gevonden == huidig->end()) {
            return niets;
        }
        huidig = &*gevonden;
        if (punt == std::string_view::npos) {
            return *huidig;
        }
        begin = punt + 1;
    }
}

// The text through which a value is compared; arrays and objects have none.
std::optional<std::string> tekst_van(const json& waarde) {
    // Types are not kept apart: the boolean true and the string "true" have the same text. Numbers
    // use their JSON spelling, so the float 1.0 gives "1.0" and does not equal the literal 1.
    switch (waarde.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return waarde.get<bool>() ? "true" : "false";
        case json::value_t::string:
            return waarde.get<std::string>();
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return waarde.dump();
        default:
            return std::nullopt;
    }
}

ScanUitkomst<bool> vergelijk(std::string_view tekst, const json& wortel, std::string_view marker) {
    const auto delen = splits(tekst, marker);
    if (!delen) {
        return syntaxfout(std::string{tekst});
    }
    const auto pad = util::utf8::trim(delen->first);
    const auto literal = util::utf8::trim(delen->second);
    // An empty optional equals no text, so an array or object compares as false here, without an
    // error.
    return tekst_van(zoek(wortel, pad)) == literal;
}

// Digits with one optional leading "+", at most 2^32 - 1.
std::optional<std::uint32_t> lees_aantal(std::string_view tekst) {
    if (tekst.starts_with('+')) {
        tekst.remove_prefix(1);
    }
    std::uint32_t aantal = 0;
    const auto* eind = tekst.data() + tekst.size();
    const auto [positie, fout] = std::from_chars(tekst.data(), eind, aantal);
    // Requiring positie to reach the end rejects "12x"; "-5", "++5" and 4294967296 already fail in
    // from_chars.
    if (tekst.empty() || fout != std::errc{} || positie != eind) {
        return std::nullopt;
    }
    return aantal;
}

ScanUitkomst<bool> evalueer_datumvenster(std::string_view venster, const json& wortel,
                                         const ParameterWaarden& parameters) {
    const auto delen = splits(venster, binnen);
    if (!delen) {
        return syntaxfout(std::string{venster});
    }
    const auto pad = util::utf8::trim(delen->first);
    auto rest = util::utf8::trim(delen->second);

    // The term is read before the field, so a malformed number or unknown parameter is an error
    // even when the field is absent.
    std::uint32_t aantal = 0;
    if (rest.starts_with('{')) {
        // Strips all leading braces, so "{{naam}}" and "{naam}" read the same. With nothing but
        // braces find_first_not_of gives npos; min turns that into the full length and the empty
        // name is refused below.
        rest.remove_prefix(std::min(rest.find_first_not_of('{'), rest.size()));
        const auto naam = util::utf8::trim(rest.substr(0, rest.find('}')));
        if (naam != maanden_parameter) {
            return syntaxfout("Onbekende parameter: " + std::string{naam});
        }
        aantal = parameters.verwerkingsregister_actualiteit_maanden;
    } else {
        const auto gelezen = lees_aantal(rest.substr(0, util::utf8::eerste_witruimte(rest)));
        if (!gelezen) {
            return syntaxfout(std::string{venster});
        }
        aantal = *gelezen;
    }

    const auto& waarde = zoek(wortel, pad);
    // An absent or non-text value means the test fails, while text that does not parse as a date
    // is an error.
    if (!waarde.is_string()) {
        return false;
    }
    const auto& tekst = waarde.get_ref<const std::string&>();
    const auto datum = util::lees_rfc3339(tekst);
    if (!datum) {
        return syntaxfout("Geen geldige datum in veld " + std::string{pad} + ": " + tekst);
    }
    const auto grens =
        util::maanden_eerder(util::moment_van(std::chrono::system_clock::now()), aantal);
    if (!grens) {
        return syntaxfout("Datumberekening mislukt");
    }
    // A date exactly on the boundary still passes.
    return *datum >= *grens;
}

ScanUitkomst<CheckUitkomst> evalueer_voor_elk(std::string_view check, const json& wortel) {
    const auto delen = splits(check, kop_einde);
    if (!delen) {
        return syntaxfout(std::string{check});
    }
    const auto kop = util::utf8::trim(delen->first);
    const auto voorwaarde = util::utf8::trim(delen->second);
    if (!kop.starts_with(voor_elk_item_in)) {
        return syntaxfout(std::string{kop});
    }
    const auto pad = util::utf8::trim(kop.substr(voor_elk_item_in.size()));
    const auto& lijst = zoek(wortel, pad);
    // An absent list holds, just as an empty one does: there is no element that could fail. In
    // both cases the condition is never parsed.
    if (lijst.is_null()) {
        return CheckUitkomst{true, {}, {}};
    }
    if (!lijst.is_array()) {
        return syntaxfout("Veld " + std::string{pad} + " is geen array");
    }
    // Inside a for-each the inequality is tried first, then the list.
    const auto evalueer = voorwaarde.contains(ongelijk)   ? evalueer_ongelijke_vergelijking
                          : voorwaarde.contains(in_lijst) ? evalueer_in_lijst
                                                          : evalueer_eenvoudige_vergelijking;
    // Every element is looked at so each failing system can be named; the truth value is
    // decided by the first failure, so an error after it changes nothing.
    CheckUitkomst uitkomst{true, {}, {}};
    for (const auto& element : lijst) {
        // The element is the root here, so paths in the condition are relative to it and cannot
        // reach the rest of the document.
        const auto element_waar = evalueer(voorwaarde, element);
        if (!element_waar && uitkomst.waar) {
            return std::unexpected(element_waar.error());
        }
        if (element_waar && *element_waar) {
            continue;
        }
        uitkomst.waar = false;
        // An element without a textual systeem_naam still makes the outcome false, but adds no
        // name.
        if (const auto& naam = zoek(element, "systeem_naam"); naam.is_string()) {
            uitkomst.betrokken_systemen.push_back(naam.get<std::string>());
        }
    }
    return uitkomst;
}

// The field a test reads: the text before its operator.
std::string getest_veld(std::string_view test) {
    // Markers are tried in this order, not by their position in the text; without a marker the
    // whole test is returned.
    for (const auto marker : {gelijk, ongelijk, in_lijst, binnen}) {
        if (const auto plaats = test.find(marker); plaats != test.npos) {
            return std::string{util::utf8::trim(test.substr(0, plaats))};
        }
    }
    return std::string{test};
}

// False names the test that failed, so a finding can point at the answer behind it.
ScanUitkomst<CheckUitkomst> evalueer_conjunctie(std::string_view check, const json& wortel,
                                                const ParameterWaarden& parameters) {
    // The caller must have seen the marker, since delen is used unchecked. Only the first
    // occurrence splits; a later one stays inside the second test.
    const auto delen = splits(check, en);
    const auto eerste_test = util::utf8::trim(delen->first);
    const auto eerste = evalueer_eenvoudige_vergelijking(eerste_test, wortel);
    if (!eerste) {
        return std::unexpected(eerste.error());
    }
    // Stops at the first false test, so mistakes in the second surface only when the first holds.
    if (!*eerste) {
        return CheckUitkomst{false, {}, getest_veld(eerste_test)};
    }
    const auto tweede = util::utf8::trim(delen->second);
    // This is the only place that looks for maanden; evalueer_datumvenster takes the unit for
    // granted.
    const auto uitkomst = tweede.contains(binnen) && tweede.contains(maanden)
                              ? evalueer_datumvenster(tweede, wortel, parameters)
                              : evalueer_eenvoudige_vergelijking(tweede, wortel);
    if (!uitkomst) {
        return std::unexpected(uitkomst.error());
    }
    return CheckUitkomst{*uitkomst, {}, *uitkomst ? std::string{} : getest_veld(tweede)};
}

}  // namespace

json veld_waarde(const json& wortel, std::string_view pad) {
    return zoek(wortel, pad);
}

bool waarden_gelijk(const json& waarde, std::string_view literal) {
    return tekst_van(waarde) == literal;
}

ScanUitkomst<bool> evalueer_eenvoudige_vergelijking(std::string_view tekst, const json& wortel) {
    return vergelijk(tekst, wortel, gelijk);
}

ScanUitkomst<bool> evalueer_ongelijke_vergelijking(std::string_view tekst, const json& wortel) {
    const auto is_gelijk = vergelijk(tekst, wortel, ongelijk);
    if (!is_gelijk) {
        return is_gelijk;
    }
    // Arrays and objects equal no literal, so they count as unequal to every one. An absent field
    // has the text "null" and is unequal to everything but that.
    return !*is_gelijk;
}

ScanUitkomst<bool> evalueer_in_lijst(std::string_view tekst, const json& wortel) {
    const auto delen = splits(tekst, in_lijst);
    if (!delen) {
        return syntaxfout(std::string{tekst});
    }
    const auto pad = util::utf8::trim(delen->first);
    auto items = util::utf8::trim(delen->second);
    while (items.ends_with(']')) {
        items.remove_suffix(1);
    }
    // Numbers never match a list; arrays and objects have no text.
    const auto& waarde = zoek(wortel, pad);
    // An absent field is searched for as "null", so a list holding that item matches it.
    const auto gezocht = waarde.is_number() ? std::nullopt : tekst_van(waarde);
    if (!gezocht) {
        return false;
    }
    // Every piece between commas is an item, empty ones included.
    for (std::size_t begin = 0;;) {
        // With items "a, b" and value "b", the first piece "a" differs, begin becomes 2 and the
        // trimmed second piece matches. An empty list is one empty piece, which matches only an
        // empty string.
        const auto komma = items.find(',', begin);
        if (util::utf8::trim(items.substr(
                begin, komma == items.npos ? items.npos : komma - begin)) == *gezocht) {
            return true;
        }
        if (komma == items.npos) {
            return false;
        }
        begin = komma + 1;
    }
}

ScanUitkomst<bool> evalueer_check(std::string_view check, const json& wortel,
                                  const ParameterWaarden& parameters) {
    const auto uitkomst = evalueer_check_met_systemen(check, wortel, parameters);
    if (!uitkomst) {
        return std::unexpected(uitkomst.error());
    }
    return uitkomst->waar;
}

ScanUitkomst<CheckUitkomst> evalueer_check_met_systemen(std::string_view check, const json& wortel,
                                                        const ParameterWaarden& parameters) {
    const auto c = util::utf8::trim(check);
    // Must come before the search for en: a for-each text containing that marker would otherwise
    // be cut in two.
    if (c.starts_with(voor_elk)) {
        return evalueer_voor_elk(c, wortel);
    }
    // Joined tests go before single ones, because a single comparison would take everything after
    // its own marker as the literal.
    if (c.contains(en)) {
        return evalueer_conjunctie(c, wortel, parameters);
    }
    // Equality is tried before inequality here, the reverse of the preference inside a for-each.
    // Date windows have no branch: they are read only as the second of two joined tests.
    const auto waarheid = [&]() -> ScanUitkomst<bool> {
        if (c.contains(gelijk)) {
            return evalueer_eenvoudige_vergelijking(c, wortel);
        }
        if (c.contains(ongelijk)) {
            return evalueer_ongelijke_vergelijking(c, wortel);
        }
        if (c.contains(in_lijst)) {
            return evalueer_in_lijst(c, wortel);
        }
        return syntaxfout(std::string{c});
    }();
    if (!waarheid) {
        return std::unexpected(waarheid.error());
    }
    return CheckUitkomst{*waarheid, {}, {}};
}

}  // namespace scan_engine_qs
