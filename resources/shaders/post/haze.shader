@shader Post/Haze
#include "common.glsl"
#include "depth.glsl"

// Adds one light's scattering along each pixel's ray, and leaves the view depth in alpha.
@pass Scatter
@blend one one one zero
@fragment
#include "shaders/include/lights.glsl"

uniform mat4 _ViewToWorld;
uniform int _HazeLight;
uniform vec2 _Haze;  // The density, and the fall-off.

const int kSteps = 16;
const float kSunReach = 20.0;  // How much of the air a directional light shows in, in metres.
const float kLampSize = 0.3;

float SmoothNoise(vec3 position) {
    ivec3 cell = ivec3(floor(position));
    vec3 f = smoothstep(0.0, 1.0, fract(position));
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        ivec3 corner = ivec3(i & 1, i >> 1 & 1, i >> 2);
        vec3 weight = mix(1.0 - f, f, vec3(corner));
        sum += WhiteNoise(cell + corner) * weight.x * weight.y * weight.z;
    }
    return sum;
}

// What the cookie, the shadows and the smoke leave of the light at a point.
vec3 Filtered(vec3 position) {
    vec3 share = vec3(1.0);
#ifdef HAZE_COOKIE
    share *= Cookie(_HazeLight, position);
#endif
#ifdef SHADOWS
    share *= ShadowInAir(_HazeLight, position);
#endif
#ifdef NOISE
    share *= 2.0 * smoothstep(0.25, 0.75, SmoothNoise(position * 1.3));
#endif
    return share;
}

// Air scatters forwards, so it glows most when looking towards the sun.
vec3 SunHaze(vec3 start, vec3 direction, float span, float jitter) {
    span = min(span, kSunReach);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < kSteps; ++i) sum += Filtered(start + direction * (span * (float(i) + jitter) / float(kSteps)));
    float towardsSun = 0.5 - 0.5 * dot(direction, _LightAxes[_HazeLight].xyz);
    return sum / float(kSteps) * span * (0.1 + 0.3 * towardsSun * towardsSun * towardsSun);
}

// Narrows a stretch of a ray to what lies in a spot's cone, so that a thin beam gets all the steps. `start` is
// measured from the lamp.
vec2 InsideCone(vec3 start, vec3 direction, vec2 stretch) {
    vec3 axis = _LightAxes[_HazeLight].xyz;
    float edge = -_LightShapes[_HazeLight].y / _LightShapes[_HazeLight].x;
    float along = dot(direction, axis), height = dot(start, axis);
    float a = along * along - edge * edge;
    float b = along * height - edge * edge * dot(start, direction);
    float root = b * b - a * (height * height - edge * edge * dot(start, start));
    if (abs(a) < 1e-4) return stretch;
    if (root < 0.0) return a > 0.0 ? stretch : vec2(0.0);
    vec2 hits = -b / a + vec2(-1.0, 1.0) * sqrt(root) / abs(a);
    // A ray that is steeper than the cone's side stays inside it in one direction.
    if (a > 0.0) hits = along > 0.0 ? vec2(hits.y, stretch.y) : vec2(stretch.x, hits.x);
    return vec2(max(hits.x, stretch.x), min(hits.y, stretch.y));
}

// The steps are even in angle as the lamp sees them, which puts most of them where the haze is brightest.
vec3 LampHaze(vec3 start, vec3 direction, float span, float jitter) {
    vec3 lamp = _LightPositions[_HazeLight].xyz, offset = start - lamp;
    float inverseSquareRange = _LightColors[_HazeLight].w;
    float nearest = -dot(offset, direction), squareMiss = max(dot(offset, offset) - nearest * nearest, 0.0);
    float halfChord = sqrt(max(1.0 / inverseSquareRange - squareMiss, 0.0));
    vec2 stretch = vec2(max(nearest - halfChord, 0.0), min(nearest + halfChord, span));
    if (_LightAxes[_HazeLight].w == kSpotLight) stretch = InsideCone(offset, direction, stretch);
    if (stretch.y <= stretch.x) return vec3(0.0);

    float miss = sqrt(squareMiss) + 2.0 * kLampSize;
    vec2 angles = atan((stretch - nearest) / miss), cone = _LightShapes[_HazeLight].xy;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < kSteps; ++i) {
        float slope = tan(mix(angles.x, angles.y, (float(i) + jitter) / float(kSteps)));
        vec3 point = offset + direction * (nearest + miss * slope);
        float reach = length(point) + 1e-4, share = reach * reach * inverseSquareRange;
        float fade = Saturate(1.0 - share) * Saturate(dot(point, _LightAxes[_HazeLight].xyz) / reach * cone.x + cone.y);
        float glow = fade * fade / ((kLampSize + reach) * (1.0 + _Haze.y * share));
        sum += Filtered(lamp + point) * (glow * (1.0 + slope * slope));
    }
    return sum * (miss * (angles.y - angles.x) / float(kSteps));
}

void main() {
    float depth = ViewDepthAt(vUv), jitter = BlockNoise(gl_FragCoord.xy);
    vec3 start = ViewPosition(vUv, ViewDepth(0.0)), way = ViewPosition(vUv, depth) - start;
    vec3 direction = mat3(_ViewToWorld) * normalize(ViewPosition(vUv, 2.0) - ViewPosition(vUv, 1.0));
    start = (_ViewToWorld * vec4(start, 1.0)).xyz;
    vec3 haze = _LightAxes[_HazeLight].w == kDirectionalLight ? SunHaze(start, direction, length(way), jitter)
                                                              : LampHaze(start, direction, length(way), jitter);
    outColor = vec4(haze * _LightColors[_HazeLight].rgb * _Haze.x, min(depth, 6e4));
}
