; Multiplication by repeated addition.
; R3 collects R1 = 6 once per turn while R2 counts the 7 turns down; CP sets Z when no turn
; is left and BREQ leaves the loop. Watch the Z flag (SR bit 1) and the product growing by
; 6 each turn; the product ends on the display.
; At STOP: R2=$00 R3=$2A $82=$2A
        LDI R1, 6           ; multiplicand
        LDI R2, 7           ; turns left
        LDI R3, 0           ; product
        LDI R4, 0
        LDI R6, 1
loop:   CP R2, R4           ; no turn left?
        BREQ done
        ADD R3, R1
        SUB R2, R6
        JMP loop
done:   STS $82, R3
        STOP
