// What lies behind the scene: a plain colour, one of three gradients, or a picture. At an angle of 0 the first colour
// is at the top or in the middle, and at a _Scale of 0.5 the gradient just spans the view.
@shader Kuvo/GradientSky
@queue 2900
@color _FirstColor 0.28 0.28 0.28 1
@color _SecondColor 0.12 0.12 0.12 1
@float _GradientOffset 0
@float _Scale 0.5
@float _Radian 0
@float _TexBlend 0
@texture _MainTex white
// The part of _MainTex behind the view: the corner, then the width and height, in proportions of the picture.
@vector _TexRect 0 0 1 1
@texture _NoiseTex gray
@depthWrite off
@cull off

#ifdef VERTEX
void Place() {
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
    // So close to the far plane, rounding alone could put it beyond.
    gl_Position.z = min(gl_Position.z, gl_Position.w * 0.9999998);
}
#endif

#ifdef FRAGMENT
// From the middle of the view, in pixels.
vec2 Offset() { return gl_FragCoord.xy - 0.5 * uTargetSize.xy; }

// From -1 at one end of the view to 1 at the other, along the gradient's direction.
float Along() {
    vec2 direction = vec2(sin(_Radian), -cos(_Radian));
    return 2.0 * dot(Offset(), direction) / dot(uTargetSize.xy, abs(direction));
}

float Reach() { return max(2.0 * _Scale, 1e-3); }

// Mixed as a picker shows the colours, with half a step of noise against bands.
vec4 Gradient(float share) {
    vec4 color = mix(LinearToSrgb(_FirstColor), LinearToSrgb(_SecondColor), smoothstep(0.0, 1.0, share + _GradientOffset));
    float noise = texelFetch(_NoiseTex, ivec2(gl_FragCoord.xy) % textureSize(_NoiseTex, 0), 0).r;
    return SrgbToLinear(vec4(max(color.rgb + (noise - 0.5) / 255.0, 0.0), color.a));
}
#endif

@pass Pure
@vertex
void main() { Place(); }
@fragment
void main() { outColor = _FirstColor; }

@pass Linear
@vertex
void main() { Place(); }
@fragment
void main() { outColor = Gradient(0.5 + 0.5 * Along() / Reach()); }

@pass Round
@vertex
void main() { Place(); }
@fragment
void main() { outColor = Gradient(2.0 * length(Offset()) / length(uTargetSize.xy) / Reach()); }

@pass Symmetric
@vertex
void main() { Place(); }
@fragment
void main() { outColor = Gradient(abs(Along()) / Reach()); }

@pass Picture
@vertex
void main() { Place(); }
@fragment
void main() {
    vec2 at = _TexRect.xy + gl_FragCoord.xy * uTargetSize.zw * _TexRect.zw;
    outColor = mix(_FirstColor, texture(_MainTex, at), _TexBlend);
}
