@shader Kuvo/Skin
@float _Smoothness 0.42
@float _Scatter 0.35
@color _ScatterColor 1 0.62 0.52 1

#include "../include/skin.glsl"
#include "../include/shadow_pass.glsl"
