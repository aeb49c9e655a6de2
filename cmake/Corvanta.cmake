# Build helpers shared by every layer: one warning/flag target, one function per kind of target.
# Sources are found by folder, so a new file needs no edit here.

add_library(corvanta_flags INTERFACE)
target_compile_features(corvanta_flags INTERFACE cxx_std_20)
target_compile_options(corvanta_flags INTERFACE
  -Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
if(WERROR)
  target_compile_options(corvanta_flags INTERFACE -Werror)
endif()
if(SANITIZE)
  target_compile_options(corvanta_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(corvanta_flags INTERFACE -fsanitize=address,undefined)
endif()
if(FUZZ)
  # clang 14 cannot emit coroutine frames with the "function" check and coverage together.
  target_compile_options(corvanta_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-sanitize-recover=undefined)
  target_link_options(corvanta_flags INTERFACE -fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# The engine's own video player decodes with FFmpeg's libraries.
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
find_package(nlohmann_json REQUIRED)
# The sound-device output is optional; the headless mix needs nothing.
set(CORVANTA_AUDIO_DEVICE_LIBS "")
if(AUDIO_DEVICE)
  find_package(ALSA REQUIRED)
  set(CORVANTA_AUDIO_DEVICE_LIBS ALSA::ALSA)
endif()
# The window back end (and its sound through SDL) is optional: built when SDL2 is there.
set(CORVANTA_WINDOW_LIBS "")
set(CORVANTA_HAS_WINDOW OFF)
if(WINDOW)
  pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
  if(SDL2_FOUND)
    set(CORVANTA_WINDOW_LIBS PkgConfig::SDL2)
    set(CORVANTA_HAS_WINDOW ON)
  else()
    message(STATUS "SDL2 not found (libsdl2-dev): built without the window back end")
  endif()
endif()
# Test-only HTTP peer; its flags (TLS support) must match the library it was built as.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

set(CORVANTA_ALL_LAYERS "")
set(CORVANTA_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

# corvanta_include_root(root folders...): build/include/<root>/ holding one link per folder.
function(corvanta_include_root root)
  set(dir ${CORVANTA_INCLUDE_ROOT}/${root})
  file(REMOVE_RECURSE ${dir})
  foreach(folder ${ARGN})
    get_filename_component(parent ${dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# corvanta_layer(target DIR folder [DEPS lower targets...] [LIBS third-party...] [PUBLIC_LIBS ...])
# A static library of every .cpp under <folder>/. Its include root (build/include/<target>/) links
# its own folder and the folders of everything below it, and nothing else, so that a header of a
# higher layer cannot be found: an upward include fails to build. Layers and third-party
# libraries are linked PRIVATE; PUBLIC_LIBS are those that its public headers include.
function(corvanta_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS;LIBS;PUBLIC_LIBS" ${ARGN})
  if(NOT L_DIR)
    message(FATAL_ERROR "corvanta_layer(${name}) needs DIR")
  endif()
  set(folders ${L_DIR})
  foreach(dep ${L_DEPS})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "layer ${name}: ${dep} must be declared before it")
    endif()
    get_property(dep_folders GLOBAL PROPERTY CORVANTA_FOLDERS_${dep})
    list(APPEND folders ${dep_folders})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL PROPERTY CORVANTA_FOLDERS_${name} ${folders})
  set_property(GLOBAL PROPERTY CORVANTA_DIR_${name} ${L_DIR})
  corvanta_include_root(${name} ${folders})

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PRIVATE ${CORVANTA_INCLUDE_ROOT}/${name})
    target_link_libraries(${name} PUBLIC corvanta_flags ${L_PUBLIC_LIBS} PRIVATE ${L_DEPS} ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE corvanta_flags ${L_DEPS} ${L_LIBS} ${L_PUBLIC_LIBS})
  endif()
  add_library(Corvanta::${name} ALIAS ${name})
  set(CORVANTA_ALL_LAYERS ${CORVANTA_ALL_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# Corvanta::all sees every layer: the tools, benchmarks, fuzz targets and the tools' tests.
function(corvanta_all_root)
  set(folders "")
  foreach(layer ${CORVANTA_ALL_LAYERS})
    get_property(f GLOBAL PROPERTY CORVANTA_FOLDERS_${layer})
    list(APPEND folders ${f})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  corvanta_include_root(all ${folders})
  add_library(corvanta_all INTERFACE)
  target_include_directories(corvanta_all INTERFACE ${CORVANTA_INCLUDE_ROOT}/all)
  target_link_libraries(corvanta_all INTERFACE ${CORVANTA_ALL_LAYERS})
  add_library(Corvanta::all ALIAS corvanta_all)
endfunction()

# The helpers that tests share (tests/support/, header-only), found as "support/<name>.h".
# Tests find their fixtures through CORVANTA_SOURCE_DIR and tools through CORVANTA_BINARY_DIR.
function(corvanta_test_support)
  add_library(test_support INTERFACE)
  target_include_directories(test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_support INTERFACE PkgConfig::HTTPLIB Threads::Threads GTest::gmock)
  target_compile_definitions(test_support INTERFACE
    CORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" CORVANTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_library(Corvanta::test_support ALIAS test_support)
endfunction()

# One GoogleTest binary per layer from tests/<folder>/, labelled with the layer; it sees the
# headers that its layer sees, and the shared test helpers. CTest names are the gtest names
# (NO_PRETTY_VALUES: a parameter's printed value never becomes part of a name, so the names
# are the same in every build; parameterised suites name their cases with a name generator).
function(corvanta_layer_tests layer)
  get_property(dir GLOBAL PROPERTY CORVANTA_DIR_${layer})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${layer}_tests ${srcs})
  target_include_directories(${layer}_tests PRIVATE ${CORVANTA_INCLUDE_ROOT}/${layer})
  target_link_libraries(${layer}_tests PRIVATE Corvanta::${layer} Corvanta::test_support GTest::gtest_main)
  # Tests that wait on real network time-outs are named "Slow..." and carry the label "slow"
  # instead of their layer's, so that `ctest -LE slow` leaves them out.
  gtest_discover_tests(${layer}_tests
    TEST_FILTER "-*.Slow*"
    PROPERTIES LABELS ${layer}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  gtest_discover_tests(${layer}_tests
    TEST_FILTER "*.Slow*"
    PROPERTIES LABELS slow
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# The layer rule as tests: for each layer, a probe that includes a header of a layer it does not
# depend on fails to compile with that layer's include root, and the same probe compiles with the
# root of the layer it includes from, so that the failure is the rule and not a broken probe.
function(corvanta_layer_probes)
  set(probe_dir ${PROJECT_BINARY_DIR}/layer-probes)
  file(MAKE_DIRECTORY ${probe_dir})
  foreach(layer ${CORVANTA_ALL_LAYERS})
    get_property(own GLOBAL PROPERTY CORVANTA_FOLDERS_${layer})
    foreach(other ${CORVANTA_ALL_LAYERS})
      get_property(other_dir GLOBAL PROPERTY CORVANTA_DIR_${other})
      list(FIND own ${other_dir} seen)
      if(seen EQUAL -1)
        file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${other_dir}/*.h)
        if(headers)
          list(SORT headers)
          list(GET headers 0 header)
          set(probe ${probe_dir}/${layer}-includes-${other}.cpp)
          file(WRITE ${probe} "#include \"${header}\"\n")
          add_test(NAME Layers_UpwardInclude.${layer}_cannot_include_${other}
            COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${CORVANTA_INCLUDE_ROOT}/${layer} ${probe})
          add_test(NAME Layers_UpwardInclude.${other}_can_include_its_probe_for_${layer}
            COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${CORVANTA_INCLUDE_ROOT}/${other} ${probe})
          set_tests_properties(Layers_UpwardInclude.${layer}_cannot_include_${other} PROPERTIES
            WILL_FAIL TRUE LABELS layers)
          set_tests_properties(Layers_UpwardInclude.${other}_can_include_its_probe_for_${layer} PROPERTIES LABELS layers)
          break()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Every folder under tools/ with C++ sources is one executable named after the folder.
function(corvanta_tools)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir})
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(srcs)
        get_filename_component(tool ${dir} NAME)
        add_executable(${tool} ${srcs})
        target_link_libraries(${tool} PRIVATE Corvanta::all)
        set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
        set_property(GLOBAL APPEND PROPERTY CORVANTA_TOOLS ${tool})
      endif()
    endif()
  endforeach()
endfunction()

# Tests of tools/ and of the demo content: tests/tools/, labelled "tools"; they run after the tools build.
function(corvanta_tool_tests)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/tools/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(tools_tests ${srcs})
  target_link_libraries(tools_tests PRIVATE Corvanta::all Corvanta::test_support GTest::gtest_main)
  # The tests run the tools: building the tests builds them too.
  get_property(tools GLOBAL PROPERTY CORVANTA_TOOLS)
  if(tools)
    add_dependencies(tools_tests ${tools})
  endif()
  gtest_discover_tests(tools_tests PROPERTIES LABELS tools DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# The test of the benchmarks' reporter (tests/bench/): built with the other tests, so that its
# rules are checked without building the benchmarks.
function(corvanta_bench_tests)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bench/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_common_tests ${srcs} ${PROJECT_SOURCE_DIR}/bench/common/BenchPairs.cpp
    ${PROJECT_SOURCE_DIR}/bench/common/PairReporter.cpp)
  target_include_directories(bench_common_tests PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(bench_common_tests PRIVATE corvanta_flags benchmark::benchmark GTest::gtest_main)
  gtest_discover_tests(bench_common_tests PROPERTIES LABELS bench DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# Each tests/fuzz/<name>.cpp is a libFuzzer target fuzz_<name>; its corpus is tests/fuzz/<name>/.
function(corvanta_fuzzers)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*.cpp)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE Corvanta::all)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  endforeach()
endfunction()

# Each tests/fuzz/<name>.cpp also builds, with the standalone driver of tests/fuzz/replay/, into
# fuzz_replay_<name>, and the CTest test Fuzz_Replay.<name> passes its committed corpus through
# it, so that both test builds run every input that once found a fault.
function(corvanta_fuzz_replays)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*.cpp)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_replay_${name} ${src} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay/ReplayMain.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE Corvanta::all)
    set_target_properties(fuzz_replay_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_test(NAME Fuzz_Replay.${name} COMMAND fuzz_replay_${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/${name})
    set_tests_properties(Fuzz_Replay.${name} PROPERTIES LABELS fuzz)
  endforeach()
endfunction()

# Each folder bench/<area>/ is one benchmark binary bench_<area>, sharing bench/common/; the
# target "benchmarks" builds them all and nothing else.
function(corvanta_benchmarks)
  # References that single benchmark areas measure against.
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
  set(CORVANTA_BENCH_LIBS_render PkgConfig::PIXMAN PNG::PNG)
  # The playback benchmarks run story-trace's own run (everything but its main).
  set(CORVANTA_BENCH_SRCS_play ${PROJECT_SOURCE_DIR}/tools/story-trace/StoryTrace.cpp
    ${PROJECT_SOURCE_DIR}/tools/story-trace/Capture.cpp)
  file(GLOB_RECURSE common CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/common/*.cpp)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*)
  foreach(dir ${dirs})
    get_filename_component(area ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND NOT area STREQUAL "common")
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(srcs)
        add_executable(bench_${area} ${srcs} ${common} ${CORVANTA_BENCH_SRCS_${area}})
        target_link_libraries(bench_${area} PRIVATE Corvanta::all benchmark::benchmark ${CORVANTA_BENCH_LIBS_${area}})
        target_include_directories(bench_${area} PRIVATE ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/tools)
        target_compile_definitions(bench_${area} PRIVATE CORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        set_target_properties(bench_${area} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
        list(APPEND benches bench_${area})
      endif()
    endif()
  endforeach()
  add_custom_target(benchmarks DEPENDS ${benches})
endfunction()
