; Counter on the display.
; R1 counts from 0 to 9 and each value is written to the display at $82. Step it one
; instruction at a time and watch DISP change in the data memory grid (and on the kyrsim
; panel); CPI sets the flags that BRLT tests, until R1 reaches 10.
; At STOP: R1=$0A $82=$09
        LDI R1, 0
loop:   STS $82, R1         ; show the count
        ADDI R1, 1
        CPI R1, 10          ; N xor V is set while R1 < 10
        BRLT loop
        STOP
