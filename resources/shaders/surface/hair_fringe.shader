// The second of hair's two passes: the wisps that the first has cut out, blended over the scene.
@shader Kuvo/Hair/Fringe
@queue 3000
@float _DstBlend 5
@float _ZWrite 0

#include "../include/hair.glsl"

@pass Forward
@depthTest less
@vertex
void main() { PlaceSurface(); }

@fragment
void main() {
    vec4 base = BaseColor();
    outColor = vec4(HairColor(base.rgb), 1.0) * Coverage(base.a / 0.7);
}
