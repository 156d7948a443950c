{
  "ColorAdjustments": {
    "contrast": {"value": 22},
    "saturation": {"value": -8}
  },
  "ShadowsMidtonesHighlights": {
    "shadows": {"value": [0.706, 0.9217, 1, 0]},
    "highlights": {"value": [1, 0.8942, 0.7687, 0]}
  },
  "Vignette": {
    "intensity": {"value": 0.3}
  }
}
