{
  "ColorAdjustments": {
    "postExposure": {"value": 0.2},
    "contrast": {"value": 12},
    "saturation": {"value": 8}
  },
  "WhiteBalance": {
    "temperature": {"value": 10}
  },
  "LiftGammaGain": {
    "lift": {"value": [0.9648, 1, 0.9805, 0.0197]}
  },
  "FilmGrain": {
    "intensity": {"value": 0.3}
  }
}
