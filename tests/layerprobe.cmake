# Builds one layer probe (tests/CMakeLists.txt, tolvaro_layer_probe) and
# judges it by what the build said, not only by whether it failed.
#   cmake -DBUILD_DIR=... -DTARGET=probe_... -DEXPECT=refused|allowed
#         -DHEADER=<as included> -DFILE=<its file> -DREFUSAL=<expected words>
#         [-DREFUSAL_OR=<the same in another compiler's words>] -P layerprobe.cmake
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "\"${HEADER}\" is no header of the program (${FILE} does not exist): "
    "its refusal would prove nothing")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target "${TARGET}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(ASCII 27 esc)
string(REGEX REPLACE "${esc}\\[[0-9;]*[A-Za-z]" "" out "${out}")
message("${out}")

if(EXPECT STREQUAL "allowed")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" is allowed here, but the probe did not build")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(rc EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" must be refused, but the probe built")
  endif()
  string(FIND "${out}" "${REFUSAL}" at)
  if(at EQUAL -1 AND DEFINED REFUSAL_OR)
    string(FIND "${out}" "${REFUSAL_OR}" at)
  endif()
  if(at EQUAL -1)
    set(said "\"${REFUSAL}\"")
    if(DEFINED REFUSAL_OR AND NOT REFUSAL_OR STREQUAL REFUSAL)
      string(APPEND said " nor \"${REFUSAL_OR}\"")
    endif()
    message(FATAL_ERROR "The probe failed to build, but not by refusing \"${HEADER}\": "
      "the output does not say ${said}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be refused or allowed, not \"${EXPECT}\"")
endif()
