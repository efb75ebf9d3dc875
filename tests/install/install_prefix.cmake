# Installs everything the build makes into a fresh prefix, as a packager would with
# `cmake --install <build> --prefix <prefix>`; the installed-copy checks then run against it.
# Arguments (-D): BINARY_DIR (the build folder), PREFIX (the folder to install into; emptied first).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BINARY_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install into ${PREFIX} failed:\n${out}${err}")
endif()
message(STATUS "installed into ${PREFIX}")
