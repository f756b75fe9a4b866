# SPDX-License-Identifier: MIT
# Run by CPack on the files it has staged: strips the programs as Debian strips executables,
# taking out the symbols and the compilers' .comment and .note sections.
if(NOT CPACK_BRENNOCK_STRIP)
    message(FATAL_ERROR "no strip program was found when Brennock was configured")
endif()
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
if(NOT programs)
    message(FATAL_ERROR "no programs to strip under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CPACK_BRENNOCK_STRIP} --remove-section=.comment --remove-section=.note
                ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
