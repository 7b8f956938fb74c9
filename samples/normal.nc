(normal program: every move within the limits, nothing flagged)
G90 G17 G00 X0. Y0. Z50.
G00 X10. Y10.
G01 Z-2. F300.
G01 X60. F800.
G03 X80. Y30. I0. J20.
G01 Y60.
G03 X60. Y80. I-20. J0.
G01 X10. F12000.
G01 Y10. F80.
G00 Z50.
G00 X0. Y0.
M30
