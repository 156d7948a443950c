// Lets a shader that includes "surface.glsl" cast shadows, from both sides of its faces. A transparent surface casts
// one where it hides more than half.
@pass Shadow
@blend off
@depthWrite on
@cull off

@vertex
void main() {
#if !defined(NO_ALPHA_CLIP) || !defined(NO_BLENDING)
    vUv = Tile(aUv, _BaseMapTiling);
    vColor = SrgbToLinear(aColor);
#endif
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() {
#if !defined(NO_ALPHA_CLIP) || !defined(NO_BLENDING)
    if (Coverage(BaseColor().a) < 0.5) discard;
#endif
}
