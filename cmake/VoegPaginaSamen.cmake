# Joins the page: the first of BRONNEN is the template; each placeholder (a file name between
# double at-signs) in it becomes the content of the file of that name among the others. A
# placeholder without its file stops the build.
list(POP_FRONT BRONNEN sjabloon)
file(READ ${sjabloon} pagina)
foreach(bron IN LISTS BRONNEN)
  get_filename_component(naam ${bron} NAME)
  file(READ ${bron} inhoud)
  string(REGEX REPLACE "\n$" "" inhoud "${inhoud}")
  string(REPLACE "@@${naam}@@" "${inhoud}" pagina "${pagina}")
endforeach()
string(REGEX MATCH "@@[^@\n]+@@" over "${pagina}")
if(over)
  message(FATAL_ERROR "page template: no file for ${over}")
endif()
file(WRITE ${DOEL} "${pagina}")
