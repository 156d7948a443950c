// What the volumes' toon controls ask of surface shaders. While a control is off, its values are constants that the
// compiler folds away.

#ifdef TOON_ENVIRONMENT
uniform vec3 _AmbientTint, _AmbientAdd;
#else
const vec3 _AmbientTint = vec3(1.0), _AmbientAdd = vec3(0.0);
#endif

#ifdef TOON_CHARACTER
uniform vec3 _ToonBase, _ToonMultiply, _ToonMainLight, _ToonOtherLights, _ToonSpecular, _ToonRim;
uniform vec4 _ToonLerp;      // The colour, and how far to blend towards it.
uniform vec4 _ToonIndirect;  // The least indirect light, and its multiplier.
uniform vec4 _ToonShadow;    // The tint, and the strength.
uniform vec4 _ToonOutline;   // The tint, and the multiplier of the width.
uniform float _ToonOcclusion, _ToonRimWidth;
#else
const vec3 _ToonBase = vec3(1.0), _ToonMultiply = vec3(1.0), _ToonMainLight = vec3(1.0);
const vec3 _ToonOtherLights = vec3(1.0), _ToonSpecular = vec3(1.0), _ToonRim = vec3(1.0);
const vec4 _ToonLerp = vec4(0.0), _ToonIndirect = vec4(0.0, 0.0, 0.0, 1.0);
const vec4 _ToonShadow = vec4(1.0), _ToonOutline = vec4(1.0);
const float _ToonOcclusion = 0.0, _ToonRimWidth = 1.0;
#endif

vec3 ControlAmbient(vec3 ambient) { return ambient * _AmbientTint + _AmbientAdd; }

vec3 ControlShade(vec3 tint) {
#ifdef TOON_CHARACTER
    tint = pow(max(tint * _ToonShadow.rgb, 1e-3), vec3(_ToonShadow.a));
#endif
    return tint;
}

// However large the multiplier, the rim stops short of covering the figure, and the shade of swallowing it.
float RimWidth(float width) { return width * _ToonRimWidth / (1.0 + 1.2 * width * max(_ToonRimWidth - 1.0, 0.0)); }
float ShadeGrowth() { return 0.2 * (_ToonRimWidth - 1.0) / (_ToonRimWidth + 1.0); }

// The last word on a character's colour.
vec3 ControlCharacter(vec3 color) { return mix(color * _ToonMultiply, _ToonLerp.rgb, _ToonLerp.a); }
