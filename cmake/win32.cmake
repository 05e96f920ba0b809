# Win32 tree: the program, its Win32 glue and the tests that run under Wine.
# Win32 sources end in _win.cpp; every other source under src/ is portable.
set(QUENMO_WIN32_LIBS user32 gdi32 comctl32 comdlg32 shell32 winmm ws2_32 bcrypt advapi32 kernel32)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
if(MINGW)
  # Static run-time libraries: the exe needs only system DLLs.
  # Sections start on page boundaries in the file as in memory, so the loader can map each one from the file
  # and a page comes into memory only when it is used. With the linker's 512-byte default Wine reads every
  # section into memory at the start instead, the debug information too: 3 MB of the working set of a
  # RelWithDebInfo quenmo.exe, the one the tests and tools/measure-app run. (A stripped Release exe has
  # little that it does not touch; it grows by the padding, about 20 KB.)
  add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--file-alignment,4096)
else()
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

file(GLOB_RECURSE QUENMO_WIN32_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*_win.cpp)
list(REMOVE_ITEM QUENMO_WIN32_SOURCES ${PROJECT_SOURCE_DIR}/src/app/main_win.cpp)
add_library(quenmo_win STATIC ${QUENMO_WIN32_SOURCES})
target_link_libraries(quenmo_win PUBLIC quenmo_core ${QUENMO_WIN32_LIBS})
target_compile_options(quenmo_win PRIVATE ${QUENMO_WARNINGS})

# The resource script, compiled once: linked into the program and into the
# Win32 tests of the dialogs, which load the templates from their own module.
add_library(quenmo_resources OBJECT src/res/quenmo.rc)

add_executable(quenmo WIN32 src/app/main_win.cpp $<TARGET_OBJECTS:quenmo_resources>)
target_link_libraries(quenmo PRIVATE quenmo_win)
target_compile_options(quenmo PRIVATE ${QUENMO_WARNINGS})
if(MINGW)
  target_link_options(quenmo PRIVATE -municode -mwindows)
endif()
# The script's fragments, ids, icon and manifest: a change to any rebuilds it.
file(GLOB QUENMO_RESOURCE_INPUTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/res/*.rc
     ${PROJECT_SOURCE_DIR}/src/res/*.h ${PROJECT_SOURCE_DIR}/src/res/quenmo.ico
     ${PROJECT_SOURCE_DIR}/src/res/quenmo.manifest)
list(REMOVE_ITEM QUENMO_RESOURCE_INPUTS ${PROJECT_SOURCE_DIR}/src/res/quenmo.rc)
set_source_files_properties(src/res/quenmo.rc PROPERTIES OBJECT_DEPENDS "${QUENMO_RESOURCE_INPUTS}")
# windres reads the script as UTF-8 (the script says so with its code page).
if(MINGW)
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001 -I${PROJECT_SOURCE_DIR}/src")
else()
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} /c65001 /I${PROJECT_SOURCE_DIR}/src")
endif()

if(CMAKE_CROSSCOMPILING)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-exec)
endif()

# Helpers of the end-to-end driver: windows, pixels, files, message boxes, the
# real mouse and keyboard. They link no application code, so a black-box test
# cannot reach inside the program (win32.h, a header of casts, is all they
# share with it).
file(GLOB QUENMO_TEST_DRIVER CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/driver/*.cpp)
add_library(quenmo_test_driver STATIC ${QUENMO_TEST_DRIVER})
target_include_directories(quenmo_test_driver PUBLIC ${PROJECT_SOURCE_DIR}/tests/driver ${PROJECT_SOURCE_DIR}/src
                           ${PROJECT_SOURCE_DIR}/tests/servers)
target_link_libraries(quenmo_test_driver PUBLIC GTest::gtest ${QUENMO_WIN32_LIBS})

# The driver's agent, a message hook that the end-to-end driver installs for
# the program's UI thread, to count its GDI objects and handles and name its
# cursors and fonts from inside. Driver code only, like the driver.
add_library(quenmo_test_agent SHARED ${PROJECT_SOURCE_DIR}/tests/agent/program_agent.cpp
            ${PROJECT_SOURCE_DIR}/tests/agent/program_agent.def ${PROJECT_SOURCE_DIR}/tests/driver/gdi_objects.cpp)
target_include_directories(quenmo_test_agent PRIVATE ${PROJECT_SOURCE_DIR}/tests/driver ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quenmo_test_agent PRIVATE gdi32 user32)
target_compile_options(quenmo_test_agent PRIVATE ${QUENMO_WARNINGS})
set_target_properties(quenmo_test_agent PROPERTIES PREFIX "")
if(MINGW)
  # The .def file names the hook procedure without its stdcall suffix.
  target_link_options(quenmo_test_agent PRIVATE -Wl,--enable-stdcall-fixup)
endif()

# A DLL that the end-to-end tests plant beside the exe under the names of
# system DLLs: once loaded it leaves a file named after itself and refuses to
# load (tests/planted). It links nothing of the program's.
add_library(quenmo_planted_dll SHARED ${PROJECT_SOURCE_DIR}/tests/planted/planted_dll.cpp)
target_include_directories(quenmo_planted_dll PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quenmo_planted_dll PRIVATE kernel32)
target_compile_options(quenmo_planted_dll PRIVATE ${QUENMO_WARNINGS})
set_target_properties(quenmo_planted_dll PROPERTIES PREFIX "")

# Helpers of the Win32 tests that run the program's own code in the test
# process (the renderer's window, settings records).
file(GLOB QUENMO_TEST_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
add_library(quenmo_test_support STATIC ${QUENMO_TEST_SUPPORT})
target_include_directories(quenmo_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(quenmo_test_support PUBLIC quenmo_win quenmo_test_driver)

# The manifest of every test program that does not carry the clock's
# resources: aware of each monitor's DPI, as the clock is, so that the test
# sees the real scale and real pixels (tests/res).
add_library(quenmo_test_program_resources OBJECT tests/res/test_program.rc)
target_include_directories(quenmo_test_program_resources PRIVATE ${PROJECT_SOURCE_DIR}/tests/res)
set_source_files_properties(tests/res/test_program.rc PROPERTIES OBJECT_DEPENDS
                            ${PROJECT_SOURCE_DIR}/tests/res/test_program.manifest)

# GoogleTest's line for a skipped case.
set(QUENMO_GTEST_SKIPPED "\\[  SKIPPED \\]")

# Each Win32 test file is its own executable, so a crash names its file and a
# test can own the process (its window class, its globals).
file(GLOB QUENMO_WIN32_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/win32/*_test.cpp)
foreach(src IN LISTS QUENMO_WIN32_TESTS)
  get_filename_component(name ${src} NAME_WE)
  add_executable(win32_${name} ${src})
  target_link_libraries(win32_${name} PRIVATE quenmo_test_support GTest::gtest_main)
  target_compile_options(win32_${name} PRIVATE ${QUENMO_WARNINGS})
  # The tests of the dialogs, of the clock window's start-up and of the icon
  # load the dialogs, the menu and the icon from their own module.
  if(name MATCHES "dialog|clock_|display_scale|app_icon")
    target_sources(win32_${name} PRIVATE $<TARGET_OBJECTS:quenmo_resources>)
  else()
    target_sources(win32_${name} PRIVATE $<TARGET_OBJECTS:quenmo_test_program_resources>)
  endif()
  # Through the crash check as the end-to-end tests: a test process whose
  # window thread crashed can still end with exit code 0 under Wine.
  add_test(NAME win32.${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-exec-no-crash $<TARGET_FILE:win32_${name}>)
  # Windows, the mouse and the focus are shared by everything on one display.
  # A case that GoogleTest skipped makes the file "Skipped", not passed (and
  # tools/test fails on it; see tests/platform_skips.txt).
  set_tests_properties(win32.${name} PROPERTIES LABELS win32 RESOURCE_LOCK desktop TIMEOUT 300
    SKIP_REGULAR_EXPRESSION "${QUENMO_GTEST_SKIPPED}")
endforeach()

# The process that the killed-save test ends in the middle of its saves: the
# program's own save in a loop.
add_executable(settings_save_loop ${PROJECT_SOURCE_DIR}/tests/children/settings_save_loop.cpp)
target_link_libraries(settings_save_loop PRIVATE quenmo_test_support)
target_compile_options(settings_save_loop PRIVATE ${QUENMO_WARNINGS})
add_dependencies(win32_settings_killed_save_test settings_save_loop)

# An end-to-end test file's executable: the driver and GoogleTest, built
# after the program and the agent it drives; further arguments are more
# libraries to link.
function(quenmo_add_driver_test_executable target src)
  add_executable(${target} ${src} $<TARGET_OBJECTS:quenmo_test_program_resources>)
  target_link_libraries(${target} PRIVATE quenmo_test_driver GTest::gtest_main ${ARGN})
  target_compile_options(${target} PRIVATE ${QUENMO_WARNINGS})
  add_dependencies(${target} quenmo quenmo_test_agent)
endfunction()

# End-to-end tests drive the real quenmo.exe.
set(QUENMO_E2E_ENVIRONMENT "QUENMO_EXE=$<TARGET_FILE:quenmo>" "QUENMO_AGENT_DLL=$<TARGET_FILE:quenmo_test_agent>"
    "QUENMO_PLANTED_DLL=$<TARGET_FILE:quenmo_planted_dll>")
file(GLOB QUENMO_E2E_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/*_test.cpp)
foreach(src IN LISTS QUENMO_E2E_TESTS)
  get_filename_component(name ${src} NAME_WE)
  quenmo_add_driver_test_executable(e2e_${name} ${src})
  add_dependencies(e2e_${name} quenmo_planted_dll)
  # Not through the emulator alone: a crash report of the program on standard
  # error fails the test too.
  add_test(NAME e2e.${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-exec-no-crash $<TARGET_FILE:e2e_${name}>)
  set_tests_properties(e2e.${name} PROPERTIES LABELS e2e RESOURCE_LOCK desktop TIMEOUT 600
    SKIP_REGULAR_EXPRESSION "${QUENMO_GTEST_SKIPPED}"
    ENVIRONMENT "${QUENMO_E2E_ENVIRONMENT}")
endforeach()

# ---- Display scales ------------------------------------------------------------
# Tests that run once per display scale (dots per inch), each in a copy of the
# test prefix set to that scale (tools/lib.sh: ensure_scaled_wineprefixes,
# which build_win32 names here; the defaults are what it would name for a
# win32 tree in the build folder), with QUENMO_TEST_DPI telling the test the
# scale it should find. CTest names them scaled<dpi>.<name>.
set(QUENMO_TEST_DPIS "96;120;144;192" CACHE STRING "Display scales (dots per inch) of the scaled tests")
get_filename_component(QUENMO_BUILD_FOLDER ${CMAKE_BINARY_DIR} DIRECTORY)
set(QUENMO_SCALED_PREFIX_STEM "${QUENMO_BUILD_FOLDER}/wineprefix-test-dpi" CACHE PATH
    "Wine prefix of each display scale: this path followed by the DPI")

# Runs the executable target once per scale. END_TO_END: it drives the real
# quenmo.exe, as the e2e tests do (a crash report fails it too).
function(quenmo_add_scaled_tests name target)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "END_TO_END" "" "")
  foreach(dpi IN LISTS QUENMO_TEST_DPIS)
    set(environment "WINEPREFIX=${QUENMO_SCALED_PREFIX_STEM}${dpi}" "QUENMO_TEST_DPI=${dpi}")
    if(ARG_END_TO_END)
      add_test(NAME scaled${dpi}.${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-exec-no-crash $<TARGET_FILE:${target}>)
      list(APPEND environment "QUENMO_EXE=$<TARGET_FILE:quenmo>" "QUENMO_AGENT_DLL=$<TARGET_FILE:quenmo_test_agent>")
      set(timeout 600)
    else()
      add_test(NAME scaled${dpi}.${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-exec-no-crash $<TARGET_FILE:${target}>)
      set(timeout 300)
    endif()
    set_tests_properties(scaled${dpi}.${name} PROPERTIES LABELS scaled RESOURCE_LOCK desktop TIMEOUT ${timeout}
      SKIP_REGULAR_EXPRESSION "${QUENMO_GTEST_SKIPPED}" ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# In the test process at each scale: the dialogs' templates, their labels
# against their controls, the program's windows at the prefix's scale, the NTP
# report's lines within the report area, and the icon at the scale's sizes.
foreach(name IN ITEMS dialog_templates_test dialog_labels_test display_scale_test ntp_dialog_report_test
                     app_icon_test)
  quenmo_add_scaled_tests(${name} win32_${name})
endforeach()

# tests/scaled: end-to-end tests that run at every scale only. The driver,
# aware of each monitor's DPI (its manifest), is told the prefix's scale as it
# is and measures the program's windows in real pixels.
file(GLOB QUENMO_SCALED_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/scaled/*_test.cpp)
foreach(src IN LISTS QUENMO_SCALED_TESTS)
  get_filename_component(name ${src} NAME_WE)
  # psapi and version: the modules the program loaded, and their versions.
  quenmo_add_driver_test_executable(scaled_${name} ${src} psapi version)
  quenmo_add_scaled_tests(${name} scaled_${name} END_TO_END)
endforeach()

# ---- Screens of their own -------------------------------------------------------
# tests/screens: end-to-end tests whose expectations hold for one size of
# desktop. Each runs once per screen of QUENMO_TEST_SCREENS (DPI:WIDTHxHEIGHT;
# tools/lib.sh), on an Xvfb of that size that tools/with-screen starts for the
# run, whatever display the other tests use, in a prefix of its own at that
# scale (ensure_scaled_wineprefixes). CTest names them
# scaled<dpi>-<width>x<height>.<name>; QUENMO_TEST_DPI and QUENMO_TEST_DESKTOP
# tell the test the scale and the desktop it must find.
set(QUENMO_TEST_SCREENS "96:1024x768;144:1536x1152" CACHE STRING
    "Scales and screen sizes (DPI:WIDTHxHEIGHT) of the tests in tests/screens")
file(GLOB QUENMO_SCREEN_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/screens/*_test.cpp)
foreach(src IN LISTS QUENMO_SCREEN_TESTS)
  get_filename_component(name ${src} NAME_WE)
  quenmo_add_driver_test_executable(screens_${name} ${src})
  foreach(screen IN LISTS QUENMO_TEST_SCREENS)
    string(REPLACE ":" ";" parts ${screen})
    list(GET parts 0 dpi)
    list(GET parts 1 size)
    set(test scaled${dpi}-${size}.${name})
    add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/tools/with-screen ${size}
             ${PROJECT_SOURCE_DIR}/tools/wine-exec-no-crash $<TARGET_FILE:screens_${name}>)
    set_tests_properties(${test} PROPERTIES LABELS "e2e;screens" RESOURCE_LOCK desktop TIMEOUT 600
      SKIP_REGULAR_EXPRESSION "${QUENMO_GTEST_SKIPPED}"
      ENVIRONMENT "WINEPREFIX=${QUENMO_SCALED_PREFIX_STEM}${dpi}-${size};QUENMO_TEST_DPI=${dpi};QUENMO_TEST_DESKTOP=${size};QUENMO_EXE=$<TARGET_FILE:quenmo>;QUENMO_AGENT_DLL=$<TARGET_FILE:quenmo_test_agent>")
  endforeach()
endforeach()

# ---- Two monitors ----------------------------------------------------------------
# tests/monitors: end-to-end tests on two monitors, once per layout of
# QUENMO_TEST_MONITORS (tools/lib.sh: the second monitor right or left of the
# primary), on an X display of their own that tools/with-monitors starts for
# the run, each in a prefix of its own (ensure_scaled_wineprefixes) at 96 DPI.
# CTest names them monitors-<layout>.<name>; QUENMO_TEST_MONITORS_LAYOUT tells
# the test the layout it must find.
set(QUENMO_TEST_MONITORS "right;left" CACHE STRING "Layouts of the two monitors of the tests in tests/monitors")
set(QUENMO_MONITORS_PREFIX_STEM "${QUENMO_BUILD_FOLDER}/wineprefix-test-monitors-" CACHE PATH
    "Wine prefix of each monitor layout: this path followed by the layout")
file(GLOB QUENMO_MONITORS_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/monitors/*_test.cpp)
foreach(src IN LISTS QUENMO_MONITORS_TESTS)
  get_filename_component(name ${src} NAME_WE)
  quenmo_add_driver_test_executable(monitors_${name} ${src})
  foreach(layout IN LISTS QUENMO_TEST_MONITORS)
    set(test monitors-${layout}.${name})
    add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/tools/with-monitors ${layout}
             ${PROJECT_SOURCE_DIR}/tools/wine-exec-no-crash $<TARGET_FILE:monitors_${name}>)
    set_tests_properties(${test} PROPERTIES LABELS "e2e;monitors" RESOURCE_LOCK desktop TIMEOUT 600
      SKIP_REGULAR_EXPRESSION "${QUENMO_GTEST_SKIPPED}"
      ENVIRONMENT "WINEPREFIX=${QUENMO_MONITORS_PREFIX_STEM}${layout};QUENMO_TEST_MONITORS_LAYOUT=${layout};QUENMO_EXE=$<TARGET_FILE:quenmo>;QUENMO_AGENT_DLL=$<TARGET_FILE:quenmo_test_agent>")
  endforeach()
endforeach()

# Benchmarks that run on a real window under Wine (print figures, assert nothing).
file(GLOB QUENMO_WIN32_BENCH CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/win32/*.cpp)
foreach(src IN LISTS QUENMO_WIN32_BENCH)
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE quenmo_win)
  target_compile_options(${name} PRIVATE ${QUENMO_WARNINGS})
endforeach()
# The benchmarks that draw on a window draw on the renderer tests' window.
target_link_libraries(render_bench PRIVATE quenmo_test_support)
target_link_libraries(frame_parts_bench PRIVATE quenmo_test_support)
# The floor of tools/bench's cpu comparisons: the reference loop's own source
# built to draw nothing, so that the two cannot drift apart.
add_executable(floor_loop ${PROJECT_SOURCE_DIR}/bench/win32/reference_loop.cpp)
target_link_libraries(floor_loop PRIVATE quenmo_win)
target_compile_options(floor_loop PRIVATE ${QUENMO_WARNINGS})
target_compile_definitions(floor_loop PRIVATE QUENMO_LOOP_DRAWS=0)
# The yardsticks that tools/bench and tools/measure-app run beside the clock
# are GUI programs, as the clock is; the bare window also carries the clock's
# resources (its icon and its manifest).
set_target_properties(reference_loop floor_loop bare_window PROPERTIES WIN32_EXECUTABLE ON)
target_sources(bare_window PRIVATE $<TARGET_OBJECTS:quenmo_resources>)

# The probe that tools/run and tools/measure-app use to look at a running
# clock from outside: a black box, like the end-to-end driver.
add_executable(app_probe ${PROJECT_SOURCE_DIR}/tools/probe/app_probe.cpp
               $<TARGET_OBJECTS:quenmo_test_program_resources>)
target_link_libraries(app_probe PRIVATE quenmo_test_driver version)
target_compile_options(app_probe PRIVATE ${QUENMO_WARNINGS})

# The soak (tools/soak): a driver that runs the real clock for minutes and
# counts its GDI objects and handles from inside through the driver's agent.
add_executable(soak_driver ${PROJECT_SOURCE_DIR}/tools/probe/soak_driver.cpp
               $<TARGET_OBJECTS:quenmo_test_program_resources>)
target_link_libraries(soak_driver PRIVATE quenmo_test_driver psapi)
target_compile_options(soak_driver PRIVATE ${QUENMO_WARNINGS})
add_dependencies(soak_driver quenmo quenmo_test_agent)
if(MINGW)
  target_link_options(soak_driver PRIVATE -municode)
endif()
