# One shared library per subsystem folder, its sources globbed, so that a folder is
# a module with nothing else to edit when a file is added.
#
# Components and engine systems register themselves with static initialisers, so
# modules are shared libraries: nothing in them is dropped at link time, and every
# initialiser runs when the program starts.

set(MG_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wno-missing-field-initializers)
if(MINIGOLF_WERROR)
  list(APPEND MG_WARNINGS -Werror)
endif()

add_library(mg_options INTERFACE)
target_compile_options(mg_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${MG_WARNINGS}>)
target_include_directories(mg_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(mg_options INTERFACE
  MG_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GLM_FORCE_SILENT_WARNINGS)
# Programmer-error checks (MG_CHECK) stay on in every build but a shipping one.
if(MINIGOLF_CHECKS)
  target_compile_definitions(mg_options INTERFACE MG_CHECKS=1)
else()
  target_compile_definitions(mg_options INTERFACE MG_CHECKS=0)
endif()
if(MINIGOLF_SANITIZE)
  # GCC's "undefined" leaves out float-to-integer conversions out of range: named here.
  set(MG_SANITIZERS -fsanitize=address,undefined,float-cast-overflow)
  target_compile_options(mg_options INTERFACE ${MG_SANITIZERS} -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(mg_options INTERFACE ${MG_SANITIZERS})
endif()

if(MINIGOLF_FUZZ)
  # The fuzz targets (fuzz/) need clang's libFuzzer: configure a tree of its own with
  # CC=clang-14 CXX=clang++-14 (fuzz/run.sh does). Everything runs under ASan and UBSan;
  # coverage for the fuzzer is added per source file in mg_module.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MINIGOLF_FUZZ needs clang: configure with CC=clang-14 CXX=clang++-14")
  endif()
  target_compile_options(mg_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined -Wno-unknown-warning-option)
  target_link_options(mg_options INTERFACE -fsanitize=address,undefined)
endif()

# Fuzzer coverage for a module's sources. Clang 14 cannot instrument files that hold
# C++20 coroutines, so those build with the sanitizers only.
function(mg_fuzz_coverage)
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} coroutine REGEX "co_await|co_return|co_yield" LIMIT_COUNT 1)
    if(NOT coroutine)
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()

# mg_module(NAME DIRS dir... [DEPS target...])
function(mg_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A module with no code yet builds as an empty library.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "namespace { [[maybe_unused]] int empty_module; }\n")
    list(APPEND sources ${stub})
  endif()
  if(MINIGOLF_FUZZ)
    mg_fuzz_coverage(${cpp_sources})
  endif()
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PUBLIC mg_options ${M_DEPS})
  # Every symbol a module uses must come from a module it names: an engine library
  # that quietly relied on the game (or on a library linked only into the program)
  # fails to link instead of at start-up.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  # Clang links its sanitizer runtimes into the program only, so under the fuzz build
  # the modules leave those symbols to the program.
  if(NOT MINIGOLF_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# mg_link(TARGET module...): links modules into an executable.
function(mg_link target)
  target_link_libraries(${target} PRIVATE mg_options ${ARGN})
  target_link_options(${target} PRIVATE -Wl,--no-as-needed)
endfunction()

# Every test program and what the tests run (`cmake --build B --target mg_tests`
# builds only those: the sanitizer half of CI needs nothing else).
add_custom_target(mg_tests)

# mg_test(NAME DIR dir DEPS module...): one GoogleTest program per test folder.
function(mg_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${T_DIR}/*.cpp)
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  add_dependencies(mg_tests ${name})
  mg_link(${name} ${T_DEPS} mg_testsupport GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;MG_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# mg_bench(NAME FILE file DEPS module...)
function(mg_bench name)
  cmake_parse_arguments(B "" "FILE" "DEPS" ${ARGN})
  add_executable(${name} ${PROJECT_SOURCE_DIR}/bench/${B_FILE})
  mg_link(${name} ${B_DEPS} benchmark::benchmark)
endfunction()
