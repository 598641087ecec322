# cmake -DCXX=... -DWINE=... -DSOURCE_DIR=... -DWORK_DIR=... -P RunUnderWine.cmake
# Cross-compiles SidesUnderWine.cpp with the Windows sides it checks and runs it under wine, in a
# wine prefix inside the build tree (never the user's own).
set(sources
  ${SOURCE_DIR}/tests/windows_sides/SidesUnderWine.cpp
  ${SOURCE_DIR}/src/platform/win32/Registry_win32.cpp
  ${SOURCE_DIR}/src/platform/win32/Processes_win32.cpp
  ${SOURCE_DIR}/src/platform/win32/SystemTime_win32.cpp
  ${SOURCE_DIR}/src/platform/win32/SystemTime.cpp
  ${SOURCE_DIR}/src/platform/win32/Utf16_win32.cpp
  ${SOURCE_DIR}/src/platform/vcl/SysUtils.cpp
  ${SOURCE_DIR}/src/platform/text/NumberText.cpp)
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${CXX} -std=c++20 -O0 -static -I${SOURCE_DIR}/src ${sources} -o ${WORK_DIR}/SidesUnderWine.exe
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the Windows sides did not build")
endif()
set(ENV{WINEPREFIX} ${WORK_DIR}/prefix)
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")  # no installer dialogs in a fresh prefix
execute_process(COMMAND ${WINE} ${WORK_DIR}/SidesUnderWine.exe RESULT_VARIABLE ran OUTPUT_VARIABLE out ERROR_QUIET)
message("${out}")
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the Windows sides failed under wine")
endif()
