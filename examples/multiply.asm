; Multiplicación por sumas sucesivas.
; R3 suma R1 = 6 en cada vuelta mientras R2 cuenta hacia atrás las 7 vueltas; CP pone Z
; cuando no queda ninguna y BREQ sale del bucle. Mire el flag Z (bit 1 de SR) y el producto,
; que crece 6 en cada vuelta; al final el producto aparece en el display.
; At STOP: R2=$00 R3=$2A $82=$2A
        LDI R1, 6           ; multiplicando
        LDI R2, 7           ; vueltas que quedan
        LDI R3, 0           ; producto
        LDI R4, 0
        LDI R6, 1
loop:   CP R2, R4           ; ¿no queda ninguna vuelta?
        BREQ done
        ADD R3, R1
        SUB R2, R6
        JMP loop
done:   STS $82, R3
        STOP
