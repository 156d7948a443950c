{
  "ColorAdjustments": {
    "contrast": {"value": 14}
  },
  "WhiteBalance": {
    "temperature": {"value": -26},
    "tint": {"value": -10}
  },
  "ShadowsMidtonesHighlights": {
    "highlights": {"value": [1, 0.9099, 0.8707, 0]}
  },
  "Bloom": {
    "threshold": {"value": 0.8},
    "intensity": {"value": 0.7}
  },
  "FilmGrain": {
    "intensity": {"value": 0.35}
  }
}
