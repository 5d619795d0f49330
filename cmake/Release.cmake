# The build handed to players, and the version text every build carries.
#
#   cmake --preset release -DVINESNAP_PRESENCE_APPLICATION_ID=<id> \
#         -DVINESNAP_RELEASE_ENDPOINT=https://... -DVINESNAP_RELEASES_PAGE=https://...
#
# (the preset is -DVINESNAP_RELEASE=ON on a Release build). A release carries the plain project
# version; any other build from a git checkout carries the commit as build metadata after "+",
# which makes it a development build that never asks for a newer release.

# vinesnap_version_text(<out-var> <version> <release> <source-dir>)
function(vinesnap_version_text out version release source_dir)
    set(text ${version})
    if(NOT release)
        execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY ${source_dir}
            OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
        if(result EQUAL 0 AND commit)
            set(text "${version}+${commit}")
        endif()
    endif()
    set(${out} ${text} PARENT_SCOPE)
endfunction()

# vinesnap_check_release_settings(<presence-id> <endpoint> <releases-page>)
# A release takes all three outside-service settings, the two addresses as https; a build without
# them ships with presence and the release check quietly off.
function(vinesnap_check_release_settings presence endpoint page)
    set(missing)
    if("${presence}" STREQUAL "")
        list(APPEND missing VINESNAP_PRESENCE_APPLICATION_ID)
    endif()
    if("${endpoint}" STREQUAL "")
        list(APPEND missing VINESNAP_RELEASE_ENDPOINT)
    endif()
    if("${page}" STREQUAL "")
        list(APPEND missing VINESNAP_RELEASES_PAGE)
    endif()
    if(missing)
        list(JOIN missing ", " names)
        message(FATAL_ERROR "A release build needs ${names}.")
    endif()
    foreach(address IN ITEMS "${endpoint}" "${page}")
        if(NOT address MATCHES "^https://[^ ]+$")
            message(FATAL_ERROR "A release build needs https addresses, not '${address}'.")
        endif()
    endforeach()
endfunction()
