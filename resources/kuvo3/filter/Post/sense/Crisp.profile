{
  "ColorAdjustments": {
    "postExposure": {"value": 0.2},
    "contrast": {"value": 26},
    "saturation": {"value": 10}
  },
  "WhiteBalance": {
    "temperature": {"value": -8}
  }
}
