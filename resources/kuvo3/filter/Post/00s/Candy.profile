{
  "ColorAdjustments": {
    "postExposure": {"value": 0.2},
    "contrast": {"value": -10},
    "saturation": {"value": 24}
  },
  "WhiteBalance": {
    "tint": {"value": 24}
  },
  "LiftGammaGain": {
    "lift": {"value": [1, 0.957, 0.9883, 0.0315]}
  },
  "Bloom": {
    "threshold": {"value": 0.7},
    "intensity": {"value": 1.2}
  }
}
