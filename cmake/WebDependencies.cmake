# The browser build's libraries: the C and C++ libraries are built from Debian's source packages by
# scripts/web-libs.sh once per recipe into a cache outside the clone, which build/web/deps links to
# (later configures find them done); the header-only ones are Debian's headers copied beside them.
# Each gets the target name the desktop build uses, so the engine's and the game's CMake files stay
# the same for both.
set(LATHER_WEB_DEPS ${CMAKE_BINARY_DIR}/deps CACHE PATH "Where the browser build finds its libraries (a link into the cache)")
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-libs.sh ${LATHER_WEB_DEPS}
                RESULT_VARIABLE web_libs_result)
if(NOT web_libs_result EQUAL 0)
  message(FATAL_ERROR "the browser build's libraries could not be built (see ${LATHER_WEB_DEPS}/build.log)")
endif()
set(web_inc ${LATHER_WEB_DEPS}/include)
set(web_lib ${LATHER_WEB_DEPS}/lib)

function(lather_web_headers name)
  cmake_parse_arguments(H "" "" "INCLUDES;DEFINES;LIBS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(H_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${H_INCLUDES}")
  endif()
  if(H_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${H_DEFINES}")
  endif()
  if(H_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${H_LIBS}")
  endif()
  if(H_LINK)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${H_LINK}")
  endif()
endfunction()

lather_web_headers(glm::glm INCLUDES ${web_inc})
lather_web_headers(fmt::fmt INCLUDES ${web_inc} DEFINES FMT_HEADER_ONLY=1)
lather_web_headers(spdlog::spdlog INCLUDES ${web_inc} DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL
                   LIBS fmt::fmt)
lather_web_headers(nlohmann_json::nlohmann_json INCLUDES ${web_inc})
lather_web_headers(SDL2::SDL2 INCLUDES ${web_inc}/SDL2 LIBS ${web_lib}/libSDL2.a)
lather_web_headers(SDL2_ttf::SDL2_ttf INCLUDES ${web_inc}/SDL2
                   LIBS ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a SDL2::SDL2)
# WebGL 2 only: the renderer's OpenGL ES 3.0 path.
lather_web_headers(PkgConfig::EPOXY INCLUDES ${CMAKE_SOURCE_DIR}/cmake/web/include
                   LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# Emscripten's own OpenAL, on Web Audio.
lather_web_headers(OpenAL::OpenAL LINK -lopenal)
lather_web_headers(PkgConfig::SNDFILE INCLUDES ${web_inc} LIBS ${web_lib}/libsndfile.a)
lather_web_headers(SQLite::SQLite3 INCLUDES ${web_inc} LIBS ${web_lib}/libsqlite3.a)
set(BULLET_INCLUDE_DIRS ${web_inc}/bullet)
set(BULLET_LIBRARIES ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)

add_library(lather_web_third_party STATIC ${CMAKE_SOURCE_DIR}/cmake/web/ThirdPartyImplementations.cpp)
target_include_directories(lather_web_third_party SYSTEM PRIVATE ${web_inc} ${web_inc}/stb)
lather_web_headers(PkgConfig::STB INCLUDES ${web_inc}/stb LIBS lather_web_third_party)
lather_web_headers(TinyGLTF::TinyGLTF INCLUDES ${web_inc} ${web_inc}/stb LIBS lather_web_third_party
                   nlohmann_json::nlohmann_json)
