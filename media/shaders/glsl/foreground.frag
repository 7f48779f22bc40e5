#version 330 core
// FILL: the entity's outline pushes the depth back to the far plane and resets the four
// G-buffer targets to their clear values, so that the entity then draws over whatever
// nearer geometry was there. MASK: the outline's depth comes to the near plane with the
// colour kept, so that nothing translucent covers the entity.
layout(location = 0) out vec4 oAccumulation;
#if defined(FILL)
layout(location = 1) out vec4 oDiffuse;
layout(location = 2) out vec4 oNormal;
layout(location = 3) out vec4 oDepthSpec;
#endif
void main() {
#if defined(FILL)
    oAccumulation = vec4(1.0, 1.0, 1.0, 0.0);
    oDiffuse = vec4(1.0, 1.0, 1.0, 0.0);
    oNormal = vec4(1.0, 1.0, 1.0, 0.0);
    oDepthSpec = vec4(1.0, 1.0, 1.0, 0.0);
    gl_FragDepth = 1.0;
#else
    oAccumulation = vec4(0.0);
    gl_FragDepth = 0.0;
#endif
}
