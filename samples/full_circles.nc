(full circles: arcs that end where they start)
G90 G17 G00 X0. Y0. Z5.
G01 Z-1. F400.
G02 I10.
G03 J-8.
G01 X20.
G02 X30. I5.
G00 Z5.
