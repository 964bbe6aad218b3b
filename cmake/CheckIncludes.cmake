# Run as a script: cmake -DFOLDER=<folder> -DALLOWED=<folders;...> -DROOT=<dir>
#   -DSTAMP=<file> -P CheckIncludes.cmake
# Fails when a source or header directly in ROOT/FOLDER includes a project
# header ("a/b.h") from a folder other than FOLDER and ALLOWED. Layers may
# only look down; this keeps a wrong include from building at all.
file(GLOB files ${ROOT}/${FOLDER}/*.h ${ROOT}/${FOLDER}/*.cpp)
set(bad "")
foreach(file ${files})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    get_filename_component(dir ${header} DIRECTORY)
    if(dir STREQUAL "" OR dir STREQUAL FOLDER)
      continue()
    endif()
    list(FIND ALLOWED ${dir} found)
    if(found EQUAL -1)
      file(RELATIVE_PATH rel ${ROOT} ${file})
      string(APPEND bad "  ${rel} includes ${header}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" ", " allowed "${ALLOWED}")
  message(FATAL_ERROR "${FOLDER}/ may include only from: ${allowed}\n${bad}")
endif()
file(WRITE ${STAMP} "")
