// How a surface meets what lies behind it. `SetSurfaceType` sets these together.
@float _SrcBlend 1
@float _DstBlend 0
@float _ZWrite 1
@float _Cull 2
@float _AlphaClip 0
@float _Cutoff 0.5

@blend [_SrcBlend] [_DstBlend]
@depthWrite [_ZWrite]
@cull [_Cull]

#ifdef FRAGMENT
// Cuts out what is too faint, and gives the share of the background that is hidden. Colours are multiplied by it.
float Coverage(float alpha) {
#ifndef NO_ALPHA_CLIP
    if (alpha < _Cutoff * _AlphaClip) discard;
#endif
    return _DstBlend == 0.0 ? 1.0 : clamp(alpha, 0.0, 1.0);
}
#endif
