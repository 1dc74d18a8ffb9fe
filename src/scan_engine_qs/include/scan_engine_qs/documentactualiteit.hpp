#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "util/moment.hpp"

// Listed documents judged on being current. The document rules ask only whether a file exists;
// a file left unchanged longer than its type's term is an informative attention point.
namespace scan_engine_qs {

// The months a document of this type stays current; none for a type that does not age by
// itself (a signed processor agreement holds until it is changed) or that is unknown.
std::optional<std::uint32_t> actualiteitstermijn_maanden(std::string_view document_type,
                                                         const ParameterWaarden& parameters);

// One point per found document whose modification time lies more than its term before `nu`,
// in the order of the checks.
std::vector<Aandachtspunt> verouderde_documenten(
    const std::vector<DocumentcontroleResultaat>& controles, const ParameterWaarden& parameters,
    util::Moment nu);

}  // namespace scan_engine_qs
