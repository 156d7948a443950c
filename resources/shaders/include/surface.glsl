// What all lit shaders share: a base colour, a normal map, emission, and the way from the vertices to them. The base
// colour is the material's colour times its picture times the vertex colour, which is white where a mesh has none.
#include "surface_state.glsl"

@texture _BaseMap white
@color _BaseColor 1 1 1 1
@texture _BumpMap normal
@float _BumpScale 1
@texture _EmissionMap white
@color _EmissionColor 0 0 0 1

varying vec3 vPosition;
varying vec3 vNormal;
varying vec2 vUv;
varying vec4 vColor;
#if !defined(NO_NORMAL_MAP) || defined(NEEDS_TANGENT)
varying vec4 vTangent;
#endif

#ifdef VERTEX
void PlaceSurface() {
    vPosition = (uModel * vec4(aPosition, 1.0)).xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = Tile(aUv, _BaseMapTiling);
    vColor = SrgbToLinear(aColor);
#if !defined(NO_NORMAL_MAP) || defined(NEEDS_TANGENT)
    vTangent = vec4(normalize(mat3(uModel) * aTangent.xyz), aTangent.w * sign(determinant(mat3(uModel))));
#endif
    gl_Position = uViewProjection * vec4(vPosition, 1.0);
}
#endif

#ifdef FRAGMENT
vec4 BaseColor() {
#ifdef NO_BASE_MAP
    return _BaseColor * vColor;
#else
    return _BaseColor * vColor * texture(_BaseMap, vUv);
#endif
}

// On the side that is seen.
vec3 MeshNormal() { return normalize(gl_FrontFacing ? vNormal : -vNormal); }

vec3 MappedNormal(vec3 normal) {
#ifdef NO_NORMAL_MAP
    return normal;
#else
    vec3 bump = texture(_BumpMap, vUv).xyz * 2.0 - 1.0;
    vec3 across = vTangent.xyz * bump.x + cross(vNormal, vTangent.xyz) * (vTangent.w * bump.y);
    return normalize(across * _BumpScale + normal * max(bump.z, 0.01));
#endif
}

vec3 Emission() {
#ifdef _EMISSION
    return _EmissionColor.rgb * texture(_EmissionMap, vUv).rgb;
#else
    return vec3(0.0);
#endif
}
#endif
