# The web build compiles against emscripten's own system headers, so the host's header-only
# libraries are reached through a folder that holds links to them and nothing else.
set(LAPMON_HOST_HEADERS ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${LAPMON_HOST_HEADERS})
foreach(library nlohmann stb)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${library} ${LAPMON_HOST_HEADERS}/${library} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${LAPMON_HOST_HEADERS})

# The game reports errors by exception; emscripten catches none unless asked. Its libc++ has
# coroutines only under <experimental/coroutine>, which clang 14 calls deprecated, and a routine
# that hands over to the one it awaits needs WebAssembly's tail calls (browsers since 2023).
# Clang 14 also turns ordinary calls into tail calls that read the caller's freed stack (a value
# returned through the stack comes back zeroed), so only the calls that must be tail calls are.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
