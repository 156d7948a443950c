// Physically based shading: a matt body under a layer of microfacets.
#include "lights.glsl"

uniform samplerCube _Reflection;
uniform float _ReflectionLevels;

// What a light meets at one pixel.
struct Finish {
    vec3 diffuse;
    vec3 specular;  // Reflectance when seen head on.
    float smoothness;
    vec3 normal;
    vec3 toEye;
};

Finish MakeFinish(vec3 color, float metallic, float smoothness, vec3 normal, vec3 toEye) {
    return Finish(color * (0.96 * (1.0 - metallic)), mix(vec3(0.04), color, metallic), Saturate(smoothness), normal, toEye);
}

float Pow5(float x) { return (x * x) * (x * x) * x; }

// The GGX lobe with height-correlated masking, times the cosine of the light, in units in which a matt white is 1.
vec3 Highlight(Finish finish, vec3 toLight) {
    vec3 halfway = normalize(toLight + finish.toEye + finish.normal * 1e-5);
    float nl = Saturate(dot(finish.normal, toLight)), nh = Saturate(dot(finish.normal, halfway));
    float nv = max(dot(finish.normal, finish.toEye), 0.05);
    // A light has no size here, so a perfect mirror would show it in no pixel at all.
    float roughness = max((1.0 - finish.smoothness) * (1.0 - finish.smoothness), 0.012);
    float peak = roughness / (1.0 + nh * nh * (roughness * roughness - 1.0));
    float masking = 0.5 / mix(2.0 * nl * nv, nl + nv, roughness);
    vec3 fresnel = mix(finish.specular, vec3(1.0), Pow5(1.0 - Saturate(dot(halfway, toLight))));
    return fresnel * min(peak * peak * masking * nl, 500.0);
}

// The surroundings as the surface mirrors them. A rough one blurs them as much as the ambient light does.
vec3 Reflection(Finish finish) {
#ifdef _ENVIRONMENTREFLECTIONS_OFF
    vec3 seen = AverageAmbientLight();
#else
    vec3 direction = reflect(-finish.toEye, finish.normal);
    vec3 seen = AmbientLight(direction);
#ifdef REFLECTIONS
    float level = max(_ReflectionLevels + log2(max(1.0 - finish.smoothness, 0.01)) * 1.5 - 0.5, 0.0);
    seen = mix(seen, textureLod(_Reflection, direction, level).rgb, smoothstep(0.5, 0.7, finish.smoothness));
#endif
#endif
    float grazing = Pow5(1.0 - Saturate(dot(finish.normal, finish.toEye)));
    return seen * mix(finish.specular, max(finish.specular, finish.smoothness * finish.smoothness), grazing);
}
