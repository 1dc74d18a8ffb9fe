# The wizard walked end to end in the real window with the real backend, by a node runner that
# answers the driver's screenshot requests. Screenshots and reports land in wizard_e2e/ of the
# build folder. Included from this folder's CMakeLists.txt, after velmo_quickscan_testvenster.
find_program(NODE_EXECUTABLE node)
if(NODE_EXECUTABLE)
  add_test(NAME e2e_wizard
    COMMAND ${NODE_EXECUTABLE} --test --test-concurrency=1 ${CMAKE_CURRENT_SOURCE_DIR}/wizard_venster.test.mjs)
  set_tests_properties(e2e_wizard PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "VELMO_TESTVENSTER=$<TARGET_FILE:velmo_quickscan_testvenster>;VELMO_UI_PAGE=${VELMO_PAGINA_HTML};VELMO_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;VELMO_E2E_UIT=${CMAKE_CURRENT_BINARY_DIR}/wizard_e2e")
  # Saving, opening, closing and the copy in progress over five starts of the program, two at once.
  add_test(NAME e2e_beoordeling
    COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/beoordeling_venster.test.mjs)
  set_tests_properties(e2e_beoordeling PROPERTIES
    TIMEOUT 900
    ENVIRONMENT "VELMO_TESTVENSTER=$<TARGET_FILE:velmo_quickscan_testvenster>;VELMO_UI_PAGE=${VELMO_PAGINA_HTML};VELMO_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;VELMO_E2E_UIT=${CMAKE_CURRENT_BINARY_DIR}/wizard_e2e")
  # Walks through the choosers, scrolling, scans and reports, watched for a crash: the short
  # form; bench/venster_soak.sh runs the long one.
  add_test(NAME e2e_soak
    COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/venster_soak.test.mjs)
  set_tests_properties(e2e_soak PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "VELMO_TESTVENSTER=$<TARGET_FILE:velmo_quickscan_testvenster>;VELMO_UI_PAGE=${VELMO_PAGINA_HTML};VELMO_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;VELMO_E2E_UIT=${CMAKE_CURRENT_BINARY_DIR}/wizard_e2e")
endif()
