#pragma once
// What the picture settings' shadow and post-processing levels (1 to 5; any other value
// counts as unset) make of the frame's passes. The low levels drop or shrink the passes
// that cost the most per pixel: the sun's shadow filter, the ambient occlusion, the edge
// smoothing, the glow and the heat haze (a copy of the whole picture in every frame that
// shows a fire). The edges are smoothed only while the "smooth edges" setting is
// on (`start_antialias` 1; 2 is off, and so is anything else, as the settings page shows it).

struct RenderQuality {
    bool sunShadows = true;
    int shadowFilter = 0;         // VDeferredShadingLights' ShadowQuality (PCF4 .. PCSS16)
    float sunShadowRange = 0.0f;  // 0: the sun keeps the range it has
    int sunShadowMapSize = 1024;  // each cascade's side in texels
    bool ambientOcclusion = true; // made always; inactive when false
    int occlusionSamples = 1;     // VPostProcessSSAO's samples index (8, 16, 32, 64 samples)
    bool antiAlias = true;        // made always; inactive when false
    bool glow = true;             // whether the glow is made at all
    bool toneMapping = true;      // false: the frame ends with a plain copy
    bool heatHaze = true;         // false: haze layers are not drawn at all
};

RenderQuality GetRenderQuality(int shadowDetail, int postDetail, int antialias);

// The share of the window's width and height the 3-D view is drawn at for the picture
// settings' game resolution level (`start_upscale`, 1 to 5; any other value counts as
// unset, the middle level): the two lowest levels draw the view smaller and scale it up
// (a half and three quarters), the others at the window's own size. The interface is
// drawn at the window's size whatever the level.
float GetRenderScale(int upscaleLevel);
