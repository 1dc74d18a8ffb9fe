# Writes the command names of the header BRON (`inline constexpr std::string_view <key>_naam =
# "<name>";`) into DOEL as the page's constant COMMANDS, so the page calls the names the command
# table holds and spells none itself.
file(READ ${BRON} inhoud)
string(REGEX MATCHALL "std::string_view [a-z_]+_naam = \"[a-z_]+\"" regels "${inhoud}")
if(NOT regels)
  message(FATAL_ERROR "${BRON}: no command names found")
endif()
set(leden "")
foreach(regel IN LISTS regels)
  string(REGEX REPLACE "std::string_view ([a-z_]+)_naam = \"([a-z_]+)\"" "  \\1: \"\\2\"," lid "${regel}")
  string(APPEND leden "${lid}\n")
endforeach()
file(WRITE ${DOEL}.nieuw "// Generated from command_namen.hpp: the bridge's command names.\nconst COMMANDS = Object.freeze({\n${leden}});\n")
file(COPY_FILE ${DOEL}.nieuw ${DOEL} ONLY_IF_DIFFERENT)
file(REMOVE ${DOEL}.nieuw)
