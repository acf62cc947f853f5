; Switches to the display.
; The switches ($80) are copied to $82 and, doubled by a rotate through the carry, to $83,
; over and over until a button ($81) is pressed. On the kyrsim panel type "sw 21" and then
; "btn 1"; watch the MDR bring the switch value in from data memory.
; Inputs: SW=$15 BTN=$01
; At STOP: R1=$15 R2=$2A $82=$15 $83=$2A
loop:   LDS R1, $80         ; read the switches
        STS $82, R1
        MOV R2, R1
        CLC                 ; rotate in a 0
        ROL R2              ; R2 = 2 x R1
        STS $83, R2
        LDS R3, $81         ; read the buttons
        CPI R3, 0
        BREQ loop           ; no button yet: again
        STOP
