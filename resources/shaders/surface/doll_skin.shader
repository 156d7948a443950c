// The resin of a jointed doll: more matt than living skin, and light goes deeper into it.
@shader Kuvo/DollSkin
@float _Smoothness 0.32
@float _Scatter 0.5
@color _ScatterColor 1 0.82 0.72 1

#include "../include/skin.glsl"
#include "../include/shadow_pass.glsl"
