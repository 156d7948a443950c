{
  "ColorAdjustments": {
    "contrast": {"value": -8},
    "saturation": {"value": -22}
  },
  "LiftGammaGain": {
    "lift": {"value": [1, 1, 1, 0.055]}
  }
}
