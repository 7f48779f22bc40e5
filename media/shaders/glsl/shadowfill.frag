#version 330 core
// Linear depth into the shadow map: (distance + bias - near) / (far - near), so that a
// receiver can compare its own distance without the projection's depth curve.
// ALPHATEST: texels of the base texture below the threshold cast no shadow.
in vec2 vUv;
in float vLightDepth;

uniform vec4 clipPlanes; // near, far, far - near, 0
uniform vec4 offset;     // bias, 0, 0, 0
uniform vec4 alpha;      // threshold, 0, 0, 0
uniform sampler2D BaseTexture;

void main() {
#if defined(ALPHATEST)
    if (texture(BaseTexture, vUv).a < alpha.x) discard;
#endif
    float range = clipPlanes.z > 0.0 ? clipPlanes.z : 1.0;
    gl_FragDepth = clamp((vLightDepth + offset.x - clipPlanes.x) / range, 0.0, 1.0);
}
