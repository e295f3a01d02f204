# Configures the QtFreeGuard project once for each way of reaching Qt and checks that the guard
# refuses it with its message, and that a core library without Qt configures.
#   cmake -DVV_SOURCE_DIR=<sources> -DWORK_DIR=<scratch folder> -P QtFreeGuardTest.cmake
cmake_minimum_required(VERSION 3.25)
set(cases
  "clean|0|"
  "cycle|0|"
  "widgets|1|core library core links fake_widgets: the core must not use Qt"
  "deep|1|core library core links Qt6::Core: the core must not use Qt"
  "header|1|Plain.h has   #  include <QString>: the core must not use Qt")
set(failures 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 name)
  list(GET c 1 refused)
  list(GET c 2 message)
  set(build "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${build}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${VV_SOURCE_DIR}/cmake/tests/QtFreeGuard" -B "${build}"
            -DVV_SOURCE_DIR=${VV_SOURCE_DIR} -DCASE=${name}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n" " " all "${out} ${err}")
  string(REGEX REPLACE " +" " " all "${all}")
  string(REGEX REPLACE " +" " " message "${message}")
  if(refused AND result EQUAL 0)
    message(SEND_ERROR "${name}: configured, but the guard should have refused it")
    math(EXPR failures "${failures} + 1")
  elseif(refused AND NOT all MATCHES "must not use Qt")
    message(SEND_ERROR "${name}: failed without the guard's message:\n${out}\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(refused)
    string(FIND "${all}" "${message}" at)
    if(at LESS 0)
      message(SEND_ERROR "${name}: refused, but not with \"${message}\":\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(NOT result EQUAL 0)
    message(SEND_ERROR "${name}: refused, but has no Qt:\n${out}\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the Qt-free guard went wrong")
endif()
