# Reads the export and import tables of the built images with objdump -p:
# - Quelvar.dll exports exactly GetModuleInfo @1, RefreshModule @2, FreeModule @3, CreateModule @4,
#   undecorated;
# - every image of ours imports only Windows system DLLs, our own DLLs and the compiler's unwinder
#   with its thread library.
# Usage: cmake -DOBJDUMP=... -DBIN=<folder of the DLLs> -P CheckDllTables.cmake
cmake_minimum_required(VERSION 3.25)

set(system_dlls kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll
    comctl32.dll comdlg32.dll shlwapi.dll version.dll ws2_32.dll odbc32.dll odbccp32.dll msvcrt.dll
    ntdll.dll)
set(own_dlls quelvar_platform.dll quelvar_host.dll)
set(compiler_runtime libgcc_s_dw2-1.dll libwinpthread-1.dll)

set(failures "")

function(read_tables image out)
  execute_process(COMMAND ${OBJDUMP} -p ${BIN}/${image} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -p ${image} failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Exports: "Ordinal Base n" and the "[Ordinal/Name Pointer] Table" rows "[   i] Name".
read_tables(Quelvar.dll text)
string(REGEX MATCH "Ordinal Base ([0-9]+)" _ "${text}")
set(base ${CMAKE_MATCH_1})
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\] [0-9a-f]+ Export RVA" slots "${text}")
list(LENGTH slots slot_count)
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n((\t\\[[^\n]*\n)*)" _ "${text}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${CMAKE_MATCH_1}")
set(exports "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${row}")
  math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
  list(APPEND exports "${CMAKE_MATCH_2}@${ordinal}")
endforeach()
list(SORT exports)
set(expected "CreateModule@4;FreeModule@3;GetModuleInfo@1;RefreshModule@2")
if(NOT exports STREQUAL expected)
  list(APPEND failures "Quelvar.dll exports [${exports}], expected [${expected}]")
endif()
if(NOT slot_count EQUAL 4)
  list(APPEND failures "Quelvar.dll has ${slot_count} export slots, expected 4")
endif()

# Imports: "DLL Name: x" of every image.
file(GLOB images RELATIVE ${BIN} ${BIN}/*.dll ${BIN}/*.exe)
list(REMOVE_ITEM images ${compiler_runtime})
foreach(image IN LISTS images)
  read_tables(${image} text)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${text}")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls AND NOT dll IN_LIST own_dlls AND NOT dll IN_LIST compiler_runtime)
      list(APPEND failures "${image} imports ${dll}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "DLL tables:\n  ${text}")
endif()
list(LENGTH images image_count)
message(STATUS "Quelvar.dll exports ${exports}; ${image_count} images import only system, own and runtime DLLs")
