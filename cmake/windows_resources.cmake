# Windows programs: each carries the shared application manifest (windows/kyr.manifest) and its
# own version information, whose description is Spanish like the rest of what users read.
function(kyr_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(KYR_MANIFEST ${PROJECT_SOURCE_DIR}/cmake/windows/kyr.manifest)
    set(KYR_DESCRIPTION "${description}")
    get_target_property(KYR_PROGRAM ${target} OUTPUT_NAME)
    if(NOT KYR_PROGRAM)
        set(KYR_PROGRAM ${target})
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # windres does not see the manifest as something the resource depends on.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${KYR_MANIFEST})
endfunction()
