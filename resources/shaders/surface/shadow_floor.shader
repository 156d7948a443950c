// An invisible surface that shows only the shadows on it, by darkening what lies behind as a real floor would darken.
@shader Kuvo/ShadowFloor
@queue 2600
@color _Color 0 0 0 0.85
// Lets the pipeline draw it only where a shadow can fall.
@float _OnlyShadows 1

varying vec3 vPosition;
varying vec3 vNormal;

@pass Forward
@blend alpha
@depthWrite off
@depthOffset -1 -1

@vertex
void main() {
    vPosition = (uModel * vec4(aPosition, 1.0)).xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * vec4(vPosition, 1.0);
}

@fragment
#include "../include/lights.glsl"

// How much of the light a shadow takes, and how much there would be without.
vec2 Loss(Incoming light, vec3 normal) {
    return vec2(1.0 - light.shadow, 1.0) * (Luminance(light.radiance) * Saturate(dot(normal, light.direction)));
}

void main() {
    vec3 normal = normalize(vNormal);
    vec2 loss = vec2(0.0, Luminance(AverageAmbientLight()) + 1e-3) + Loss(Sun(vPosition, normal), normal);
    FOR_OTHER_LIGHTS(light) loss += Loss(OtherLight(light, vPosition, normal), normal);
    outColor = vec4(_Color.rgb, _Color.a * loss.x / loss.y);
}
