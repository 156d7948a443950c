@shader kuvo3/Painting/DepthCut
@texture _MainTex clear
@texture _DepthTex black

// What the camera drew, told from its background by the depth: a window depth of 1 is the far plane, where only the
// sky or the clear colour lies.
float Drawn() { return texture(_DepthTex, vUv).r < 1.0 ? 1.0 : 0.0; }

// For a page: the background is cut away, so that the layers below show through it.
@pass ForPage
@fragment
void main() {
    vec4 c = texture(_MainTex, vUv);
    outColor = vec4(c.rgb, c.a * Drawn());
}

// For a file: the picture as it is seen, opaque.
@pass ForFile
@fragment
void main() { outColor = vec4(texture(_MainTex, vUv).rgb, 1.0); }

// What was drawn, on black.
@pass OnBlack
@fragment
void main() { outColor = vec4(texture(_MainTex, vUv).rgb * Drawn(), 1.0); }
