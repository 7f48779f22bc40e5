#version 330 core
// The texture times the vertex colour; the pass's blend adds it to the picture (lights)
// or lays it over (rings).
in vec2 vUv;
in vec4 vColor;

uniform sampler2D BaseTexture;
#ifdef WINDOW_TINT
uniform vec4 WindowTint;
#endif

layout(location = 0) out vec4 oColor;

void main() {
    vec4 c = texture(BaseTexture, vUv) * vColor;
#ifdef WINDOW_TINT
    c.rgb *= WindowTint.rgb;
#endif
    oColor = c;
}
