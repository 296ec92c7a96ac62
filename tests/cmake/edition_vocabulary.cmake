# The VST3 and LV2 editions speak to the effect core and its panel handle only:
# none of their sources names a VST2 host call, editor call, record or
# dispatcher. Lists every offending line and fails when there is one.
# Usage: cmake -DFOLDERS="a;b" -P edition_vocabulary.cmake
set(pattern "(audioMaster[A-Za-z]*|effEdit[A-Za-z]*|AEffect|AEffEditor|[dD]ispatcher)")
set(found "")
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE sources ${folder}/*.cpp ${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "${pattern}")
    foreach(line ${lines})
      string(APPEND found "${source}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "VST2 vocabulary in an edition built on the effect core:\n${found}")
endif()
message(STATUS "no VST2 vocabulary in ${FOLDERS}")
