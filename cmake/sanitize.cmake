# VESTRIA_SANITIZE=ON: everything is compiled and linked with AddressSanitizer and UndefinedBehaviorSanitizer
# (`scripts/test --sanitize` builds this as a second tree and runs the whole ctest suite in it).
option(VESTRIA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NOT VESTRIA_SANITIZE)
  return()
endif()

set(_vestria_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_compile_options(${_vestria_sanitize_flags})
add_link_options(${_vestria_sanitize_flags})

# The portal program embeds Chromium (Qt WebEngine), which cannot run under AddressSanitizer: the program and its
# end-to-end test stay out of this tree (the normal tree runs them). The benchmark is not a test and stays out too.
function(_vestria_sanitize_leave_out)
  get_property(_bench DIRECTORY ${PROJECT_SOURCE_DIR}/tests/bench PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t pexo-portal portal_e2e_tests ${_bench})
    if(TARGET ${t})
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake "set(CTEST_CUSTOM_TESTS_IGNORE portal_e2e)\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _vestria_sanitize_leave_out)
