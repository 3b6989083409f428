# file(GLOB) reads glob characters in the folder part of a pattern too: a checkout under a
# folder named like "a [b]" would find no sources. Sets `out` to the files matching
# `pattern` inside `folder`, the folder's name taken as it is. RECURSE looks in subfolders.
# A build is configured again when the files found change; a script (cmake -P) just reads.
function(msaa_cube_glob out folder pattern)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  set(depends CONFIGURE_DEPENDS)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(depends "")
  endif()
  string(REPLACE "[" "[[]" literal "${folder}")
  string(REPLACE "*" "[*]" literal "${literal}")
  string(REPLACE "?" "[?]" literal "${literal}")
  if(ARG_RECURSE)
    file(GLOB_RECURSE found ${depends} "${literal}/${pattern}")
  else()
    file(GLOB found ${depends} "${literal}/${pattern}")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
