# The Windows sides of the system calls (*_win32.cpp of the module's layers) are compiled here with
# the MinGW-w64 cross compiler on every test run, one test per file, so they cannot rot on a
# machine that never builds for Windows (syntax and warnings; nothing is linked here).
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

# The same sides linked and run under wine, when it is there.
find_program(QUELVAR_WINE_PROGRAM wine)
if(QUELVAR_WINE_PROGRAM)
  add_test(NAME windows_sides_under_wine
    COMMAND ${CMAKE_COMMAND} -DCXX=${QUELVAR_MINGW_CXX} -DWINE=${QUELVAR_WINE_PROGRAM}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/windows_sides
            -P ${CMAKE_CURRENT_LIST_DIR}/RunUnderWine.cmake)
endif()
