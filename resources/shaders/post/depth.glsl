// The scene's depth buffer, and the way back from it into view space, for either kind of projection.

uniform sampler2D _SceneDepth;
uniform vec4 _DepthProjection;
uniform vec4 _PlaneProjection;

float WindowDepth(ivec2 pixel) {
    return texelFetch(_SceneDepth, clamp(pixel, ivec2(0), textureSize(_SceneDepth, 0) - 1), 0).r;
}

// The nudge keeps the middle of a smaller target's pixel from falling exactly between two of these.
ivec2 DepthPixel(vec2 at) { return ivec2(at * vec2(textureSize(_SceneDepth, 0)) + 0.01); }

float ViewDepth(float windowDepth) {
    float z = 2.0 * windowDepth - 1.0;
    return (_DepthProjection.y - z * _DepthProjection.w) / (z * _DepthProjection.z - _DepthProjection.x);
}

float ViewDepthAt(vec2 at) { return ViewDepth(WindowDepth(DepthPixel(at))); }

// The width and height of the view at that depth, in metres.
vec2 ViewExtent(float depth) { return 2.0 * (depth * _DepthProjection.z + _DepthProjection.w) / _PlaneProjection.xy; }

vec3 ViewPosition(vec2 at, float depth) { return vec3((at - 0.5 - 0.5 * _PlaneProjection.zw) * ViewExtent(depth), depth); }

vec3 ViewPosition(ivec2 pixel) {
    return ViewPosition((vec2(pixel) + 0.5) / vec2(textureSize(_SceneDepth, 0)), ViewDepth(WindowDepth(pixel)));
}
