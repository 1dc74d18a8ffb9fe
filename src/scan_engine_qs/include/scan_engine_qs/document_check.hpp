#pragma once

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "scan_engine_qs/types.hpp"

namespace scan_engine_qs {

struct DocumentcontroleResultaat {
    std::string bestandsnaam;
    std::string bestandspad;
    std::string gewijzigd_op;
    std::string sha256;
    std::string rule_id;
    RegelStatus status{};
    // The rule's required type, filled in by the scan run so the evidence can name it.
    std::string document_type;

    bool operator==(const DocumentcontroleResultaat&) const = default;
};

// Path and file name of the first listed document of a type; both empty without one.
struct DocumentVerwijzing {
    std::string bestandspad;
    std::string bestandsnaam;

    bool operator==(const DocumentVerwijzing&) const = default;
};

DocumentVerwijzing zoek_document(const nlohmann::json& invoercontract,
                                 std::string_view document_type);

// Existence, modification time and SHA-256 of the file, links followed. A missing file is
// a finding ("verkeerd"); anything else that goes wrong, also a path holding a NUL character, is
// PadOnbereikbaar. The stop flag, when given, is read at every block of the hash: once it is up
// the check ends at once as Geannuleerd.
ScanUitkomst<DocumentcontroleResultaat> controleer_document(
    const std::string& pad, const std::string& bestandsnaam, const std::string& rule_id,
    const std::atomic<bool>* stop_vlag = nullptr);

}  // namespace scan_engine_qs
