#pragma once

namespace engine {

// The renderer's GLSL, made into strings at build time from the files in render/shaders
// (engine/cmake/EmbedShaders.cmake). Each is a body without its version line, which ShaderProgram
// adds for the context at hand: the bodies are what GLSL 3.30 core and GLSL ES 3.00 both accept.
extern const char* const kLitVertexShader;
extern const char* const kLitFragmentShader;
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;

}  // namespace engine
