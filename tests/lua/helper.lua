helperLoaded = true
