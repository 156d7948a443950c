{
  "ColorAdjustments": {
    "active": false,
    "postExposure": {"value": 0},
    "contrast": {"value": 0},
    "hueShift": {"value": 0},
    "colorFilter": {"value": [1, 1, 1, 1]},
    "saturation": {"value": 0}
  },
  "WhiteBalance": {
    "active": false,
    "temperature": {"value": 0},
    "tint": {"value": 0}
  },
  "DepthOfField": {
    "active": false,
    "focusDistance": {"value": 4},
    "focalLength": {"value": 85},
    "aperture": {"value": 2},
    "bladeCount": {"value": 6},
    "bladeCurvature": {"value": 0.5},
    "bladeRotation": {"value": 0}
  },
  "Vignette": {
    "active": false,
    "center": {"value": [0.5, 0.5]},
    "intensity": {"value": 0.35},
    "smoothness": {"value": 0.6},
    "color": {"value": [0, 0, 0, 1]}
  },
  "FilmGrain": {
    "active": false,
    "intensity": {"value": 0.3}
  },
  "Bloom": {
    "active": false,
    "threshold": {"value": 0.9},
    "intensity": {"value": 1},
    "scatter": {"value": 0.7},
    "tint": {"value": [1, 1, 1, 1]},
    "skipIterations": {"value": 0}
  },
  "ChromaticAberration": {
    "active": false,
    "intensity": {"value": 0.25}
  },
  "MotionBlur": {
    "active": false,
    "intensity": {"value": 0.5},
    "quality": {"value": 1}
  },
  "LensDistortion": {
    "active": false,
    "intensity": {"value": 0}
  },
  "Tonemapping": {
    "active": false,
    "mode": {"value": 1}
  },
  "ColorLookup": {
    "active": false
  },
  "LiftGammaGain": {
    "active": false,
    "lift": {"value": [1, 1, 1, 0]},
    "gamma": {"value": [1, 1, 1, 0]},
    "gain": {"value": [1, 1, 1, 0]}
  },
  "ShadowsMidtonesHighlights": {
    "active": false,
    "shadows": {"value": [1, 1, 1, 0]},
    "midtones": {"value": [1, 1, 1, 0]},
    "highlights": {"value": [1, 1, 1, 0]}
  },
  "ToonEnvironment": {
    "active": false
  },
  "ToonCharacter": {
    "active": false
  },
  "ToonShadow": {
    "active": false
  },
  "ToonScreenOutline": {
    "intensity": {"value": 1}
  },
  "ToonAnimeLight": {
    "active": false,
    "intensity": {"value": 0.5}
  }
}
