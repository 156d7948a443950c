// The 26 blend modes of the page's layers, on display-encoded colours with straight alpha: the values that the
// artist painted, so that a layer looks here as it did where it was made. Mode 26, the pass-through group, never
// reaches a kernel.

float Lum(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); }

vec3 ClipColor(vec3 c) {
    float l = Lum(c);
    float low = min(min(c.r, c.g), c.b);
    float high = max(max(c.r, c.g), c.b);
    if (low < 0.0) c = l + (c - l) * l / max(l - low, 1e-6);
    if (high > 1.0) c = l + (c - l) * (1.0 - l) / max(high - l, 1e-6);
    return c;
}

vec3 SetLum(vec3 c, float l) { return ClipColor(c + (l - Lum(c))); }

float Sat(vec3 c) { return max(max(c.r, c.g), c.b) - min(min(c.r, c.g), c.b); }

// Keeps the order of the channels and stretches them to span `s`.
vec3 SetSat(vec3 c, float s) {
    float low = min(min(c.r, c.g), c.b);
    float span = Sat(c);
    return span > 0.0 ? (c - low) * s / span : vec3(0.0);
}

float ColorBurn(float s, float d) {
    if (d >= 1.0) return 1.0;
    if (s <= 0.0) return 0.0;
    return 1.0 - min(1.0, (1.0 - d) / s);
}

float ColorDodge(float s, float d) {
    if (d <= 0.0) return 0.0;
    if (s >= 1.0) return 1.0;
    return min(1.0, d / (1.0 - s));
}

float SoftLight(float s, float d) {
    if (s <= 0.5) return d - (1.0 - 2.0 * s) * d * (1.0 - d);
    float g = d <= 0.25 ? ((16.0 * d - 12.0) * d + 4.0) * d : sqrt(d);
    return d + (2.0 * s - 1.0) * (g - d);
}

float HardLight(float s, float d) { return s <= 0.5 ? 2.0 * s * d : 1.0 - 2.0 * (1.0 - s) * (1.0 - d); }

float VividLight(float s, float d) { return s <= 0.5 ? ColorBurn(2.0 * s, d) : ColorDodge(2.0 * s - 1.0, d); }

float PinLight(float s, float d) { return s <= 0.5 ? min(d, 2.0 * s) : max(d, 2.0 * s - 1.0); }

float Divide(float s, float d) { return s <= 0.0 ? (d <= 0.0 ? 0.0 : 1.0) : min(1.0, d / s); }

#define PER_CHANNEL(f) vec3(f(s.r, d.r), f(s.g, d.g), f(s.b, d.b))

// What the mode makes of an opaque `s` laid on an opaque `d`. The mode is a keyword, BLEND_ and its name, so that each
// variant holds its own formula alone: a software device would otherwise work out all of them for every pixel.
vec3 BlendColor(vec3 s, vec3 d) {
#if defined(BLEND_DARKEN)
    return min(s, d);
#elif defined(BLEND_MULTIPLY)
    return s * d;
#elif defined(BLEND_COLOR_BURN)
    return PER_CHANNEL(ColorBurn);
#elif defined(BLEND_LINEAR_BURN)
    return max(s + d - 1.0, 0.0);
#elif defined(BLEND_DARKER_COLOR)
    return Lum(s) < Lum(d) ? s : d;
#elif defined(BLEND_LIGHTEN)
    return max(s, d);
#elif defined(BLEND_SCREEN)
    return s + d - s * d;
#elif defined(BLEND_COLOR_DODGE)
    return PER_CHANNEL(ColorDodge);
#elif defined(BLEND_LINEAR_DODGE)
    return min(s + d, 1.0);
#elif defined(BLEND_LIGHTER_COLOR)
    return Lum(s) > Lum(d) ? s : d;
#elif defined(BLEND_OVERLAY)
    return vec3(HardLight(d.r, s.r), HardLight(d.g, s.g), HardLight(d.b, s.b));
#elif defined(BLEND_SOFT_LIGHT)
    return PER_CHANNEL(SoftLight);
#elif defined(BLEND_HARD_LIGHT)
    return PER_CHANNEL(HardLight);
#elif defined(BLEND_VIVID_LIGHT)
    return clamp(PER_CHANNEL(VividLight), 0.0, 1.0);
#elif defined(BLEND_LINEAR_LIGHT)
    return clamp(d + 2.0 * s - 1.0, 0.0, 1.0);
#elif defined(BLEND_PIN_LIGHT)
    return PER_CHANNEL(PinLight);
#elif defined(BLEND_HARD_MIX)
    return step(1.0, s + d);
#elif defined(BLEND_DIFFERENCE)
    return abs(s - d);
#elif defined(BLEND_EXCLUSION)
    return s + d - 2.0 * s * d;
#elif defined(BLEND_SUBTRACT)
    return max(d - s, 0.0);
#elif defined(BLEND_DIVIDE)
    return PER_CHANNEL(Divide);
#elif defined(BLEND_HUE)
    return SetLum(SetSat(s, Sat(d)), Lum(d));
#elif defined(BLEND_SATURATION)
    return SetLum(SetSat(d, Sat(s)), Lum(d));
#elif defined(BLEND_COLOR)
    return SetLum(s, Lum(d));
#elif defined(BLEND_LUMINOSITY)
    return SetLum(d, Lum(s));
#else
    return s;
#endif
}

// `s` over `d` in the mode: where only one of them covers a pixel it shows as it is, and where both do the mode decides.
vec4 BlendOver(vec4 s, vec4 d) {
    float alpha = s.a + d.a * (1.0 - s.a);
    if (alpha <= 0.0) return vec4(0.0);
    vec3 both = BlendColor(clamp(s.rgb, 0.0, 1.0), clamp(d.rgb, 0.0, 1.0));
    vec3 sum = s.a * (1.0 - d.a) * s.rgb + s.a * d.a * both + (1.0 - s.a) * d.a * d.rgb;
    return vec4(sum / alpha, alpha);
}

// A picture as a texture gives it, linear, turned into the page's display-encoded values.
vec4 Painted(vec4 picture) { return vec4(LinearToSrgb(max(picture.rgb, 0.0)), picture.a); }

// The plain `s` over `d`.
vec4 Over(vec4 s, vec4 d) {
    float alpha = s.a + d.a * (1.0 - s.a);
    return alpha > 0.0 ? vec4((s.a * s.rgb + (1.0 - s.a) * d.a * d.rgb) / alpha, alpha) : vec4(0.0);
}

// Back to linear, for what is shown as it is.
vec4 Shown(vec4 page) { return vec4(SrgbToLinear(max(page.rgb, 0.0)), page.a); }

// With MASK_WHOLE the mask holds every pixel, and is not read.
bool IsIn(sampler2D mask, ivec2 pixel) {
#ifdef MASK_WHOLE
    return true;
#else
    return Load(mask, pixel).a > 0.5;
#endif
}
