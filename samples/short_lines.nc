(short lines: a move of 0.0005 and a move of length 0)
G90 G17 G00 X0. Y0. Z10.
G01 Z0. F500.
G01 X10.
G01 X10.0005
G01 X10.0005
G01 X20.
G00 Z10.
