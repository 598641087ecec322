# The Windows sides of the system calls (*_win32.cpp of the module's layers) are compiled here with
# the MinGW-w64 cross compiler on every test run, one test per file, so they cannot rot on a
# machine that never builds for Windows. Syntax and warnings only: nothing is linked.
find_program(QUELVAR_MINGW_CXX NAMES i686-w64-mingw32-g++-posix i686-w64-mingw32-g++)
file(GLOB_RECURSE windows_sides CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/platform/*_win32.cpp ${PROJECT_SOURCE_DIR}/src/common/*_win32.cpp)
if(NOT QUELVAR_MINGW_CXX)
  add_test(NAME windows_sides_compile
    COMMAND ${CMAKE_COMMAND} -E echo "no i686-w64-mingw32-g++: run scripts/setup")
  set_tests_properties(windows_sides_compile PROPERTIES WILL_FAIL TRUE)
  return()
endif()
get_target_property(windows_warnings quelvar_warnings INTERFACE_COMPILE_OPTIONS)
foreach(source IN LISTS windows_sides)
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR}/src ${source})
  add_test(NAME windows_side/${name}
    COMMAND ${QUELVAR_MINGW_CXX} -std=c++20 -fsyntax-only -Werror ${windows_warnings}
            -I${PROJECT_SOURCE_DIR}/src ${source})
endforeach()
