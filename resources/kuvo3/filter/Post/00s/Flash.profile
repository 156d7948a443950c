{
  "ColorAdjustments": {
    "postExposure": {"value": 0.4},
    "contrast": {"value": 20},
    "saturation": {"value": 14}
  },
  "WhiteBalance": {
    "temperature": {"value": -14}
  },
  "Bloom": {
    "threshold": {"value": 0.8},
    "intensity": {"value": 0.8}
  },
  "Vignette": {
    "intensity": {"value": 0.35}
  },
  "ChromaticAberration": {
    "intensity": {"value": 0.12}
  }
}
