# Run after a test program is built (cmake -P): lists its tests (--gtest_list_tests) and writes the CTest file
# that registers one CTest test per group of whole suites, "<Suite>.*:<Suite>.*...", which runs those suites
# one after another in one process: consecutive suites in the program's order, as many as keep the group
# within BATCH cases (a suite larger than that is a group of its own; BATCH 1 gives every suite its own
# process). A process's start under the sanitizers costs more than most suites, so a test per suite would
# spend most of a run starting processes. The suites matching PER_CASE (a regex, may be empty) get one test
# and one process per case, "<Suite>.<Case>", as gtest_discover_tests registers them. A group's limit is the
# per-case limit times its number of cases.
# ONLY (a regex, may be empty) keeps only the cases whose "<Suite>.<Case>" names match: of a suite of which
# it keeps some cases the group names those, "<Suite>.<Case>:<Suite>.<Case>...".
#
# Variables: EXECUTABLE, WORKING_DIR, CTEST_FILE, LABEL, TIMEOUT, PER_CASE, ONLY, BATCH, PROPERTIES (a list
# of CTest property names and values for every test), DISCOVERY_TIMEOUT.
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
if(NOT BATCH GREATER 0)
  set(BATCH 1)
endif()

# The group being filled: its filter parts and its number of cases.
set(group "")
set(group_count 0)
macro(flush_group)
  if(group_count GREATER 0)
    math(EXPR limit "${TIMEOUT} * ${group_count}")
    list(JOIN group ":" filter)
    set(name "[==[${filter}]==]")
    string(APPEND script
      "add_test(${name} [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties(${name} PROPERTIES ${common_properties} TIMEOUT ${limit}${extra_properties})\n")
  endif()
  set(group "")
  set(group_count 0)
endmacro()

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
    # A skipped case does not mark the whole group skipped (a failure beside it would be hidden): the group
    # passes, and its output names the skipped case.
    if(count EQUAL all_count)
      set(parts "${suite}.*")
    else()
      set(parts ${cases})
      list(TRANSFORM parts PREPEND "${suite}.")
    endif()
    math(EXPR together "${group_count} + ${count}")
    if(together GREATER BATCH)
      flush_group()
    endif()
    list(APPEND group ${parts})
    math(EXPR group_count "${group_count} + ${count}")
  endif()
endforeach()
flush_group()
file(WRITE "${CTEST_FILE}" "${script}")
