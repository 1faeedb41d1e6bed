# Helper functions shared by every folder of the tree.
#
# The tree is configured twice: once for 32-bit Windows (the product; tests
# run under Wine) and once natively (DK_HOST, only the code that needs no
# Win32 call, built with sanitizers).

include(CMakeParseArguments)
include(GoogleTest)

# dk_library(NAME SOURCES ... [HOST_SOURCES ...] [LIBS ...] [HOST_LIBS ...])
# A static library. In the host build it is made from HOST_SOURCES only and
# skipped when there are none.
function(dk_library name)
  cmake_parse_arguments(A "" "" "SOURCES;HOST_SOURCES;LIBS;HOST_LIBS" ${ARGN})
  if(DK_HOST)
    if(NOT A_HOST_SOURCES)
      return()
    endif()
    add_library(${name} STATIC ${A_HOST_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_HOST_LIBS})
  else()
    add_library(${name} STATIC ${A_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# dk_module(NAME SOURCES ... [DEF file] [LIBS ...] [OUTPUT_NAME n] [PER_CALL])
# A Windows DLL loaded at run time by name (no "lib" prefix, plain exports).
# PER_CALL: the program loads and frees the module again and again. It then
# gets the module runtime (support/ModuleRuntime.cpp), and the build fails
# when the linked module uses thread-local storage that outlives an unload
# (cmake/check-module-tls.sh); its sections lie on page bounds in the file.
function(dk_module name)
  cmake_parse_arguments(A "PER_CALL" "DEF;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  if(DK_HOST)
    return()
  endif()
  set(runtime)
  if(A_PER_CALL)
    set(runtime ${PROJECT_SOURCE_DIR}/support/ModuleRuntime.cpp)
  endif()
  add_library(${name} SHARED ${runtime} ${A_SOURCES} ${A_DEF})
  if(A_PER_CALL)
    # Sections on page bounds in the file: Wine then maps the module at
    # each load instead of reading it whole (more than half of a load).
    target_link_options(${name} PRIVATE -Wl,--file-alignment,0x1000)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/check-module-tls.sh ${CMAKE_OBJDUMP} ${CMAKE_NM}
              $<TARGET_FILE:${name}>
      VERBATIM)
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -Wl,--kill-at)
endfunction()

# Each Windows test program runs with a temporary folder of its own (see
# the source), so that the processes of one run never see each other's
# temporaries. Compiled once and linked into each of them.
if(NOT DK_HOST)
  add_library(dk_private_temp OBJECT ${PROJECT_SOURCE_DIR}/tests/support/PrivateTempFolder.cpp)
endif()

# The x86_64 build is made for its tests (the product is the i686 build):
# the test programs' own sources are built there with light optimisation,
# which takes about a quarter less compile time than the product's -O3.
# The i686 test programs keep the product's flags, so that the floating
# point of their expected values stays the same.
set(DK_TEST_COMPILE_OPTIONS)
if(NOT DK_HOST AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(DK_TEST_COMPILE_OPTIONS -O1)
endif()

# dk_test(NAME SOURCES ... [HOST_SOURCES ...] [LIBS ...] [HOST_LIBS ...] [LOCK name])
# LOCK: the tests share a resource (a folder, a registry key) and never run
# at the same time as each other.
# A GoogleTest program. Windows: run through Wine, tests discovered before
# the run (post-build discovery would make the build itself depend on Wine).
# Host: built from HOST_SOURCES (skipped when there are none).
function(dk_test name)
  cmake_parse_arguments(A "" "TIMEOUT;LOCK" "SOURCES;HOST_SOURCES;LIBS;HOST_LIBS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(DK_HOST)
    if(NOT A_HOST_SOURCES)
      return()
    endif()
    add_executable(${name} ${A_HOST_SOURCES})
    if(A_HOST_LIBS)
      target_link_libraries(${name} PRIVATE ${A_HOST_LIBS})
    else()
      target_link_libraries(${name} PRIVATE ${A_LIBS})
    endif()
  else()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LIBS} dk_private_temp)
    target_compile_options(${name} PRIVATE ${DK_TEST_COMPILE_OPTIONS})
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE DK_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  set(lock)
  if(A_LOCK)
    set(lock RESOURCE_LOCK ${A_LOCK})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${DK_LABEL}" ${lock})
endfunction()

# dk_gui_test(NAME SOURCES ... [LIBS ...] [TIMEOUT s] [DESKTOP | TASKBAR] [XINPUT])
# A GoogleTest program that needs windows: one CTest entry, a window test
# (dk_window_test). With DESKTOP it runs inside a Wine virtual
# desktop (needed for hotkeys and a painted root window); with TASKBAR
# inside the virtual desktop that has Wine's taskbar and notification area.
# XINPUT marks a test that drives the X display's mouse or keyboard (label
# "xinput"): Xvfb can lose such an event now and then, so the test script
# retries these tests, and only these, once.
# dk_window_test(NAME name [TIMEOUT s] [XINPUT] COMMAND command ...)
# A test that shows windows (label "gui"). scripts/test runs these side by
# side, each in a Wine session of its own (an X display, prefix and
# wineserver: the CTest resource "wineslot", scripts/wine-env --slot); run
# without that allocation, they take the build's own session one at a time.
function(dk_window_test)
  cmake_parse_arguments(A "XINPUT" "NAME;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_test(NAME ${A_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-env --build ${CMAKE_BINARY_DIR} --slot ctest
            ${A_COMMAND})
  set(labels gui)
  if(A_XINPUT)
    list(APPEND labels xinput)
  endif()
  set_tests_properties(${A_NAME} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${labels}"
    RESOURCE_GROUPS "wineslot:1")
endfunction()

function(dk_gui_test name)
  cmake_parse_arguments(A "DESKTOP;TASKBAR;XINPUT" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(DK_HOST)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${DK_TEST_COMPILE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} dk_private_temp GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE DK_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  set(run ${PROJECT_SOURCE_DIR}/scripts/wine-run)
  if(A_TASKBAR)
    set(run ${PROJECT_SOURCE_DIR}/scripts/wine-desktop-run --taskbar)
  elseif(A_DESKTOP)
    set(run ${PROJECT_SOURCE_DIR}/scripts/wine-desktop-run)
  endif()
  set(xinput)
  if(A_XINPUT)
    set(xinput XINPUT)
  endif()
  dk_window_test(NAME ${name} TIMEOUT ${A_TIMEOUT} ${xinput} COMMAND ${run} $<TARGET_FILE:${name}>)
endfunction()
