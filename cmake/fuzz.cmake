# Fuzz tree (clang, -DQUENMO_FUZZ=ON, with QUENMO_SANITIZE=address,undefined):
# one libFuzzer target for each portable piece that takes outside input. CTest
# runs each one briefly over its seed corpus, tests/fuzz/corpus/<piece>, and
# fails on a crash or a broken property; tools/fuzz runs them for longer.
target_compile_options(quenmo_core PRIVATE -fsanitize=fuzzer-no-link)
set(QUENMO_FUZZ_SECONDS 5 CACHE STRING "Seconds that CTest runs each fuzz target")
file(GLOB QUENMO_FUZZ_TARGETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src IN LISTS QUENMO_FUZZ_TARGETS)
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" piece ${name})
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz ${PROJECT_SOURCE_DIR}/tests/native)
  target_link_libraries(${name} PRIVATE quenmo_core)
  target_compile_options(${name} PRIVATE ${QUENMO_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # New inputs go to a folder of the build tree; the seeds are only read.
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${piece})
  file(MAKE_DIRECTORY ${work} ${CMAKE_BINARY_DIR}/fuzz-crashes)
  add_test(NAME fuzz.${piece}
           COMMAND ${name} -max_total_time=${QUENMO_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-crashes/${piece}-
                   ${work} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${piece})
  set_tests_properties(fuzz.${piece} PROPERTIES LABELS fuzz TIMEOUT 120)
endforeach()
