#version 330 core
// Texture x particle colour, optionally lit by the world's ambient colour (never darker
// than a third, so that smoke stays visible at night). SOFT: the alpha fades over the
// last 40 units before the geometry behind (the G-buffer's view depth / far clip).
in vec2 vUv;
in vec4 vColor;
in float vViewDepth;

uniform sampler2D BaseTexture;
uniform vec4 enable_ambient;
uniform vec4 uGlobalAmbient;
#ifdef SOFT
uniform sampler2D DepthTexture;
uniform vec4 uScreenSize;
uniform vec4 uFarClip;
#endif

layout(location = 0) out vec4 oColour;

void main() {
    vec4 c = texture(BaseTexture, vUv) * vColor;
    if (enable_ambient.x > 0.5) c.rgb *= clamp(uGlobalAmbient.rgb + vec3(0.33), 0.0, 1.0);
#ifdef SOFT
    float stored = texture(DepthTexture, gl_FragCoord.xy * uScreenSize.zw).r;
    if (stored > 0.0) c.a *= clamp((stored * uFarClip.x - vViewDepth) / 40.0, 0.0, 1.0);
#endif
    oColour = c;
}
