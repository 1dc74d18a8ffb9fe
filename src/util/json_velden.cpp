/*
 * Looks up members of a JSON value that may itself be absent: json_lid answers a null parent with
 * null, so lookups can be chained without checks in between.
 */
#include "util/json_velden.hpp"

namespace util {

const nlohmann::json* json_lid(const nlohmann::json* object, std::string_view sleutel) {
    if (object == nullptr || !object->is_object()) return nullptr;
    const auto gevonden = object->find(sleutel);
    // The pointer refers into the parent's own storage and must not outlive it.
    return gevonden == object->end() ? nullptr : &*gevonden;
}

std::optional<std::string> json_tekst(const nlohmann::json* object, std::string_view sleutel) {
    const nlohmann::json* waarde = json_lid(object, sleutel);
    if (waarde == nullptr || !waarde->is_string()) return std::nullopt;
    return waarde->get<std::string>();
}

}  // namespace util
