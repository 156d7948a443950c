const float kTurn = 6.2831853;
const float kGoldenAngle = 2.3999632;

// Keeps one overflowing pixel from spreading through a blur.
const float kMaxRadiance = 1000.0;

float Brightness(vec3 color) { return dot(color, vec3(0.2126, 0.7152, 0.0722)); }
float Peak(vec3 color) { return max(color.r, max(color.g, color.b)); }

// Sixteen evenly spaced values between 0 and 1, once each in every block of four by four pixels.
float BlockNoise(vec2 position) {
    ivec2 p = ivec2(position);
    int mixed = p.x ^ p.y;
    return (float((mixed & 1) << 3 | (p.y & 1) << 2 | (mixed & 2) | (p.y & 2) >> 1) + 0.5) / 16.0;
}

// From 0 to 1, without any pattern.
float WhiteNoise(ivec3 cell) {
    uint h = uint(cell.x) * 0x9E3779B1u ^ uint(cell.y) * 0x6C8E9CF5u ^ uint(cell.z) * 0x3D4D51CBu;
    h = (h ^ h >> 15) * 0x2F6B1A5Du;
    h = (h ^ h >> 13) * 0x5BD3A6E7u;
    return float(h >> 8) / 16777216.0;
}

// The average of four taps at the corners of a square that reaches `reach` texels from `at`.
vec4 FourTaps(sampler2D picture, vec2 at, float reach) {
    vec2 d = reach / vec2(textureSize(picture, 0));
    return 0.25 * (textureLod(picture, at - d, 0.0) + textureLod(picture, at + d, 0.0) +
                   textureLod(picture, at + vec2(d.x, -d.y), 0.0) + textureLod(picture, at + vec2(-d.x, d.y), 0.0));
}
