// The shapes of an `Overlay`.
@shader Kuvo/Overlay
@queue 4000

varying vec4 vColor;

@pass Forward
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
