{
  "ColorAdjustments": {
    "contrast": {"value": 8},
    "saturation": {"value": -76}
  },
  "WhiteBalance": {
    "temperature": {"value": 80}
  },
  "ShadowsMidtonesHighlights": {
    "shadows": {"value": [1, 0.7844, 0.5491, 0]},
    "highlights": {"value": [1, 0.8707, 0.6275, 0]}
  },
  "Vignette": {
    "intensity": {"value": 0.45}
  },
  "FilmGrain": {
    "intensity": {"value": 0.4}
  }
}
