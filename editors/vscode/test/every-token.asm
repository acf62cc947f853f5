; every kind of token the grammar colours
.EQU MAX = 200
.opcode $48, 0b00000001
start:  LDI R1, MAX        ; the limit
loop:   SUBI r1, 0x0A
        BRZS fin
        brlo loop
        ADD R2, R7
        ST (R2), R1
fin:    STOP
        CPI R3, -128
