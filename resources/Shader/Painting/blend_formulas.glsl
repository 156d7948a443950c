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

// What the mode makes of an opaque `s` laid on an opaque `d`.
vec3 BlendColor(int mode, vec3 s, vec3 d) {
    switch (mode) {
        case 1: return min(s, d);
        case 2: return s * d;
        case 3: return PER_CHANNEL(ColorBurn);
        case 4: return max(s + d - 1.0, 0.0);
        case 5: return Lum(s) < Lum(d) ? s : d;
        case 6: return max(s, d);
        case 7: return s + d - s * d;
        case 8: return PER_CHANNEL(ColorDodge);
        case 9: return min(s + d, 1.0);
        case 10: return Lum(s) > Lum(d) ? s : d;
        case 11: return vec3(HardLight(d.r, s.r), HardLight(d.g, s.g), HardLight(d.b, s.b));
        case 12: return PER_CHANNEL(SoftLight);
        case 13: return PER_CHANNEL(HardLight);
        case 14: return clamp(PER_CHANNEL(VividLight), 0.0, 1.0);
        case 15: return clamp(d + 2.0 * s - 1.0, 0.0, 1.0);
        case 16: return PER_CHANNEL(PinLight);
        case 17: return step(1.0, s + d);
        case 18: return abs(s - d);
        case 19: return s + d - 2.0 * s * d;
        case 20: return max(d - s, 0.0);
        case 21: return PER_CHANNEL(Divide);
        case 22: return SetLum(SetSat(s, Sat(d)), Lum(d));
        case 23: return SetLum(SetSat(d, Sat(s)), Lum(d));
        case 24: return SetLum(s, Lum(d));
        case 25: return SetLum(d, Lum(s));
        default: return s;
    }
}

// `s` over `d`: where only one of them covers a pixel it shows as it is, and where both do the mode decides.
vec4 BlendOver(int mode, vec4 s, vec4 d) {
    float alpha = s.a + d.a * (1.0 - s.a);
    if (alpha <= 0.0) return vec4(0.0);
    vec3 both = BlendColor(mode, clamp(s.rgb, 0.0, 1.0), clamp(d.rgb, 0.0, 1.0));
    vec3 sum = s.a * (1.0 - d.a) * s.rgb + s.a * d.a * both + (1.0 - s.a) * d.a * d.rgb;
    return vec4(sum / alpha, alpha);
}

// A picture as a texture gives it, linear, turned into the page's display-encoded values.
vec4 Painted(vec4 picture) { return vec4(LinearToSrgb(max(picture.rgb, 0.0)), picture.a); }

// Back to linear, for what is shown as it is.
vec4 Shown(vec4 page) { return vec4(SrgbToLinear(max(page.rgb, 0.0)), page.a); }

bool IsIn(sampler2D mask, ivec2 pixel) { return Load(mask, pixel).a > 0.5; }
