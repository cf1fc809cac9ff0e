# Warnings and sanitizers for the project's own targets. Call jmq_target(<name>) on each.
# The code builds without warnings under g++ and clang; they are errors only when asked for
# (CMAKE_COMPILE_WARNING_AS_ERROR), so that a newer compiler's new warning never breaks a
# packager's build.
set(JMQ_WARNINGS -Wall -Wextra -Wpedantic)
# g++ 12 at -O3 reports overlapping copies inside the standard library's string
# concatenation (`"K" + std::to_string(i)`) that cannot happen; the warning is wrong there,
# and g++ 13 no longer gives it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND JMQ_WARNINGS -Wno-restrict)
endif()

if(JMQ_SANITIZE AND JMQ_TSAN)
  message(FATAL_ERROR "JMQ_SANITIZE and JMQ_TSAN exclude each other: AddressSanitizer and "
                      "ThreadSanitizer cannot be linked into one program. Use one build folder each.")
endif()
if(JMQ_SANITIZE)
  set(JMQ_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${JMQ_SAN_FLAGS})
  add_link_options(${JMQ_SAN_FLAGS})
endif()
if(JMQ_TSAN)
  set(JMQ_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${JMQ_SAN_FLAGS})
  add_link_options(${JMQ_SAN_FLAGS})
endif()

function(jmq_target name)
  target_compile_options(${name} PRIVATE ${JMQ_WARNINGS})
endfunction()

# Environment every test runs with: sanitizer reports are failures, Qt runs headless.
set(JMQ_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  # Qt's libraries are not built with ThreadSanitizer: tsan.supp says what that costs.
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")

# jmq_discover_tests(<name>): registers each test of a GoogleTest binary with ctest, with
# JMQ_TEST_ENV. gtest_discover_tests hands its PROPERTIES to set_tests_properties one list
# element at a time, so that an environment given there keeps only its first variable. Here a
# file of its own sets it: ctest reads it after the discovered tests, and applies it to the
# names that discovery left in <name>_TESTS (none while the binary is not built).
function(jmq_discover_tests name)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(CONFIGURE OUTPUT ${environment_file} @ONLY CONTENT [[
if(@name@_TESTS)
  set_tests_properties(${@name@_TESTS} PROPERTIES ENVIRONMENT "@JMQ_TEST_ENV@")
endif()
]])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# jmq_add_gtest(<name> SOURCES ... LIBS ...): one GoogleTest binary, registered with ctest.
function(jmq_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  jmq_target(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  jmq_discover_tests(${name})
endfunction()

# jmq_add_qt_gtest(<name> SOURCES ... LIBS ...): like jmq_add_gtest, with a QApplication main.
function(jmq_add_qt_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/qt_gtest_main.cpp)
  jmq_target(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Widgets Qt6::Test GTest::gtest)
  jmq_discover_tests(${name})
endfunction()
