{
  "ColorAdjustments": {
    "contrast": {"value": 10},
    "saturation": {"value": -100}
  },
  "FilmGrain": {
    "intensity": {"value": 0.3}
  }
}
