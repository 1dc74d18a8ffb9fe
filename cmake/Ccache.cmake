# ccache speeds rebuilds up but is never required: without it the compilers run directly.
if(VELMO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(VELMO_CCACHE_PROGRAM ccache)
  if(VELMO_CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${VELMO_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VELMO_CCACHE_PROGRAM})
  endif()
endif()
