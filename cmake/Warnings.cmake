# Every target of ours compiles with the same warnings; they must stay clean.
function(velmo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
