/*
 * Declares the outcome of checking one document and the function that performs the check; outcomes
 * compare member by member, so two are equal only if every field agrees, date and hash included.
 */
#pragma once

#include <string>

#include "scan_engine_qs/types.hpp"

namespace scan_engine_qs {

struct DocumentcontroleResultaat {
    std::string bestandsnaam;
    std::string bestandspad;
    std::string gewijzigd_op;
    std::string sha256;
    std::string rule_id;
    RegelStatus status{};

    bool operator==(const DocumentcontroleResultaat&) const = default;
};

ScanUitkomst<DocumentcontroleResultaat> controleer_document(const std::string& pad,
                                                             const std::string& bestandsnaam,
                                                             const std::string& rule_id);

}  // namespace scan_engine_qs
