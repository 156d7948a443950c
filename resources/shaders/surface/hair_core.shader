// The first of hair's two passes: the dense part, which hides what is behind it and casts the shadow.
@shader Kuvo/Hair/Core
@queue 2450
@float _AlphaClip 1
@float _Cutoff 0.7

#include "../include/hair.glsl"

@pass Forward
@vertex
void main() { PlaceSurface(); }

@fragment
void main() {
    vec4 base = BaseColor();
    outColor = vec4(HairColor(base.rgb), 1.0) * Coverage(base.a);
}

#include "../include/shadow_pass.glsl"
