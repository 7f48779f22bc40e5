#version 330 core
// Effects over the lit picture that read the G-buffer.
// RIMLIGHT (added): colour x scale x (1 - max(n . v, 0))^exponent, with n the stored
// normal and v the direction back along the view axis: silhouettes, whose normals lie
// across the view, light up; faces turned to the camera stay as they were.
// FOG (blended by alpha): mix(picture, fog colour, clamp((d - start) / (end - start))) with
// d the view depth and the world's linear fog (uFogParams: start, end, on; uFogColor).
uniform vec4 InvTexSize;
uniform sampler2D DepthSpecBuffer;
layout(location = 0) out vec4 oColour;
#if defined(RIMLIGHT)
uniform vec4 fRimLightParams;
uniform vec4 fRimLightColor;
uniform sampler2D DiffuseBuffer;
uniform sampler2D NormalBuffer;
uniform mat4 uMatView;
#else
uniform vec4 uFogParams;
uniform vec4 uFogColor;
uniform vec4 uFarClip;
#endif

void main() {
    vec2 uv = gl_FragCoord.xy * InvTexSize.xy;
#if defined(RIMLIGHT)
    if (texture(DiffuseBuffer, uv).a < 0.5) discard;
    vec3 n = normalize(texture(NormalBuffer, uv).xyz * 2.0 - 1.0);
    vec3 back = vec3(uMatView[0][2], uMatView[1][2], uMatView[2][2]);
    float rim = pow(1.0 - max(dot(n, back), 0.0), fRimLightParams.x) * fRimLightParams.y;
    oColour = vec4(fRimLightColor.rgb * rim, 0.0);
#else
    if (uFogParams.z < 0.5) discard;
    float d = texture(DepthSpecBuffer, uv).r * uFarClip.x;
    float range = max(uFogParams.y - uFogParams.x, 1e-4);
    oColour = vec4(uFogColor.rgb, clamp((d - uFogParams.x) / range, 0.0, 1.0));
#endif
}
