@shader Kuvo/Canvas
@queue 3000
@texture _MainTex white
@blend srcAlpha oneMinusSrcAlpha one oneMinusSrcAlpha
@depthWrite off
@cull off

varying vec2 vUv;
varying vec4 vColor;

#ifdef VERTEX
void Place() {
    vUv = aUv;
    vColor = SrgbToLinear(aColor);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
#endif

#ifdef FRAGMENT
vec4 Shade() {
#ifdef LETTERING
    // Targets blend linear light, in which dark strokes look starved and light ones bloated. Bending the coverage by
    // the brightness of the ink, against a ground taken to be its opposite, gives both their drawn weight.
    float coverage = texture(_MainTex, vUv).a;
    float brightness = sqrt(dot(vColor.rgb, vec3(0.2126, 0.7152, 0.0722)));
    float forDarkInk = coverage * (2.0 - coverage);
    float forLightInk = coverage * mix(coverage, 1.0, 0.3);
    return vec4(vColor.rgb, vColor.a * mix(forDarkInk, forLightInk, min(brightness, 1.0)));
#else
    // Half a texel in from the edges, so that a repeating texture does not bleed in from its far side. Coordinates
    // that really go beyond the edges still repeat.
    vec2 inset = 0.5 * _MainTexSize.zw;
    bvec2 inside = lessThanEqual(abs(vUv - 0.5), vec2(0.5));
    return texture(_MainTex, mix(vUv, clamp(vUv, inset, 1.0 - inset), inside)) * vColor;
#endif
}
#endif

@pass Overlay
@depthTest always
@vertex
void main() { Place(); }
@fragment
void main() { outColor = Shade(); }

@pass InWorld
@vertex
void main() { Place(); }
@fragment
void main() { outColor = Shade(); }
