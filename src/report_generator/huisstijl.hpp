#pragma once

#include <string>
#include <string_view>

namespace report_generator {

// An RGB colour, components 0 to 1.
struct Kleur {
    float r;
    float g;
    float b;

    bool operator==(const Kleur&) const = default;
};

inline constexpr Kleur kleur_voorblad{0.051F, 0.059F, 0.102F};
inline constexpr Kleur kleur_wit{1.0F, 1.0F, 1.0F};
inline constexpr Kleur kleur_grijs{0.533F, 0.529F, 0.502F};
inline constexpr Kleur kleur_accent{0.114F, 0.62F, 0.459F};
inline constexpr Kleur kleur_kop{0.235F, 0.204F, 0.537F};
inline constexpr Kleur kleur_tekst{0.102F, 0.102F, 0.102F};
inline constexpr Kleur kleur_hoog{0.753F, 0.224F, 0.169F};
inline constexpr Kleur kleur_midden{0.729F, 0.459F, 0.09F};
// Green is kept for what is in order; a low risk is still a finding and gets slate blue.
inline constexpr Kleur kleur_op_orde{0.231F, 0.427F, 0.067F};
inline constexpr Kleur kleur_laag{0.224F, 0.353F, 0.569F};
inline constexpr Kleur kleur_zebra{0.961F, 0.961F, 0.961F};
inline constexpr Kleur tint_hoog{0.992F, 0.925F, 0.918F};
inline constexpr Kleur tint_midden{0.98F, 0.933F, 0.855F};
inline constexpr Kleur tint_laag{0.918F, 0.933F, 0.961F};

// The first character in its full upper-case form (which may be longer), the rest unchanged.
std::string kapitaliseer(std::string_view tekst);

// Text colour of a status or a risk level in the findings table.
Kleur kleur_status(std::string_view status);
Kleur kleur_risico(std::string_view risico_niveau);
// Green, orange or red for the score class, body text for any other.
Kleur kleur_klasse(std::string_view score_klasse);

// Background and accent stripe of a finding bar: by risk, or by status when the risk is unknown;
// never the green of what is in order.
Kleur tint_balk(std::string_view risico_niveau, std::string_view status);
Kleur streep_balk(std::string_view risico_niveau, std::string_view status);

}  // namespace report_generator
