#version 330 core
// Texture x vertex colour; the storm haze multiplies both dust layers. The vertex alpha
// carries the layer's own transparency (96 for rain, 128 for hail, the haze's intensity).
in vec2 vUv0;
in vec2 vUv1;
in vec4 vColor;

uniform sampler2D BaseTexture;
#ifdef STORM
uniform sampler2D SecondLayer;
#endif

layout(location = 0) out vec4 oColour;

void main() {
    vec4 c = texture(BaseTexture, vUv0) * vColor;
#ifdef STORM
    c *= texture(SecondLayer, vUv1);
#endif
    oColour = c;
}
