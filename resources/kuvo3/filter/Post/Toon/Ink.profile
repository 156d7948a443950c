{
  "ColorAdjustments": {
    "contrast": {"value": 16},
    "saturation": {"value": 16}
  },
  "ToonScreenOutline": {
    "intensity": {"value": 1},
    "width": {"value": 2}
  }
}
