// Ink on paper: the shade becomes hatching, or a screen of dots.
@shader Kuvo/Sketch
@color _InkColor 0.12 0.11 0.12 1
// 0 for lines and 1 for dots, and how many of them fit in the height of the picture.
@float _Dots 0
@float _Density 170

#include "../include/surface.glsl"

@pass Forward
@vertex
void main() { PlaceSurface(); }

@fragment
#include "../include/lights.glsl"

float Brightness(Incoming light, vec3 normal) {
    return Luminance(light.radiance) * light.shadow * Saturate(dot(normal, light.direction));
}

// The ink in stripes across `at` that cover this share of the paper.
float Stripes(float at, float share, float pixel) {
    return Saturate((share - 2.0 * abs(fract(at) - 0.5)) / (2.0 * pixel) + 0.5) * Saturate(share * 12.0);
}

void main() {
    vec4 paper = BaseColor();
    vec3 normal = MeshNormal();
    float light = 0.5 * Luminance(AmbientLight(normal)) + Brightness(Sun(vPosition, normal), normal);
    FOR_OTHER_LIGHTS(other) light += Brightness(OtherLight(other, vPosition, normal), normal);
    float shade = Saturate(1.0 - 1.4 * light);

    float pixel = min(_Density * uTargetSize.w, 0.25);
    vec2 grid = mat2(0.7071, 0.7071, -0.7071, 0.7071) * gl_FragCoord.xy * pixel;
    float lines = max(Stripes(grid.x, shade * 0.5, pixel), Stripes(grid.y, (shade - 0.55) * 0.8, pixel));
    float dots = Saturate((0.48 * sqrt(shade) - length(fract(grid) - 0.5)) / pixel + 0.5) * Saturate(shade * 12.0);
    float outline = 1.0 - smoothstep(0.18, 0.3, dot(normal, TowardsEye(vPosition)));
    outColor = vec4(mix(paper.rgb, _InkColor.rgb, max(mix(lines, dots, _Dots), outline)), 1.0) * Coverage(paper.a);
}

#include "../include/shadow_pass.glsl"
