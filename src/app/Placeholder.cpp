namespace tobbel {}
