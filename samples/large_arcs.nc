(large arcs: 359.5 degrees, open; a 270 degree arc for comparison)
G90 G17 G00 X10. Y0. Z5.
G01 Z-1. F400.
G03 X9.99962 Y-0.08727 I-10. J0.
G01 X30. Y0.
G02 X20. Y10. I-10. J0.
G00 Z5.
