// The lines, discs and handles that the viewport draws over the scene: unlit vertex colours with alpha, in front of
// everything, from both sides.
@shader Custom/Lines
@queue 4000

varying vec4 vColor;

@pass
@blend alpha
@depthTest always
@depthWrite off
@cull off

@vertex
void main() {
    vColor = SrgbToLinear(aColor);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}

@fragment
void main() { outColor = vColor; }
