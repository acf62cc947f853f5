;> exit 5
;> err Line 5 token "256": integer is out of range.
;> err Line 6 token "0x100": hexadecimal literal is too long.
;> err fatal error: no binary code was generated
LDI R0, 256
LDI R0, 0x100
