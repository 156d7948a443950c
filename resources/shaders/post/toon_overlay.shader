@shader Post/ToonOverlay
#include "common.glsl"
#include "depth.glsl"

#include "../include/outline_hull.glsl"

// Marks in red where a character is what the camera sees, and in green where what it sees draws its own outline, with
// that outline. Blue holds the depth of what is marked. A character's red and alpha also carry the across and up parts
// of its shading normal as the view sees it, red from 1 to 1.5 and alpha from 0 to 1.
varying vec3 vViewNormal;

@pass Marks
@depthWrite on
@cull off

@vertex
uniform vec4 _Mark;  // 1 for a character, and the width of its own outline, 0 for none.
uniform vec4 _Eye, _EyeForward;
void main() {
    vec3 position = (uModel * vec4(aPosition, 1.0)).xyz;
    vViewNormal = mat3(uView) * normalize(uNormalMatrix * aNormal);
    if (_Mark.y > 0.0) {
        // A pixel and a half wider than the outline itself, so that its rim is covered too, where the depth of the
        // picture comes from a sample off the middle of the pixel.
        vec3 normal = normalize(uNormalMatrix * aNormal);
        vec3 towardsEye = normalize(mix(-_EyeForward.xyz, _Eye.xyz - position, _Eye.w));
        float pixel = _EyeForward.w * mix(1.0, (uViewProjection * vec4(position, 1.0)).w, _Eye.w);
        position = OutlineHull(position, normal, towardsEye, _Mark.y) + normal * (1.5 * pixel);
    }
    gl_Position = uViewProjection * vec4(position, 1.0);
}

@fragment
uniform vec4 _Mark;
void main() {
    if (ViewDepth(gl_FragCoord.z) > 1.02 * ViewDepthAt(gl_FragCoord.xy * uTargetSize.zw)) discard;
    vec3 normal = normalize(vViewNormal) * (gl_FrontFacing ? 1.0 : -1.0);
    vec2 across = _Mark.x > 0.0 ? vec2(1.25 + 0.25 * normal.x, 0.5 + 0.5 * normal.y) : vec2(0.0, 1.0);
    outColor = vec4(across.x, _Mark.y > 0.0 ? 1.0 : 0.0, ViewDepth(gl_FragCoord.z), across.y);
}

// The strength of the line in red for the environment and in green for characters. A silhouette's line lies on the
// nearer thing, so it has that one's settings.
@pass Edges
@fragment
uniform sampler2D _Marks;
uniform vec4 _Lines;  // Width in whole pixels and strength: for the environment, and for characters.

// How far apart two neighbouring samples, a at 0 and b at 1, lie in depth when neither surface reaches the other: the
// surface of a, carried on with the slope that leads into it, and that of b, carried back with the slope that leads out
// of it, are compared at both samples. Where they cross between the samples, the two meet in a crease and the gap is 0.
float Gap(float a, float b, float slopeIntoA, float slopeOutOfB) {
    float atA = a - (b - slopeOutOfB), atB = (a + slopeIntoA) - b;
    return atA * atB <= 0.0 ? 0.0 : min(abs(atA), abs(atB));
}

#ifdef MARKS
// The shading normal of the character marked at `pixel`, facing the view; none where no character is marked.
bool MarkedNormal(ivec2 pixel, out vec3 normal) {
    vec4 mark = texelFetch(_Marks, pixel / 2, 0);
    vec2 across = vec2(4.0 * (mark.r - 1.25), 2.0 * mark.a - 1.0);
    normal = vec3(across, sqrt(max(1.0 - dot(across, across), 0.0)));
    return mark.r >= 1.0;
}
#endif

// How much a turn of the surface between the samples on either side of `pixel` is a crease of the model. A character's
// faces meet at a crease only where its normals part: where they run on smoothly, however few its faces, a line would
// draw its mesh. Elsewhere every turn is one.
float CreaseWeight(ivec2 pixel, ivec2 step) {
#ifdef MARKS
    // The marks have half the resolution: samples two steps away lie on either side of a crease that passes within
    // a pixel of this one.
    vec3 before, after;
    if (MarkedNormal(pixel - 2 * step, before) && MarkedNormal(pixel + 2 * step, after)) {
        return smoothstep(0.2, 0.45, distance(before, after));
    }
#endif
    return 1.0;
}

// Compares the surface at this pixel with the surface `step` and twice `step` to either side. Two samples on each
// side tell a step in depth from a crease whose one side is seen at a grazing angle, whose depth runs away as fast.
float Edge(ivec2 pixel, float window, float depth, ivec2 step) {
    ivec2 size = textureSize(_SceneDepth, 0);
    if (any(lessThan(pixel, abs(step))) || any(greaterThanEqual(pixel + abs(step), size))) return 0.0;
    float before = texelFetch(_SceneDepth, pixel - step, 0).r, after = texelFetch(_SceneDepth, pixel + step, 0).r;

    // Across a plane, window depth is linear up to the last few bits.
    if (abs(before + after - 2.0 * window) < 4e-7) return 0.0;

    // In strides: metres across the view between two samples.
    float stride = ViewExtent(depth).y / float(size.y) * length(vec2(step));
    float here = depth / stride;
    float first = ViewDepth(before) / stride, second = ViewDepth(after) / stride;
    float firstOut = ViewDepth(WindowDepth(pixel - 2 * step)) / stride;
    float secondOut = ViewDepth(WindowDepth(pixel + 2 * step)) / stride;
    vec2 slopes = vec2(here - first, second - here);

    float gapBefore = Gap(first, here, first - firstOut, slopes.y);
    float gapAfter = Gap(here, second, slopes.x, secondOut - second);
    // The line of a step lies on the nearer side.
    bool nearer = gapAfter >= gapBefore ? here < second : here < first;
    float gap = smoothstep(3.0, 6.0, max(gapBefore, gapAfter));
    // Two pixels share the turn of a crease that runs between them. Ink in proportion to it makes the line smooth.
    float turn = distance(normalize(vec2(1.0, slopes.x)), normalize(vec2(1.0, slopes.y)));
    // A turn no larger than the rounding of the depth buffer can make is none: it would ink specks on flat faces.
    float rounding = (ViewDepth(min(window + 4.0 / 16777216.0, 1.0)) - depth) / stride;
    float crease = clamp(turn - 0.25, 0.0, 1.0) * smoothstep(2.0, 4.0, abs(slopes.y - slopes.x) / max(rounding, 1e-6));
    if (crease > 0.0 && gap < 1.0) crease *= CreaseWeight(pixel, step);
    return mix(crease, nearer ? 1.0 : 0.0, gap);
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float window = texelFetch(_SceneDepth, pixel, 0).r;
    outColor = vec4(0.0);
    if (window == 1.0) return;
    float depth = ViewDepth(window);

#ifdef MARKS
    vec3 mark = texelFetch(_Marks, pixel / 2, 0).rgb;
    // A figure's own outline is drawn smoothly and as wide as its material says; a second line from here would
    // only double it, coarser, and fleck its creases. What stands before the figure keeps its line.
    if (mark.g > 0.0 && depth > 0.98 * mark.b) return;
    bool character = textureLod(_Marks, vUv, 0.0).r > 0.0;
#else
    bool character = false;
#endif
    vec2 line = character ? _Lines.zw : _Lines.xy;
    int width = int(line.x);
    float edge = max(Edge(pixel, window, depth, ivec2(width, 0)), Edge(pixel, window, depth, ivec2(0, width)));
#ifdef WIDE_LINES
    int slant = int(line.x * 0.7071 + 0.3);
    edge = max(edge, max(Edge(pixel, window, depth, ivec2(slant)), Edge(pixel, window, depth, ivec2(slant, -slant))));
#endif
    outColor.rg = (character ? vec2(0.0, 1.0) : vec2(1.0, 0.0)) * edge * line.y;
}

@pass Combine
@fragment
uniform sampler2D _MainTex;
uniform sampler2D _Edges;
uniform vec4 _EnvironmentTint, _CharacterTint;
uniform vec4 _TopLight;  // Its colour, and the height that it covers.
uniform vec4 _BottomShade;  // Its strength, and the height that it covers.

// White gives a darker shade of the surface, black gives black, and a hue shows as itself.
vec3 Ink(vec3 surface, vec3 tint) {
    return 0.06 * min(surface, 1.0) * tint + 0.7 * (tint - min(tint.r, min(tint.g, tint.b)));
}

// 1 at the border, easing to 0 at `height` from it.
float Wash(float fromBorder, float height) {
    float t = max(1.0 - fromBorder / max(height, 1e-4), 0.0);
    return t * t;
}

void main() {
    vec4 scene = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    vec3 color = scene.rgb;
#ifdef OUTLINE
    vec2 edges = FourTaps(_Edges, vUv, 0.5).rg;
    float amount = edges.r + edges.g, clear = 1.0 - min(amount, 1.0);
    vec3 tint = mix(_EnvironmentTint.rgb, _CharacterTint.rgb, edges.g / max(amount, 1e-4));
    color = mix(Ink(color, tint), color, clear * clear);
#endif
#ifdef ANIME_LIGHT
    color += max(1.0 - color, 0.0) * (1.0 - exp2(-_TopLight.rgb * Wash(1.0 - vUv.y, _TopLight.w)));
    color *= exp2(-_BottomShade.x * Wash(vUv.y, _BottomShade.y));
#endif
    outColor = vec4(color, scene.a);
}
