// Moves a linear colour by up to half a step of its eight-bit display encoding, which breaks up the bands of a slow
// gradient. For the fragment stage.
vec3 Dither(vec3 color) {
    // Steps by the inverse powers of the plastic number spread evenly in both directions.
    float noise = fract(dot(gl_FragCoord.xy, vec2(0.75487767, 0.56984029))) - 0.5;
    return color + sqrt(max(color, 0.0)) * (noise * 1.9 / 255.0);
}
