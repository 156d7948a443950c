{
  "ColorAdjustments": {
    "contrast": {"value": 8},
    "saturation": {"value": -84}
  },
  "WhiteBalance": {
    "temperature": {"value": 30}
  },
  "ShadowsMidtonesHighlights": {
    "shadows": {"value": [1, 0.8707, 0.706, 0]},
    "highlights": {"value": [1, 0.9413, 0.8236, 0]}
  },
  "Vignette": {
    "intensity": {"value": 0.45}
  },
  "FilmGrain": {
    "intensity": {"value": 0.4}
  }
}
