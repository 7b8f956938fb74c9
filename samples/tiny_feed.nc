(tiny feed: F0.5 and F1 are flagged, F1.5 is not)
G90 G17 G00 X0. Y0. Z5.
G01 Z-1. F200.
G01 X10. F0.5
G01 X20. F1.
G01 X30. F1.5
G00 Z5.
