{
  "ColorAdjustments": {
    "postExposure": {"value": 0.2},
    "saturation": {"value": 20}
  },
  "ShadowsMidtonesHighlights": {
    "shadows": {"value": [0.8825, 0.8942, 1, 0]}
  },
  "Bloom": {
    "threshold": {"value": 0.8},
    "intensity": {"value": 0.8}
  },
  "ToonScreenOutline": {
    "intensity": {"value": 1},
    "width": {"value": 1}
  },
  "ToonAnimeLight": {
    "intensity": {"value": 0.7}
  }
}
