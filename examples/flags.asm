; El registro de estado SR: los bits 3-0 son los flags V N Z C.
; 120 + 10 no cabe en un byte con signo: ADDI pone V (y N), y BRVS salta. 250 + 10 no cabe en
; un byte sin signo: se pone C y BRCS salta. 0 - 1 pide prestado: SUBI vuelve a poner C.
; SEC y después ROL meten el acarreo en R3. Cada salto se salta un STOP: llegar al final
; quiere decir que todos los flags se han portado bien.
; At STOP: R1=$82 R2=$04 R3=$01 R4=$FF $82=$01
        LDI R1, 120
        ADDI R1, 10         ; 130: V=1 N=1
        BRVS over
        STOP
over:   LDI R2, 250
        ADDI R2, 10         ; 260 = 256 + 4: C=1
        BRCS carry
        STOP
carry:  LDI R4, 0
        SUBI R4, 1          ; 0 - 1 = $FF, con préstamo: C=1
        SEC
        LDI R3, 0
        ROL R3              ; R3 = 0 x 2 + C
        STS $82, R3
        STOP
