{
  "ColorAdjustments": {
    "postExposure": {"value": -0.6},
    "contrast": {"value": 12},
    "saturation": {"value": -34}
  },
  "WhiteBalance": {
    "temperature": {"value": -56}
  },
  "ShadowsMidtonesHighlights": {
    "shadows": {"value": [0.7844, 0.8432, 1, 0]}
  },
  "Vignette": {
    "intensity": {"value": 0.4}
  }
}
