; Subroutines and the stack.
; Two numbers are stored in memory through a pointer (ST), then "sum" adds them, calling
; "fetch" for each one (LD): CALL pushes the return address at SP-1, so watch SP go from $00
; to $FF and $FE and the return addresses appear at $FF and $FE; RET pops them back. "half"
; divides by two with a rotate right through a cleared carry.
; At STOP: R3=$1E R1=$0F SP=$00 $10=$0A $11=$14 $82=$1E $83=$0F
        LDI R5, $10         ; table address
        LDI R1, 10
        ST (R5), R1         ; [$10] = 10
        ADDI R5, 1
        LDI R1, 20
        ST (R5), R1         ; [$11] = 20
        CALL sum            ; R3 = [$10] + [$11]
        STS $82, R3
        MOV R1, R3
        CALL half           ; R1 = R3 / 2
        STS $83, R1
        STOP

sum:    LDI R5, $10
        CALL fetch          ; nested call: R4 = [R5], R5 = R5 + 1
        MOV R3, R4
        CALL fetch
        ADD R3, R4
        RET

fetch:  LD R4, (R5)
        ADDI R5, 1
        RET

half:   CLC
        ROR R1
        RET
