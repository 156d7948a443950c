{
  "ColorAdjustments": {
    "contrast": {"value": 56},
    "saturation": {"value": -100}
  },
  "Vignette": {
    "intensity": {"value": 0.45}
  }
}
