# Debian's header-only libraries as targets, for native and cross builds alike:
# kyr_header_only(TARGET FOLDER HEADER) finds FOLDER/HEADER under /usr/include. Their packages name
# /usr/include, which a cross compiler must never search (the host's C headers would stand in for
# its own), so a cross build gets a folder of its own that holds the library's headers alone.
function(kyr_header_only target folder header)
    if(TARGET ${target})
        return()
    endif()
    find_path(${target}_INCLUDE ${folder}/${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              REQUIRED)
    add_library(${target} INTERFACE)
    if(CMAKE_CROSSCOMPILING)
        set(only ${CMAKE_BINARY_DIR}/header_only/${target})
        file(MAKE_DIRECTORY ${only})
        file(CREATE_LINK ${${target}_INCLUDE}/${folder} ${only}/${folder} SYMBOLIC COPY_ON_ERROR)
        target_include_directories(${target} SYSTEM INTERFACE ${only})
    else()
        target_include_directories(${target} SYSTEM INTERFACE ${${target}_INCLUDE})
    endif()
endfunction()

kyr_header_only(kyr_nlohmann_json nlohmann json.hpp)
kyr_header_only(kyr_toml toml++ toml.h)
