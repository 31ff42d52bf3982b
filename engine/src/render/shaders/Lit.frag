// Wrapped diffuse, Blinn-Phong highlights and, under a camera's soft look, a sky-and-bounce ambient,
// a rim sheen and a soft shoulder. Unlit materials show their texture and colour as they are.
in vec3 vNormal;
in vec3 vWorldPosition;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uLit;
uniform float uGlossiness;
uniform float uWrap;
uniform float uToneMapped;
uniform float uExposure;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
// Linear up to the knee, then a soft shoulder that approaches (never reaches) the ceiling, so
// bright faces keep their texture instead of burning out to white.
vec3 Shoulder(vec3 x) {
    const float knee = 0.72;
    const float ceiling = 0.965;
    vec3 over = max(x - knee, 0.0);
    return min(x, vec3(knee)) + (ceiling - knee) * (1.0 - exp(-over / (ceiling - knee)));
}
void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
    vec3 light = vec3(1.0);
    vec3 highlight = vec3(0.0);
    if (uLit > 0.5) {
        float len = length(vNormal);
        vec3 n = len > 1e-4 ? vNormal / len : -uLightDirection;
        vec3 toEye = normalize(uCameraPosition - vWorldPosition);
        // Wrapped diffuse: light bleeds a little past the terminator, as through soap or wax.
        float facing = max((dot(n, -uLightDirection) + uWrap) / (1.0 + uWrap), 0.0);
        vec3 ambient = uAmbient;
        if (uToneMapped > 0.5) {
            // Sky above, a darker bounce below.
            ambient *= mix(0.72, 1.12, n.y * 0.5 + 0.5);
        }
        light = ambient + uLightColor * facing;
        if (uGlossiness > 0.0 && len > 1e-4 && facing > 0.0) {
            // Blinn-Phong: the smoother the surface, the smaller and brighter its highlight.
            vec3 halfway = normalize(toEye - uLightDirection);
            float shininess = mix(8.0, 256.0, uGlossiness);
            highlight = uLightColor * (uGlossiness * pow(max(dot(n, halfway), 0.0), shininess));
        }
        if (uToneMapped > 0.5 && len > 1e-4) {
            // A soft sheen at grazing angles, strongest on glossy surfaces.
            float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
            highlight += uAmbient * (rim * (0.08 + 0.3 * uGlossiness));
        }
    }
    vec3 colour = albedo.rgb * light + highlight;
    if (uToneMapped > 0.5 && uLit > 0.5) colour = Shoulder(colour * uExposure);
    fragColor = vec4(colour, albedo.a);
}
