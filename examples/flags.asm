; The status register SR: bits 3-0 are the flags V N Z C.
; 120 + 10 does not fit in a signed byte: ADDI sets V (and N), and BRVS jumps. 250 + 10 does
; not fit in an unsigned byte: C is set and BRCS jumps. 0 - 1 borrows: SUBI sets C again.
; SEC then ROL shift the carry into R3. Each jump skips a STOP, so reaching the end means
; every flag behaved.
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
        SUBI R4, 1          ; 0 - 1 = $FF with a borrow: C=1
        SEC
        LDI R3, 0
        ROL R3              ; R3 = 0 x 2 + C
        STS $82, R3
        STOP
