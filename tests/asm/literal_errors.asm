;> exit 4
;> err Line 9 token "00255": decimal literal is too long.
;> err Line 10 token "256": integer is out of range.
;> err Line 11 token "-129": integer is out of range.
;> err Line 12 token "0b1010": binary literal does not have the right length.
;> err Line 13 token "$0FF": hexadecimal literal is too long.
;> err Line 14 token "9999": integer is out of range.
;> err fatal error: no binary code was generated
LDI R0, 00255
LDI R0, 256
LDI R0, -129
LDI R0, 0b1010
LDI R0, $0FF
LDI R0, 9999
