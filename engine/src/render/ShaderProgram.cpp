/*
 * Turns a pair of GLSL bodies into a linked program and looks up its uniforms. Build compiles the
 * vertex and then the fragment shader, links them, and calls FindUniforms only after a successful
 * link, because locations exist only in a linked program. Any failure stops there, with the
 * driver's log in the error text.
 */
#include "render/ShaderProgram.h"

#include <fmt/format.h>

namespace engine {
namespace {

// ES 3.0 guarantees highp in fragment shaders too; positions and uvs keep their full precision.
const char* VersionLine() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

// The compiled shader, or 0 with `error` saying why.
GLuint Compile(GLenum kind, const char* body, const char* what, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // GL joins the strings in order, which puts the version line ahead of the body as GLSL
    // requires. Null lengths mean that both are zero-terminated.
    const char* sources[] = {VersionLine(), body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint done = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
    if (done) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = fmt::format("the {} {} shader does not compile: {}", what,
                        kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id) glDeleteProgram(id);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource, const char* what,
                          std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Both are still attached, so GL only marks them for deletion and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = fmt::format("the {} shaders do not link: {}", what, log);
        // The id is kept after a failed link, and the destructor deletes the program.
        return false;
    }
    FindUniforms();
    return true;
}

void ShaderProgram::FindUniforms() {
    auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
    model = at("uModel");
    viewProjection = at("uViewProjection");
    normalMatrix = at("uNormalMatrix");
    color = at("uColor");
    lit = at("uLit");
    glossiness = at("uGlossiness");
    wrap = at("uWrap");
    toneMapped = at("uToneMapped");
    exposure = at("uExposure");
    cameraPosition = at("uCameraPosition");
    lightDirection = at("uLightDirection");
    lightColor = at("uLightColor");
    ambient = at("uAmbient");
    mainTex = at("uMainTex");
    // glUniform1i writes to the program in use, so this one is made current for the call;
    // afterwards no program is in use.
    glUseProgram(id);
    glUniform1i(mainTex, 0);
    glUseProgram(0);
}

}  // namespace engine
