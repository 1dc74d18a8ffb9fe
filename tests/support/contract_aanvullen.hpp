#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "scan_engine_qs/vragentabel.hpp"

// A test contract holds only the answers its case gives; the question table fills in the rest.
namespace testsupport {

namespace aanvullen_detail {

inline nlohmann::json::json_pointer pointer(std::string_view pad) {
    std::string uit{"/"};
    for (const char teken : pad) {
        uit += teken == '.' ? '/' : teken;
    }
    return nlohmann::json::json_pointer{uit};
}

}  // namespace aanvullen_detail

// The contract as the page sends it: every question it does not answer, at the top or in a
// system record, in its unanswered form. Required questions have none and stay as given.
inline nlohmann::json volledig_contract(nlohmann::json contract) {
    using aanvullen_detail::pointer;
    const auto& velden = scan_engine_qs::contractvelden();
    if (!velden) {
        return contract;
    }
    for (const auto& veld : *velden) {
        if (!veld.vraag || !veld.onbeantwoord) {
            continue;
        }
        const auto plek = pointer(veld.veld);
        if (!veld.reeks) {
            if (!contract.contains(plek)) {
                contract[plek] = *veld.onbeantwoord;
            }
            continue;
        }
        if (!contract.contains(pointer(*veld.reeks))) {
            continue;
        }
        for (auto& record : contract[pointer(*veld.reeks)]) {
            if (!record.contains(plek)) {
                record[plek] = *veld.onbeantwoord;
            }
        }
    }
    return contract;
}

}  // namespace testsupport
