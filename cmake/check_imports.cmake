# Fails unless the Windows executable BINARY imports from Windows' own DLLs only, so that
# it runs with no DLL beside it. OBJDUMP reads its import table.
#   cmake -DOBJDUMP=... -DBINARY=... -P check_imports.cmake
cmake_policy(VERSION 3.20)
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed")
endif()

set(windows_own ADVAPI32 COMCTL32 COMDLG32 GDI32 GLU32 KERNEL32 MSVCRT OLE32 OLEAUT32 OPENGL32
                SHELL32 SHLWAPI UCRTBASE USER32 WINMM WS2_32)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
set(found)
set(foreign)
foreach(line IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOUPPER "${dll}" name)
  string(REGEX REPLACE "\\.DLL$" "" name "${name}")
  list(APPEND found ${name})
  # The universal C runtime's API sets are part of Windows too.
  if(NOT name IN_LIST windows_own AND NOT name MATCHES "^API-MS-WIN-")
    list(APPEND foreign ${dll})
  endif()
endforeach()

if(NOT OPENGL32 IN_LIST found)
  message(FATAL_ERROR "No import of OPENGL32.dll read from ${BINARY}: ${found}")
endif()
if(foreign)
  message(FATAL_ERROR "${BINARY} needs DLLs that Windows does not have: ${foreign}")
endif()
message(STATUS "${BINARY} imports only from Windows: ${found}")
