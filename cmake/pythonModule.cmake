# The Python module quorvan (python/module.cpp), built into build/python, and its tests.
# Debian's pybind11-dev builds it for Debian's interpreter, /usr/bin/python3, unless
# Python_EXECUTABLE names another.
set(buildPython OFF)
if(QUORVAN_PYTHON STREQUAL "" AND QUORVAN_FUZZ)
  message(STATUS "Python module: not built with QUORVAN_FUZZ (its objects need the fuzzer's "
                 "runtime)")
elseif(QUORVAN_PYTHON STREQUAL "" OR QUORVAN_PYTHON)
  if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3)
  endif()
  if(QUORVAN_PYTHON)
    set(pythonRequired REQUIRED)
  else()
    set(pythonRequired QUIET)
  endif()
  find_package(Python 3 COMPONENTS Interpreter Development.Module ${pythonRequired})
  if(Python_FOUND)
    find_package(pybind11 CONFIG ${pythonRequired})
  endif()
  if(Python_FOUND AND pybind11_FOUND)
    set(buildPython ON)
  else()
    message(STATUS "pybind11 or the Python development files not found: building without the "
                   "Python module (install pybind11-dev python3-dev)")
  endif()
endif()

if(NOT buildPython)
  return()
endif()

set_target_properties(quorvan_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
# No link-time optimization: the core is compiled without it.
pybind11_add_module(quorvan_python MODULE NO_EXTRAS python/module.cpp)
target_link_libraries(quorvan_python PRIVATE quorvan_core)
set_target_properties(quorvan_python PROPERTIES
  OUTPUT_NAME quorvan
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/python)
# The type stubs beside the module, as installed, for editors pointed at build/python.
add_custom_command(TARGET quorvan_python POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/python/quorvan.pyi
          ${CMAKE_BINARY_DIR}/python/quorvan.pyi)

# The module's tests, one CTest test per file, run by the interpreter it was built for;
# QUORVAN_TESTS=OFF leaves them out with the others.
if(NOT QUORVAN_TESTS STREQUAL "" AND NOT QUORVAN_TESTS)
  return()
endif()
execute_process(COMMAND ${Python_EXECUTABLE} -c "import pytest, numpy"
                RESULT_VARIABLE pythonTestsMissing OUTPUT_QUIET ERROR_QUIET)
if(pythonTestsMissing)
  message(STATUS "pytest or NumPy not found for ${Python_EXECUTABLE}: the Python module's tests "
                 "are not run (install python3-pytest python3-numpy)")
  return()
endif()
set(pythonTestEnvironment
  "PYTHONPATH=${CMAKE_BINARY_DIR}/python"
  "QUORVAN_BINARY=$<TARGET_FILE:quorvan>"
  "QUORVAN_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}")
if(QUORVAN_SANITIZE)
  # The interpreter is built without the sanitizers: their runtimes are loaded before it,
  # and its own allocations, held until exit by design, are not reported as leaks.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asanRuntime OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE ubsanRuntime OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${asanRuntime}" OR NOT IS_ABSOLUTE "${ubsanRuntime}")
    message(STATUS "The sanitizer runtimes of ${CMAKE_CXX_COMPILER} were not found: the Python "
                   "module's tests are not run in this build")
    return()
  endif()
  list(APPEND pythonTestEnvironment "LD_PRELOAD=${asanRuntime} ${ubsanRuntime}"
       "ASAN_OPTIONS=detect_leaks=0")
endif()
enable_testing()
file(GLOB pythonTests CONFIGURE_DEPENDS python/tests/test_*.py)
foreach(testFile ${pythonTests})
  get_filename_component(testName ${testFile} NAME_WE)
  add_test(NAME python.${testName}
           COMMAND ${Python_EXECUTABLE} -m pytest -q -p no:cacheprovider ${testFile})
  set_tests_properties(python.${testName} PROPERTIES ENVIRONMENT "${pythonTestEnvironment}")
endforeach()
