# nlohmann's JSON library (header-only), as the target kyr_nlohmann_json, for native and cross
# builds alike. Its own package names /usr/include, which a cross compiler must never search (the
# host's C headers would stand in for its own), so a cross build gets a folder of its own that
# holds the library's headers alone.
if(TARGET kyr_nlohmann_json)
    return()
endif()
add_library(kyr_nlohmann_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
    find_path(KYR_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              REQUIRED)
    set(only_json ${CMAKE_BINARY_DIR}/nlohmann_json_headers)
    file(MAKE_DIRECTORY ${only_json})
    file(CREATE_LINK ${KYR_NLOHMANN_INCLUDE}/nlohmann ${only_json}/nlohmann SYMBOLIC COPY_ON_ERROR)
    target_include_directories(kyr_nlohmann_json SYSTEM INTERFACE ${only_json})
else()
    find_package(nlohmann_json 3 REQUIRED)
    target_link_libraries(kyr_nlohmann_json INTERFACE nlohmann_json::nlohmann_json)
endif()
