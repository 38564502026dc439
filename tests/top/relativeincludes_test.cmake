# The build's check of relative includes (cmake/relativeincludes.cmake) on a small tree of its own:
# an include of a higher layer by "../" fails, naming the file and the include; one that stays in
# its layer, or names the layer by its folder, passes.
# cmake -DCHECK=<relativeincludes.cmake> -DWORK=<scratch folder> -P relativeincludes_test.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/app/packfiles.h "#pragma once\n")
file(WRITE ${WORK}/platform/forms.h "#pragma once\n")
file(WRITE ${WORK}/platform/pictures/fine.cpp "#include \"../forms.h\"\n#include \"app/packfiles.h\"\n")

function(run expectFailure)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DLAYERS=platform -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  if(expectFailure AND result EQUAL 0)
    message(FATAL_ERROR "a relative include of another layer passed")
  elseif(NOT expectFailure AND NOT result EQUAL 0)
    message(FATAL_ERROR "a sound tree failed: ${said}")
  endif()
  set(said "${said}" PARENT_SCOPE)
endfunction()

run(FALSE)
foreach(include "../app/packfiles.h" "../../app/packfiles.h" "./../../app/packfiles.h")
  file(WRITE ${WORK}/platform/pictures/higher.cpp "// a picture\n  #  include \"${include}\"\n")
  if(include STREQUAL "../app/packfiles.h")
    file(RENAME ${WORK}/platform/pictures/higher.cpp ${WORK}/platform/higher.cpp)
  endif()
  run(TRUE)
  string(REPLACE "\n" " " said "${said}")
  if(NOT said MATCHES "higher.cpp: #include \"[./]*app/packfiles.h\" reaches app/packfiles.h by a relative path")
    message(FATAL_ERROR "the failure does not name the include: ${said}")
  endif()
  file(REMOVE ${WORK}/platform/higher.cpp ${WORK}/platform/pictures/higher.cpp)
endforeach()
