# Writes the text file BRON into the header DOEL as `vragentabel_tekst`, a raw string literal,
# so the program carries the same table the page is built from.
file(READ ${BRON} inhoud)
string(FIND "${inhoud}" ")vragen\"" botsing)
if(NOT botsing EQUAL -1)
  message(FATAL_ERROR "${BRON} contains the raw string's closing delimiter")
endif()
file(WRITE ${DOEL}.nieuw
  "#pragma once\n\n#include <string_view>\n\nnamespace scan_engine_qs {\n\n"
  "inline constexpr std::string_view vragentabel_tekst = R\"vragen(${inhoud})vragen\";\n\n"
  "}  // namespace scan_engine_qs\n")
file(COPY_FILE ${DOEL}.nieuw ${DOEL} ONLY_IF_DIFFERENT)
file(REMOVE ${DOEL}.nieuw)
