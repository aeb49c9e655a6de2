# Build helpers shared by every layer: one warning/flag target, one function per kind of target.
# Sources are found by folder, so a new file needs no edit here.

add_library(corvanta_flags INTERFACE)
target_compile_features(corvanta_flags INTERFACE cxx_std_20)
target_compile_options(corvanta_flags INTERFACE
  -Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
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
find_package(GTest REQUIRED)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_package(nlohmann_json REQUIRED)
# Test-only HTTP peer; its flags (TLS support) must match the library it was built as.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Third-party libraries each layer links. Keep this table the one place that says so.
set(CORVANTA_LIBS_base ZLIB::ZLIB OpenSSL::Crypto ICU::uc ICU::i18n)
set(CORVANTA_LIBS_platform CURL::libcurl OpenSSL::SSL PNG::PNG JPEG::JPEG PkgConfig::SNDFILE Threads::Threads)
set(CORVANTA_LIBS_player PkgConfig::PUGIXML PkgConfig::LIBZIP nlohmann_json::nlohmann_json)
set(CORVANTA_LIBS_model)
set(CORVANTA_LIBS_services nlohmann_json::nlohmann_json)
set(CORVANTA_LIBS_ui)
set(CORVANTA_LIBS_app)
set(CORVANTA_LIBS_startup)
# Extra libraries of a layer's test binary only.
set(CORVANTA_TEST_LIBS_platform PkgConfig::HTTPLIB)
set(CORVANTA_TEST_LIBS_player PkgConfig::HTTPLIB)

set(CORVANTA_ALL_LAYERS "")

# corvanta_layer(name [DEPS layer...]): a static library of every .cpp under <name>/.
function(corvanta_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC corvanta_flags ${L_DEPS} ${CORVANTA_LIBS_${name}})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE corvanta_flags ${L_DEPS} ${CORVANTA_LIBS_${name}})
  endif()
  add_library(Corvanta::${name} ALIAS ${name})
  set(CORVANTA_ALL_LAYERS ${CORVANTA_ALL_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# One GoogleTest binary per layer from tests/<layer>/, labelled with the layer.
# Tests find their fixtures through CORVANTA_SOURCE_DIR and tools through CORVANTA_BINARY_DIR.
function(corvanta_layer_tests layer)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${layer}_tests ${srcs})
  target_link_libraries(${layer}_tests PRIVATE ${layer} ${CORVANTA_TEST_LIBS_${layer}}
    GTest::gmock GTest::gtest_main)
  target_include_directories(${layer}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${layer}_tests PRIVATE
    CORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" CORVANTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${layer}_tests
    PROPERTIES LABELS ${layer}
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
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
        target_link_libraries(${tool} PRIVATE ${CORVANTA_ALL_LAYERS})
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
  target_link_libraries(tools_tests PRIVATE ${CORVANTA_ALL_LAYERS} GTest::gmock GTest::gtest_main)
  # The tests run the tools: building the tests builds them too.
  get_property(tools GLOBAL PROPERTY CORVANTA_TOOLS)
  if(tools)
    add_dependencies(tools_tests ${tools})
  endif()
  target_include_directories(tools_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(tools_tests PRIVATE
    CORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" CORVANTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(tools_tests PROPERTIES LABELS tools DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# Each tests/fuzz/<name>.cpp is a libFuzzer target fuzz_<name>; its corpus is tests/fuzz/<name>/.
function(corvanta_fuzzers)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*.cpp)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE ${CORVANTA_ALL_LAYERS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  endforeach()
endfunction()

# Each folder bench/<area>/ is one benchmark binary bench_<area>, sharing bench/common/.
function(corvanta_benchmarks)
  find_package(benchmark REQUIRED)
  file(GLOB_RECURSE common CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/common/*.cpp)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*)
  foreach(dir ${dirs})
    get_filename_component(area ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND NOT area STREQUAL "common")
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(srcs)
        add_executable(bench_${area} ${srcs} ${common})
        target_link_libraries(bench_${area} PRIVATE ${CORVANTA_ALL_LAYERS} benchmark::benchmark)
        target_include_directories(bench_${area} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
        target_compile_definitions(bench_${area} PRIVATE CORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        set_target_properties(bench_${area} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
      endif()
    endif()
  endforeach()
endfunction()
