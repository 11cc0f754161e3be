# Run after a test program is built (cmake -P): lists its tests (--gtest_list_tests) and writes the CTest file
# that registers one CTest test per suite, "<Suite>.*", which runs the whole suite in one process; the suites
# matching PER_CASE (a regex, may be empty) get one test and one process per case, "<Suite>.<Case>", as
# gtest_discover_tests registers them. A suite's limit is the per-case limit times its number of cases.
# ONLY (a regex, may be empty) keeps only the cases whose "<Suite>.<Case>" names match: a suite of which it
# keeps some cases runs those in one process, a test named "<Suite>.<Case>:<Suite>.<Case>...".
#
# Variables: EXECUTABLE, WORKING_DIR, CTEST_FILE, LABEL, TIMEOUT, PER_CASE, ONLY, PROPERTIES (a list of CTest
# property names and values for every test), DISCOVERY_TIMEOUT.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}")
endif()

# Names go into the CTest file as bracket arguments; the listing never holds "]==]".
set(suites "")
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^  ")
    # A case of the current suite; a parameterised one carries "  # GetParam() = ..." after its name.
    string(STRIP "${line}" name)
    string(REGEX REPLACE " +#.*" "" name "${name}")
    list(APPEND "cases_${suite_id}" "${name}")
  else()
    # A suite: "Name." or, typed, "Name/0.  # TypeParam = ...".
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    list(LENGTH suites suite_id)
    list(APPEND suites "${suite}")
  endif()
endforeach()

set(script "")
set(common_properties "WORKING_DIRECTORY [==[${WORKING_DIR}]==] LABELS [==[${LABEL}]==]")
foreach(property IN LISTS PROPERTIES)
  string(APPEND extra_properties " [==[${property}]==]")
endforeach()
set(suite_id 0)
foreach(suite IN LISTS suites)
  set(cases ${cases_${suite_id}})
  math(EXPR suite_id "${suite_id} + 1")
  list(LENGTH cases all_count)
  if(NOT ONLY STREQUAL "")
    set(kept "")
    foreach(case IN LISTS cases)
      if("${suite}.${case}" MATCHES "${ONLY}")
        list(APPEND kept "${case}")
      endif()
    endforeach()
    set(cases ${kept})
  endif()
  list(LENGTH cases count)
  if(count EQUAL 0)
    continue()
  endif()
  if(NOT PER_CASE STREQUAL "" AND suite MATCHES "${PER_CASE}")
    foreach(case IN LISTS cases)
      set(name "[==[${suite}.${case}]==]")
      string(APPEND script
        "add_test(${name} [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.${case}]==])\n"
        "set_tests_properties(${name} PROPERTIES ${common_properties} TIMEOUT ${TIMEOUT}"
        " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${extra_properties})\n")
    endforeach()
  else()
    # A skipped case does not mark the whole suite skipped (a failure beside it would be hidden): the suite
    # passes, and its output names the skipped case.
    math(EXPR limit "${TIMEOUT} * ${count}")
    if(count EQUAL all_count)
      set(filter "${suite}.*")
    else()
      list(TRANSFORM cases PREPEND "${suite}.")
      list(JOIN cases ":" filter)
    endif()
    set(name "[==[${filter}]==]")
    string(APPEND script
      "add_test(${name} [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties(${name} PROPERTIES ${common_properties} TIMEOUT ${limit}${extra_properties})\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
