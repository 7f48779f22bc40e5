#version 330 core
// Edge smoothing. FILTER: a pixel is on an edge towards each of its four neighbours whose
// normal turns away by more than the normal threshold (n . m < vBarrier.x) or whose depth
// (a fraction of the far plane) differs by more than the depth threshold (vBarrier.y).
// Its blend towards the mean of itself and the four neighbours is
//   clamp(normal edges x vWeights.x + depth edges x vWeights.y, 0, 1) x strength (vKernel.x),
// so flat areas stay exactly as they are. COPY: the filtered picture back, unchanged.
in vec2 vUv;
layout(location = 0) out vec4 oColour;
#if defined(FILTER)
uniform vec4 vBarrier;
uniform vec4 vWeights;
uniform vec4 vKernel;
uniform vec4 InvTexSize;
uniform sampler2D AccumulationBuffer;
uniform sampler2D DepthSpecBuffer;
uniform sampler2D NormalBuffer;

// A target's texel at a pixel of the view, unfiltered (edges clamped): the reads lie on
// texel centres, where a filtered read gives the same at four times the reads on a
// software renderer.
vec4 Fetch(sampler2D map, vec2 uv) {
    ivec2 size = textureSize(map, 0);
    return texelFetch(map, clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1), 0);
}

void main() {
    vec4 centre = Fetch(AccumulationBuffer, vUv);
    vec3 n = Fetch(NormalBuffer, vUv).xyz * 2.0 - 1.0;
    float d = Fetch(DepthSpecBuffer, vUv).r;
    const vec2 kSides[4] = vec2[](vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(0.0, -1.0), vec2(0.0, 1.0));
    vec4 sum = centre;
    float normalEdges = 0.0, depthEdges = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 uv = vUv + kSides[i] * InvTexSize.xy;
        sum += Fetch(AccumulationBuffer, uv);
        vec3 m = Fetch(NormalBuffer, uv).xyz * 2.0 - 1.0;
        if (dot(normalize(n), normalize(m)) < vBarrier.x) normalEdges += 1.0;
        if (abs(Fetch(DepthSpecBuffer, uv).r - d) > vBarrier.y) depthEdges += 1.0;
    }
    float blend = clamp(normalEdges * vWeights.x + depthEdges * vWeights.y, 0.0, 1.0) * vKernel.x;
    oColour = mix(centre, sum * 0.2, blend);
}
#else
uniform sampler2D ScratchTexture;

void main() {
    oColour = texture(ScratchTexture, vUv);
}
#endif
