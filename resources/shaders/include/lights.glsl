// The lights of the camera that is drawing, as `Lighting` and `ShadowAtlas` publish them. All in world space.
#include "../post/toon_controls.glsl"

const int kMaxLights = 12;
const int kMaxShadowTiles = 25;
const float kShadowMargin = 4.0;
const float kSpotLight = 0.0, kDirectionalLight = 1.0, kPointLight = 2.0;
const float kPi = 3.14159265;

uniform int _LightCount;
uniform int _HasSun;     // 1 when light 0 is directional.
uniform int _LightMask;  // A bit for each light that reaches the object being drawn.
uniform vec4 _LightPositions[kMaxLights];  // w: 0 for a directional light, otherwise 1.
uniform vec4 _LightColors[kMaxLights];     // w: 1 / range².
uniform vec4 _LightAxes[kMaxLights];       // Where it shines. w: its type.
uniform vec4 _LightSides[kMaxLights];      // Its +x. w: the width of its cookie in texels.
uniform vec4 _LightShapes[kMaxLights];     // The cone's scale and offset, the cookie's slot or -1, cookies per metre.
uniform vec4 _LightShadows[kMaxLights];    // The first tile, the number of tiles, strength, sharpness.

uniform sampler2D _Cookie0, _Cookie1, _Cookie2, _Cookie3;

uniform highp sampler2DShadow _ShadowMap;
uniform mat4 _ShadowMatrices[kMaxShadowTiles];
uniform vec4 _ShadowTiles[kMaxShadowTiles];  // The centre in texels of the map, and a texel's size in metres.
uniform vec4 _ShadowSettings;                // 1 / the map's size, half a tile's size, the shadow distance.

uniform vec4 _Eye;         // w: 0 for an orthographic camera, otherwise 1.
uniform vec4 _EyeForward;  // w: the size of a pixel one metre away.
uniform vec4 _Ambient[9];

// What one light sends to a point.
struct Incoming {
    vec3 radiance;
    vec3 direction;  // Towards the light.
    float reach;     // How far away it is; 1 for a directional light.
    float shadow;    // 1 in the light, 0 in full shadow.
};

float Saturate(float value) { return clamp(value, 0.0, 1.0); }
float Luminance(vec3 color) { return dot(color, vec3(0.2126, 0.7152, 0.0722)); }

vec3 TowardsEye(vec3 position) { return normalize(mix(-_EyeForward.xyz, _Eye.xyz - position, _Eye.w)); }

// What a matt white surface with this normal gives back of its surroundings.
vec3 AmbientLight(vec3 n) {
    vec4 light = _Ambient[0] + _Ambient[1] * n.x + _Ambient[2] * n.y + _Ambient[3] * n.z + _Ambient[4] * (n.x * n.y) +
                 _Ambient[5] * (n.y * n.z) + _Ambient[6] * (n.z * n.x) + _Ambient[7] * (n.y * n.y) +
                 _Ambient[8] * (n.x * n.x - n.z * n.z);
    return ControlAmbient(max(light.rgb, 0.0));
}

vec3 AverageAmbientLight() { return ControlAmbient(max(_Ambient[0].rgb + _Ambient[7].rgb / 3.0, 0.0)); }

// With its range and its cone, but without its cookie and its shadow.
Incoming BareLight(int light, vec3 position) {
    vec4 color = _LightColors[light], source = _LightPositions[light], shape = _LightShapes[light];
    vec3 axis = _LightAxes[light].xyz;
    vec3 offset = mix(-axis, source.xyz - position, source.w);
    float square = max(dot(offset, offset), 1e-8), reach = sqrt(square);
    vec3 direction = offset / reach;
    float share = square * color.w;
    float fade = Saturate(1.0 - share * share) * Saturate(dot(-direction, axis) * shape.x + shape.y);
    return Incoming(color.rgb * (fade * fade / max(square, 0.01)), direction, reach, 1.0);
}

// The colour that a light's cookie lets through to a point.
vec3 Cookie(int light, vec3 position) {
    vec4 shape = _LightShapes[light], axis = _LightAxes[light], side = _LightSides[light];
    if (shape.z < 0.0) return vec3(1.0);
    vec3 local = (position - _LightPositions[light].xyz) * mat3(side.xyz, cross(axis.xyz, side.xyz), axis.xyz);
    float perMetre = shape.w / (axis.w == kDirectionalLight ? 1.0 : max(axis.w == kSpotLight ? local.z : length(local), 1e-4));
    vec2 uv = 0.5 + local.xy * perMetre;
    if (axis.w == kPointLight) uv = 0.5 + vec2(atan(local.x, local.z) / (2.0 * kPi), atan(local.y, length(local.xz)) / kPi);
    if (axis.w == kDirectionalLight) uv = fract(uv);

    // The level is worked out by hand, since derivatives jump where the coordinates wrap.
    float pixel = _EyeForward.w * mix(1.0, distance(position, _Eye.xyz), _Eye.w);
    float level = log2(max(pixel * perMetre * side.w, 1.0));
    vec4 texel = shape.z < 0.5   ? textureLod(_Cookie0, uv, level)
                 : shape.z < 1.5 ? textureLod(_Cookie1, uv, level)
                 : shape.z < 2.5 ? textureLod(_Cookie2, uv, level)
                                 : textureLod(_Cookie3, uv, level);
    return texel.rgb * texel.a;
}

// A point as a tile sees it: x and y from -1 to 1, and its depth from 0 to 1.
vec3 InShadowTile(int tile, vec3 position) {
    vec4 clip = _ShadowMatrices[tile] * vec4(position, 1.0);
    vec3 point = clip.xyz / max(clip.w, 1e-6);
    return vec3(point.xy, min(point.z * 0.5 + 0.5, 1.0));
}

bool IsInsideTile(vec3 point, float margin) { return max(abs(point.x), abs(point.y)) < 1.0 - margin / _ShadowSettings.z; }

// The tile of a light that serves a point best: the face of a cube, or the finest one that holds it.
int ShadowTileOf(int light, vec3 position) {
    int first = int(_LightShadows[light].x), count = int(_LightShadows[light].y);
    if (count == 6) {
        vec3 offset = position - _LightPositions[light].xyz, size = abs(offset);
        if (size.x >= max(size.y, size.z)) return first + (offset.x > 0.0 ? 0 : 1);
        return first + (size.y >= size.z ? (offset.y > 0.0 ? 2 : 3) : (offset.z > 0.0 ? 4 : 5));
    }
    int tile = first;
    while (tile + 1 < first + count && !IsInsideTile(InShadowTile(tile, position), 2.0 * kShadowMargin)) ++tile;
    return tile;
}

float ShadowTap(vec2 texel, float depth) { return textureLod(_ShadowMap, vec3(texel * _ShadowSettings.xy, depth), 0.0); }

// Both filters slide a small kernel smoothly between texels, and read two of its texels each way with one tap.
#ifdef WIDE_SHADOW_FILTER
const float kFilterReach = 2.8;

float ShadowRow(vec3 xs, float y, float depth, vec3 weights) {
    return dot(weights, vec3(ShadowTap(vec2(xs[0], y), depth), ShadowTap(vec2(xs[1], y), depth),
                             ShadowTap(vec2(xs[2], y), depth)));
}

// The kernel 1 2 2 2 1.
float FilteredShadow(vec2 texel, float depth) {
    vec2 base = floor(texel - 0.5) + 0.5, f = texel - base;
    vec2 lowWeight = 3.0 - 2.0 * f, highWeight = 1.0 + 2.0 * f;
    vec2 low = base - 2.0 + (2.0 - f) / lowWeight, middle = base + 0.5, high = base + 2.0 + f / highWeight;
    vec3 xs = vec3(low.x, middle.x, high.x), weights = vec3(lowWeight.x, 4.0, highWeight.x);
    return (ShadowRow(xs, low.y, depth, weights) * lowWeight.y + ShadowRow(xs, middle.y, depth, weights) * 4.0 +
            ShadowRow(xs, high.y, depth, weights) * highWeight.y) / 64.0;
}
#else
const float kFilterReach = 2.2;

// The kernel 1 1 1.
float FilteredShadow(vec2 texel, float depth) {
    vec2 base = floor(texel - 0.5) + 0.5, f = texel - base;
    vec2 low = base - 1.0 + 1.0 / (2.0 - f), high = base + 1.0 + f / (1.0 + f), share = (1.0 + f) / 3.0;
    return mix(mix(ShadowTap(low, depth), ShadowTap(vec2(high.x, low.y), depth), share.x),
               mix(ShadowTap(vec2(low.x, high.y), depth), ShadowTap(high, depth), share.x), share.y);
}
#endif

// Steepens the edge of a hard shadow, but never to less than a pixel, where it would turn jagged.
float Sharpened(float lit, float sharpness, vec3 position, float texelSize) {
#ifdef FRAGMENT
    sharpness = clamp(kFilterReach * texelSize / (length(fwidth(position)) + 1e-9), 1.0, sharpness);
#endif
    return Saturate((lit - 0.5) * sharpness + 0.5);
}

float ShadowStrength(int light, vec3 position) {
    float depth = dot(position - _Eye.xyz, _EyeForward.xyz);
    return _LightShadows[light].z * Saturate(10.0 - 10.0 * depth / _ShadowSettings.w);
}

// The point is lifted off its surface by as much as the surface can rise under the filter, which keeps it from
// shading itself at any slope.
float ShadowOnSurface(int light, int tile, Incoming incoming, vec3 position, vec3 normal) {
    vec4 place = _ShadowTiles[tile];
    float facing = dot(normal, incoming.direction);
    float slope = sqrt(Saturate(1.0 - facing * facing));
    float texelSize = place.z * incoming.reach;
    vec3 lift = (normal * (kFilterReach * slope) + incoming.direction) * texelSize;
    vec3 point = InShadowTile(tile, position + lift);
    float lit = FilteredShadow(place.xy + point.xy * _ShadowSettings.z, point.z);
    lit = Sharpened(IsInsideTile(point, kShadowMargin - 1.0) ? lit : 1.0, _LightShadows[light].w, position, texelSize);
    return mix(1.0, lit, ShadowStrength(light, position));
}

// For a point in mid-air, as in a beam of light: one tap, and no need for a normal.
float ShadowInAir(int light, vec3 position) {
    if (_LightShadows[light].y == 0.0) return 1.0;
    int tile = ShadowTileOf(light, position);
    vec3 point = InShadowTile(tile, position);
    if (!IsInsideTile(point, 1.0)) return 1.0;
    return mix(1.0, ShadowTap(_ShadowTiles[tile].xy + point.xy * _ShadowSettings.z, point.z), ShadowStrength(light, position));
}

// The strongest directional light; dark when the object has none. It has code of its own, without loops, because
// most scenes have no other light.
Incoming Sun(vec3 position, vec3 normal) {
    Incoming sun = Incoming(_LightColors[0].rgb * float(_LightMask & _HasSun), -_LightAxes[0].xyz, 1.0, 1.0);
#ifdef COOKIES
    sun.radiance *= Cookie(0, position);
#endif
#if defined(SUN_CASCADES)
    sun.shadow = ShadowOnSurface(0, ShadowTileOf(0, position), sun, position, normal);
#elif defined(SUN_SHADOW)
    sun.shadow = ShadowOnSurface(0, 0, sun, position, normal);
#endif
    return sun;
}

Incoming OtherLight(int light, vec3 position, vec3 normal) {
    Incoming incoming = BareLight(light, position);
#ifdef COOKIES
    incoming.radiance *= Cookie(light, position);
#endif
#ifdef OTHER_SHADOWS
    if (_LightShadows[light].y > 0.0) {
        // The point is about to be lifted off its surface, which may take it into the next face of a cube.
        vec3 lifted = position + normal * (2.0 * _ShadowTiles[int(_LightShadows[light].x)].z * incoming.reach);
        incoming.shadow = ShadowOnSurface(light, ShadowTileOf(light, lifted), incoming, position, normal);
    }
#endif
    return incoming;
}

#ifdef OTHER_LIGHTS
#define FOR_OTHER_LIGHTS(light) for (int light = _HasSun; light < _LightCount; ++light) if ((_LightMask >> light & 1) != 0)
#else
#define FOR_OTHER_LIGHTS(light) for (int light = 0; light < 0; ++light)
#endif
