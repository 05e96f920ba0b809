# Native tree: unit tests of the portable library.
file(GLOB QUENMO_NATIVE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/native/*.cpp)
add_executable(native_tests ${QUENMO_NATIVE_TESTS})
target_link_libraries(native_tests PRIVATE quenmo_core GTest::gtest_main)
target_compile_options(native_tests PRIVATE ${QUENMO_WARNINGS})
include(GoogleTest)
# A case that GoogleTest skipped counts as not passed (CTest's "Skipped",
# which tools/test fails on), whatever CMake's module sets by itself.
gtest_discover_tests(native_tests PROPERTIES LABELS native SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                     DISCOVERY_TIMEOUT 60)

# Benchmarks of the portable logic (print figures, assert nothing).
file(GLOB QUENMO_NATIVE_BENCH CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/native/*.cpp)
foreach(src IN LISTS QUENMO_NATIVE_BENCH)
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE quenmo_core)
  target_compile_options(${name} PRIVATE ${QUENMO_WARNINGS})
endforeach()

# The tests' own NTP server for replies that real servers seldom send; tools/test
# starts it on loopback addresses before the Win32 tests (tests/servers).
add_executable(ntp_responder ${PROJECT_SOURCE_DIR}/tests/servers/ntp_responder.cpp)
target_compile_options(ntp_responder PRIVATE ${QUENMO_WARNINGS})
