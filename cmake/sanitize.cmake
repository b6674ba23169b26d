# VESTRIA_SANITIZE=ON: both programs and their libraries are compiled with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the test programs link them (`scripts/test` builds this as a second tree; which
# test programs and cases run there is said in tests/CMakeLists.txt).
option(VESTRIA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NOT VESTRIA_SANITIZE)
  return()
endif()

set(_vestria_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_compile_options(${_vestria_sanitize_flags})
add_link_options(${_vestria_sanitize_flags})
# The tree has to fit beside the normal one on a 2-core CI machine: light optimisation, line tables only, QML
# compiled by the engine at load time instead of qmlcachegen's generated C++, and the tests' own sources
# (tests/CMakeLists.txt) compiled without instrumentation: they still run on the sanitizer runtime, which checks
# every instrumented library they call and every leak.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
set(VESTRIA_QML_NO_CACHEGEN NO_CACHEGEN)

# The portal program embeds Chromium (Qt WebEngine), which cannot run under AddressSanitizer: the program and its
# end-to-end test stay out of this tree (the normal tree runs them). The benchmark is not a test and stays out too.
function(_vestria_sanitize_leave_out)
  get_property(_bench DIRECTORY ${PROJECT_SOURCE_DIR}/tests/bench PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t pexo-portal portal_e2e_tests ${_bench})
    if(TARGET ${t})
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
  # qmllint and the include checks read sources only; the normal tree runs them.
  file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
    "set(CTEST_CUSTOM_TESTS_IGNORE portal_e2e qmllint include_order include_order_catches_upward)\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _vestria_sanitize_leave_out)
