// Quads given in world or pixel space (particles, contact shadows, the overlay). Texture rows are
// stored from the top, so v is flipped to put uv (0, 0) at the bottom-left.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
