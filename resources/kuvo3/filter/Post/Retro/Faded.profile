{
  "ColorAdjustments": {
    "contrast": {"value": -16},
    "saturation": {"value": -36}
  },
  "WhiteBalance": {
    "temperature": {"value": 20}
  },
  "LiftGammaGain": {
    "lift": {"value": [1, 0.9805, 0.9413, 0.0472]}
  },
  "Vignette": {
    "intensity": {"value": 0.3}
  },
  "FilmGrain": {
    "intensity": {"value": 0.3}
  }
}
