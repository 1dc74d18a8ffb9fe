# Every target of ours compiles with the same warnings; they must stay clean, and the ci
# preset turns them into errors.
option(VELMO_WERROR "Treat warnings as errors" OFF)
function(velmo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${VELMO_WERROR}>:-Werror>)
endfunction()
