;> words F8FF F880 F8FF F8FF F800 F8AA F80F F8AB F8FF F8FF F80C
; Decimal up to four characters sign included, binary of eight digits, one or two hex digits.
LDI R0, +255
LDI R0, -128
LDI R0, 0255
LDI R0, -1
LDI R0, -0
LDI R0, 0b10101010
LDI R0, $F
LDI R0, 0xab
LDI R0, $FF
LDI R0, 255
LDI R0, 012
