#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine {

// A linked program and where its uniforms are; a uniform the program lacks is at -1, which GL
// ignores, so one kind of program serves the lit and the sprite shaders.
struct ShaderProgram {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, lit = -1, glossiness = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, mainTex = -1, cameraPosition = -1;
    GLint wrap = -1, toneMapped = -1, exposure = -1;

    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles the two bodies behind the version line of the current context and links them; false
    // with `error` naming `what` and the driver's log. The texture unit is 0.
    bool Build(const char* vertexSource, const char* fragmentSource, const char* what, std::string& error);

private:
    void FindUniforms();
};

}  // namespace engine
