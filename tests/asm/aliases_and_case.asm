;> words F90A F90A 3005 3005 3107 3107 C5FF
; BRZS is BREQ and BRLO is BRCS; keywords, registers and hex digits in any case.
ldi r1, 0x0A
LDI R1, $a
breq 5
BRZS 5
brcs 7
BrLo 7
AdDi r5, 0XfF
