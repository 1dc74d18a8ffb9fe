# Developer tools over our own sources: format-check (clang-format) and tidy (clang-tidy with the
# checks in .clang-tidy, on the compile database of this build).
file(GLOB_RECURSE VELMO_EIGEN_BRONNEN CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.hpp
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.hpp
  ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
list(FILTER VELMO_EIGEN_BRONNEN EXCLUDE REGEX "/node_modules/")

find_program(VELMO_CLANG_FORMAT NAMES clang-format-19 clang-format)
if(VELMO_CLANG_FORMAT)
  add_custom_target(format-check
    COMMAND ${VELMO_CLANG_FORMAT} --dry-run --Werror ${VELMO_EIGEN_BRONNEN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "clang-format: checking the layout of our sources"
    VERBATIM)
endif()

find_program(VELMO_CLANG_TIDY NAMES clang-tidy-19 clang-tidy)
if(VELMO_CLANG_TIDY)
  add_custom_target(tidy
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/tidy ${VELMO_CLANG_TIDY} ${PROJECT_BINARY_DIR}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "clang-tidy: checking src/"
    VERBATIM)
endif()
