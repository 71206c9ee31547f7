# WebLibraries.cmake -- the web build's libraries: Debian's sources built for WebAssembly by
# scripts/install-web-deps.sh into a cache prefix, and Debian's header-only packages.
# Each gets the imported target name the desktop build finds, so platform/ links the same way.
set(CAPTIVE_WEB_PREFIX "$ENV{HOME}/.cache/captive-web/prefix" CACHE PATH
    "Where scripts/install-web-deps.sh installed the WebAssembly libraries")
if(NOT EXISTS "${CAPTIVE_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No WebAssembly libraries in ${CAPTIVE_WEB_PREFIX}: run scripts/install-web-deps.sh (make web does)")
endif()

# Header-only packages from the system include folder, seen through a folder of their own so
# the host's other headers never shadow Emscripten's.
set(_sys "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${_sys}")
foreach(h nlohmann stb)
  if(NOT EXISTS "/usr/include/${h}")
    message(FATAL_ERROR "/usr/include/${h} is missing: install nlohmann-json3-dev and libstb-dev")
  endif()
  file(CREATE_LINK "/usr/include/${h}" "${_sys}/${h}" SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
# Exceptions are off in the web build; a JSON type error aborts as an uncaught throw would.
target_compile_definitions(nlohmann_json::nlohmann_json INTERFACE JSON_NOEXCEPTION)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_sys}")

# No -pthread: shared memory needs cross-origin isolation headers a phone's host may not send.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${_sys}/stb")

add_library(PkgConfig::EPOXY INTERFACE IMPORTED)  # WebGL2 through Emscripten's GLES3 headers

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${CAPTIVE_WEB_PREFIX}/lib/libSDL2.a")
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${CAPTIVE_WEB_PREFIX}/include/SDL2")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${CAPTIVE_WEB_PREFIX}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${CAPTIVE_WEB_PREFIX}/lib/libBulletDynamics.a" "${CAPTIVE_WEB_PREFIX}/lib/libBulletCollision.a"
  "${CAPTIVE_WEB_PREFIX}/lib/libLinearMath.a")

set(RECAST_INCLUDE_DIR "${CAPTIVE_WEB_PREFIX}/include/recastnavigation" CACHE PATH "" FORCE)
foreach(l DetourTileCache DetourCrowd Detour Recast)
  set(RC_${l} "${CAPTIVE_WEB_PREFIX}/lib/lib${l}.a" CACHE FILEPATH "" FORCE)
endforeach()

# Dear ImGui: Debian's source compiled here, with the GLES3 flavour of its OpenGL backend.
set(_im "${CAPTIVE_WEB_PREFIX}/imgui-src")
add_library(captive_imgui STATIC
  ${_im}/imgui.cpp ${_im}/imgui_draw.cpp ${_im}/imgui_tables.cpp ${_im}/imgui_widgets.cpp
  ${_im}/imgui_demo.cpp ${_im}/misc/cpp/imgui_stdlib.cpp ${_im}/backends/imgui_impl_opengl3.cpp)
target_include_directories(captive_imgui SYSTEM PUBLIC ${_im} ${_im}/misc/cpp ${_im}/backends)
target_compile_definitions(captive_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(captive_imgui PRIVATE -w)
add_library(PkgConfig::IMGUI INTERFACE IMPORTED)
target_link_libraries(PkgConfig::IMGUI INTERFACE captive_imgui)
target_include_directories(PkgConfig::IMGUI SYSTEM INTERFACE ${_im} ${_im}/misc/cpp)
