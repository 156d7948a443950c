{
  "ColorAdjustments": {
    "postExposure": {"value": 0.2},
    "contrast": {"value": 10},
    "saturation": {"value": 12}
  },
  "WhiteBalance": {
    "temperature": {"value": 8}
  },
  "ShadowsMidtonesHighlights": {
    "shadows": {"value": [0.8315, 0.9648, 1, 0]},
    "highlights": {"value": [1, 0.9491, 0.8628, 0]}
  },
  "Bloom": {
    "threshold": {"value": 0.9},
    "intensity": {"value": 0.4}
  },
  "Vignette": {
    "intensity": {"value": 0.22}
  }
}
