// A figure's sphere maps: pictures of the light around a surface, looked up by the way that it faces the viewer, the
// middle of the picture for a surface that faces the viewer squarely and its top for one that faces up. `_SphereMulTex`
// multiplies the colour, and `_SphereAddTex` is added to it as both are shown on the screen.
@texture _SphereMulTex white
@texture _SphereAddTex black

#ifdef FRAGMENT
// `normal` is in the world, on the side that is seen.
vec2 SphereUv(vec3 normal) {
    vec3 right = normalize(uInverseView[0].xyz), up = normalize(uInverseView[1].xyz);
    return vec2(dot(normal, right), dot(normal, up)) * 0.5 + 0.5;
}

vec3 WithSphereMaps(vec3 color, vec3 normal) {
#if !defined(NO_SPHERE_MULTIPLY) || !defined(NO_SPHERE_ADD)
    vec2 uv = SphereUv(normal);
#endif
#ifndef NO_SPHERE_MULTIPLY
    color *= texture(_SphereMulTex, uv).rgb;
#endif
#ifndef NO_SPHERE_ADD
    vec3 shown = min(LinearToSrgb(max(color, vec3(0.0))) + LinearToSrgb(texture(_SphereAddTex, uv).rgb), vec3(1.0));
    color = SrgbToLinear(shown);
#endif
    return color;
}
#endif
